// The rows of a results list, shown by an owner-data list view, which stores
// nothing itself: a worker thread makes the rows in blocks and posts each block
// to the window, whose thread keeps it and answers the list view's requests for
// text from it. Adding a block costs the window thread a pointer, so a list of
// any length fills in without holding the window up. The verify window shows
// the lines of a checksum list here.
#pragma once
#include <windows.h>
#include <stdint.h>

enum { RowBlockRows = 4096 };
enum : uint8_t { RowWaiting = 0xFF, RowNoPercent = 0xFF };

struct ResultRow {
    uint32_t nameOffset;     // in the block's names
    uint32_t nameLength;     // UTF-16 units
    uint8_t algorithm;       // of ChecksumAlgorithms
    uint8_t state;           // the caller's verdict, or RowWaiting
    uint8_t percent;         // of its file while it is hashed, or RowNoPercent
    uint8_t detail;          // the caller's more about the verdict
    uint64_t size;           // of a listed file, where the caller knows it
};

// Rows first .. first + count - 1, with their names (UTF-16, one after the other).
struct RowBlock {
    uint32_t first;
    uint32_t count;
    uint32_t namesUsed;
    uint32_t namesCapacity;
    ResultRow rows[RowBlockRows];
    wchar_t names[1];        // namesCapacity units
};

// Worker side. A new block for the rows from `first` on; NULL without memory.
RowBlock* NewRowBlock(uint32_t first);
// Adds a row at the end of *block, which may move to make room for the name;
// false when the block is full or memory is out (the block is unchanged then).
bool AddRow(RowBlock** block, const wchar_t* name, uint32_t nameLength, uint8_t algorithm);
void FreeRowBlock(RowBlock* block);

// Window side: the blocks the window has taken, in order.
struct ResultRows {
    RowBlock** blocks;
    uint32_t blockCount;
    uint32_t blockCapacity;
    uint32_t rowCount;
};

// Keeps a posted block, whose rows follow those kept already; false (and the
// block freed) when it does not follow or memory is out.
bool KeepRowBlock(ResultRows* rows, RowBlock* block);
// The row, or NULL past the last one.
ResultRow* FindRow(ResultRows* rows, uint32_t row, const wchar_t** name);
void FreeResultRows(ResultRows* rows);
