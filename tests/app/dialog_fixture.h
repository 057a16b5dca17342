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
    std::string WriteFile(const char* name, const std::string& content) const;
    void Drop(const std::vector<std::string>& paths, HGLOBAL* handle = nullptr) const;
    void Click(int button) const;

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
