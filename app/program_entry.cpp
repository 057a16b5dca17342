// The program entry: no command line is read, and the process ends when the
// main dialog does, with exit code 0 whatever happened.
#include <windows.h>
#include <commctrl.h>
#include "app_state.h"
#include "main_dialog.h"
#include "resource_ids.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Instance = GetModuleHandleA(NULL);
    InitCommonControls();
    DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL, MainDialogProc, 0);
    ExitProcess(0);
}
