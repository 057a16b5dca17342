// The eleven result boxes, filled from the Input text and from files.
#include "dialog_fixture.h"
#include "resource_ids.h"

namespace {

using DigestPanel = DialogFixture;

// Known answers, box by box in report order, so a swapped box or a wrong
// order shows even if the digest table itself were wrong.
const char* const kEmptyResults[11] = {
    "00000001", "0000", "FFFF", "00000000", "00000000",
    "8350E5A3E24C153DF2275C9F80692773", "31D6CFE0D16AE931B73C59D7E0C089C0",
    "D41D8CD98F00B204E9800998ECF8427E", "F96CEA198AD1DD5617AC084A3D92C6107708C0EF",
    "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
    "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
};
const char* const kAbcResults[11] = {
    "024D0127", "9738", "514A", "352441C2", "648CBB73",
    "DA853B0D3F88D99B30283A69E6DED6BB", "A448017AAF21D8525FC10AE87AA6729D",
    "900150983CD24FB0D6963F7D28E17F72", "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880",
    "A9993E364706816ABA3E25717850C26C9CD0D89D",
    "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
};

std::vector<std::string> Texts(const char* const results[11]) { return {results, results + 11}; }

TEST_F(DigestPanel, TypedTextShowsItsResults)
{
    Type("abc");
    EXPECT_EQ(Texts(kAbcResults), Results());
    // Clearing the box shows the results of empty input rather than clearing them.
    Type("");
    EXPECT_EQ(Texts(kEmptyResults), Results());
}

TEST_F(DigestPanel, ChecksumsOfTheCheckString)
{
    Type("123456789");
    const char* const checksums[] = {"091E01DE", "BB3D", "29B1", "CBF43926", "FC891918"};
    std::vector<std::string> results = Results();
    for (int row = 0; row < 5; row++)
        EXPECT_EQ(checksums[row], results[row]) << "box " << kResultBoxes[row];
}

// The Input box holds more than the shared buffer: only the first 511 characters count.
TEST_F(DigestPanel, LongTextIsHashedOverItsFirst511Characters)
{
    std::string text;
    for (int i = 0; i < 700; i++)
        text += char('a' + i % 26);
    Type(text);
    EXPECT_EQ(text, Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults(text.substr(0, 511)), Results());
}

// Non-ASCII text is hashed as its bytes in the ANSI code page.
TEST_F(DigestPanel, NonAsciiTextIsHashedInTheAnsiCodePage)
{
    const wchar_t* text = L"Gr\u00FC\u00DFe, \u00E9t\u00E9 \u00A7 \u00BD";
    SetDlgItemTextW(window, IDC_INPUT, text);
    char ansi[64];
    int length = WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, NULL, NULL) - 1;
    ASSERT_GT(length, 0);
    ASSERT_NE(std::string(ansi).find('\xFC'), std::string::npos) << "code page " << GetACP() << " is not Latin";
    EXPECT_EQ(ExpectedResults(std::string(ansi, length)), Results());
}

TEST_F(DigestPanel, EmptyFileShowsItsPathAndTheEmptyResults)
{
    Type("abc");
    std::string path = WriteFile("empty.bin", "");
    Drop({path});
    EXPECT_EQ(path, Text(IDC_INPUT));
    EXPECT_EQ(Texts(kEmptyResults), Results());
}

TEST_F(DigestPanel, FileContentNotPathIsHashed)
{
    std::string content;
    for (int i = 0; i < 100000; i++)
        content += char(i * 7 + i / 256);
    std::string path = WriteFile("content.bin", content);
    Drop({path});
    EXPECT_EQ(path, Text(IDC_INPUT));
    EXPECT_EQ(ExpectedResults(content), Results());
}

// Files that cannot be read whole leave the Input box and all eleven results as they were.
class UnreadableFile : public DialogFixture {
protected:
    void ExpectDropChangesNothing(const std::string& path)
    {
        Type("kept");
        std::vector<std::string> before = Results();
        Drop({path});
        EXPECT_EQ("kept", Text(IDC_INPUT));
        EXPECT_EQ(before, Results());
    }
};

TEST_F(UnreadableFile, MissingFile) { ExpectDropChangesNothing(PathOf("no such file.txt")); }

TEST_F(UnreadableFile, Folder) { ExpectDropChangesNothing(folder); }

TEST_F(UnreadableFile, FileOpenForWritingElsewhere)
{
    std::string path = WriteFile("locked.txt", "locked");
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    ExpectDropChangesNothing(path);
    CloseHandle(writer);
    // Once the writer is gone the same file is read.
    Drop({path});
    EXPECT_EQ(ExpectedResults("locked"), Results());
}

// A sparse file of the given size, holding no data blocks on the disk.
std::string MakeSparseFile(const std::string& path, LONGLONG size)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER end;
    end.QuadPart = size;
    EXPECT_TRUE(SetFilePointerEx(file, end, NULL, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    WIN32_FILE_ATTRIBUTE_DATA data;
    EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(DWORD(size >> 32), data.nFileSizeHigh);
    EXPECT_EQ(DWORD(size), data.nFileSizeLow);
    return path;
}

// Its low 32 bits say 3 bytes; hashing those would show a wrong result.
TEST_F(UnreadableFile, FileOf4GiBOrMoreIsRefused)
{
    std::string path = MakeSparseFile(PathOf("huge.bin"), (LONGLONG(1) << 32) + 3);
    ExpectDropChangesNothing(path);
    DeleteFileA(path.c_str());
}

// Larger than any block a 32-bit process can allocate.
TEST_F(UnreadableFile, FileLargerThanMemoryIsRefused)
{
    std::string path = MakeSparseFile(PathOf("large.bin"), 0xFFFFFF00);
    ExpectDropChangesNothing(path);
    DeleteFileA(path.c_str());
}

}  // namespace
