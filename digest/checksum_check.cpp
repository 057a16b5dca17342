// A batch is a run of lines with the targets they name, found again through a
// small open-addressed table of names; each target chains its lines, so a
// result reaches exactly the lines it decides.
#include "checksum_check.h"
#include <stdlib.h>
#include <string.h>

// With at most CheckBatchLines targets per batch, the linear-probing table is never more than half
// full, so a probe always reaches an empty slot and TargetOfName's search ends.
enum { NameSlots = 2 * CheckBatchLines };   // a power of two, at least twice the targets
enum : uint32_t { NoLine = 0xFFFFFFFFu };
// In a report batch the text target is made first and so gets number 0; EndReportText makes the
// file target only while one target exists, so it gets number 1.
enum { ReportTextTarget = 0, ReportFileTarget = 1 };
// The lines of the saved report's layout before its first result line.
enum { ReportLinesBeforeResults = 3 };
// Enough of the list's start to tell a saved report by its rule line.
enum { ReportStartBytes = 128 };

// One line of the current batch. It is decided once a verdict is set, and Decide is reached only
// for undecided lines. entry counts entries across the whole check, not just this batch.
struct BatchLine {
    uint64_t lineNumber;
    uint64_t entry;
    LineVerdict verdict;
    bool decided;
    bool tooLong;
    bool textMatched;        // a report's line: the Input text's result equals it
    bool asText;
    int algorithm;
    int row;
    uint32_t target;
    uint32_t nextOfTarget;   // the target's next line, or NoLine
    uint32_t nameOffset;     // in `names`
    uint32_t nameLength;
    uint32_t error;
    char expected[LongestListedHex + 1];
};

// The batch arrays (lines, targets, names, slots, firstLine) are refilled by each StartBatch. The
// summary, started, listEnded and report flags last for the whole check.
struct ChecksumCheck {
    ChecksumCheckSettings settings;
    ChecksumListSettings list;
    CheckSummary summary;
    bool started;            // the list's first bytes were looked at
    bool listEnded;
    bool report;
    uint32_t lineCount;
    uint32_t reported;       // in order: the lines before this one went to the caller
    uint32_t targetCount;
    // Targets already given out by NextCheckTargets; a new batch is read only once this reaches
    // targetCount.
    uint32_t handedOut;
    uint32_t firstLine[CheckBatchLines];   // of each target
    int32_t slots[NameSlots];              // target numbers by name, -1 for none
    size_t namesUsed;
    BatchLine lines[CheckBatchLines];
    CheckTarget targets[CheckBatchLines];
    char names[CheckBatchNameBytes];
    char scratch[LongestListLine + 1];     // a line read again, or the saved report
    ListText text;
};

// ReadReport reads the whole saved report into scratch with LongestSavedReport as the limit.
static_assert(int(LongestSavedReport) <= int(LongestListLine), "a saved report fits the scratch line");
static_assert((NameSlots & (NameSlots - 1)) == 0, "the name table's size is a power of two");

// The name points into the batch's name store, which the next batch overwrites.
static void Report(ChecksumCheck* check, const BatchLine& line, CheckedLineFunction to)
{
    CheckedLine checked = {};
    checked.lineNumber = line.lineNumber;
    checked.entry = line.entry;
    checked.verdict = line.verdict;
    checked.algorithm = line.algorithm;
    checked.name = check->names + line.nameOffset;
    checked.nameLength = line.nameLength;
    checked.tooLong = line.tooLong;
    checked.report = check->report;
    checked.asText = line.asText;
    checked.error = line.error;
    to(check->settings.context, &checked);
}

// Each call adds one to the verdict's count. Out of order, the line goes to the caller at once; in
// order, ReportDecided sends it later.
static void Decide(ChecksumCheck* check, uint32_t index, LineVerdict verdict, uint32_t error)
{
    BatchLine& line = check->lines[index];
    line.decided = true;
    line.verdict = verdict;
    line.error = error;
    check->summary.verdicts[verdict]++;
    if (!check->settings.inOrder)
        Report(check, line, check->settings.checked);
}

// In order: every decided line up to the first undecided one.
static void ReportDecided(ChecksumCheck* check)
{
    if (!check->settings.inOrder)
        return;
    // Stops at the first undecided line, so results reach the caller in list order even when
    // targets finish out of order.
    while (check->reported < check->lineCount && check->lines[check->reported].decided)
        Report(check, check->lines[check->reported++], check->settings.checked);
}

// Zeroes the line, then sets the "none" markers that zero would not mean: no algorithm, no row, no
// target, no next line.
static BatchLine* AddLine(ChecksumCheck* check, uint64_t lineNumber)
{
    BatchLine* line = &check->lines[check->lineCount++];
    memset(line, 0, sizeof *line);
    line->lineNumber = lineNumber;
    line->algorithm = NoAlgorithm;
    line->row = NoDigestRow;
    line->target = NoLine;
    line->nextOfTarget = NoLine;
    return line;
}

static void AddImproper(ChecksumCheck* check, uint64_t lineNumber, bool tooLong)
{
    // tooLong adds 0 or 1 to the summary's count.
    AddLine(check, lineNumber)->tooLong = tooLong;
    check->summary.tooLong += tooLong;
    Decide(check, check->lineCount - 1, VerdictImproper, 0);
}

// Names are stored with a terminator. ReadLines starts no line unless a whole line and its
// terminator still fit in the store.
static uint32_t StoreName(ChecksumCheck* check, const char* name, size_t length)
{
    uint32_t offset = (uint32_t)check->namesUsed;
    memcpy(check->names + offset, name, length);
    check->names[offset + length] = '\0';
    check->namesUsed += length + 1;
    return offset;
}

// An unsupported line gets no target and is decided at once; only its name is kept, for the
// report.
static void AddUnsupported(ChecksumCheck* check, uint64_t lineNumber, const ChecksumLine& parsed)
{
    BatchLine* line = AddLine(check, lineNumber);
    line->algorithm = parsed.algorithm;
    line->nameOffset = StoreName(check, parsed.name, parsed.nameLength);
    line->nameLength = (uint32_t)parsed.nameLength;
    check->summary.unsupported[parsed.algorithm]++;
    Decide(check, check->lineCount - 1, VerdictUnsupported, 0);
}

static uint32_t HashName(const char* name, size_t length)
{
    uint32_t hash = 2166136261u;   // FNV-1a
    for (size_t i = 0; i < length; i++)
        hash = (hash ^ (uint8_t)name[i]) * 16777619u;
    return hash;
}

// The target shares the line's stored name, and its chain stays empty until LinkLine. firstEntry
// is the entry of the line that made it.
static uint32_t NewTarget(ChecksumCheck* check, uint32_t lineIndex, bool text)
{
    const BatchLine& line = check->lines[lineIndex];
    uint32_t number = check->targetCount++;
    CheckTarget& target = check->targets[number];
    target.name = check->names + line.nameOffset;
    target.nameLength = line.nameLength;
    target.text = text;
    target.rows = 0;
    target.firstEntry = line.entry;
    check->firstLine[number] = NoLine;
    return number;
}

// Chains the line to its target, the last of its lines so far.
static void LinkLine(ChecksumCheck* check, uint32_t lineIndex, uint32_t target)
{
    // Walking to the chain's end keeps each target's lines in file order. rows gains one bit for
    // each digest row the target must be hashed with.
    BatchLine& line = check->lines[lineIndex];
    line.target = target;
    line.nextOfTarget = NoLine;
    uint32_t* link = &check->firstLine[target];
    while (*link != NoLine)
        link = &check->lines[*link].nextOfTarget;
    *link = lineIndex;
    check->targets[target].rows |= 1u << line.row;
}

// The target of the file `line` names: the one an earlier line of the batch made, or a new one.
static uint32_t TargetOfName(ChecksumCheck* check, uint32_t lineIndex)
{
    const BatchLine& line = check->lines[lineIndex];
    const char* name = check->names + line.nameOffset;
    // For example, two lines naming the same file probe the same slots and find the first line's
    // target. A different name that hashes to the same slot steps on to the next one.
    uint32_t slot = HashName(name, line.nameLength) & (NameSlots - 1);
    for (; check->slots[slot] >= 0; slot = (slot + 1) & (NameSlots - 1)) {
        const CheckTarget& known = check->targets[check->slots[slot]];
        if (known.nameLength == line.nameLength && memcmp(known.name, name, line.nameLength) == 0)
            return (uint32_t)check->slots[slot];
    }
    // The empty slot that ended the probe is where the new name goes.
    uint32_t target = NewTarget(check, lineIndex, false);
    check->slots[slot] = (int32_t)target;
    return target;
}

static uint32_t AddEntry(ChecksumCheck* check, uint64_t lineNumber, int row, const char* hex, size_t hexLength,
                         const char* name, size_t nameLength)
{
    // Entry numbers keep rising across batches; the listed callback hears of each entry as it is
    // read, before any hashing.
    BatchLine* line = AddLine(check, lineNumber);
    line->entry = check->summary.entries++;
    line->row = row;
    line->algorithm = AlgorithmOfRow(row);
    memcpy(line->expected, hex, hexLength);
    line->expected[hexLength] = '\0';
    line->nameOffset = StoreName(check, name, nameLength);
    line->nameLength = (uint32_t)nameLength;
    if (check->settings.listed != NULL)
        Report(check, *line, check->settings.listed);
    return check->lineCount - 1;
}

static bool NamesExistingFile(ChecksumCheck* check, const char* name, size_t length)
{
    const ChecksumCheckSettings& settings = check->settings;
    // There is no look-up without a fileExists callback, or for a name holding a NUL byte, which
    // no file name can contain.
    return settings.fileExists != NULL && memchr(name, '\0', length) == NULL
        && settings.fileExists(settings.context, name, length);
}

static bool IsEntry(ChecksumLineForm form)
{
    return form == ChecksumLineCoreutils || form == ChecksumLineBsd || form == ChecksumLineSfv;
}

// A line that reads two ways takes the reading whose file exists, where the
// caller asks for it: coreutils' reading when its file exists, else the other.
// Only a name that the one-blank reading starts with a blank or a '*' is
// looked for, so a list of the common two-blank lines costs no look-ups.
// `original` holds the line's bytes as read, and may be parsed in place.
static void PickReading(ChecksumCheck* check, char* original, size_t length, ChecksumLine* parsed)
{
    // Only a line with two readings has an otherName.
    if (parsed->otherName == NULL)
        return;
    if (IsEntry(parsed->form)) {
        // The other reading is tried only when the one-blank name starts with a blank or '*', and
        // only when that name is missing and the other one exists.
        bool oneBlankReading = parsed->name[0] == ' ' || parsed->name[0] == '*';
        if (oneBlankReading && !NamesExistingFile(check, parsed->name, parsed->nameLength)
            && NamesExistingFile(check, parsed->otherName, parsed->otherNameLength)) {
            parsed->name = parsed->otherName;
            parsed->nameLength = parsed->otherNameLength;
        }
        return;
    }
    // The one-blank reading that the list's first line ruled out.
    ChecksumListSettings oneBlank = check->list;
    // The first parse changed the line's bytes, so the reparse reads the untouched copy in
    // `original`.
    oneBlank.kind.spacing = SpacingSingleBlank;
    ChecksumLine again;
    ParseChecksumLine(original, length, &oneBlank, &again);
    if (IsEntry(again.form) && NamesExistingFile(check, again.name, again.nameLength))
        *parsed = again;
}

static void ReadLines(ChecksumCheck* check)
{
    ListText* text = &check->text;
    // A batch ends when its line slots run out or the name store could not take one more
    // worst-case line.
    while (check->lineCount < CheckBatchLines && check->namesUsed + LongestListLine + 1 <= CheckBatchNameBytes) {
        char* line;
        size_t length = 0;
        ListLineResult result = NextListLine(text, &line, &length);
        // These results end the whole check: the summary records how and where, and no further
        // batch is read.
        if (result == ListEnded || result == ListBinary || result == ListReadFailed) {
            check->summary.end = result;
            check->summary.endLine = text->lineNumber;
            check->summary.readError = text->error;
            check->listEnded = true;
            return;
        }
        check->summary.lines++;
        // A line too long to parse still counts in the summary and is decided as improper with its
        // tooLong mark.
        if (result == ListLineTooLong) {
            AddImproper(check, text->lineNumber, true);
            continue;
        }
        // Parsing changes the line's bytes: the other reading needs them as they were.
        bool pick = check->settings.pickExistingReading;
        // The copy must be taken before ParseChecksumLine, which rewrites `line`.
        if (pick)
            memcpy(check->scratch, line, length);
        ChecksumLine parsed;
        ParseChecksumLine(line, length, &check->list, &parsed);
        if (pick)
            PickReading(check, check->scratch, length, &parsed);
        // Skipped lines add nothing to the batch; they count only in summary.lines.
        if (parsed.form == ChecksumLineMalformed) {
            AddImproper(check, text->lineNumber, false);
        } else if (parsed.form == ChecksumLineUnsupported) {
            AddUnsupported(check, text->lineNumber, parsed);
        } else if (parsed.form != ChecksumLineSkipped) {
            uint32_t index = AddEntry(check, text->lineNumber, parsed.row, parsed.hex, parsed.hexLength,
                                      parsed.name, parsed.nameLength);
            // The link follows AddEntry because TargetOfName reads the name that AddEntry stored.
            LinkLine(check, index, TargetOfName(check, index));
        }
    }
}

// A saved report: its results become lines 4 to 14, all of one text target.
static void ReadReport(ChecksumCheck* check)
{
    // The whole report is one batch: listEnded is set here, so NextCheckTargets reads nothing
    // after it.
    check->report = true;
    check->summary.report = true;
    check->listEnded = true;
    check->summary.end = ListEnded;
    size_t length = 0;
    bool whole = ReadWholeList(&check->text, check->scratch, LongestSavedReport, &length);
    // Lines are the newlines plus one for an unterminated last line: "a\nb" counts 1 + 1 = 2.
    for (size_t i = 0; i < length; i++)
        check->summary.lines += check->scratch[i] == '\n';
    check->summary.lines += length > 0 && check->scratch[length - 1] != '\n';
    if (check->text.readFailed) {
        check->summary.end = ListReadFailed;
        check->summary.readError = check->text.error;
        return;
    }
    SavedReport report;
    int broken = whole ? ParseSavedReport(check->scratch, length, &report) : 1;
    if (broken != 0) {
        AddImproper(check, (uint64_t)broken, false);
        return;
    }
    for (int row = 0; row < DigestCount; row++) {
        if (check->settings.forcedRow != NoDigestRow && row != check->settings.forcedRow)
            continue;
        uint32_t index = AddEntry(check, ReportLinesBeforeResults + 1 + row, row, report.hex[row],
                                  DigestHexLength(row), report.input, report.inputLength);
        // The first entry made creates target 0, which keeps ReportTextTarget true.
        if (check->targetCount == 0)
            NewTarget(check, index, true);
        LinkLine(check, index, ReportTextTarget);
    }
}

static void StartBatch(ChecksumCheck* check)
{
    check->lineCount = 0;
    check->reported = 0;
    check->targetCount = 0;
    check->handedOut = 0;
    check->namesUsed = 0;
    // Every byte 0xFF makes every int32 slot -1, the "empty" mark.
    memset(check->slots, 0xFF, sizeof check->slots);
}

ChecksumCheck* StartChecksumCheck(const ChecksumCheckSettings* settings)
{
    // calloc starts every flag and count at zero. Allocation failure returns NULL.
    ChecksumCheck* check = static_cast<ChecksumCheck*>(calloc(1, sizeof(ChecksumCheck)));
    if (check == NULL)
        return NULL;
    check->settings = *settings;
    check->list.forcedRow = settings->forcedRow;
    check->list.kind = ChecksumFileKindFromName(settings->listName);
    check->list.kind.spacing = settings->spacing;
    check->summary.end = ListEnded;
    StartListText(&check->text, settings->read, settings->source);
    return check;
}

bool NextCheckTargets(ChecksumCheck* check, const CheckTarget** targets, uint32_t* first, uint32_t* count)
{
    // After EndReportText adds the file target, targetCount exceeds handedOut, so that target is
    // handed out without reading anything.
    if (check->handedOut == check->targetCount) {
        // Flushes the finished batch's decided lines before StartBatch reuses their slots.
        ReportDecided(check);
        check->targetCount = check->handedOut = 0;
        // A batch whose lines are all improper, unsupported or skipped has no targets; its lines
        // are reported and the next batch is read.
        while (check->targetCount == 0 && !check->listEnded) {
            StartBatch(check);
            if (!check->started) {
                check->started = true;
                const char* start;
                size_t length;
                PeekListStart(&check->text, ReportStartBytes, &start, &length);
                // Empty means zero bytes with no read failure, so a failed read is not reported as
                // an empty list.
                check->summary.empty = length == 0 && !check->text.readFailed;
                check->summary.encoding = check->text.encoding;
                if (StartsLikeSavedReport(start, length))
                    ReadReport(check);
            }
            if (!check->report)
                ReadLines(check);
            ReportDecided(check);
        }
    }
    *targets = check->targets + check->handedOut;
    *first = check->handedOut;
    *count = check->targetCount - check->handedOut;
    // The caller now holds every target up to targetCount; the return is false only when the list
    // has ended and none remain.
    check->handedOut = check->targetCount;
    return *count > 0;
}

static bool SameHash(const char* expected, const char* hex)
{
    // The lengths must match exactly before the digits are compared.
    size_t length = strlen(hex);
    return strlen(expected) == length && SameHexDigits(expected, hex, length);
}

void TargetRowHashed(ChecksumCheck* check, uint32_t target, int row, const char* hex)
{
    // The report's text target only records whether each line matched; its verdicts wait for
    // EndReportText.
    bool reportText = check->report && target == ReportTextTarget;
    for (uint32_t index = check->firstLine[target]; index != NoLine; index = check->lines[index].nextOfTarget) {
        BatchLine& line = check->lines[index];
        if (line.row != row || line.decided)
            continue;
        bool same = SameHash(line.expected, hex);
        if (reportText)
            line.textMatched = same;
        else
            Decide(check, index, same ? VerdictOk : VerdictFailed, 0);
    }
    ReportDecided(check);
}

static LineVerdict VerdictOfFailure(TargetOutcome outcome)
{
    // Any other outcome gives Unreadable, TargetHashed included: after a hash, only lines whose
    // row was never hashed are still undecided.
    switch (outcome) {
    case TargetMissing: return VerdictMissing;
    case TargetRefused: return VerdictRefused;
    default: return VerdictUnreadable;
    }
}

// The report's Input text has been hashed: all its results match, or the file
// the Input names is hashed next, or the text's results are the verdicts.
static void EndReportText(ChecksumCheck* check, TargetOutcome outcome)
{
    // The text counts as matching only if it hashed and every line's result matched.
    bool allMatch = outcome == TargetHashed;
    uint32_t first = check->firstLine[ReportTextTarget];
    for (uint32_t index = first; index != NoLine; index = check->lines[index].nextOfTarget)
        allMatch &= check->lines[index].textMatched;
    const CheckTarget& text = check->targets[ReportTextTarget];
    bool namesFile = NamesExistingFile(check, text.name, text.nameLength);
    // The lines move, undecided, to a new file target that shares their chain and rows;
    // TargetRowHashed then decides them from the file's hashes.
    if (!allMatch && namesFile && check->targetCount == 1) {
        uint32_t file = NewTarget(check, first, false);
        check->firstLine[file] = first;
        check->targets[file].rows = text.rows;
        for (uint32_t index = first; index != NoLine; index = check->lines[index].nextOfTarget)
            check->lines[index].target = file;
        return;
    }
    for (uint32_t index = first; index != NoLine; index = check->lines[index].nextOfTarget) {
        BatchLine& line = check->lines[index];
        // asText marks a verdict taken from the text even though a file of that name exists.
        line.asText = allMatch && namesFile;
        Decide(check, index, line.textMatched ? VerdictOk : VerdictFailed, 0);
    }
}

void TargetEnded(ChecksumCheck* check, uint32_t target, TargetOutcome outcome, uint32_t error)
{
    if (check->report && target == ReportTextTarget) {
        EndReportText(check, outcome);
    } else {
        // Lines already decided by TargetRowHashed keep their verdicts; only the rest take the
        // failure verdict.
        for (uint32_t index = check->firstLine[target]; index != NoLine; index = check->lines[index].nextOfTarget)
            if (!check->lines[index].decided)
                Decide(check, index, VerdictOfFailure(outcome), error);
    }
    ReportDecided(check);
}

uint64_t TargetEntryOfRow(const ChecksumCheck* check, uint32_t target, int row)
{
    // This is the entry of the target's first line with this row; if none has it, the target's
    // first entry.
    for (uint32_t index = check->firstLine[target]; index != NoLine; index = check->lines[index].nextOfTarget)
        if (check->lines[index].row == row)
            return check->lines[index].entry;
    return check->targets[target].firstEntry;
}

const CheckSummary* ChecksumCheckSummary(const ChecksumCheck* check) { return &check->summary; }

ChecksumSpacing EndChecksumCheck(ChecksumCheck* check)
{
    // The spacing is read before the free, as the list settings last left it.
    ChecksumSpacing spacing = check->list.kind.spacing;
    free(check);
    return spacing;
}
