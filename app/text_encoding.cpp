#include "text_encoding.h"
#include <string.h>
#include "resource_ids.h"

TextEncoding TypedTextEncoding = TextEncodingAnsi;

// Whether the ANSI bytes read back as the very text they came from.
static bool AnsiChanged(const wchar_t* text, int units, const uint8_t* bytes, int length)
{
    wchar_t back[TypedTextLength + 1];
    int backUnits = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes), length, back,
                                        TypedTextLength + 1);
    return backUnits != units || memcmp(back, text, units * sizeof(wchar_t)) != 0;
}

uint32_t ReadTypedBytes(HWND window, uint8_t* bytes, bool* changed)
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
    if (changed != NULL)
        *changed = TypedTextEncoding == TextEncodingAnsi && AnsiChanged(text, units, bytes, length);
    return length;
}
