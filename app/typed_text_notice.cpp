/*
 * Collects notices as they arise and says them later in one balloon. Each Note call sets a flag
 * and posts at most one TypedTextNoticeMessage until ShowTypedTextNotices runs. That call clears
 * the flags and joins every noted text, in Notice order, into the balloon.
 */
#include "typed_text_notice.h"
#include <commctrl.h>
#include "balloon.h"
#include "resource_ids.h"

enum Notice { FileReplacedNotice, InputFullNotice, AnsiNotice, NoticeCount };

// Indexed by Notice: the first one noted gives the balloon its title.
static const wchar_t* const NoticeTitles[NoticeCount] = {
    L"Results are now those of the typed text",
    L"Input holds at most 511 characters",
    L"Some characters are hashed as \"?\"",
};
static const wchar_t* const NoticeTexts[NoticeCount] = {
    L"Input was edited. Choose or drop the file again for the file's digests.",
    L"The rest was left out: the results are those of the text shown.",
    L"ANSI cannot hold them; \"Typed text as UTF-8\" in the system menu can.",
};

// All three notices, with their titles, fit together.
enum { NoticeTextCapacity = 1024 };

static bool Noted[NoticeCount];
static bool Posted;
static bool ChangeTold;   // the text's lost characters have been told

static void Note(HWND window, Notice notice)
{
    Noted[notice] = true;
    // Posted is set only when the post succeeds, so a failed post lets the next note try again.
    if (!Posted && PostMessageW(window, TypedTextNoticeMessage, 0, 0))
        Posted = true;
}

void StartTypedTextNotices()
{
    for (bool& noted : Noted)
        noted = false;
    Posted = false;
    ChangeTold = false;
}

void NoteFileResultsReplaced(HWND window) { Note(window, FileReplacedNotice); }

void NoteInputFull(HWND window) { Note(window, InputFullNotice); }

void NoteTypedTextChanged(HWND window, bool changed)
{
    if (changed && !ChangeTold)
        Note(window, AnsiNotice);
    // Only a change from not changed to changed is noted. For example, the states false, true,
    // true, false, true give two notices.
    ChangeTold = changed;
}

void ShowTypedTextNotices(HWND window)
{
    // Cleared first, so a note made after this point posts a new message.
    Posted = false;
    const wchar_t* title = NULL;
    wchar_t text[NoticeTextCapacity] = L"";
    for (int notice = 0; notice < NoticeCount; notice++) {
        if (!Noted[notice])
            continue;
        Noted[notice] = false;
        // The first noted notice gives the title. Each later one adds its own title and text on a
        // new line.
        if (title == NULL) {
            title = NoticeTitles[notice];
        } else {
            lstrcatW(text, L"\n");
            lstrcatW(text, NoticeTitles[notice]);
            lstrcatW(text, L": ");
        }
        lstrcatW(text, NoticeTexts[notice]);
    }
    if (title != NULL)
        ShowBalloon(window, IDC_INPUT, BalloonNotice, TTI_INFO, title, text);
}
