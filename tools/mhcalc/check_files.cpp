#include "check_files.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include "checksum_list.h"
#include "hash_targets.h"
#include "names.h"
#include "read_input.h"

// One line of a checksum file to report on, in file order: a hash to compare,
// or an improperly formatted line.
struct CheckEntry {
    bool malformed;
    size_t lineNumber;
    size_t targetsBefore;    // how many targets must be reported before this entry
    size_t target;           // the input whose result it checks
    int row;
    std::string expected;    // hex digits, either case
    std::string name;        // as the OK / FAILED line shows it
};

struct CheckCounts {
    size_t formatted, malformed, unreadable, mismatched, matched;
};

// One checksum file's check: its entries, the inputs they need, the counts.
struct ListCheck {
    const CheckOptions* options;
    std::string listName;    // quoted, for messages
    std::string algorithm;   // "SHA256 " when the file's algorithm is known, for the warning
    std::vector<CheckEntry> entries;
    std::vector<std::string> paths;   // a target's file, or its text when `texts` says so
    std::vector<bool> texts;
    std::vector<HashTarget> targets;
    size_t nextEntry;
    CheckCounts counts;
};

static bool ReadWholeInput(const char* path, std::string& text, int* error)
{
    InputFile input;
    if (!OpenInput(path, &input, error))
        return false;
    text.clear();
    uint8_t chunk[1 << 16];
    for (;;) {
        uint32_t readError = 0;
        int64_t got = ReadInputChunk(&input, chunk, sizeof chunk, &readError);
        if (got < 0) {
            *error = (int)readError;
            CloseInput(&input);
            return false;
        }
        if (got == 0)
            break;
        text.append(reinterpret_cast<const char*>(chunk), (size_t)got);
    }
    CloseInput(&input);
    return true;
}

static void AddMalformed(ListCheck* check, size_t lineNumber)
{
    CheckEntry entry = {};
    entry.malformed = true;
    entry.lineNumber = lineNumber;
    entry.targetsBefore = check->paths.size();
    check->entries.push_back(entry);
}

// Adds a line that checks `row` of `source`; consecutive lines of one input
// share its target, so a file listed with several algorithms is read once.
static void AddEntry(ListCheck* check, const std::string& source, bool text, int row, const std::string& expected,
                     const std::string& name)
{
    bool sameInput = !check->paths.empty() && check->paths.back() == source && check->texts.back() == text;
    if (!sameInput) {
        check->paths.push_back(source);
        check->texts.push_back(text);
    }
    CheckEntry entry = {};
    entry.target = check->paths.size() - 1;
    entry.targetsBefore = entry.target + 1;
    entry.row = row;
    entry.expected = expected;
    entry.name = name;
    check->entries.push_back(entry);
}

static void ReadChecksumLines(ListCheck* check, std::string& text, ChecksumListSettings* settings)
{
    size_t lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lineNumber++;
        ChecksumLine line;
        ParseChecksumLine(&text[start], end - start, settings, &line);
        if (line.form == ChecksumLineMalformed)
            AddMalformed(check, lineNumber);
        else if (line.form != ChecksumLineSkipped)
            AddEntry(check, std::string(line.name, line.nameLength), false, line.row,
                     std::string(line.hex, line.hexLength), std::string(line.name, line.nameLength));
        start = end + 1;
    }
}

static bool IsExistingFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// A saved report checks its Input: the file it names when there is one, else
// the text itself. Each result is one entry, "INPUT (SHA256)".
static void ReadSavedReport(ListCheck* check, const std::string& text)
{
    SavedReport report;
    int broken = ParseSavedReport(text.data(), text.size(), &report);
    if (broken != 0) {
        AddMalformed(check, (size_t)broken);
        return;
    }
    std::string input(report.input, report.inputLength);
    bool file = IsExistingFile(input);
    for (int row = 0; row < DigestCount; row++) {
        if (check->options->forcedRow != NoDigestRow && row != check->options->forcedRow)
            continue;
        AddEntry(check, input, !file, row, std::string(report.hex[row], DigestHexLength(row)),
                 input + " (" + DigestTable[row].name + ")");
    }
}

static void BuildTargets(ListCheck* check)
{
    check->targets.assign(check->paths.size(), HashTarget());
    for (size_t i = 0; i < check->paths.size(); i++) {
        HashTarget& target = check->targets[i];
        if (check->texts[i]) {
            target.text = reinterpret_cast<const uint8_t*>(check->paths[i].data());
            target.textLength = check->paths[i].size();
        } else {
            target.path = check->paths[i].c_str();
        }
    }
    for (const CheckEntry& entry : check->entries)
        if (!entry.malformed)
            check->targets[entry.target].rows |= 1u << entry.row;
}

// The name as an OK / FAILED line shows it: escaped when it holds a line feed.
static std::string ShownName(const std::string& name)
{
    return name.find('\n') == std::string::npos ? name : "\\" + EscapeName(name);
}

static void PrintError(const std::string& name, const char* message)
{
    fflush(stdout);
    fprintf(stderr, "mhcalc: %s: %s\n", name.c_str(), message);
}

static void ReportEntry(ListCheck* check, const CheckEntry& entry)
{
    CheckVerbosity verbosity = check->options->verbosity;
    CheckCounts& counts = check->counts;
    if (entry.malformed) {
        counts.malformed++;
        if (verbosity == CheckWarn)
            PrintError(check->listName, (std::to_string(entry.lineNumber) + ": improperly formatted " +
                                         check->algorithm + "checksum line").c_str());
        return;
    }
    counts.formatted++;
    const HashTarget& target = check->targets[entry.target];
    if (target.outcome != HashOutcomeDone) {
        if (check->options->ignoreMissing && target.outcome == HashOutcomeOpenFailed && target.error == ENOENT)
            return;
        counts.unreadable++;
        PrintError(QuoteName(target.path), DescribeHashFailure(&target));
        if (verbosity != CheckStatusOnly)
            printf("%s: FAILED open or read\n", ShownName(entry.name).c_str());
        return;
    }
    if (SameHexDigits(entry.expected.c_str(), target.hex[entry.row], entry.expected.size())) {
        counts.matched++;
        if (verbosity == CheckNormal || verbosity == CheckWarn)
            printf("%s: OK\n", ShownName(entry.name).c_str());
    } else {
        counts.mismatched++;
        if (verbosity != CheckStatusOnly)
            printf("%s: FAILED\n", ShownName(entry.name).c_str());
    }
}

static void OnTargetReported(void* context, HashTarget*, size_t index)
{
    ListCheck* check = static_cast<ListCheck*>(context);
    while (check->nextEntry < check->entries.size() && check->entries[check->nextEntry].targetsBefore <= index + 1)
        ReportEntry(check, check->entries[check->nextEntry++]);
}

static void PrintCountWarning(size_t count, const char* one, const char* many)
{
    if (count == 0)
        return;
    fflush(stdout);
    fprintf(stderr, "mhcalc: WARNING: %zu %s\n", count, count == 1 ? one : many);
}

// The summary after the last line; true when the checksum file passed.
static bool Conclude(const ListCheck* check)
{
    const CheckCounts& counts = check->counts;
    const CheckOptions* options = check->options;
    if (counts.formatted == 0) {
        PrintError(check->listName, "no properly formatted checksum lines found");
        return false;
    }
    if (options->verbosity != CheckStatusOnly) {
        PrintCountWarning(counts.malformed, "line is improperly formatted", "lines are improperly formatted");
        PrintCountWarning(counts.unreadable, "listed file could not be read", "listed files could not be read");
        PrintCountWarning(counts.mismatched, "computed checksum did NOT match", "computed checksums did NOT match");
        if (options->ignoreMissing && counts.matched == 0)
            PrintError(check->listName, "no file was verified");
    }
    return counts.mismatched == 0 && counts.unreadable == 0 && (!options->strict || counts.malformed == 0)
        && (!options->ignoreMissing || counts.matched > 0);
}

// `spacing` goes from one list to the next, as coreutils carries it.
static bool CheckOneList(const char* list, const CheckOptions* options, ChecksumSpacing* spacing)
{
    bool standardInput = strcmp(list, "-") == 0;
    ListCheck check;
    check.options = options;
    check.listName = QuoteName(standardInput ? "standard input" : list);
    check.nextEntry = 0;
    check.counts = {};
    std::string text;
    int error = 0;
    if (!ReadWholeInput(list, text, &error)) {
        PrintError(check.listName, strerror(error));
        return false;
    }
    ChecksumListSettings settings;
    settings.forcedRow = options->forcedRow;
    settings.kind = ChecksumFileKindFromName(standardInput ? "" : list);
    settings.kind.spacing = *spacing;
    int named = options->forcedRow != NoDigestRow ? options->forcedRow : settings.kind.row;
    if (named != NoDigestRow)
        check.algorithm = std::string(DigestTagName(named)) + " ";
    if (StartsLikeSavedReport(text.data(), text.size()))
        ReadSavedReport(&check, text);
    else
        ReadChecksumLines(&check, text, &settings);
    *spacing = settings.kind.spacing;
    BuildTargets(&check);
    HashTargetsInOrder(check.targets.data(), check.targets.size(), options->showProgress, OnTargetReported, &check);
    OnTargetReported(&check, NULL, check.targets.size());
    return Conclude(&check);
}

bool CheckChecksumFiles(const char* const* lists, size_t count, const CheckOptions* options)
{
    bool passed = true;
    ChecksumSpacing spacing = SpacingUndecided;
    for (size_t i = 0; i < count; i++)
        passed &= CheckOneList(lists[i], options, &spacing);
    return passed;
}
