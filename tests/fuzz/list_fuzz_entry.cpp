// The fuzz target of the list reader: arbitrary bytes read as a checksum list
// through the whole checker, handed out in pieces of a size the first byte
// picks, with made-up results for every target and files that "exist" by a
// rule of the name, so both readings of the blanks and both stages of a saved
// report are reached. The checker must report every line once, in order, with
// entries numbered without gaps, and agree with its own counts.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "checksum_check.h"
#include "listed_name.h"

namespace {

struct FuzzList {
    const uint8_t* data;
    size_t length;
    size_t offset;
    size_t piece;
    uint64_t lastLine;
    uint64_t nextEntry;
    uint64_t listed;
    uint64_t reported[VerdictCount];
};

void Fail(const char* what)
{
    fprintf(stderr, "checker fault: %s\n", what);
    abort();
}

int64_t ReadPieces(void* source, uint8_t* buffer, uint32_t capacity, uint32_t*)
{
    FuzzList* list = static_cast<FuzzList*>(source);
    size_t count = list->length - list->offset;
    count = count < capacity ? count : capacity;
    count = count < list->piece ? count : list->piece;
    memcpy(buffer, list->data + list->offset, count);
    list->offset += count;
    return int64_t(count);
}

// A name "exists" when its length is even and it is a local name.
bool Exists(void*, const char* name, size_t length)
{
    return length % 2 == 0 && ClassifyListedName(name, length) == ListedNameLocal;
}

void OnListed(void* context, const CheckedLine* line)
{
    FuzzList* list = static_cast<FuzzList*>(context);
    if (line->entry != list->listed++)
        Fail("an entry listed out of turn");
    if (line->name == NULL || line->algorithm < 0 || line->algorithm >= ChecksumAlgorithmCount)
        Fail("a listed entry without a name or an algorithm");
}

void OnChecked(void* context, const CheckedLine* line)
{
    FuzzList* list = static_cast<FuzzList*>(context);
    if (line->verdict < VerdictOk || line->verdict >= VerdictCount)
        Fail("no such verdict");
    if (line->lineNumber < list->lastLine || line->lineNumber == 0)
        Fail("lines out of order");
    list->lastLine = line->lineNumber;
    if (line->verdict < VerdictImproper) {
        if (line->entry != list->nextEntry++)
            Fail("entries out of order");
        if (line->entry >= list->listed)
            Fail("a verdict for an entry never listed");
    }
    list->reported[line->verdict]++;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzList list = {};
    list.data = data + 1;
    list.length = size - 1;
    list.piece = data[0] % 64 == 0 ? SIZE_MAX : data[0] % 64;
    ChecksumCheckSettings settings = {};
    settings.read = ReadPieces;
    settings.source = &list;
    settings.listName = data[0] & 0x40 ? "list.sfv" : data[0] & 0x80 ? "SHA512SUMS" : "";
    settings.forcedRow = NoDigestRow;
    settings.pickExistingReading = true;
    settings.inOrder = true;
    settings.fileExists = Exists;
    settings.listed = OnListed;
    settings.checked = OnChecked;
    settings.context = &list;
    ChecksumCheck* check = StartChecksumCheck(&settings);
    if (check == NULL)
        return 0;
    const CheckTarget* targets;
    uint32_t first, count;
    char zeros[LongestDigestHex + 1];
    memset(zeros, '0', sizeof zeros);
    while (NextCheckTargets(check, &targets, &first, &count)) {
        for (uint32_t i = 0; i < count; i++) {
            if (targets[i].rows == 0 || targets[i].name == NULL)
                Fail("a target with nothing to compute");
            uint32_t number = first + i;
            if ((targets[i].nameLength + number) % 3 == 0) {
                TargetEnded(check, number, TargetMissing, 2);
                continue;
            }
            for (int row = 0; row < DigestCount; row++) {
                if (!(targets[i].rows & (1u << row)))
                    continue;
                zeros[DigestHexLength(row)] = '\0';
                TargetRowHashed(check, number, row, zeros);
                zeros[DigestHexLength(row)] = '0';
            }
            TargetEnded(check, number, TargetHashed, 0);
        }
    }
    const CheckSummary* summary = ChecksumCheckSummary(check);
    uint64_t entries = 0;
    for (int verdict = 0; verdict < VerdictCount; verdict++) {
        if (summary->verdicts[verdict] != list.reported[verdict])
            Fail("the counts disagree with the lines reported");
        entries += verdict < VerdictImproper ? list.reported[verdict] : 0;
    }
    if (entries != summary->entries || entries != list.listed)
        Fail("entries listed, checked and counted differ");
    EndChecksumCheck(check);
    return 0;
}
