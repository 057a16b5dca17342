// The program's manifest, as this test program carries it (it links the same
// resources): Windows draws the program at each monitor's DPI rather than
// stretching a 96-DPI bitmap of it. Wine 8 treats every process as DPI-aware
// whatever its manifest says, so the declaration itself is what is checked.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "own_manifest.h"

namespace {

// Windows 10 1703 and later read the first, older systems only the second.
TEST(DpiAwareness, ManifestDeclaresPerMonitorWithFallbacks)
{
    std::string manifest = OwnManifest();
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(std::string::npos, manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>")) << manifest;
    EXPECT_NE(std::string::npos, manifest.find(">true/pm</dpiAware>")) << manifest;
}

// Without its supportedOS entry a Windows version runs the program with the
// compatibility behaviour of an older one.
TEST(DpiAwareness, ManifestSupportsWindows7To11)
{
    struct Case { const char* windows; const char* id; };
    const Case kCases[] = {
        {"7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
        {"8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
        {"8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
        {"10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
    };
    std::string manifest = OwnManifest();
    ASSERT_FALSE(manifest.empty());
    for (const Case& c : kCases)
        EXPECT_NE(std::string::npos, manifest.find(std::string("<supportedOS Id=\"") + c.id + "\"/>"))
            << "Windows " << c.windows;
}

}  // namespace
