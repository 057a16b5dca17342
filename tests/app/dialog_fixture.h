// The real main dialog, created from its template in this test program and
// driven with real messages, plus what the tests need around it: files in a
// scratch folder, dropped-file handles, and a helper thread that answers the
// modal boxes the dialog opens.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The result boxes in report order, written out here rather than taken from
// the code under test.
extern const int kResultBoxes[11];

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Text(int control) const;
    std::vector<std::string> Results() const;
    void Type(const std::string& text) const;   // SetDlgItemTextA on the Input box, as an edit would
    std::string PathOf(const char* name) const;  // in the scratch folder
    std::wstring WideFolder() const;              // the scratch folder's path as a wide string
    std::string ReadSaved() const;                // saved.txt in the scratch folder, whole; "(no file)" without one
    std::string WriteFile(const char* name, const std::string& content) const;
    void Drop(const std::vector<std::string>& paths, HGLOBAL* handle = nullptr) const;
    void DropWide(const std::wstring& path) const;  // as the shell drops a path in any script
    void DropWide(const std::vector<std::wstring>& paths) const;
    void Click(int button) const;
    std::wstring InputTextWide() const;

    // Handles the thread's messages, as the dialog's loop would, until the
    // condition holds or the time is up; returns the condition's last value.
    bool PumpUntil(const std::function<bool()>& condition, double seconds) const;
    bool ResultsAreHex() const;  // every box holds a result, none a percentage

    // The balloon the window shows at its Input box, as the user sees it.
    struct Balloon {
        bool shown = false;
        std::string title;  // the last title set, with its icon
        int icon = 0;
        std::wstring text;
        int showings = 0;  // of any balloon since the test began
    };
    Balloon ShownBalloon() const;

    HWND window = nullptr;
    std::string folder;
};

// The eleven texts the result boxes must show for these bytes.
std::vector<std::string> ExpectedResults(const std::string& bytes);

// Runs `answer` on a top-level dialog of this process other than `except` once
// one shows up, from its own thread while the test's thread sits in a modal loop.
class ModalAnswerer {
public:
    ModalAnswerer(HWND except, std::function<void(HWND)> answer);
    ~ModalAnswerer();
    bool Answered();  // joins the thread

private:
    std::thread thread;
    bool answered = false;
};

std::string WindowText(HWND window);

// A sparse file of the given size, holding no data blocks on the disk.
std::string MakeSparseFile(const std::string& path, LONGLONG size);

// "0%" to "99%": a file's progress before its result.
bool IsPercent(const std::string& text);

// MD2's progress, which may go on to say how long is left: "37%, about 40 s
// left" or "37%, about 4 min left". The seconds left, -1 for no estimate, -2
// for a text that is no progress.
int Md2SecondsLeft(const std::string& text);

// A list view's cell, in UTF-8.
std::string Cell(HWND list, int row, int column);

// Puts the text on the clipboard, or empties it for nullptr; false while another
// program keeps the clipboard open.
bool PutOnClipboard(const wchar_t* text);
// For a thread that is not the dialog's: asks the condition until it holds
// or the seconds pass; true when it held.
bool PollUntil(const std::function<bool()>& condition, double seconds);
// The clipboard's text, or "(clipboard busy)" while another program keeps it open.
std::wstring ClipboardText();

// The system's own words for an error code, as FormatMessageW gives them.
std::wstring SystemReason(DWORD error);
std::string Utf8(const std::wstring& text);
