// The About box procedure and the opacity routines, in-process: every call of
// SetLayeredWindowAttributes the code makes is recorded through its import.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "about_box.h"
#include "app_state.h"
#include "resource_ids.h"
#include "window_opacity.h"

namespace {

typedef BOOL(WINAPI* LayeredAttributesFunction)(HWND, COLORREF, BYTE, DWORD);

// The import slot through which the program calls the function.
extern "C" LayeredAttributesFunction ImportedSetLayeredWindowAttributes __asm__(
    "__imp__SetLayeredWindowAttributes@16");

struct LayeredCall {
    COLORREF key;
    int alpha;
    DWORD flags;
    bool operator==(const LayeredCall& other) const
    {
        return key == other.key && alpha == other.alpha && flags == other.flags;
    }
};

// Failures show the alphas set.
void PrintTo(const LayeredCall& call, std::ostream* out) { *out << call.alpha; }

std::vector<LayeredCall> Calls;
LayeredAttributesFunction RealSetLayeredWindowAttributes;

BOOL WINAPI RecordSetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags)
{
    Calls.push_back({key, alpha, flags});
    return RealSetLayeredWindowAttributes(window, key, alpha, flags);
}

void PatchImport(LayeredAttributesFunction function)
{
    DWORD old;
    VirtualProtect(&ImportedSetLayeredWindowAttributes, sizeof function, PAGE_READWRITE, &old);
    ImportedSetLayeredWindowAttributes = function;
    VirtualProtect(&ImportedSetLayeredWindowAttributes, sizeof function, old, &old);
}

// What a fade must look like: it starts at 250, a little more opaque than the
// box is shown (230); then every step is the same amount more transparent
// until the last at 5, so the box never vanishes before it ends; fifty steps,
// about half a second. Empty when the calls are such a fade, else what is wrong.
std::string FadeFault(const std::vector<LayeredCall>& calls)
{
    if (calls.size() != 50)
        return std::to_string(calls.size()) + " steps";
    if (calls.front().alpha != 250 || calls.back().alpha != 5)
        return "from " + std::to_string(calls.front().alpha) + " to " + std::to_string(calls.back().alpha);
    for (size_t i = 0; i < calls.size(); i++) {
        if (calls[i].flags != LWA_ALPHA || calls[i].key != 0)
            return "step " + std::to_string(i) + " sets no constant alpha";
        if (i > 0 && calls[i - 1].alpha - calls[i].alpha != calls[0].alpha - calls[1].alpha)
            return "uneven step " + std::to_string(i) + ": " + std::to_string(calls[i - 1].alpha) + " to " +
                   std::to_string(calls[i].alpha);
    }
    return "";
}

int CurrentAlpha(HWND window)
{
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, NULL, &alpha, &flags) || !(flags & LWA_ALPHA))
        return -1;
    return alpha;
}

class Opacity : public ::testing::Test {
protected:
    void SetUp() override
    {
        RealSetLayeredWindowAttributes = ImportedSetLayeredWindowAttributes;
        PatchImport(RecordSetLayeredWindowAttributes);
        Calls.clear();
        Instance = GetModuleHandleA(NULL);
    }
    void TearDown() override
    {
        PatchImport(RealSetLayeredWindowAttributes);
        if (window != NULL)
            DestroyWindow(window);
    }

    HWND window = NULL;
};

TEST_F(Opacity, SetWindowOpacityMakesTheWindowLayeredWithAConstantAlpha)
{
    window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    ASSERT_NE(HWND(NULL), window);
    const LONG before = GetWindowLongA(window, GWL_EXSTYLE);
    SetWindowOpacity(window, 230);
    EXPECT_EQ(before | WS_EX_LAYERED, GetWindowLongA(window, GWL_EXSTYLE));
    EXPECT_EQ(std::vector<LayeredCall>({{0, 230, LWA_ALPHA}}), Calls);
    EXPECT_EQ(230, CurrentAlpha(window));
}

TEST_F(Opacity, FadeStepsFrom250DownTo5)
{
    window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    ASSERT_NE(HWND(NULL), window);
    SetWindowOpacity(window, 230);
    Calls.clear();
    FadeOutWindow(window);
    EXPECT_EQ("", FadeFault(Calls)) << testing::PrintToString(Calls);
    EXPECT_EQ(5, CurrentAlpha(window));
}

using AboutBox = Opacity;

// Created modeless, so the test's thread can drive it: EndDialog then hides it.
HWND CreateAboutBox()
{
    return CreateDialogParamA(Instance, MAKEINTRESOURCEA(IDD_ABOUT), NULL, AboutDialogProc, 0);
}

TEST_F(AboutBox, OpensWithTheSmallIconLayeredAt230)
{
    window = CreateAboutBox();
    ASSERT_NE(HWND(NULL), window);
    EXPECT_NE(0, SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
    EXPECT_EQ(0, SendMessageA(window, WM_GETICON, ICON_BIG, 0)) << "the big icon belongs to the main window";
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(std::vector<LayeredCall>({{0, 230, LWA_ALPHA}}), Calls);
    EXPECT_EQ(230, CurrentAlpha(window));
}

// Esc and Enter arrive as IDCANCEL and IDOK; right button presses act only on release.
TEST_F(AboutBox, OkCancelAndRightPressDoNothing)
{
    window = CreateAboutBox();
    ASSERT_NE(HWND(NULL), window);
    Calls.clear();
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(230, CurrentAlpha(window));
}

// Every close request fades the box out, then ends it.
TEST_F(AboutBox, CloseRequestsFadeOutAndEndTheBox)
{
    struct Case { const char* name; UINT message; WPARAM wParam; LPARAM lParam; };
    const Case cases[] = {
        {"WM_CLOSE", WM_CLOSE, 0, 0},
        {"right button released", WM_RBUTTONUP, 0, MAKELPARAM(20, 20)},
        {"close from the system menu", WM_SYSCOMMAND, SC_CLOSE, 0},
    };
    for (const Case& c : cases) {
        window = CreateAboutBox();
        ASSERT_NE(HWND(NULL), window) << c.name;
        Calls.clear();
        SendMessageA(window, c.message, c.wParam, c.lParam);
        EXPECT_EQ("", FadeFault(Calls)) << c.name << ": " << testing::PrintToString(Calls);
        EXPECT_FALSE(IsWindowVisible(window)) << c.name << ": the box was not ended";
        DestroyWindow(window);
        window = NULL;
    }
}

}  // namespace
