/*
 * Appends a Verify command and one radio item per text encoding to the window's system menu. It
 * then handles those commands when WM_SYSCOMMAND brings them. TypedTextEncoding is the state
 * shared with the rest of the program, and the checked item always mirrors it.
 */
#include "system_menu.h"
#include "digest_panel.h"
#include "text_encoding.h"
#include "verify_window.h"

// In TextEncoding order.
static const UINT EncodingCommands[TextEncodingCount] = {
    SystemCommandTypedAnsi, SystemCommandTypedUtf8, SystemCommandTypedUtf16le,
};
static const char* const EncodingItems[TextEncodingCount] = {
    "Typed text as &ANSI", "Typed text as &UTF-8", "Typed text as UTF-16&LE",
};

static void CheckEncoding(HMENU menu)
{
    // The radio range runs from the first to the last command, so the identifiers must ascend in
    // TextEncoding order, as 0x0110 to 0x0130 do.
    CheckMenuRadioItem(menu, EncodingCommands[0], EncodingCommands[TextEncodingCount - 1],
                       EncodingCommands[TypedTextEncoding], MF_BYCOMMAND);
}

void AddSystemMenuCommands(HWND window)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    AppendMenuA(menu, MF_STRING, SystemCommandVerify, "&Verify checksum file...");
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    for (int encoding = 0; encoding < TextEncodingCount; encoding++)
        AppendMenuA(menu, MF_STRING, EncodingCommands[encoding], EncodingItems[encoding]);
    CheckEncoding(menu);
}

bool OnSystemCommand(HWND window, WPARAM command)
{
    // The system uses the low four bits, so they are masked off: 0x0113 matches 0x0110.
    if ((command & 0xFFF0) == SystemCommandVerify) {
        VerifyChecksumFile(window);
        return true;
    }
    for (int encoding = 0; encoding < TextEncodingCount; encoding++) {
        if ((command & 0xFFF0) != EncodingCommands[encoding])
            continue;
        // The match is by position, so the array index is the TextEncoding value.
        TypedTextEncoding = static_cast<TextEncoding>(encoding);
        CheckEncoding(GetSystemMenu(window, FALSE));
        // Typed text's digests follow the new encoding at once; a file's stay.
        if (!InputShowsFile())
            RefreshDigestsFromText(window);
        return true;
    }
    return false;
}
