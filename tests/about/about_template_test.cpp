// The About box's resources as the program carries them: template 1221 read
// field by field from its extended-form bytes, the picture and the module.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "about_ids.h"
#include "resource_ids.h"

namespace {

// Ordinal an sz_Or_Ord class field holds for the static class; NameOrOrdinal renders it as "#130",
// and the control loop also accepts the class spelled out as "STATIC".
enum { StaticClassOrdinal = 0x0082 };

// The control loop compares the whole style dword, so a text control passes only with exactly
// these bits, none added.
const DWORD kTextStyle = WS_CHILD | WS_VISIBLE | WS_DISABLED | SS_CENTER;
// With SS_BITMAP the control's title names a bitmap resource, which is why the picture's expected
// title in kItems is an ordinal rather than text.
const DWORD kPictureStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | SS_BITMAP | SS_CENTERIMAGE;

// Reads the template in order; strings and ordinals are sz_Or_Ord fields.
struct TemplateReader {
    // Each read advances this cursor, so fields must be read in template order; only the final
    // EXPECT_LE compares how far it went with the resource size.
    const uint8_t* at;

    // memcpy reads values at any alignment; dwords in the header follow words at offsets that are
    // not multiples of 4.
    uint16_t Word() { uint16_t v; memcpy(&v, at, 2); at += 2; return v; }
    uint32_t Dword() { uint32_t v; memcpy(&v, at, 4); at += 4; return v; }
    int16_t Short() { return int16_t(Word()); }
    // Padding is counted from the resource start, not the address: at offset 62, (4 - 62 % 4) % 4
    // = 2 moves to 64, and at 64 the outer % 4 turns 4 into 0.
    void AlignToDword(const uint8_t* base) { at += (4 - (at - base) % 4) % 4; }

    // A string, or "#n" for an ordinal.
    std::string NameOrOrdinal()
    {
        // 0xFFFF means the next word is an ordinal; a first word of 0 is an empty field, for which
        // the loop below never runs and "" is returned.
        uint16_t first = Word();
        if (first == 0xFFFF)
            return "#" + std::to_string(Word());
        std::string text;
        // Each UTF-16 unit is narrowed to one byte, so the expected titles here are plain ASCII.
        for (uint16_t c = first; c != 0; c = Word())
            text += char(c);
        return text;
    }
};

struct Item {
    DWORD id;
    std::string title;
    DWORD style;
    int x, y, cx, cy;
};

// Entry i must match the i-th control in the template, which is why mail and website come after
// the greetings although they sit higher; an empty title only requires the control to have some
// text.
const Item kItems[] = {
    {IDC_ABOUT_PICTURE, "#8888", kPictureStyle, 3, 3, 167, 59},
    {IDC_ABOUT_TITLE, "Morvane's Hash Calculator", kTextStyle, 3, 65, 167, 10},
    {IDC_ABOUT_CREDIT, "", kTextStyle, 3, 77, 167, 10},
    {IDC_ABOUT_GREETINGS_HEADING, "Greetz goes to:", kTextStyle, 3, 111, 167, 10},
    {IDC_ABOUT_GREETINGS, "", kTextStyle, 3, 123, 167, 19},
    {IDC_ABOUT_MAIL, "", kTextStyle, 3, 89, 167, 10},
    {IDC_ABOUT_WEBSITE, "", kTextStyle, 3, 98, 167, 10},
};

// Looks in the executable's own module; returns nullptr if the resource is absent, leaving *size
// untouched.
const uint8_t* LoadResourceBytes(LPCSTR type, int id, DWORD* size)
{
    HRSRC found = FindResourceA(NULL, MAKEINTRESOURCEA(id), type);
    if (found == NULL)
        return nullptr;
    *size = SizeofResource(NULL, found);
    return static_cast<const uint8_t*>(LockResource(LoadResource(NULL, found)));
}

TEST(AboutTemplate, ExtendedFormWithTheTableOfControls)
{
    DWORD size = 0;
    const uint8_t* base = LoadResourceBytes(RT_DIALOG, IDD_ABOUT, &size);
    ASSERT_NE(nullptr, base);
    TemplateReader in{base};
    EXPECT_EQ(1, in.Word());       // dlgVer
    EXPECT_EQ(0xFFFF, in.Word());  // signature of the extended form
    in.Dword();                    // help id
    EXPECT_EQ(DWORD(WS_EX_TOPMOST), in.Dword());
    EXPECT_EQ(DWORD(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_SETFONT), in.Dword());
    uint16_t count = in.Word();
    // Asserted, not expected: with a different count the loop over kItems would misread the
    // controls.
    ASSERT_EQ(7, count);
    in.Short();
    in.Short();
    EXPECT_EQ(174, in.Short());
    EXPECT_EQ(145, in.Short());
    EXPECT_EQ("", in.NameOrOrdinal());  // no menu
    EXPECT_EQ("", in.NameOrOrdinal());  // the default dialog class
    EXPECT_EQ("About", in.NameOrOrdinal());
    EXPECT_EQ(8, in.Word());  // points
    in.Word();                // weight
    in.at += 2;               // italic, character set
    EXPECT_EQ("MS Sans Serif", in.NameOrOrdinal());

    for (const Item& expected : kItems) {
        // Each control template starts on a dword boundary, while the font name can end on any
        // even offset.
        in.AlignToDword(base);
        in.Dword();  // help id
        EXPECT_EQ(0u, in.Dword()) << "extended style of " << expected.id;
        EXPECT_EQ(expected.style, in.Dword()) << "style of " << expected.id;
        // Coordinates come before the id in each control, so they are held and compared only after
        // the id is checked.
        int x = in.Short(), y = in.Short(), cx = in.Short(), cy = in.Short();
        EXPECT_EQ(expected.id, in.Dword());
        EXPECT_EQ(expected.x, x) << expected.id;
        EXPECT_EQ(expected.y, y) << expected.id;
        EXPECT_EQ(expected.cx, cx) << expected.id;
        EXPECT_EQ(expected.cy, cy) << expected.id;
        std::string className = in.NameOrOrdinal();
        EXPECT_TRUE(className == "#" + std::to_string(StaticClassOrdinal) || className == "STATIC") << className;
        std::string title = in.NameOrOrdinal();
        if (!expected.title.empty())
            EXPECT_EQ(expected.title, title);
        else
            EXPECT_FALSE(title.empty()) << "control " << expected.id << " has no text";
        // The count word gives how many creation-data bytes follow; with 0 the cursor passes just
        // the word.
        in.at += in.Word();  // creation data
    }
    EXPECT_LE(size_t(in.at - base), size_t(size));
}

TEST(AboutTemplate, PictureIs250By100At24Bits)
{
    DWORD size = 0;
    const uint8_t* bytes = LoadResourceBytes(RT_BITMAP, IDB_ABOUT_PICTURE, &size);
    ASSERT_NE(nullptr, bytes);
    BITMAPINFOHEADER header;
    // Bitmap resources begin directly with the BITMAPINFOHEADER, with no file header, so the
    // header is read at offset 0.
    ASSERT_GE(size, sizeof header);
    memcpy(&header, bytes, sizeof header);
    EXPECT_EQ(250, header.biWidth);
    EXPECT_EQ(100, header.biHeight);
    EXPECT_EQ(24, header.biBitCount);
    EXPECT_EQ(DWORD(BI_RGB), header.biCompression);
}

TEST(AboutTemplate, ModuleIsTheCommittedFileAsDataResource2)
{
    DWORD size = 0;
    const uint8_t* bytes = LoadResourceBytes(RT_RCDATA, 2, &size);
    ASSERT_NE(nullptr, bytes);
    FILE* file = fopen(SOURCE_ROOT "/resources/module.xm", "rb");
    ASSERT_NE(nullptr, file);
    // One byte longer than the resource: a committed file that is larger reads size + 1 bytes and
    // fails the length check below.
    std::vector<uint8_t> committed(size + 1);
    size_t length = fread(committed.data(), 1, committed.size(), file);
    fclose(file);
    ASSERT_EQ(size_t(size), length);
    EXPECT_EQ(0, memcmp(bytes, committed.data(), size));
    EXPECT_EQ(0, memcmp(bytes, "Extended Module: ", 17));
}

}  // namespace
