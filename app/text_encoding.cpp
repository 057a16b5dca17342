#include "text_encoding.h"
#include <string.h>
#include "resource_ids.h"

TextEncoding TypedTextEncoding = TextEncodingAnsi;

uint32_t ReadTypedBytes(HWND window, uint8_t* bytes)
{
    wchar_t text[TypedTextLength + 1];
    int units = GetWindowTextW(GetDlgItem(window, IDC_INPUT), text, TypedTextLength + 1);
    // A pair cut in two by the limit would give a replacement character.
    if (units > 0 && IS_HIGH_SURROGATE(text[units - 1]))
        units--;
    int length = 0;
    if (TypedTextEncoding == TextEncodingUtf16le) {
        // The bytes as Windows keeps the text: x86 is little-endian.
        length = units * sizeof(wchar_t);
        memcpy(bytes, text, length);
    } else if (units > 0) {
        UINT codePage = TypedTextEncoding == TextEncodingUtf8 ? CP_UTF8 : CP_ACP;
        length = WideCharToMultiByte(codePage, 0, text, units, reinterpret_cast<char*>(bytes),
                                     TypedBytesCapacity - 1, NULL, NULL);
    }
    bytes[length] = '\0';
    return length;
}
