// The eleven result boxes of the main dialog, filled from the Input text or
// from the content of the file named in SharedPathBuffer.
#pragma once
#include <windows.h>
#include "digest.h"
#include "file_job.h"
#include "result_boxes.h"

// Files up to this size are hashed on the window thread before the drop or the
// open-file dialog's return has been handled: all eleven digests one after the
// other take about 0.1 s for 1 MiB. Larger files are hashed in the background.
enum { SynchronousFileLimit = 1 << 20 };

// WM_INITDIALOG: the empty Input box is typed text, no file's path.
void StartDigestPanel();

// Hashes the Input text as the bytes of the chosen encoding (text_encoding.h).
void RefreshDigestsFromText(HWND window);

// True while the Input box shows the path of the file whose results are shown.
bool InputShowsFile();

// The Input box changed: a user's edit drops a running file and shows the
// digests of the new text; the window's own changes of the text do nothing.
void OnInputChanged(HWND window);

// Shows the path in the Input box and the file's digests in the result boxes.
// A large file shows each row's progress until its result arrives, each as
// soon as its algorithm is done; MD2's also says about how long it has left.
// A file that cannot be opened or read leaves the window as it was before,
// and a balloon at the Input box says why: false then.
bool RefreshDigestsFromFile(HWND window);

// The balloon of a file that cannot be hashed: the path and why, in the
// system's words or, for FileChangedReason, in ours.
void ShowFileRefusal(HWND window, const wchar_t* path, DWORD reason);

// What the background job's messages ask of the window (file_job.h).
void ShowFileNews(HWND window, const FileNews& news);
