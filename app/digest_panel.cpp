#include "digest_panel.h"
#include "app_state.h"
#include "resource_ids.h"
#include "text_encoding.h"

const int ResultBoxTable[DigestCount] = {
    IDC_ADLER32, IDC_CRC16, IDC_CRC16CCITT, IDC_CRC32, IDC_CRC32B,
    IDC_MD2, IDC_MD4, IDC_MD5, IDC_SHA0, IDC_SHA1, IDC_SHA256,
};

static char HexTextBuffer[SharedTextCapacity];
static uint8_t TypedBytes[TypedBytesCapacity];
static bool InputHoldsFile;

static void ShowDigests(HWND window, const uint8_t* data, uint32_t length)
{
    for (int row = 0; row < DigestCount; row++) {
        const DigestAlgorithm& algorithm = DigestTable[row];
        FormatDigestHex(algorithm.function(data, length), algorithm.resultLength, HexTextBuffer);
        SetDlgItemTextA(window, ResultBoxTable[row], HexTextBuffer);
    }
}

void RefreshDigestsFromText(HWND window)
{
    // Also the open-file dialog's next file name.
    GetDlgItemTextA(window, IDC_INPUT, SharedTextBuffer, SharedTextCapacity);
    InputHoldsFile = false;
    ShowDigests(window, TypedBytes, ReadTypedBytes(window, TypedBytes));
}

bool InputShowsFile() { return InputHoldsFile; }

void RefreshDigestsFromFile(HWND window)
{
    HANDLE file = CreateFileA(SharedTextBuffer, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // The digests take a 32-bit length: a file of 4 GiB or more is refused
    // rather than hashed as its low 32 bits.
    LARGE_INTEGER fileSize = {};
    bool fits = GetFileSizeEx(file, &fileSize) && fileSize.HighPart == 0;
    DWORD size = fileSize.LowPart;
    uint8_t* buffer = fits ? static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, size)) : NULL;
    DWORD read = 0;
    if (buffer != NULL)
        ReadFile(file, buffer, size, &read, NULL);
    CloseHandle(file);
    if (buffer == NULL)
        return;
    if (size <= read) {
        // Runs the text refresh on the path first, which the file's digests then replace.
        SetDlgItemTextA(window, IDC_INPUT, SharedTextBuffer);
        ShowDigests(window, buffer, size);
        InputHoldsFile = true;
    }
    GlobalFree(buffer);
}
