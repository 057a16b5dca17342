/*
 * Checks checksum files, one after another. For each file, StartChecksumCheck gives a checker that
 * reads the lines and hands back batches of targets. HashTargets turns each batch into HashTarget
 * inputs and hashes them, and OnInputHashed passes each row's result and the target's end state
 * back to the checker. The checker's verdicts arrive at OnLineChecked for printing. When no
 * batches remain, Conclude prints the warnings and decides pass or fail from the checker's
 * summary. ListRun is the context these callbacks share for one file, and the spacing that
 * EndChecksumCheck returns carries on to the next file.
 */
#include "check_files.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include "checksum_check.h"
#include "digest_stream.h"
#include "hash_targets.h"
#include "list_text.h"
#include "names.h"
#include "read_input.h"

// One checksum file's check: the checker, and the batch of inputs on their way.
struct ListRun {
    const CheckOptions* options;
    std::string listName;    // quoted, for messages
    std::string algorithm;   // "SHA256 " when the file's algorithm is known, for the warning
    ChecksumCheck* check;
    // inputs, paths and targetOf stay index-aligned: entry i of each belongs to the same kept
    // target, and inputs' path pointers point into paths' strings.
    std::vector<HashTarget> inputs;
    std::vector<std::string> paths;   // of the inputs
    std::vector<uint32_t> targetOf;   // the checker's number of each input
};

// The listed name of a file to hash: a name is a file's, so a listed "-" is
// the file "-" rather than standard input.
static std::string ListedPath(const char* name, size_t length)
{
    std::string path(name, length);
    // Only an exact "-" gains the "./" prefix; any other name, "-x" included, is kept as listed.
    return path == "-" ? "./-" : path;
}

// Only regular files and folders (whose refusal says so) are opened for a
// listed name: a device or a pipe could block or never end.
static bool IsRefusedKind(const std::string& path)
{
    struct stat info;
    // A name that stat cannot find is not refused here; the open that follows reports the failure,
    // and ENOENT there counts as missing.
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

static bool IsExistingFile(void*, const char* name, size_t length)
{
    struct stat info;
    std::string path = ListedPath(name, length);
    // Only a regular file counts as existing; a folder or a device answers false.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

static void PrintError(const std::string& name, const std::string& message)
{
    // Flushing stdout first keeps verdict lines already printed ahead of the error when both
    // streams go to one place.
    fflush(stdout);
    fprintf(stderr, "mhcalc: %s: %s\n", name.c_str(), message.c_str());
}

// The name as an OK / FAILED line shows it: escaped when it holds a line feed;
// a report's line names its Input and the algorithm.
static std::string ShownName(const CheckedLine* line)
{
    std::string name(line->name, line->nameLength);
    if (line->report) {
        if (ReportInputIsUtf16le(line->name, line->nameLength)) {
            // Each 2-byte UTF-16 unit becomes at most 3 UTF-8 bytes, so 10 bytes get 18 bytes of
            // room. The second resize trims to the length Utf16leToUtf8 returns.
            name.resize(3 * line->nameLength / 2 + 3);
            name.resize(Utf16leToUtf8(line->name, line->nameLength, &name[0]));
        }
        name += std::string(" (") + ChecksumAlgorithms[line->algorithm].shown + ")";
    }
    // coreutils escapes a name with a line break; b3sum, for its lines, also
    // one with a backslash, and leaves a carriage return as it is.
    if (!line->report && ChecksumAlgorithms[line->algorithm].row == Blake3Row)
        return NameNeedsEscape(name, B3sumEscapes) ? "\\" + EscapeName(name, B3sumEscapes) : name;
    return name.find('\n') == std::string::npos ? name : "\\" + EscapeName(name);
}

static void PrintVerdict(const CheckedLine* line, const char* verdict)
{
    printf("%s: %s%s\n", ShownName(line).c_str(), verdict, line->asText ? " (the text, not the file)" : "");
}

static void OnLineChecked(void* context, const CheckedLine* line)
{
    ListRun* run = static_cast<ListRun*>(context);
    CheckVerbosity verbosity = run->options->verbosity;
    std::string number = std::to_string(line->lineNumber);
    switch (line->verdict) {
    case VerdictImproper:
        // Each improper line and each unsupported line is printed only at CheckWarn.
        if (verbosity == CheckWarn)
            PrintError(run->listName, number + ": improperly formatted " + run->algorithm + "checksum line" +
                                          (line->tooLong ? " (longer than " + std::to_string(LongestListLine) +
                                                               " bytes)" : ""));
        return;
    case VerdictUnsupported:
        if (verbosity == CheckWarn)
            PrintError(run->listName, number + ": " + ChecksumAlgorithms[line->algorithm].shown + " is not supported");
        return;
    case VerdictOk:
        // OK lines print only at CheckNormal and CheckWarn, while FAILED lines print at every
        // level except CheckStatusOnly.
        if (verbosity == CheckNormal || verbosity == CheckWarn)
            PrintVerdict(line, "OK");
        return;
    case VerdictFailed:
        if (verbosity != CheckStatusOnly)
            PrintVerdict(line, "FAILED");
        return;
    // The remaining verdicts are handled as inputs that could not be hashed: missing, refused or
    // unreadable.
    default:
        // coreutils reports a missing file as any other that cannot be read
        if (line->verdict == VerdictMissing && run->options->ignoreMissing)
            return;
        std::string path = ListedPath(line->name, line->nameLength);
        // The error names the path as opened ("./-" for a listed "-"); the verdict line then shows
        // the name as listed.
        PrintError(QuoteName(path), line->verdict == VerdictRefused ? "not a regular file; not opened"
                                                                    : DescribeInputError((int)line->error));
        if (verbosity != CheckStatusOnly)
            PrintVerdict(line, "FAILED open or read");
        return;
    }
}

static void OnInputHashed(void* context, HashTarget* input, size_t index)
{
    ListRun* run = static_cast<ListRun*>(context);
    // targetOf maps the batch index back to the checker's number, since refused targets never
    // entered inputs.
    uint32_t target = run->targetOf[index];
    // Rows done before a failure keep their verdicts: only MD2 reads again.
    for (int row = 0; row < AlgorithmCount; row++)
        if ((input->rows & (1u << row)) && input->hex[row][0] != '\0')
            TargetRowHashed(run->check, target, row, input->hex[row]);
    // A target that did not finish still keeps the rows reported above, and ends as missing or
    // unreadable.
    if (input->outcome == HashOutcomeDone) {
        TargetEnded(run->check, target, TargetHashed, 0);
        return;
    }
    // Only a failed open with ENOENT counts as missing; a failure in the middle of a read, or any
    // other errno, counts as unreadable.
    bool missing = input->outcome == HashOutcomeOpenFailed && input->error == ENOENT;
    TargetEnded(run->check, target, missing ? TargetMissing : TargetUnreadable, (uint32_t)input->error);
}

// Hashes one batch of targets, several at once where cores are free.
static void HashTargets(ListRun* run, const CheckTarget* targets, uint32_t first, uint32_t count)
{
    // The vectors are reused from batch to batch and cleared first.
    run->inputs.clear();
    run->paths.clear();
    run->targetOf.clear();
    for (uint32_t i = 0; i < count; i++) {
        const CheckTarget& target = targets[i];
        // Zero-initialized, so path and text both start null and only one of them is set below.
        HashTarget input = {};
        input.rows = target.rows;
        // A text target hashes the bytes of its name; the empty path keeps paths aligned with
        // inputs.
        if (target.text) {
            input.text = reinterpret_cast<const uint8_t*>(target.name);
            input.textLength = target.nameLength;
            run->paths.push_back("");
        } else {
            run->paths.push_back(ListedPath(target.name, target.nameLength));
            if (IsRefusedKind(run->paths.back())) {
                // A refused target ends at once, without hashing, and its path is dropped.
                // Example: in a batch of three whose second entry is a pipe, inputs hold two
                // entries and targetOf holds {first, first + 2}.
                TargetEnded(run->check, first + i, TargetRefused, 0);
                run->paths.pop_back();
                continue;
            }
        }
        run->inputs.push_back(input);
        run->targetOf.push_back(first + i);
    }
    // Paths are pointed to only after the loop: push_back can reallocate paths and move short
    // strings' characters, which would leave earlier c_str pointers dangling.
    for (size_t i = 0; i < run->inputs.size(); i++)
        if (run->inputs[i].text == NULL)
            run->inputs[i].path = run->paths[i].c_str();
    // run comes back as the context of each OnInputHashed call, together with an index into
    // inputs.
    HashTargetsInOrder(run->inputs.data(), run->inputs.size(), run->options->showProgress, OnInputHashed, run);
}

static void PrintCountWarning(uint64_t count, const char* one, const char* many)
{
    // A count of zero prints nothing, and a count of 1 takes the singular wording.
    if (count == 0)
        return;
    fflush(stdout);
    fprintf(stderr, "mhcalc: WARNING: %llu %s\n", (unsigned long long)count, count == 1 ? one : many);
}

static void PrintUnsupported(const CheckSummary& summary)
{
    // One warning line for each algorithm that has unsupported lines.
    for (int algorithm = 0; algorithm < ChecksumAlgorithmCount; algorithm++) {
        uint64_t count = summary.unsupported[algorithm];
        if (count == 0)
            continue;
        fflush(stdout);
        fprintf(stderr, "mhcalc: WARNING: %llu %s in %s, which is not supported\n", (unsigned long long)count,
                count == 1 ? "line" : "lines", ChecksumAlgorithms[algorithm].shown);
    }
}

// The summary after the last line; true when the checksum file passed.
static bool Conclude(const ListRun* run)
{
    const CheckSummary& summary = *ChecksumCheckSummary(run->check);
    const CheckOptions* options = run->options;
    const uint64_t* verdicts = summary.verdicts;
    // A failed read of the list itself fails the file at once, with no counts printed.
    if (summary.end == ListReadFailed) {
        PrintError(run->listName, strerror((int)summary.readError));
        return false;
    }
    // A NUL byte stops the reading, but the lines before it are still counted below.
    if (summary.end == ListBinary)
        PrintError(run->listName, std::to_string(summary.endLine) +
                                      ": a NUL byte, so no text: the checksum file is read no further");
    uint64_t unsupported = verdicts[VerdictUnsupported];
    // Missing files count as unreadable unless ignoreMissing is set.
    uint64_t unreadable = verdicts[VerdictUnreadable] + verdicts[VerdictRefused] +
                          (options->ignoreMissing ? 0 : verdicts[VerdictMissing]);
    // A file with no usable entries fails whatever else happened. After a NUL stop, the message
    // above already explains, so the no-lines message is left out.
    if (summary.entries == 0) {
        if (unsupported > 0 && options->verbosity != CheckStatusOnly)
            PrintUnsupported(summary);
        if (summary.end != ListBinary)
            PrintError(run->listName, unsupported > 0 ? "no checksum line in an algorithm mhcalc has"
                                                      : "no properly formatted checksum lines found");
        return false;
    }
    // CheckStatusOnly prints none of these warnings; the result alone reports.
    if (options->verbosity != CheckStatusOnly) {
        PrintCountWarning(verdicts[VerdictImproper], "line is improperly formatted", "lines are improperly formatted");
        PrintUnsupported(summary);
        PrintCountWarning(unreadable, "listed file could not be read", "listed files could not be read");
        PrintCountWarning(verdicts[VerdictFailed], "computed checksum did NOT match",
                          "computed checksums did NOT match");
        if (options->ignoreMissing && verdicts[VerdictOk] == 0)
            PrintError(run->listName, "no file was verified");
    }
    bool clean = verdicts[VerdictImproper] == 0 && unsupported == 0;
    // The file passes only when it was read to its end (a NUL stop fails), nothing failed or was
    // unreadable, strict found no improper or unsupported line, and, with ignoreMissing, at least
    // one file was verified. Example: 3 OK lines and 1 improper line pass, but fail under strict.
    return summary.end == ListEnded && verdicts[VerdictFailed] == 0 && unreadable == 0 &&
           (!options->strict || clean) && (!options->ignoreMissing || verdicts[VerdictOk] > 0);
}

// `spacing` goes from one list to the next, as coreutils carries it.
static bool CheckOneList(const char* list, const CheckOptions* options, ChecksumSpacing* spacing)
{
    bool standardInput = strcmp(list, "-") == 0;
    ListRun run;
    run.options = options;
    // Standard input is named in words rather than as "-".
    run.listName = QuoteName(standardInput ? "standard input" : list);
    InputFile input;
    int error = 0;
    if (!OpenInput(list, false, &input, &error)) {
        PrintError(run.listName, strerror(error));
        return false;
    }
    ChecksumCheckSettings settings = {};
    settings.read = ReadInputChunk;
    settings.source = &input;
    // For standard input the empty name gives the file-name check nothing from which to infer an
    // algorithm.
    settings.listName = standardInput ? "" : list;
    settings.forcedRow = options->forcedRow;
    settings.spacing = *spacing;
    settings.inOrder = true;
    settings.fileExists = IsExistingFile;
    settings.checked = OnLineChecked;
    settings.context = &run;
    // A null checker is reported as ENOMEM, and the list is closed before returning.
    run.check = StartChecksumCheck(&settings);
    if (run.check == NULL) {
        PrintError(run.listName, strerror(ENOMEM));
        CloseInput(&input);
        return false;
    }
    // forcedRow takes precedence over the file name; the algorithm found is used only to word the
    // improper-line warning.
    int named = options->forcedRow != NoDigestRow ? AlgorithmOfRow(options->forcedRow)
                                                  : ChecksumFileKindFromName(settings.listName).algorithm;
    if (named != NoAlgorithm)
        run.algorithm = std::string(ChecksumAlgorithms[named].tag) + " ";
    const CheckTarget* targets;
    uint32_t first, count;
    while (NextCheckTargets(run.check, &targets, &first, &count))
        HashTargets(&run, targets, first, count);
    // Conclude runs before EndChecksumCheck because the summary it reads is reached through
    // run.check.
    bool passed = Conclude(&run);
    *spacing = EndChecksumCheck(run.check);
    CloseInput(&input);
    return passed;
}

bool CheckChecksumFiles(const char* const* lists, size_t count, const CheckOptions* options)
{
    bool passed = true;
    // Spacing starts undecided and then carries over from one list to the next.
    ChecksumSpacing spacing = SpacingUndecided;
    for (size_t i = 0; i < count; i++)
        passed &= CheckOneList(lists[i], options, &spacing);
    return passed;
}
