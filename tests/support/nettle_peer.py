"""MD2 and MD4 from the system's nettle library through ctypes: Python's
hashlib has neither once OpenSSL 3 keeps them in its legacy provider, and
every machine that builds this project has nettle."""
import ctypes
import ctypes.util


def Nettle(name, size):
    """A function from bytes to the `size`-byte digest of nettle's `name` ("md2", "md4")."""
    library = ctypes.CDLL(ctypes.util.find_library("nettle") or "libnettle.so.8")
    init = getattr(library, "nettle_%s_init" % name)
    update = getattr(library, "nettle_%s_update" % name)
    digest = getattr(library, "nettle_%s_digest" % name)
    update.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p]
    digest.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p]

    def Hash(message):
        context = ctypes.create_string_buffer(1024)   # larger than any nettle context
        out = ctypes.create_string_buffer(size)
        init(context)
        update(context, len(message), message)
        digest(context, size, out)
        return out.raw
    return Hash
