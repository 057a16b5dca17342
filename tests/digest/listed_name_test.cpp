// Names a checksum list may hold, and which of them are never opened: network
// shares, the device namespaces and the reserved device names.
#include <gtest/gtest.h>
#include <string>
#include "listed_name.h"

namespace {

struct NameCase {
    std::string name;
    ListedNameKind kind;
};

const ListedNameKind Local = ListedNameLocal, Network = ListedNameNetwork, DevicePath = ListedNameDevicePath,
                     Device = ListedNameDevice, Unusable = ListedNameUnusable;

const NameCase kNames[] = {
    // Relative names and local absolute paths stay as they are.
    {"file.iso", Local}, {"sub/dir\\file.iso", Local}, {"../up/file", Local}, {"C:\\dl\\file.iso", Local},
    {"c:/dl/file.iso", Local}, {"\\dl\\file.iso", Local}, {"C:file", Local}, {"file.txt:stream", Local},
    {"CONSOLE.txt", Local}, {"NULL", Local}, {"COM10", Local}, {"LPT", Local}, {"COMA", Local},
    {"acon", Local}, {"con-1.txt", Local}, {"my con/file", Local}, {"\xC3\xA9t\xC3\xA9.txt", Local},
    {"COM\xC2\xB4", Local}, {"CLOCK$", Local},
    // UNC names, with either slash.
    {"\\\\host\\share\\file", Network}, {"//host/share/file", Network}, {"\\/host/share", Network},
    {"/\\host\\share", Network}, {"\\\\host", Network}, {"\\\\", Network}, {"\\\\192.168.1.1\\c$\\x", Network},
    // The device and raw namespaces.
    {"\\\\.\\pipe\\x", DevicePath}, {"\\\\?\\C:\\file", DevicePath}, {"//./PhysicalDrive0", DevicePath},
    {"//?/UNC/host/share", DevicePath}, {"\\\\.", DevicePath}, {"\\?" "?\\C:\\file", DevicePath},
    {"/?" "?/C:/file", DevicePath},
    // Reserved device names: any case, with or without an extension, trailing
    // blanks or a colon, as any part of a path.
    {"CON", Device}, {"nul", Device}, {"Aux", Device}, {"PRN", Device}, {"COM1", Device}, {"com9", Device},
    {"LPT1", Device}, {"lpt9", Device}, {"COM0", Device}, {"LPT0", Device}, {"NUL.txt", Device},
    {"nul.tar.gz", Device}, {"CON ", Device}, {"CON .txt", Device}, {"CON:", Device}, {"con:stream", Device},
    {"dir\\NUL", Device}, {"C:\\dl\\aux.iso", Device}, {"dl/com1.txt", Device}, {"C:NUL", Device},
    {"CON\\file.txt", Device}, {"CONIN$", Device}, {"conout$", Device},
    {"COM\xC2\xB9", Device}, {"lpt\xC2\xB2.txt", Device}, {"COM\xC2\xB3", Device},
    // Nothing to open.
    {"", Unusable}, {std::string("a\0b", 3), Unusable},
};

TEST(ClassifyListedName, Table)
{
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, ClassifyListedName(c.name.data(), c.name.size()));
    }
}

}  // namespace
