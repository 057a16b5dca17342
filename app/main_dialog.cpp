#include "main_dialog.h"
#include <commdlg.h>
#include <shellapi.h>
#include "about_box.h"
#include "app_state.h"
#include "clipboard_match.h"
#include "digest_panel.h"
#include "resource_ids.h"
#include "saved_report.h"
#include "system_menu.h"

// The record without its three trailing extension fields, no owner, no filter
// and no flags; the chosen path lands in SharedTextBuffer.
static OPENFILENAMEA OpenFileRecord = {
    OPENFILENAME_SIZE_VERSION_400A,  // lStructSize
    NULL, NULL,                      // hwndOwner, hInstance
    NULL, NULL, 0, 0,                // lpstrFilter, lpstrCustomFilter, nMaxCustFilter, nFilterIndex
    SharedTextBuffer,                // lpstrFile
    SharedTextCapacity,              // nMaxFile
    NULL, 0,                         // lpstrFileTitle, nMaxFileTitle
    NULL, NULL,                      // lpstrInitialDir, lpstrTitle
    0,                               // Flags
    0, 0,                            // nFileOffset, nFileExtension
    NULL, 0, NULL, NULL,             // lpstrDefExt, lCustData, lpfnHook, lpTemplateName
    NULL, 0, 0,                      // pvReserved, dwReserved, FlagsEx: beyond lStructSize
};

static void OnInitDialog(HWND window)
{
    HICON icon = LoadIconA(Instance, MAKEINTRESOURCEA(IDI_PROGRAM));
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    AddSystemMenuCommands(window);
    StartClipboardMatch(window);
}

static void OnBrowse(HWND window)
{
    if (GetOpenFileNameA(&OpenFileRecord))
        RefreshDigestsFromFile(window);
}

static void OnCommand(HWND window, WORD id, WORD code)
{
    if (code == EN_CHANGE)
        ScheduleResultMarks(window);
    switch (id) {
    case IDC_INPUT:  if (code == EN_CHANGE) RefreshDigestsFromText(window); break;
    case IDC_BROWSE: if (code == BN_CLICKED) OnBrowse(window); break;
    case IDC_ABOUT:  DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_ABOUT), window, AboutDialogProc, 0); break;
    case IDC_SAVE:   SaveReport(window); break;
    case IDC_EXIT:   SendMessageA(window, WM_CLOSE, 0, 0); break;
    }
}

// Only the first of several dropped files is hashed.
static void OnDropFiles(HWND window, HDROP drop)
{
    if (drop == NULL)
        return;
    UINT length = DragQueryFileA(drop, 0, SharedTextBuffer, SharedTextCapacity);
    DragFinish(drop);
    if (length > 0)
        RefreshDigestsFromFile(window);
}

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: OnInitDialog(window);                               return 0;
    case WM_COMMAND:    OnCommand(window, LOWORD(wParam), HIWORD(wParam));  return 0;
    case WM_DROPFILES:  OnDropFiles(window, reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_CLOSE:      EndDialog(window, 0);                               return 1;
    case WM_DESTROY:    StopClipboardMatch(window);                         return 0;
    case WM_SYSCOMMAND: return OnSystemCommand(window, wParam);
    case WM_CLIPBOARDUPDATE: OnClipboardUpdate(window);                     return 0;
    case MarkResultsMessage: UpdateResultMarks(window);                     return 0;
    case WM_CTLCOLORSTATIC:  return ColorResultBox(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    }
    return 0;
}
