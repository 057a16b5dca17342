// The version the program shows Windows (file properties, the manifest's
// assembly identity) is the CMake project's, read here from this test
// program's own copy of the resources.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "own_manifest.h"

namespace {

// The project version, handed over by CMake: "major.minor.patch".
const char* const kProjectVersion = PROJECT_VERSION_TEXT;

// Returns this executable's own version resource, or an empty vector when the size query gives 0
// or the read fails; the tests assert on emptiness before querying it.
std::vector<BYTE> OwnVersionInfo()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::vector<BYTE> info(GetFileVersionInfoSizeA(path, NULL));
    if (info.empty() || !GetFileVersionInfoA(path, 0, DWORD(info.size()), info.data()))
        info.clear();
    return info;
}

std::string StringValue(std::vector<BYTE>& info, const char* name)
{
    char* value = NULL;
    UINT length = 0;
    // Strings are read only from the 040904E4 block; a value stored under another block, or an
    // empty one, reads as "(missing)".
    std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0)
        return "(missing)";
    return value;
}

TEST(VersionResource, NumbersAreTheProjectVersion)
{
    std::vector<BYTE> info = OwnVersionInfo();
    ASSERT_FALSE(info.empty());
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    char numbers[64];
    snprintf(numbers, sizeof numbers, "%u.%u.%u.%u", unsigned(HIWORD(fixed->dwFileVersionMS)),
             unsigned(LOWORD(fixed->dwFileVersionMS)), unsigned(HIWORD(fixed->dwFileVersionLS)),
             unsigned(LOWORD(fixed->dwFileVersionLS)));
    EXPECT_EQ(std::string(kProjectVersion) + ".0", numbers);
    // The product version numbers must equal the file version numbers field for field.
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
}

TEST(VersionResource, TextsAreTheProjectVersion)
{
    std::vector<BYTE> info = OwnVersionInfo();
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(kProjectVersion, StringValue(info, "FileVersion"));
    EXPECT_EQ(kProjectVersion, StringValue(info, "ProductVersion"));
    EXPECT_NE(std::string::npos, StringValue(info, "LegalCopyright").find("the Morvane's Hash Calculator authors"));
}

TEST(VersionResource, ManifestIdentityIsTheProjectVersion)
{
    std::string manifest = OwnManifest();
    ASSERT_FALSE(manifest.empty());
    // The manifest identity also carries the three-part project version with ".0" appended.
    std::string identity = "name=\"Morvane.HashCalculator\" version=\"" + std::string(kProjectVersion) + ".0\"";
    EXPECT_NE(std::string::npos, manifest.find(identity)) << manifest;
}

}  // namespace
