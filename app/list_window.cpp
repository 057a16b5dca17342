/*
 * The modal list window, run on the window thread: ShowListWindow resolves the given paths and
 * their common folder, then StartList resets the per-list state, takes a new generation and starts
 * the worker. The worker's messages (row blocks, result batches, percents, the end) fold into the
 * single `List` record: rows into its ResultRows, each hashed file's digits into one growing
 * `hexes` buffer reached through `hexOffsets`. Messages whose generation is not the current one
 * are freed and dropped. The list view asks for each cell's text through OnGetRowText, which reads
 * only that record. Copy and Save both build checksum lines through ChecksumLines, and choosing
 * algorithms restarts the list from scratch.
 */
#include "list_window.h"
#include <commctrl.h>
#include <commdlg.h>
#include <stdlib.h>
#include <string.h>
#include "amount_text.h"
#include "app_state.h"
#include "checksum_list.h"
#include "digest_stream.h"
#include "list_hash.h"
#include "listed_name.h"
#include "resource_ids.h"
#include "result_rows.h"
#include "results_list.h"

// Sizes `common`, the save dialog's path and, three UTF-8 bytes per unit, the name buffers of
// checksum lines.
enum { ListPathCapacity = 1 << 15 };           // UTF-16 units of a path, NUL included
// NoHex marks a row with no kept digits, and is also ChecksumLines' "no row failed" value in
// *failedRow.
enum { SummaryCapacity = 1024, NoHex = 0xFFFFFFFFu };
// Column 0 is the name and column 1 the size; the result columns follow, one per chosen algorithm
// in row order.
enum { NameColumn, SizeColumn, FirstResultColumn };

// The algorithms a list shows, for the session: SHA-256 until the user chooses.
static uint32_t ChosenRows = 1u << Sha256Row;

// The window thread's own record of the open list window (it is modal: one at
// a time). The worker's messages bring everything in it.
struct ListState {
    // Compared with each message's wParam; StartList takes a fresh one, so posts from a previous
    // list's worker are ignored.
    WPARAM generation;
    // `running` holds from a successful StartListHash until WM_APP_LIST_ENDED; `cut` is set when
    // the worker reports too many files or when the per-row arrays cannot grow.
    bool running, cut;
    uint32_t rows;                             // the algorithms of this list
    // Kept across restarts (StartList carries it over); ShowListWindow frees the block once the
    // dialog ends.
    wchar_t** given;                           // full paths, in one block with their table
    uint32_t givenCount;
    wchar_t common[ListPathCapacity];
    ResultRows list;
    // Per row: where its results lie in `hexes` (NoHex before), or its reason.
    uint32_t* hexOffsets;
    // The system error code of a row that ended unreadable; it is only read once a result has set
    // that row's state.
    uint32_t* errors;
    // The number of entries allocated in both `hexOffsets` and `errors`.
    uint32_t perRowCapacity;
    // All kept digits back to back with no terminators: each row's span is its algorithms' digits
    // in row order, so HexOffsetOf finds one within it.
    char* hexes;
    size_t hexesUsed, hexesCapacity;
    // `bytes` sums the sizes of every row posted; `bytesDone` sums only those of hashed rows.
    uint64_t bytes, bytesDone;
    // Rows that are links, loops, too-large folders or device names count as passed over and are
    // left out of the file totals in the summary.
    uint32_t hashed, unreadable, passedOver;
    uint32_t hashingRow;
    const wchar_t* refusal;                    // why the last save was refused, shown until the next change
};

// ShowListWindow zeroes the record before the dialog opens and again after it closes.
static ListState List;
// Never reset, so a new window's lists never reuse a generation an earlier window in the session
// used.
static WPARAM LastGeneration;

// --- What the rows show

static bool Offered(int row) { return AlgorithmOfRow(row) != NoAlgorithm; }

// The offset of `row`'s digits within a file's results.
static size_t HexOffsetOf(uint32_t rows, int row)
{
    // Sums the digit counts of the chosen rows below `row`. Example: rows with bits 0 and 2 set, 8
    // and 64 digits long, give row 2 an offset of 8 and row 0 an offset of 0.
    size_t offset = 0;
    for (int r = 0; r < row; r++)
        if (rows & (1u << r))
            offset += DigestHexLength(r);
    return offset;
}

// The algorithm shown in a result column.
static int RowOfColumn(int column)
{
    // Counts chosen rows from FirstResultColumn in the same order SetColumns adds them. With bits
    // 1 and 3 set, column 2 is row 1, column 3 is row 3, and column 4 gives NoDigestRow.
    int seen = FirstResultColumn;
    for (int row = 0; row < AlgorithmCount; row++)
        if (List.rows & (1u << row)) {
            if (seen == column)
                return row;
            seen++;
        }
    return NoDigestRow;
}

// A fixed phrase per state; the two unreadable states also get the system's text for `error`
// appended. Any other state leaves the text empty, and the copy is cut at `capacity`.
static void ReasonText(const ResultRow& row, uint32_t error, wchar_t* text, int capacity)
{
    const wchar_t* said = L"";
    switch (row.state) {
    case ListRowUnreadable: said = L"could not be read: "; break;
    case ListRowFolderUnreadable: said = L"folder could not be read: "; break;
    case ListRowLink: said = L"link or junction, not followed"; break;
    case ListRowLooped: said = L"a folder it lies in, not walked again"; break;
    case ListRowTooLarge: said = L"folder with too many entries, not walked"; break;
    case ListRowNotOpened: said = row.detail == ListedNameDevice ? L"not opened: device name" : L"not opened: device path"; break;
    }
    lstrcpynW(text, said, capacity);
    if (row.state == ListRowUnreadable || row.state == ListRowFolderUnreadable)
        AppendSystemReason(text, lstrlenW(text), capacity, error);
}

// Fills one cell the list view asks for; if FindRow finds no row the cell is left as the view gave
// it.
static void OnGetRowText(NMLVDISPINFOW* info)
{
    LVITEMW& item = info->item;
    const wchar_t* name;
    const ResultRow* row = FindRow(&List.list, uint32_t(item.iItem), &name);
    if (row == NULL)
        return;
    if (item.iSubItem == NameColumn) {
        ShowRowName(&item, name, row->nameLength);
    } else if (item.iSubItem == SizeColumn) {
        char size[ByteSizeTextCapacity];
        FormatByteSize(row->size, size);
        // The size text is widened from the ANSI code page into the view's buffer, cut at
        // cchTextMax.
        MultiByteToWideChar(CP_ACP, 0, size, -1, item.pszText, item.cchTextMax);
    } else if (row->state == ListRowHashed) {
        int algorithm = RowOfColumn(item.iSubItem);
        if (algorithm == NoDigestRow || List.hexOffsets[item.iItem] == NoHex)
            return;
        const char* hex = List.hexes + List.hexOffsets[item.iItem] + HexOffsetOf(List.rows, algorithm);
        int length = int(DigestHexLength(algorithm));
        // Leaves room for the terminator; the digits are ASCII, so widening each char one by one
        // is enough.
        length = length < item.cchTextMax - 1 ? length : item.cchTextMax - 1;
        for (int i = 0; i < length; i++)
            item.pszText[i] = wchar_t(hex[i]);
        item.pszText[length] = L'\0';
    } else if (item.iSubItem == FirstResultColumn && row->state == RowWaiting) {
        if (row->percent != RowNoPercent)
            wsprintfW(item.pszText, L"%u%%", row->percent);
    } else if (item.iSubItem == FirstResultColumn) {
        ReasonText(*row, List.errors[item.iItem], item.pszText, item.cchTextMax);
    }
}

// Passed-over rows are subtracted from the file count. Example: 10 rows, 2 passed over, 5 hashed
// and 1 unreadable while running gives "Hashing: 6 of 8 files done". %S takes the narrow byte-size
// texts, and any save refusal comes last.
static void ShowSummary(HWND window)
{
    wchar_t summary[SummaryCapacity];
    char bytes[ByteSizeTextCapacity], done[ByteSizeTextCapacity];
    FormatByteSize(List.bytes, bytes);
    FormatByteSize(List.bytesDone, done);
    int length;
    if (List.running) {
        length = wsprintfW(summary, L"Hashing: %u of %u files done, %S of %S", List.hashed + List.unreadable,
                           List.list.rowCount - List.passedOver, done, bytes);
    } else {
        length = wsprintfW(summary, L"%u files, %S: %u hashed", List.list.rowCount - List.passedOver, bytes,
                           List.hashed);
        if (List.unreadable > 0)
            length += wsprintfW(summary + length, L", %u could not be read (the reason is in its row)", List.unreadable);
    }
    if (List.passedOver > 0)
        length += wsprintfW(summary + length, L"; %u passed over", List.passedOver);
    if (List.cut)
        length += wsprintfW(summary + length, L"; only the first %u are listed", List.list.rowCount);
    if (List.refusal != NULL)
        wsprintfW(summary + length, L". Not saved: %s", List.refusal);
    SetDlgItemTextW(window, IDC_LIST_SUMMARY, summary);
}

// --- The worker's messages

static bool GrowPerRow(uint32_t count)
{
    // Grows both arrays to 1.5 times `count` plus RowBlockRows; for count 1000 that is 1500 +
    // RowBlockRows. Each realloc result is stored only on success, so a single failure still
    // leaves both pointers valid for FreeListRows. New offsets start as NoHex; errors are left
    // unset.
    if (count <= List.perRowCapacity)
        return true;
    uint32_t capacity = count + count / 2 + RowBlockRows;
    uint32_t* offsets = static_cast<uint32_t*>(realloc(List.hexOffsets, capacity * sizeof(uint32_t)));
    if (offsets != NULL)
        List.hexOffsets = offsets;
    uint32_t* errors = static_cast<uint32_t*>(realloc(List.errors, capacity * sizeof(uint32_t)));
    if (errors != NULL)
        List.errors = errors;
    if (offsets == NULL || errors == NULL)
        return false;
    for (uint32_t i = List.perRowCapacity; i < capacity; i++)
        List.hexOffsets[i] = NoHex;
    List.perRowCapacity = capacity;
    return true;
}

// `first + count` is how many rows exist once this block is in, so the per-row arrays must reach
// it first. The sizes are summed before the block is handed to KeepRowBlock.
static void OnRows(HWND window, WPARAM generation, RowBlock* block)
{
    if (generation != List.generation) {
        FreeRowBlock(block);
        return;
    }
    uint32_t count = block->first + block->count;
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < block->count; i++)
        bytes += block->rows[i].size;
    // Without room per row the block's rows are dropped and the list is marked cut.
    if (!GrowPerRow(count)) {
        FreeRowBlock(block);
        List.cut = true;
        return;
    }
    // When KeepRowBlock refuses the block its sizes are not counted.
    if (!KeepRowBlock(&List.list, block))
        return;
    List.bytes += bytes;
    // The view keeps its scroll position and does not repaint every row as the count grows.
    SendDlgItemMessageW(window, IDC_LIST_LIST, LVM_SETITEMCOUNT, List.list.rowCount,
                        LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    ShowSummary(window);
}

// Appends the digits without a terminator and records where they start. Growth is double plus the
// length plus 64 KiB (from empty with 64 digits: 65,600 bytes). It stops short of 4 GiB because
// offsets are uint32_t.
static bool KeepHex(uint32_t row, const char* hex)
{
    size_t length = strlen(hex);
    if (List.hexesUsed + length > List.hexesCapacity) {
        size_t capacity = 2 * List.hexesCapacity + length + (64 << 10);
        if (capacity > 0xFFFFFFF0u)
            return false;
        char* hexes = static_cast<char*>(realloc(List.hexes, capacity));
        if (hexes == NULL)
            return false;
        List.hexes = hexes;
        List.hexesCapacity = capacity;
    }
    memcpy(List.hexes + List.hexesUsed, hex, length);
    List.hexOffsets[row] = uint32_t(List.hexesUsed);
    List.hexesUsed += length;
    return true;
}

// Only rows still waiting take a result, so a second result for a row, or one for a row that was
// never kept, is skipped. The window owns every batch and frees it on both paths.
static void OnResults(HWND window, WPARAM generation, ListResults* results)
{
    if (generation != List.generation) {
        FreeListResults(results);
        return;
    }
    HWND list = GetDlgItem(window, IDC_LIST_LIST);
    uint32_t top = uint32_t(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    // The visible rows run from the top index through one past the full page, which covers a
    // partly shown last row; only those are redrawn.
    uint32_t bottom = top + uint32_t(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    for (uint32_t i = 0; i < results->count; i++) {
        const ListResult& result = results->results[i];
        const wchar_t* name;
        ResultRow* row = FindRow(&List.list, result.row, &name);
        if (row == NULL || row->state != RowWaiting)
            continue;
        uint8_t state = result.state;
        uint32_t error = result.error;
        // Digits that cannot be kept turn the row into an unreadable one with
        // ERROR_NOT_ENOUGH_MEMORY, which also blocks saving.
        if (state == ListRowHashed && !KeepHex(result.row, result.hex)) {
            state = ListRowUnreadable;
            error = ERROR_NOT_ENOUGH_MEMORY;
        }
        row->state = state;
        row->detail = result.detail;
        row->percent = RowNoPercent;
        List.errors[result.row] = error;
        if (state == ListRowHashed) {
            List.hashed++;
            List.bytesDone += row->size;
        } else if (state == ListRowUnreadable || state == ListRowFolderUnreadable) {
            List.unreadable++;
        } else {
            List.passedOver++;
        }
        if (result.row >= top && result.row <= bottom)
            SendMessageW(list, LVM_REDRAWITEMS, result.row, result.row);
    }
    FreeListResults(results);
    ShowSummary(window);
}

// lParam packs the row and its percent. Example: row 5 at 40% arrives as 5 * 128 + 40 = 680, and
// 680 / 128 = 5 with 680 % 128 = 40.
static void OnPercent(HWND window, WPARAM generation, LPARAM progress)
{
    if (generation != List.generation)
        return;
    uint32_t index = uint32_t(progress / ListPercentSteps);
    const wchar_t* name;
    ResultRow* row = FindRow(&List.list, index, &name);
    if (row == NULL || row->state != RowWaiting)
        return;
    row->percent = uint8_t(progress % ListPercentSteps);
    SendDlgItemMessageW(window, IDC_LIST_LIST, LVM_REDRAWITEMS, index, index);
}

// `cut` stays set if GrowPerRow set it earlier. FinishListHash lets the worker's thread go now
// that nothing more will be posted.
static void OnEnded(HWND window, WPARAM generation, LPARAM cut)
{
    if (generation != List.generation)
        return;
    List.running = false;
    List.cut = List.cut || cut != 0;
    FinishListHash();
    ShowSummary(window);
}

// --- Starting a list

static void SetColumns(HWND window)
{
    // Deletes column 0 until that fails, clearing the columns of the previous choice before the
    // new ones go in.
    HWND list = GetDlgItem(window, IDC_LIST_LIST);
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0))
        ;
    const wchar_t* titles[2 + AlgorithmCount] = {L"Name", L"Size"};
    int widths[2 + AlgorithmCount] = {150, 40};  // dialog units
    wchar_t names[AlgorithmCount][16];
    int count = FirstResultColumn;
    for (int row = 0; row < AlgorithmCount; row++)
        if (List.rows & (1u << row)) {
            // `names` is indexed from 0 while `count` starts at FirstResultColumn, hence count -
            // 2.
            MultiByteToWideChar(CP_ACP, 0, ChecksumAlgorithms[AlgorithmOfRow(row)].shown, -1, names[count - 2], 16);
            titles[count] = names[count - 2];
            // Four dialog units per digit plus 8, capped at 260: 40 digits give 168 and 64 digits
            // give 264, cut to 260. MapDialogRect then turns every width into pixels.
            int width = int(DigestHexLength(row)) * 4 + 8;
            widths[count++] = width > 260 ? 260 : width;
        }
    for (int column = 0; column < count; column++) {
        RECT width = {0, 0, widths[column], 0};
        MapDialogRect(window, &width);
        widths[column] = width.right;
    }
    AddResultColumns(list, titles, widths, count);
}

// Frees without clearing the pointers; both callers reset them right after.
static void FreeListRows()
{
    FreeResultRows(&List.list);
    free(List.hexOffsets);
    free(List.errors);
    free(List.hexes);
}

// A new list of the given files with the chosen algorithms; the old one's
// worker is stopped and its rows go.
static void StartList(HWND window)
{
    // The old worker is stopped first, so nothing writes or posts into the state while it is
    // reset.
    EndListHash(window);
    FreeListRows();
    wchar_t** given = List.given;
    uint32_t givenCount = List.givenCount;
    List.list = {};
    List.hexOffsets = List.errors = NULL;
    List.hexes = NULL;
    List.perRowCapacity = 0;
    List.hexesUsed = List.hexesCapacity = 0;
    List.bytes = List.bytesDone = 0;
    List.hashed = List.unreadable = List.passedOver = 0;
    List.cut = false;
    List.refusal = NULL;
    List.given = given;
    List.givenCount = givenCount;
    List.rows = ChosenRows;
    // The fresh generation makes every later message from the old worker a stale one.
    List.generation = ++LastGeneration;
    // The view is emptied before its columns change.
    SendDlgItemMessageW(window, IDC_LIST_LIST, LVM_SETITEMCOUNT, 0, 0);
    SetColumns(window);
    // When the worker cannot start, `running` stays false and the summary shows why.
    List.running = StartListHash(window, List.given, List.givenCount, List.common, List.rows, List.generation);
    if (!List.running)
        List.refusal = L"the files could not be listed (out of memory)";
    ShowSummary(window);
}

static void OnInitList(HWND window)
{
    // An empty common folder means the paths share none.
    SetDlgItemTextW(window, IDC_LIST_FOLDER, List.common[0] != L'\0' ? List.common : L"(several drives)");
    StartList(window);
    SetFocus(GetDlgItem(window, IDC_LIST_LIST));
}

// --- Choosing algorithms

static void ShowAlgorithmMenu(HWND window)
{
    // Item ids are IDM_LIST_ALGORITHM + row, which OnCommand maps back; the checks show
    // ChosenRows.
    HMENU menu = CreatePopupMenu();
    if (menu == NULL)
        return;
    for (int row = 0; row < AlgorithmCount; row++) {
        if (!Offered(row))
            continue;
        wchar_t name[32];
        MultiByteToWideChar(CP_ACP, 0, ChecksumAlgorithms[AlgorithmOfRow(row)].shown, -1, name, 32);
        AppendMenuW(menu, MF_STRING | ((ChosenRows & (1u << row)) ? MF_CHECKED : 0), IDM_LIST_ALGORITHM + row, name);
    }
    RECT button;
    GetWindowRect(GetDlgItem(window, IDC_LIST_ALGORITHMS), &button);
    // Bottom-aligned at the button's top edge, so the menu opens above the button.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN, button.left, button.top, 0, window, NULL);
    DestroyMenu(menu);
}

// An algorithm's item: chosen or not, for this list and the next ones; the
// last one chosen stays.
static void OnAlgorithmChosen(HWND window, int row)
{
    // Toggles one algorithm. A toggle that would leave none chosen is ignored, and every accepted
    // one restarts hashing with the new set.
    if (row < 0 || row >= AlgorithmCount || !Offered(row))
        return;
    uint32_t rows = ChosenRows ^ (1u << row);
    if (rows == 0)
        return;
    ChosenRows = rows;
    StartList(window);
}

// --- Checksum lines, for the file and the clipboard

struct Text {
    // A growable byte buffer with no terminator; whoever fills one frees `bytes`.
    char* bytes;
    size_t length, capacity;
};

// Grows to double plus the length plus 4 KiB; on failure the text is left as it was.
static bool Append(Text* text, const char* bytes, size_t length)
{
    if (text->length + length > text->capacity) {
        size_t capacity = 2 * text->capacity + length + 4096;
        char* grown = static_cast<char*>(realloc(text->bytes, capacity));
        if (grown == NULL)
            return false;
        text->bytes = grown;
        text->capacity = capacity;
    }
    memcpy(text->bytes + text->length, bytes, length);
    text->length += length;
    return true;
}

// The lines of the hashed rows (all, or those selected) with names after
// `prefix` (UTF-8, '/' between folders), in `style`. False when memory is out
// or a name cannot be written in the style: *failedRow says which then.
static bool ChecksumLines(HWND window, const char* prefix, ChecksumLineStyle style, bool selectedOnly, Text* text,
                          uint32_t* failedRow)
{
    // The name buffer takes the prefix plus three UTF-8 bytes per UTF-16 unit of the longest path.
    HWND view = GetDlgItem(window, IDC_LIST_LIST);
    size_t prefixLength = strlen(prefix);
    char* name = static_cast<char*>(malloc(prefixLength + 3 * ListPathCapacity));
    char* line = static_cast<char*>(malloc(ChecksumLineCapacity(prefixLength + 3 * ListPathCapacity) + 1));
    bool written = name != NULL && line != NULL;
    *failedRow = NoHex;
    // Rows go in list order; unhashed rows, rows without digits and, when asked, unselected rows
    // are skipped.
    for (uint32_t index = 0; written && index < List.list.rowCount; index++) {
        const wchar_t* wide;
        const ResultRow* row = FindRow(&List.list, index, &wide);
        if (row->state != ListRowHashed || List.hexOffsets[index] == NoHex)
            continue;
        if (selectedOnly && !(SendMessageW(view, LVM_GETITEMSTATE, index, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        memcpy(name, prefix, prefixLength);
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, int(row->nameLength), name + prefixLength,
                                        3 * ListPathCapacity, NULL, NULL);
        size_t nameLength = prefixLength + size_t(bytes);
        // Backslashes become '/' in the name part only; the prefix already uses '/'.
        for (size_t i = prefixLength; i < nameLength; i++)
            name[i] = name[i] == '\\' ? '/' : name[i];
        const char* hex = List.hexes + List.hexOffsets[index];
        // One line per chosen algorithm, so a file hashed with two algorithms gives two lines. Its
        // digits are copied out and terminated because `hexes` has no terminators.
        for (int algorithm = 0; written && algorithm < AlgorithmCount; algorithm++) {
            if (!(List.rows & (1u << algorithm)))
                continue;
            size_t digits = DigestHexLength(algorithm);
            char result[LongestAlgorithmHex + 1];
            memcpy(result, hex, digits);
            result[digits] = '\0';
            hex += digits;
            size_t length = FormatChecksumLine(style, algorithm, result, name, nameLength, 0, line);
            // A zero length means the style cannot write this name; the row is reported and
            // writing stops.
            if (length == 0) {
                *failedRow = index;
                written = false;
                break;
            }
            // The line buffer was sized one byte over for this newline.
            line[length] = '\n';
            written = Append(text, line, length + 1);
        }
    }
    free(name);
    free(line);
    return written;
}

// --- Copy

static void PutOnClipboard(HWND window, const Text* text)
{
    // Converts in two passes (measure, then convert); empty text still yields an empty string.
    int units = text->length == 0 ? 0 : MultiByteToWideChar(CP_UTF8, 0, text->bytes, int(text->length), NULL, 0);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(wchar_t));
    if (memory == NULL)
        return;
    wchar_t* wide = static_cast<wchar_t*>(GlobalLock(memory));
    if (units > 0)
        MultiByteToWideChar(CP_UTF8, 0, text->bytes, int(text->length), wide, units);
    wide[units] = L'\0';
    GlobalUnlock(memory);
    if (OpenClipboard(window)) {
        EmptyClipboard();
        // After a successful SetClipboardData the system owns the memory, so it is only freed here
        // when handing it over failed.
        if (SetClipboardData(CF_UNICODETEXT, memory) != NULL)
            memory = NULL;
        CloseClipboard();
    }
    if (memory != NULL)
        GlobalFree(memory);
}

// How lines are written when no file's name says: as a file of their extension would hold them.
static ChecksumLineStyle StyleOfRows(uint32_t rows)
{
    // Builds a file name with the extension these rows would be saved under, so the clipboard uses
    // the same style a saved file would.
    char name[32] = "checksums.";
    lstrcatA(name, ChecksumFileExtension(rows));
    return ChecksumStyleForFile(name, rows);
}

// The focused row's results, one per line in lower case; with several rows
// selected, their checksum lines.
static void CopyHash(HWND window)
{
    // With more than one row selected, the selected rows' checksum lines are copied. Otherwise the
    // first selected row's digits are copied, lowercased, one algorithm per line; nothing is
    // copied if that row is not hashed.
    HWND view = GetDlgItem(window, IDC_LIST_LIST);
    Text text = {};
    uint32_t failed;
    if (SendMessageW(view, LVM_GETSELECTEDCOUNT, 0, 0) > 1) {
        if (ChecksumLines(window, "", StyleOfRows(List.rows), true, &text, &failed))
            PutOnClipboard(window, &text);
        free(text.bytes);
        return;
    }
    int index = int(SendMessageW(view, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    const wchar_t* name;
    const ResultRow* row = index < 0 ? NULL : FindRow(&List.list, uint32_t(index), &name);
    if (row == NULL || row->state != ListRowHashed || List.hexOffsets[index] == NoHex)
        return;
    const char* hex = List.hexes + List.hexOffsets[index];
    bool written = true;
    for (int algorithm = 0; algorithm < AlgorithmCount; algorithm++) {
        if (!(List.rows & (1u << algorithm)))
            continue;
        char digits[LongestAlgorithmHex + 1];
        size_t length = DigestHexLength(algorithm);
        for (size_t i = 0; i < length; i++)
            digits[i] = char(hex[i] >= 'A' && hex[i] <= 'F' ? hex[i] - 'A' + 'a' : hex[i]);
        digits[length] = '\n';
        hex += length;
        written = written && Append(&text, digits, length + 1);
    }
    if (written)
        PutOnClipboard(window, &text);
    free(text.bytes);
}

static void CopyList(HWND window)
{
    Text text = {};
    uint32_t failed;
    if (ChecksumLines(window, "", StyleOfRows(List.rows), false, &text, &failed))
        PutOnClipboard(window, &text);
    free(text.bytes);
}

// Adds the two copy commands, which OnCommand handles.
static void ShowContextMenu(HWND window, LPARAM where)
{
    HMENU menu = CreatePopupMenu();
    if (menu == NULL)
        return;
    AppendMenuW(menu, MF_STRING, IDM_LIST_COPY_HASH, L"Copy &hash\tCtrl+C");
    AppendMenuW(menu, MF_STRING, IDM_LIST_COPY_LIST, L"Copy &list as checksum lines");
    // The coordinates are cast to short so screen positions left of or above the main monitor stay
    // negative.
    POINT point = {short(LOWORD(where)), short(HIWORD(where))};
    // An lParam of -1 comes from the keyboard, so the menu opens 8 pixels inside the list's
    // top-left corner.
    if (where == LPARAM(-1)) {
        RECT list;
        GetWindowRect(GetDlgItem(window, IDC_LIST_LIST), &list);
        point = {list.left + 8, list.top + 8};
    }
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, point.x, point.y, 0, window, NULL);
    DestroyMenu(menu);
}

// --- Save

// The way from the folder `saved` (up to its last backslash) to the common
// folder, in UTF-8 with '/' ("../photos/"); false when they share no root.
static bool PrefixFrom(const wchar_t* saved, uint32_t savedLength, char* prefix, size_t capacity)
{
    const wchar_t* common = List.common;
    uint32_t commonLength = uint32_t(lstrlenW(common));
    uint32_t same = 0;
    // Compares without regard to case, then backs up to the last shared backslash, so "C:\a\photo"
    // and "C:\a\photos" share only "C:\a\".
    while (same < savedLength && same < commonLength && towupper(saved[same]) == towupper(common[same]))
        same++;
    while (same > 0 && saved[same - 1] != L'\\')
        same--;
    // Nothing shared, not even a drive, means no relative way exists.
    if (same == 0)
        return false;
    size_t length = 0;
    // One "../" for each folder of `saved` past the shared part. Example: saved "C:\a\b\" and
    // common "C:\a\photos\" share "C:\a\", and "b\" adds "../"; then "photos\" follows, giving
    // "../photos/". A file saved in the common folder itself gets an empty prefix.
    for (uint32_t i = same; i < savedLength; i++)
        if (saved[i] == L'\\' && length + 4 < capacity) {
            memcpy(prefix + length, "../", 3);
            length += 3;
        }
    int bytes = WideCharToMultiByte(CP_UTF8, 0, common + same, int(commonLength - same), prefix + length,
                                    int(capacity - length - 1), NULL, NULL);
    length += size_t(bytes > 0 ? bytes : 0);
    prefix[length] = '\0';
    for (size_t i = 0; i < length; i++)
        prefix[i] = prefix[i] == '\\' ? '/' : prefix[i];
    return true;
}

// CREATE_ALWAYS replaces any existing file. Data goes out in chunks of at most 1 MiB, since
// WriteFile takes a DWORD length, and a short write counts as failure.
static bool WriteWhole(const wchar_t* path, const Text* text, DWORD* error)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return false;
    }
    size_t done = 0;
    bool written = true;
    while (written && done < text->length) {
        DWORD chunk = text->length - done > (1u << 20) ? (1u << 20) : DWORD(text->length - done), wrote = 0;
        written = WriteFile(file, text->bytes + done, chunk, &wrote, NULL) && wrote == chunk;
        done += chunk;
    }
    // The error is taken before CloseHandle, and a partly written file is deleted.
    if (!written)
        *error = GetLastError();
    CloseHandle(file);
    if (!written)
        DeleteFileW(path);
    return written;
}

// A NULL reason clears the message, as after a successful save.
static void Refuse(HWND window, const wchar_t* reason)
{
    List.refusal = reason;
    ShowSummary(window);
}

// Saving is refused while hashing runs, when any file could not be read, or when none was hashed.
static void SaveChecksumFile(HWND window)
{
    // Static to keep these large buffers (64 KiB and 96 KiB) off the stack.
    static wchar_t Path[ListPathCapacity];
    static char Prefix[3 * ListPathCapacity];
    if (List.running) {
        Refuse(window, L"the files are still being hashed; save once they are done");
        return;
    }
    if (List.unreadable > 0) {
        Refuse(window, L"some files could not be read (the reason is in their rows)");
        return;
    }
    if (List.hashed == 0) {
        Refuse(window, L"no file was hashed");
        return;
    }
    // The filter is pairs of NUL-separated strings ending in a double NUL.
    wchar_t filter[96], extension[16];
    MultiByteToWideChar(CP_ACP, 0, ChecksumFileExtension(List.rows), -1, extension, 16);
    wsprintfW(Path, L"checksums.%s", extension);
    int length = wsprintfW(filter, L"Checksum file (*.%s)", extension) + 1;
    length += wsprintfW(filter + length, L"*.%s", extension) + 1;
    lstrcpyW(filter + length, L"All files");
    // "All files" is 9 units plus its NUL; lstrcpyW ends "*.*" at length + 3, and the NUL at
    // length + 4 ends the list.
    length += 10;
    lstrcpyW(filter + length, L"*.*");
    filter[length + 4] = L'\0';
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = Path;
    dialog.nMaxFile = ListPathCapacity;
    dialog.lpstrInitialDir = List.common[0] != L'\0' ? List.common : NULL;
    dialog.lpstrTitle = L"Save checksum file";
    dialog.lpstrDefExt = extension;
    // The current folder stays where saved.txt goes.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog))
        return;
    // `folder` ends up just past the last backslash: the length of the saved file's folder,
    // trailing backslash included.
    uint32_t folder = 0;
    for (uint32_t i = 0; Path[i] != L'\0'; i++)
        if (Path[i] == L'\\')
            folder = i + 1;
    // The names in the file are written relative to the checksum file's own folder.
    if (!PrefixFrom(Path, folder, Prefix, sizeof Prefix)) {
        Refuse(window, L"the checksum file must be on the same drive as the files");
        return;
    }
    // Only the file's own name, in UTF-8, picks the line style.
    char fileName[3 * 260];
    WideCharToMultiByte(CP_UTF8, 0, Path + folder, -1, fileName, sizeof fileName, NULL, NULL);
    Text text = {};
    uint32_t failed;
    DWORD error = 0;
    // A failed row tells a name the style refuses apart from a lack of memory.
    if (!ChecksumLines(window, Prefix, ChecksumStyleForFile(fileName, List.rows), false, &text, &failed))
        Refuse(window, failed != NoHex ? L"a file's name cannot be written in an SFV file (a line break, a blank at "
                                         L"either end, or ';' first)" : L"out of memory");
    else if (!WriteWhole(Path, &text, &error))
        Refuse(window, L"the checksum file could not be written");
    else
        Refuse(window, NULL);
    free(text.bytes);
}

// --- The window

static void CloseList(HWND window)
{
    // The worker is stopped before the rows are freed; the pointers are then cleared because
    // FreeListRows leaves them.
    EndListHash(window);
    FreeListRows();
    List.list = {};
    List.hexOffsets = List.errors = NULL;
    List.hexes = NULL;
    EndDialog(window, 0);
}

static void OnCommand(HWND window, WORD id)
{
    switch (id) {
    case IDCANCEL:            CloseList(window); return;
    case IDC_LIST_ALGORITHMS: ShowAlgorithmMenu(window); return;
    case IDC_LIST_SAVE:       SaveChecksumFile(window); return;
    case IDM_LIST_COPY_HASH:  CopyHash(window); return;
    case IDM_LIST_COPY_LIST:  CopyList(window); return;
    }
    // Algorithm items take one id each, counted up from IDM_LIST_ALGORITHM.
    if (id >= IDM_LIST_ALGORITHM && id < IDM_LIST_ALGORITHM + AlgorithmCount)
        OnAlgorithmChosen(window, id - IDM_LIST_ALGORITHM);
}

static INT_PTR OnNotify(HWND window, NMHDR* header)
{
    // Ctrl+C in the list copies as the context menu's first item does; GetKeyState's sign bit
    // means the key is down.
    if (header->idFrom == IDC_LIST_LIST && header->code == LVN_KEYDOWN &&
        reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == 'C' && GetKeyState(VK_CONTROL) < 0) {
        CopyHash(window);
        return 1;
    }
    // Every other notice, including requests for cell text, goes through AnswerListNotice with
    // OnGetRowText.
    return AnswerListNotice(window, header, IDC_LIST_LIST, OnGetRowText);
}

static INT_PTR CALLBACK ListDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Returning 0 tells the dialog manager that OnInitList has already set the focus itself.
    case WM_INITDIALOG:       OnInitList(window);                                                  return 0;
    case WM_NOTIFY:           return OnNotify(window, reinterpret_cast<NMHDR*>(lParam));
    case WM_CONTEXTMENU:      ShowContextMenu(window, lParam);                                     return 1;
    case WM_APP_LIST_ROWS:    OnRows(window, wParam, reinterpret_cast<RowBlock*>(lParam));         return 1;
    case WM_APP_LIST_RESULTS: OnResults(window, wParam, reinterpret_cast<ListResults*>(lParam));   return 1;
    case WM_APP_LIST_PERCENT: OnPercent(window, wParam, lParam);                                   return 1;
    case WM_APP_LIST_ENDED:   OnEnded(window, wParam, lParam);                                     return 1;
    // Enter closes nothing: only Close, Escape and the caption's button do.
    case WM_COMMAND:          OnCommand(window, LOWORD(wParam));                                   return 1;
    }
    return 0;
}

// The dialog opens only when the given paths resolve; `full` is freed either way. The result is 0,
// or FullGivenPaths' error when they did not resolve.
DWORD ShowListWindow(HWND owner, const wchar_t* const* paths, uint32_t count)
{
    List = {};
    DWORD error = 0;
    wchar_t** full = FullGivenPaths(paths, count, List.common, ListPathCapacity, &error);
    if (full != NULL) {
        List.given = full;
        List.givenCount = count;
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&classes);
        DialogBoxParamW(Instance, MAKEINTRESOURCEW(IDD_LIST), owner, ListDialogProc, 0);
    }
    free(full);
    List = {};
    return full != NULL ? 0 : error;
}
