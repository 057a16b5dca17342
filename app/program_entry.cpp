// The program entry: the files named on the command line (a file dragged onto
// the program's icon, "Open with", Send To) go to the main dialog, and the
// process ends when the dialog does, with exit code 0 whatever happened.
//
// The process starts here rather than in the C runtime's start-up code (the
// link names this function as the entry): the program reads its own command
// line and ends with ExitProcess, so it needs none of the arguments, stdio,
// exit handlers, thread-local storage and pseudo-relocation set-up that code
// brings, some 10 KiB of it. The C runtime's functions (memcpy, malloc,
// getenv...) need no set-up from here: msvcrt.dll makes its own as it loads.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include "app_state.h"
#include "given_files.h"
#include "main_dialog.h"
#include "resource_ids.h"

typedef void (*StaticConstructor)();
// The linker's list of the static records' constructors (the digests' tables,
// the choice of fast paths): -1, the constructors, then a null.
extern "C" StaticConstructor __CTOR_LIST__[];

// Last to first, in the order the compiler's own start-up runs them.
static void RunStaticConstructors()
{
    int count = 0;
    while (__CTOR_LIST__[count + 1] != NULL)
        count++;
    for (int i = count; i > 0; i--)
        __CTOR_LIST__[i]();
}

// The system calls the entry with the stack aligned to 4 bytes only.
extern "C" __attribute__((force_align_arg_pointer, noreturn)) void ProgramStart()
{
    // The x87 unit as the runtime's start-up sets it (64-bit precision, every
    // exception masked), the state the player's Windows-side tests run in.
    __asm__ volatile("fninit");
    RunStaticConstructors();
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
