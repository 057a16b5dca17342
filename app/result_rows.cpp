/*
 * Worker threads build blocks of rows, and the window thread keeps them and looks rows up.
 * NewRowBlock and AddRow fill a block: each row's name is copied into the names area at the
 * block's end, and the whole block is reallocated when that area runs out. KeepRowBlock appends a
 * block to the window's ResultRows only if its rows carry on straight from the rows already kept.
 * Because of that, the blocks' first rows ascend, and FindRow can binary-search them.
 * FreeResultRows releases every kept block.
 */
#include "result_rows.h"
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

enum { FirstNamesCapacity = 64 << 10 };

// The size starts at offsetof(names), so the one-element names array adds nothing beyond
// namesCapacity units.
static size_t BlockSize(uint32_t namesCapacity) { return offsetof(RowBlock, names) + namesCapacity * sizeof(wchar_t); }

RowBlock* NewRowBlock(uint32_t first)
{
    RowBlock* block = static_cast<RowBlock*>(malloc(BlockSize(FirstNamesCapacity)));
    if (block == NULL)
        return NULL;
    block->first = first;
    block->count = 0;
    block->namesUsed = 0;
    block->namesCapacity = FirstNamesCapacity;
    return block;
}

bool AddRow(RowBlock** block, const wchar_t* name, uint32_t nameLength, uint8_t algorithm)
{
    RowBlock* grown = *block;
    if (grown->count == RowBlockRows)
        return false;
    if (grown->namesCapacity - grown->namesUsed < nameLength) {
        // For example, with capacity 65536, 65530 used and a 10-unit name, the new capacity is
        // 131082. The name's length is added so that even a name longer than the doubled capacity
        // fits.
        uint32_t capacity = 2 * grown->namesCapacity + nameLength;
        grown = static_cast<RowBlock*>(realloc(grown, BlockSize(capacity)));
        // A failed realloc leaves the old block allocated and *block untouched.
        if (grown == NULL)
            return false;
        grown->namesCapacity = capacity;
        *block = grown;
    }
    ResultRow& row = grown->rows[grown->count++];
    row.nameOffset = grown->namesUsed;
    row.nameLength = nameLength;
    row.algorithm = algorithm;
    row.state = RowWaiting;
    row.percent = RowNoPercent;
    row.size = 0;
    row.detail = 0;
    memcpy(grown->names + grown->namesUsed, name, nameLength * sizeof(wchar_t));
    grown->namesUsed += nameLength;
    return true;
}

void FreeRowBlock(RowBlock* block) { free(block); }

bool KeepRowBlock(ResultRows* rows, RowBlock* block)
{
    // The block is consumed either way: it is kept, or it is freed here. For example, with 4096
    // rows kept, only a block whose first row is 4096 is taken.
    if (block->first != rows->rowCount) {
        FreeRowBlock(block);
        return false;
    }
    if (rows->blockCount == rows->blockCapacity) {
        uint32_t capacity = rows->blockCapacity == 0 ? 64 : 2 * rows->blockCapacity;
        RowBlock** grown = static_cast<RowBlock**>(realloc(rows->blocks, capacity * sizeof(RowBlock*)));
        if (grown == NULL) {
            FreeRowBlock(block);
            return false;
        }
        rows->blocks = grown;
        rows->blockCapacity = capacity;
    }
    rows->blocks[rows->blockCount++] = block;
    rows->rowCount += block->count;
    return true;
}

ResultRow* FindRow(ResultRows* rows, uint32_t row, const wchar_t** name)
{
    if (row >= rows->rowCount)
        return NULL;
    // The last block that starts at or before the row.
    uint32_t low = 0, high = rows->blockCount;
    // blocks[low].first <= row holds throughout, since the first kept block starts at row 0. For
    // example, with blocks starting at 0, 4096 and 8192, row 5000 ends at low 1, slot 904.
    while (high - low > 1) {
        uint32_t middle = (low + high) / 2;
        if (rows->blocks[middle]->first <= row)
            low = middle;
        else
            high = middle;
    }
    RowBlock* block = rows->blocks[low];
    ResultRow* found = &block->rows[row - block->first];
    *name = block->names + found->nameOffset;
    return found;
}

void FreeResultRows(ResultRows* rows)
{
    for (uint32_t i = 0; i < rows->blockCount; i++)
        FreeRowBlock(rows->blocks[i]);
    free(rows->blocks);
    // Zeroed, the record is ready to take a new first block.
    memset(rows, 0, sizeof *rows);
}
