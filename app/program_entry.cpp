// The program entry: the files named on the command line (a file dragged onto
// the program's icon, "Open with", Send To) go to the main dialog, and the
// process ends when the dialog does, with exit code 0 whatever happened.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include "app_state.h"
#include "given_files.h"
#include "main_dialog.h"
#include "resource_ids.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Instance = GetModuleHandleA(NULL);
    InitCommonControls();
    // The wide command line, so a path in any script arrives whole.
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    GivenFiles files = {NULL, 0};
    if (arguments != NULL && count > 1)
        files = {arguments + 1, uint32_t(count - 1)};
    DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL, MainDialogProc, reinterpret_cast<LPARAM>(&files));
    ExitProcess(0);
}
