/*
 * Gives the app tests a fixture that creates the main dialog modeless in a fresh scratch folder
 * named after each test, with helpers that drive it by sending the messages a user's actions would
 * bring: typed input, button clicks and WM_DROPFILES handles built by hand. A WH_CALLWNDPROC hook
 * on the test thread records tooltip titles, icons and showings, which ShownBalloon joins with the
 * visible tooltip it finds. Results reads the boxes listed in kResultBoxes, and ExpectedResults
 * computes the digest table's hex texts for comparison. Clipboard helpers retry while the dialog
 * holds the clipboard, and ModalAnswerer answers another dialog of this process from a second
 * thread while the test's thread sits in a modal loop.
 */
#include "dialog_fixture.h"
#include <shlobj.h>
#include <stdio.h>
#include <fstream>
#include <iterator>
#include <commctrl.h>
#include "app_state.h"
#include "digest.h"
#include "main_dialog.h"
#include "resource_ids.h"

// No window manager runs on the test display, and Wine waits two seconds for
// one at every DestroyWindow of a managed window: this program's windows are
// made unmanaged. Wine's X11 driver reads that option when the process starts,
// so the first run that sets it runs the program again and ends with its result.
static const bool kUnmanagedWindows = [] {
    const char* keyName = "Software\\Wine\\AppDefaults\\app_tests.exe\\X11 Driver";
    // Room for "N" and its terminator; a longer stored value makes RegGetValueA fail, and the
    // value is then written again.
    char value[4] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, keyName, "Managed", RRF_RT_REG_SZ, NULL, value, &size) == ERROR_SUCCESS &&
        strcmp(value, "N") == 0)
        return true;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyName, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
        return false;
    // The size 2 counts "N" and its terminating NUL.
    LONG set = RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(key);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION again;
    // If the value cannot be written or the process cannot start again, the tests go on here with
    // managed windows.
    if (set != ERROR_SUCCESS ||
        !CreateProcessA(NULL, GetCommandLineA(), NULL, NULL, TRUE, 0, NULL, NULL, &startup, &again))
        return false;
    // ExitProcess means this static initialiser never returns, so this process runs no tests; the
    // exit code stays 1 if it cannot be read.
    WaitForSingleObject(again.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(again.hProcess, &code);
    ExitProcess(code);
}();

// The tooltip control keeps its title to itself on some systems: the title and
// icon are taken from the message that sets them, on its way in, and each
// showing is counted from the message that shows it.
static std::wstring LastTipTitle;
// The wParam of the last TTM_SETTITLEW, the icon the balloon was given.
static int LastTipIcon;
// Counts activations since SetUp cleared it.
static int TipsShown;
// Installed once, on the thread of the first SetUp, and kept for the rest of the process.
static HHOOK TitleHook;

// Runs before a message sent to a window of this thread reaches its procedure; the title is copied
// at once, as lParam points at the sender's string only during the send.
static LRESULT CALLBACK WatchTitles(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == TTM_SETTITLEW) {
        LastTipIcon = int(call->wParam);
        LastTipTitle = call->lParam != 0 ? reinterpret_cast<const wchar_t*>(call->lParam) : L"";
    }
    // A nonzero wParam activates the tip; deactivations are not counted.
    if (code == HC_ACTION && call->message == TTM_TRACKACTIVATE && call->wParam)
        TipsShown++;
    return CallNextHookEx(TitleHook, code, wParam, lParam);
}

// Control ids in the order Results returns the texts; tests index the results by this order.
const int kResultBoxes[11] = {1002, 1003, 1004, 1005, 1006, 1023, 1024, 1025, 1031, 1032, 1033};

void DialogFixture::SetUp()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For test Foo in suite Bar this is "Z:" BUILD_ROOT "/tests/app/scratch/Bar.Foo", then with
    // every slash turned to a backslash.
    folder = std::string("Z:" BUILD_ROOT "/tests/app/scratch/") + test->test_suite_name() + "." + test->name();
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    // Creates missing parents too; an existing folder is not an error here, as the result is
    // ignored.
    SHCreateDirectoryExA(NULL, folder.c_str(), NULL);
    // Leftovers of an earlier run.
    WIN32_FIND_DATAA found;
    // Only files go: the "." and ".." entries and any subfolder make DeleteFileA fail and are
    // left.
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    while (search != INVALID_HANDLE_VALUE) {
        DeleteFileA(PathOf(found.cFileName).c_str());
        if (!FindNextFileA(search, &found)) {
            FindClose(search);
            break;
        }
    }
    // Relative paths used during the test then resolve inside this folder.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    if (TitleHook == NULL)
        TitleHook = SetWindowsHookExW(WH_CALLWNDPROC, WatchTitles, NULL, GetCurrentThreadId());
    LastTipTitle.clear();
    LastTipIcon = 0;
    TipsShown = 0;
    Instance = GetModuleHandleA(NULL);
    // Modeless, so the test's own thread drives it with SendMessage and PumpUntil.
    window = CreateDialogParamA(Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL, MainDialogProc, 0);
    ASSERT_NE(nullptr, window);
}

void DialogFixture::TearDown()
{
    if (window != nullptr)
        DestroyWindow(window);
}

// Row and column are zero-based, column 0 being the item itself; the text is read into 1024 wide
// characters and returned as UTF-8.
std::string Cell(HWND list, int row, int column)
{
    wchar_t text[1024] = L"";
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 1024;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return Utf8(text);
}

std::string WindowText(HWND control)
{
    char text[2048] = "";
    GetWindowTextA(control, text, sizeof text);
    return text;
}

std::string DialogFixture::Text(int control) const { return WindowText(GetDlgItem(window, control)); }

std::vector<std::string> DialogFixture::Results() const
{
    std::vector<std::string> texts;
    for (int box : kResultBoxes)
        texts.push_back(Text(box));
    return texts;
}

void DialogFixture::Type(const std::string& text) const { SetDlgItemTextA(window, IDC_INPUT, text.c_str()); }

std::string DialogFixture::PathOf(const char* name) const { return folder + "\\" + name; }

std::wstring DialogFixture::WideFolder() const { return std::wstring(folder.begin(), folder.end()); }

// "(no file)" makes a missing file fail comparisons with a readable value.
std::string DialogFixture::ReadSaved() const
{
    std::ifstream saved(PathOf("saved.txt"), std::ios::binary);
    if (!saved)
        return "(no file)";
    return std::string((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
}

std::string DialogFixture::WriteFile(const char* name, const std::string& content) const
{
    std::string path = PathOf(name);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written = 0;
    ::WriteFile(file, content.data(), content.size(), &written, NULL);
    CloseHandle(file);
    EXPECT_EQ(content.size(), written);
    return path;
}

// A drop handle as the shell makes one: DROPFILES, then the ANSI paths, each
// NUL-terminated, and one more NUL.
void DialogFixture::Drop(const std::vector<std::string>& paths, HGLOBAL* handle) const
{
    // The extra byte is the NUL ending the list; GMEM_ZEROINIT supplies it. Paths "a" and "bc"
    // give 20 + 1 + 2 + 3 = 26 bytes.
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths)
        size += path.size() + 1;
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    ASSERT_NE(nullptr, drop);
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(drop));
    // Names start right after the header; fWide stays zero from GMEM_ZEROINIT, which marks them
    // ANSI.
    files->pFiles = sizeof(DROPFILES);
    char* names = reinterpret_cast<char*>(files + 1);
    for (const std::string& path : paths) {
        memcpy(names, path.c_str(), path.size() + 1);
        names += path.size() + 1;
    }
    GlobalUnlock(drop);
    // Sent, not posted, so the dialog has handled the drop before Drop returns; a caller can ask
    // for the handle afterwards.
    SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    if (handle != nullptr)
        *handle = drop;
}

void DialogFixture::DropWide(const std::wstring& path) const { DropWide(std::vector<std::wstring>{path}); }

void DialogFixture::DropWide(const std::vector<std::wstring>& paths) const
{
    // Same layout as Drop with wide characters; the extra wide NUL ends the list.
    size_t size = sizeof(DROPFILES) + sizeof(wchar_t);
    for (const std::wstring& path : paths)
        size += (path.size() + 1) * sizeof(wchar_t);
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    ASSERT_NE(nullptr, drop);
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    wchar_t* names = reinterpret_cast<wchar_t*>(files + 1);
    for (const std::wstring& path : paths) {
        memcpy(names, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        names += path.size() + 1;
    }
    GlobalUnlock(drop);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

std::wstring DialogFixture::InputTextWide() const
{
    wchar_t text[2048] = L"";
    GetDlgItemTextW(window, 1001, text, 2048);
    return text;
}

// Dispatches no messages, so it suits conditions that other threads bring about.
bool PollUntil(const std::function<bool()>& condition, double seconds)
{
    DWORD end = GetTickCount() + DWORD(seconds * 1000);
    while (!condition()) {
        // The signed difference keeps the deadline right across a tick-count wrap: end 0x100 and
        // now 0xFFFFFF00 give -512, so polling goes on.
        if (LONG(GetTickCount() - end) > 0)
            return false;
        Sleep(10);
    }
    return true;
}

bool DialogFixture::PumpUntil(const std::function<bool()>& condition, double seconds) const
{
    DWORD end = GetTickCount() + DWORD(seconds * 1000);
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
            // IsDialogMessageW gives keyboard navigation as the dialog's own loop would.
            if (!IsDialogMessageW(window, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // Checked after the queue is drained, so even with zero seconds pending messages are
        // handled once.
        if (condition())
            return true;
        if (LONG(GetTickCount() - end) > 0)
            return false;
        // Sleeps at most 20 ms and wakes early when input arrives.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
}

// Only uppercase hex passes; an empty box, lowercase digits or a progress text make it false.
bool DialogFixture::ResultsAreHex() const
{
    for (const std::string& text : Results())
        if (text.empty() || text.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            return false;
    return true;
}

namespace {

struct TipSearch {
    HWND owner;
    HWND found;
};

// Returning FALSE stops the enumeration at the first visible tooltip owned by the dialog.
BOOL CALLBACK FindShownTip(HWND candidate, LPARAM state)
{
    TipSearch* search = reinterpret_cast<TipSearch*>(state);
    wchar_t className[64] = L"";
    GetClassNameW(candidate, className, 64);
    if (wcscmp(className, TOOLTIPS_CLASSW) == 0 && GetWindow(candidate, GW_OWNER) == search->owner &&
        IsWindowVisible(candidate)) {
        search->found = candidate;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DialogFixture::Balloon DialogFixture::ShownBalloon() const
{
    TipSearch search = {window, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindShownTip, reinterpret_cast<LPARAM>(&search));
    Balloon balloon;
    // Showings are filled even when no tip is visible; title and icon are the last ones set, kept
    // by the hook.
    balloon.showings = TipsShown;
    if (search.found == nullptr)
        return balloon;
    balloon.shown = true;
    wchar_t text[1024] = L"";
    SendMessageW(search.found, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    balloon.text = text;
    balloon.title = Utf8(LastTipTitle);
    balloon.icon = LastTipIcon;
    return balloon;
}

// The main dialog opens the clipboard for a moment after every change to read
// it, so a test that comes just then waits its turn, for a second at most.
static bool OpenClipboardWhenFree()
{
    // Fifty tries 20 ms apart give about a second.
    for (int attempt = 0; attempt < 50; attempt++) {
        if (OpenClipboard(NULL))
            return true;
        Sleep(20);
    }
    return false;
}

bool PutOnClipboard(const wchar_t* text)
{
    HGLOBAL data = NULL;
    // Data is prepared before the clipboard is opened, so it is held only briefly; nullptr sets
    // nothing and leaves the clipboard empty.
    if (text != nullptr) {
        size_t size = (wcslen(text) + 1) * sizeof(wchar_t);
        data = GlobalAlloc(GMEM_MOVEABLE, size);
        memcpy(GlobalLock(data), text, size);
        GlobalUnlock(data);
    }
    if (!OpenClipboardWhenFree()) {
        // The clipboard never took the memory, so it is freed here.
        if (data != NULL)
            GlobalFree(data);
        return false;
    }
    EmptyClipboard();
    bool set = data == NULL || SetClipboardData(CF_UNICODETEXT, data) != NULL;
    CloseClipboard();
    return set;
}

std::wstring ClipboardText()
{
    // The sentinel text fails comparisons with a readable value.
    if (!OpenClipboardWhenFree())
        return L"(clipboard busy)";
    std::wstring text;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data != NULL) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

std::wstring SystemReason(DWORD error)
{
    wchar_t reason[512] = L"";
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0,
                                  reason, 512, NULL);
    // Trailing CR, LF and spaces are trimmed; an unknown code gives length 0 and "".
    while (length > 0 && (reason[length - 1] == L'\n' || reason[length - 1] == L'\r' || reason[length - 1] == L' '))
        reason[--length] = 0;
    return reason;
}

std::string Utf8(const std::wstring& text)
{
    char bytes[4096] = "";
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes, sizeof bytes, NULL, NULL);
    return bytes;
}

void DialogFixture::Click(int button) const
{
    // Sent straight to the dialog procedure with BN_CLICKED and the button's handle, whether or
    // not the button is enabled.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

std::vector<std::string> ExpectedResults(const std::string& bytes)
{
    std::vector<std::string> texts;
    for (int row = 0; row < DigestCount; row++) {
        const DigestAlgorithm& algorithm = DigestTable[row];
        // Room for the longest hex digest and its terminator.
        char text[LongestDigestHex + 1];
        FormatDigestHex(algorithm.function(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                        algorithm.resultLength, text);
        texts.push_back(text);
    }
    return texts;
}

namespace {

struct Search {
    HWND except;
    HWND found;
};

BOOL CALLBACK FindOtherDialog(HWND candidate, LPARAM state)
{
    Search* search = reinterpret_cast<Search*>(state);
    DWORD process = 0;
    GetWindowThreadProcessId(candidate, &process);
    char className[64] = "";
    GetClassNameA(candidate, className, sizeof className);
    if (process == GetCurrentProcessId() && candidate != search->except && IsWindowVisible(candidate) &&
        strcmp(className, "#32770") == 0) {
        search->found = candidate;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

ModalAnswerer::ModalAnswerer(HWND except, std::function<void(HWND)> answer)
{
    thread = std::thread([this, except, answer] {
        // 400 tries 50 ms apart make the 20 s.
        for (int attempt = 0; attempt < 400; attempt++) {  // up to 20 s: Wine's first file dialog is slow
            Search search = {except, nullptr};
            EnumWindows(FindOtherDialog, reinterpret_cast<LPARAM>(&search));
            if (search.found != nullptr) {
                // Answered once its own message loop runs: its set-up is over then.
                SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, 10000, NULL);
                answer(search.found);
                // Written by the worker and read by Answered only after join, which orders the
                // two.
                answered = true;
                return;
            }
            Sleep(50);
        }
    });
}

// Blocks until the dialog was answered or the 20 s ran out; later calls return the stored answer.
bool ModalAnswerer::Answered()
{
    if (thread.joinable())
        thread.join();
    return answered;
}

// Joins, so the thread, which holds this, never outlives the object.
ModalAnswerer::~ModalAnswerer() { Answered(); }

std::string MakeSparseFile(const std::string& path, LONGLONG size)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the end without writing gives the file its length with no data written.
    EXPECT_TRUE(SetFilePointerEx(file, end, NULL, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    WIN32_FILE_ATTRIBUTE_DATA data;
    EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    // Both halves are checked: 5 GiB gives a high dword of 1 and a low one of 0x40000000.
    EXPECT_EQ(DWORD(size >> 32), data.nFileSizeHigh);
    EXPECT_EQ(DWORD(size), data.nFileSizeLow);
    return path;
}

bool IsPercent(const std::string& text)
{
    size_t digits = text.find_first_not_of("0123456789");
    // "37%" passes; "100%" fails the <= 99 bound; "%" gives digits 0 and "37" gives npos, both
    // false.
    return digits > 0 && digits != std::string::npos && text.substr(digits) == "%" && std::stoi(text) <= 99;
}

// -1 for a bare percent, the seconds for "s", minutes times 60 for "min" (so "37%, about 2 min
// left" gives 120), and -2 for anything else.
int Md2SecondsLeft(const std::string& text)
{
    size_t comma = text.find(", about ");
    if (comma == std::string::npos)
        return IsPercent(text) ? -1 : -2;
    unsigned amount = 0;
    char unit[8] = "";
    if (!IsPercent(text.substr(0, comma)) ||
        sscanf(text.c_str() + comma, ", about %u %7s left", &amount, unit) != 2)
        return -2;
    return std::string(unit) == "s" ? int(amount) : std::string(unit) == "min" ? int(amount) * 60 : -2;
}
