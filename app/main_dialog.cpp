#include "main_dialog.h"
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include "about_box.h"
#include "app_state.h"
#include "balloon.h"
#include "clipboard_match.h"
#include "digest_panel.h"
#include "file_job.h"
#include "file_sign.h"
#include "given_files.h"
#include "resource_ids.h"
#include "saved_report.h"
#include "system_menu.h"
#include "typed_text_notice.h"

// Room for several files chosen together: their folder, then each name.
enum { ChosenFilesCapacity = 1 << 16 };
static wchar_t ChosenFiles[ChosenFilesCapacity];

// The record without its three trailing extension fields, no owner and no
// filter; one file or several may be chosen. The last path read from the
// Input line is the name it starts with.
static OPENFILENAMEW OpenFileRecord = {
    OPENFILENAME_SIZE_VERSION_400W,  // lStructSize
    NULL, NULL,                      // hwndOwner, hInstance
    NULL, NULL, 0, 0,                // lpstrFilter, lpstrCustomFilter, nMaxCustFilter, nFilterIndex
    ChosenFiles,                     // lpstrFile
    ChosenFilesCapacity,             // nMaxFile
    NULL, 0,                         // lpstrFileTitle, nMaxFileTitle
    NULL, NULL,                      // lpstrInitialDir, lpstrTitle
    OFN_EXPLORER | OFN_ALLOWMULTISELECT,  // Flags
    0, 0,                            // nFileOffset, nFileExtension
    NULL, 0, NULL, NULL,             // lpstrDefExt, lCustData, lpfnHook, lpTemplateName
    NULL, 0, 0,                      // pvReserved, dwReserved, FlagsEx: beyond lStructSize
};

static const wchar_t StillHashingTitle[] = L"Still hashing";
static const wchar_t StillHashingText[] =
    L"The report is not written while a file is hashed: Save again once all eleven results are shown.";

// The caret starts in the Input box, which takes no more than is hashed.
// Files given on the command line are hashed once the window shows.
static void OnInitDialog(HWND window, const GivenFiles* files)
{
    HICON icon = LoadIconA(Instance, MAKEINTRESOURCEA(IDI_PROGRAM));
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    HWND input = GetDlgItem(window, IDC_INPUT);
    SendMessageA(input, EM_LIMITTEXT, SharedTextCapacity - 1, 0);
    SetFocus(input);
    AddSystemMenuCommands(window);
    StartClipboardMatch(window);
    StartDigestPanel();
    StartFileSign(window);
    StartTypedTextNotices();
    if (files != NULL && files->count > 0)
        PostMessageW(window, HashGivenFilesMessage, 0, reinterpret_cast<LPARAM>(files));
}

// Several files chosen together come as their folder and then each name:
// they go to the list window as dropped ones do.
static void HashChosenFiles(HWND window)
{
    const wchar_t* folder = ChosenFiles;
    size_t folderLength = wcslen(folder);
    uint32_t count = 0;
    size_t units = 0;
    for (const wchar_t* name = folder + folderLength + 1; *name != L'\0'; name += wcslen(name) + 1) {
        count++;
        units += folderLength + 1 + wcslen(name) + 1;
    }
    HANDLE heap = GetProcessHeap();
    wchar_t** paths = static_cast<wchar_t**>(HeapAlloc(heap, 0, count * sizeof(wchar_t*) + units * sizeof(wchar_t)));
    if (paths == NULL) {
        ShowFileRefusal(window, L"", ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    wchar_t* next = reinterpret_cast<wchar_t*>(paths + count);
    uint32_t index = 0;
    for (const wchar_t* name = folder + folderLength + 1; *name != L'\0'; name += wcslen(name) + 1) {
        paths[index++] = next;
        wcscpy(next, folder);
        if (folderLength > 0 && folder[folderLength - 1] != L'\\')
            wcscat(next, L"\\");
        wcscat(next, name);
        next += wcslen(next) + 1;
    }
    GivenFiles files = {paths, count};
    HashGivenFiles(window, &files);
    HeapFree(heap, 0, paths);
}

static void OnBrowse(HWND window)
{
    lstrcpynW(ChosenFiles, SharedPathBuffer, SharedTextCapacity);
    ChosenFiles[lstrlenW(ChosenFiles) + 1] = L'\0';
    if (!GetOpenFileNameW(&OpenFileRecord))
        return;
    WORD nameStart = OpenFileRecord.nFileOffset;
    if (nameStart > 0 && ChosenFiles[nameStart - 1] == L'\0') {
        HashChosenFiles(window);
    } else if (lstrlenW(ChosenFiles) >= SharedTextCapacity) {
        ShowFileRefusal(window, ChosenFiles, ERROR_FILENAME_EXCED_RANGE);
    } else {
        lstrcpyW(SharedPathBuffer, ChosenFiles);
        RefreshDigestsFromFile(window);
    }
}

// A report written while a file is hashed would hold its progress.
static void OnSave(HWND window)
{
    if (FileJobRunning())
        ShowBalloon(window, IDC_SAVE, BalloonProblem, TTI_WARNING, StillHashingTitle, StillHashingText);
    else
        SaveReport(window);
}

// A paste or a key the box had no room for is left out: say so.
static void OnInputCommand(HWND window, WORD code)
{
    if (code == EN_CHANGE)
        OnInputChanged(window);
    else if (code == EN_MAXTEXT)
        NoteInputFull(window);
}

static void OnCommand(HWND window, WORD id, WORD code)
{
    switch (id) {
    case IDC_INPUT:  OnInputCommand(window, code); break;
    case IDC_BROWSE: if (code == BN_CLICKED) OnBrowse(window); break;
    case IDC_ABOUT:  DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_ABOUT), window, AboutDialogProc, 0); break;
    case IDC_SAVE:   OnSave(window); break;
    case IDC_EXIT:   SendMessageA(window, WM_CLOSE, 0, 0); break;
    }
}

// A file still hashing is dropped, not waited for: its threads notice within a
// fraction of a second, and closing goes on meanwhile.
static void OnClose(HWND window)
{
    CancelFileJob();
    EndDialog(window, 0);
}

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:        OnInitDialog(window, reinterpret_cast<const GivenFiles*>(lParam)); return 0;
    case WM_COMMAND:           OnCommand(window, LOWORD(wParam), HIWORD(wParam));     return 0;
    case WM_DROPFILES:         HashDroppedFiles(window, reinterpret_cast<HDROP>(wParam)); return 0;
    case HashGivenFilesMessage: HashGivenFiles(window, reinterpret_cast<const GivenFiles*>(lParam)); return 0;
    case WM_APP_FILE_PROGRESS:
    case WM_APP_FILE_RESULT:
    case WM_APP_FILE_ENDED:    ShowFileNews(window, ReadFileJobMessage(message, wParam, lParam)); return 0;
    case WM_TIMER:             if (wParam == BalloonTimer) HideBalloon(window);       return 0;
    case WM_MOVE:              HideBalloon(window);                                   return 0;
    case WM_ACTIVATE:          OnWindowActivated(window, wParam);                     return 0;
    case WM_CLOSE:             OnClose(window);                                       return 1;
    case WM_DESTROY:           EndFileJobs(window); StopClipboardMatch(window);       return 0;
    case WM_SYSCOMMAND:        return OnSystemCommand(window, wParam);
    case WM_CLIPBOARDUPDATE:   OnClipboardUpdate(window);                             return 0;
    case MarkResultsMessage:   UpdateResultMarks(window);                             return 0;
    case TypedTextNoticeMessage: ShowTypedTextNotices(window);                        return 0;
    case WM_CTLCOLORSTATIC:    return ColorResultBox(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    }
    return 0;
}
