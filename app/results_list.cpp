/*
 * Helpers shared by the windows that show ResultRows in owner-data list views: they set up the
 * columns, copy text into the view's requests and answer its notices.
 */
#include "results_list.h"
#include <string.h>

void AddResultColumns(HWND list, const wchar_t* const* titles, const int* widths, int count)
{
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int column = 0; column < count; column++) {
        LVCOLUMNW entry = {};
        entry.mask = LVCF_TEXT | LVCF_WIDTH;
        entry.cx = widths[column];
        entry.pszText = const_cast<wchar_t*>(titles[column]);
        SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&entry));
    }
}

void ShowRowName(LVITEMW* item, const wchar_t* name, uint32_t nameLength)
{
    // Block names carry no terminating NUL, so they are copied by length, leaving one unit for the
    // NUL. For example, a 300-unit name in a 260-unit buffer shows 259 units.
    int length = int(nameLength) < item->cchTextMax - 1 ? int(nameLength) : item->cchTextMax - 1;
    memcpy(item->pszText, name, length * sizeof(wchar_t));
    item->pszText[length] = L'\0';
}

int AppendSystemReason(wchar_t* text, int length, int capacity, DWORD error)
{
    int written = int(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0,
                                     text + length, capacity - length, NULL));
    // FormatMessageW returns 0 when it has no text for the code, so the bare number is shown
    // instead.
    if (written == 0)
        written = wsprintfW(text + length, L"error %u", error);
    length += written;
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L' '))
        text[--length] = L'\0';
    return length;
}

INT_PTR AnswerListNotice(HWND window, NMHDR* header, int listId, void (*showText)(NMLVDISPINFOW* info))
{
    if (int(header->idFrom) != listId)
        return 0;
    if (header->code == LVN_GETDISPINFOW) {
        NMLVDISPINFOW* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        if ((info->item.mask & LVIF_TEXT) && info->item.cchTextMax > 0) {
            // The text starts empty, so a row FindRow cannot find shows a blank cell.
            info->item.pszText[0] = L'\0';
            showText(info);
        }
        return 1;
    }
    if (header->code == LVN_ODFINDITEMW) {
        // Typing a name does not search the rows.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, -1);
        return 1;
    }
    return 0;
}
