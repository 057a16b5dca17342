// What the two windows of results lists share: the verify window and the list
// window each show an owner-data list view of ResultRows (result_rows.h), made
// and read here the same way, and say a system's reason in the same words.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <stdint.h>

// Columns of the list view `list`: titles and widths in pixels, with
// full-row selection and grid lines.
void AddResultColumns(HWND list, const wchar_t* const* titles, const int* widths, int count);

// A row's name into the list view's request for text, cut to its room.
void ShowRowName(LVITEMW* item, const wchar_t* name, uint32_t nameLength);

// The system's words for `error` appended at `length` of `text` (`capacity`
// units in all), without the line end they come with; returns the new length.
int AppendSystemReason(wchar_t* text, int length, int capacity, DWORD error);

// Answers the list view's notices: text through `showText`, and no search
// when a name is typed. The dialog procedure's result for WM_NOTIFY.
INT_PTR AnswerListNotice(HWND window, NMHDR* header, int listId, void (*showText)(NMLVDISPINFOW* info));
