// mhcalc: the eleven results of Morvane's Hash Calculator on the command line,
// and a checksum tool in the manner of md5sum, sha512sum, b2sum and b3sum for
// every algorithm the library has.
//   mhcalc [FILE...]              each input's eleven results, labelled as in the saved report
//   mhcalc -a ALGO [FILE...]      "hash  name" lines that md5sum -c and sha256sum -c read
//   mhcalc -c [CHECKSUM_FILE...]  verifies what checksum files or saved reports list
//   mhcalc -r -a ALGO DIR...      the same for every file in the folders, in the order of their names
// Inputs may be mixed with --string STRING; a bad one is reported on stderr and the rest still run.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "check_files.h"
#include "checksum_list.h"
#include "digest_stream.h"
#include "hash_job.h"
#include "hash_targets.h"
#include "names.h"
#include "report_layout.h"
#include "program_version.h"
#include "walk_folders.h"

enum { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };
enum ParseResult { Parsed, HelpShown, BadUsage };   // HelpShown: --help or --version answered

static const char UsageText[] =
    "usage: mhcalc [OPTION]... [FILE]...\n"
    "       mhcalc -c [OPTION]... [CHECKSUM_FILE]...\n"
    "Prints checksums and message digests of each FILE; with no FILE, or when FILE is -,\n"
    "reads standard input. Several files are hashed at once where cores are free.\n"
    "\n"
    "Without -a, --tag or --uppercase each input gets a block of the eleven results,\n"
    "labelled as in the saved report.\n"
    "  -a, --algorithm ALGO  print \"hash  name\" lines of ALGO, as md5sum, sha512sum,\n"
    "                        b2sum and b3sum do; repeatable; ALGO is one of adler32\n"
    "                        crc16 crc16ccitt crc32 crc32b md2 md4 md5 sha0 sha1 sha256\n"
    "                        sha224 sha384 sha512 blake2b blake3, or all (all sixteen)\n"
    "      --tag             print BSD lines \"ALGO (name) = hash\" (all sixteen without -a)\n"
    "      --uppercase       print the hash lines in upper case (all sixteen without -a)\n"
    "  -r, --recursive       hash the files in each FILE that is a folder, and in its\n"
    "                        folders, in the order of their names (see below)\n"
    "      --string STRING   hash the bytes of STRING, as given, in place of a file\n"
    "  -b, --binary          mark the lines \"hash *name\", as coreutils does in binary mode\n"
    "  -t, --text            mark them \"hash  name\" (the default); both read bytes as they are\n"
    "  -c, --check           read checksums from the CHECKSUM_FILEs and check them:\n"
    "                        coreutils lines \"hash  name\" or \"hash *name\", BSD lines\n"
    "                        \"ALGO (name) = hash\", SFV lines \"name CRC32\", or a saved\n"
    "                        report (saved.txt); with -a, only that algorithm's lines\n"
    "\n"
    "Only with -c:\n"
    "      --ignore-missing  pass over listed files that do not exist\n"
    "      --quiet           print nothing for a file that matches\n"
    "      --status          print nothing; the exit status tells\n"
    "      --strict          fail on improperly formatted lines and on lines in\n"
    "                        algorithms mhcalc does not have (SHA3-256 ...)\n"
    "  -w, --warn            warn about each improperly formatted line\n"
    "\n"
    "  -h, --help            print this help and exit\n"
    "      --version         print the version and exit\n"
    "\n"
    "A checksum line's algorithm comes from its tag, else from -a, else from the\n"
    "checksum file's name (.md5, .sha256, SHA512SUMS, b2sums, .b2, .blake3, .sfv ...),\n"
    "else from the hash's length (4 CRC16, 8 CRC32, 32 MD5, 40 SHA1, 56 SHA224,\n"
    "64 SHA256, 96 SHA384, 128 SHA512 digits: a BLAKE2b or BLAKE3 list says so in\n"
    "its name or its tags). Names holding a backslash or a line break are escaped\n"
    "as coreutils does. A CHECKSUM_FILE may be UTF-8 or UTF-16 after a byte-order\n"
    "mark; a listed name that is a device or a pipe is not opened. When standard\n"
    "error is a terminal, an input that takes more than a second shows its\n"
    "progress there.\n"
    "With -r, a folder's entries are taken in the order of their names (letters in\n"
    "either case together, then byte by byte), a subfolder's files where the\n"
    "subfolder stands, and named from the FILE given (dir/sub/name); links and\n"
    "devices found there are not followed or opened. Without -r a folder is an error.\n"
    "Exit status: 0 when every input was read (and, with -c, every listed file was\n"
    "read and matched); 1 otherwise; 2 for a usage error.\n";

struct Operand {
    bool text;               // --string STRING rather than a file
    const char* value;
};

// How -b and -t mark coreutils lines: the last of them given counts.
enum ReadingMode { ModeUnsaid, ModeText, ModeBinary };

struct Options {
    std::vector<int> rows;   // -a, in the order given, each once
    bool check, tag, uppercase, recursive;
    ReadingMode mode;
    const char* checkOnlyName;  // the last option given that only -c takes, or NULL
    CheckOptions checkOptions;
    std::vector<Operand> operands;
};

static ParseResult UsageError(const std::string& message)
{
    fprintf(stderr, "mhcalc: %s\nTry 'mhcalc --help' for more information.\n", message.c_str());
    return BadUsage;
}

static bool AddAlgorithm(Options* options, const char* name)
{
    if (strcmp(name, "all") == 0) {
        for (int row = 0; row < AlgorithmCount; row++)
            AddAlgorithm(options, DigestCommandName(row));
        return true;
    }
    int row = FindDigestRow(name, strlen(name));
    if (row == NoDigestRow)
        return false;
    for (int known : options->rows)
        if (known == row)
            return true;
    options->rows.push_back(row);
    return true;
}

static bool TakesValue(const std::string& name)
{
    return name == "-a" || name == "--algorithm" || name == "--string";
}

// One option and, for those that take one, its value.
static ParseResult ApplyOption(const std::string& name, const char* value, Options* options)
{
    CheckOptions& check = options->checkOptions;
    if (value != NULL && !TakesValue(name))
        return UsageError(name + " takes no value");
    if (name == "-h" || name == "--help") {
        fputs(UsageText, stdout);
        return HelpShown;
    } else if (name == "--version") {
        printf("mhcalc %s\n", PROGRAM_VERSION_TEXT);
        return HelpShown;
    } else if (name == "-a" || name == "--algorithm") {
        if (!AddAlgorithm(options, value))
            return UsageError(std::string("unknown algorithm '") + value + "'");
    } else if (name == "--string") {
        options->operands.push_back({true, value});
    } else if (name == "-t" || name == "--text") {
        options->mode = ModeText;
    } else if (name == "-b" || name == "--binary") {
        options->mode = ModeBinary;
    } else if (name == "-r" || name == "--recursive") {
        options->recursive = true;
    } else if (name == "--tag") {
        options->tag = true;
    } else if (name == "--uppercase") {
        options->uppercase = true;
    } else if (name == "-c" || name == "--check") {
        options->check = true;
    } else if (name == "-w" || name == "--warn") {
        check.verbosity = CheckWarn;
        options->checkOnlyName = "--warn";
    } else if (name == "--quiet") {
        check.verbosity = CheckQuiet;
        options->checkOnlyName = "--quiet";
    } else if (name == "--status") {
        check.verbosity = CheckStatusOnly;
        options->checkOnlyName = "--status";
    } else if (name == "--strict") {
        check.strict = true;
        options->checkOnlyName = "--strict";
    } else if (name == "--ignore-missing") {
        check.ignoreMissing = true;
        options->checkOnlyName = "--ignore-missing";
    } else {
        return UsageError("unknown option " + name);
    }
    return Parsed;
}

// Long options take "--name=value" or "--name value"; short ones cluster
// ("-cw"), and -a takes the rest of its cluster or the next argument.
static ParseResult ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (arg[0] != '-' || strcmp(arg, "-") == 0) {
            options->operands.push_back({false, arg});
            continue;
        }
        if (strcmp(arg, "--") == 0) {
            for (i++; i < argc; i++)
                options->operands.push_back({false, argv[i]});
            break;
        }
        std::vector<std::pair<std::string, const char*> > given;
        if (arg[1] == '-') {
            const char* equals = strchr(arg, '=');
            std::string name = equals != NULL ? std::string(arg, (size_t)(equals - arg)) : std::string(arg);
            given.push_back({name, equals != NULL ? equals + 1 : NULL});
        } else {
            for (const char* c = arg + 1; *c != '\0'; c++) {
                bool rest = *c == 'a' && c[1] != '\0';
                given.push_back({std::string("-") + *c, rest ? c + 1 : NULL});
                if (*c == 'a')
                    break;
            }
        }
        for (auto& option : given) {
            if (TakesValue(option.first) && option.second == NULL) {
                if (i + 1 == argc)
                    return UsageError(option.first + " needs a value");
                option.second = argv[++i];
            }
            ParseResult result = ApplyOption(option.first, option.second, options);
            if (result != Parsed)
                return result;
        }
    }
    return Parsed;
}

// Checks what the options say about each other.
static ParseResult ValidateOptions(Options* options)
{
    if (options->check) {
        if (options->tag || options->uppercase)
            return UsageError("--tag and --uppercase are for printing, not for -c");
        if (options->rows.size() > 1)
            return UsageError("-c takes at most one -a");
        if (options->mode != ModeUnsaid)
            return UsageError("the --binary and --text options are meaningless when verifying checksums");
        if (options->recursive)
            return UsageError("--recursive is for printing, not for -c");
        for (const Operand& operand : options->operands)
            if (operand.text)
                return UsageError("--string is for printing, not for -c");
        options->checkOptions.forcedRow = options->rows.empty() ? NoDigestRow : options->rows[0];
    } else if (options->checkOnlyName != NULL) {
        return UsageError(std::string(options->checkOnlyName) + " is meaningful only with -c");
    } else if (options->tag && options->mode == ModeText) {
        return UsageError("--tag does not support --text mode");
    }
    if (options->operands.empty())
        options->operands.push_back({false, "-"});
    return Parsed;
}

// Inputs are hashed in batches, so a walk of any size holds one batch of
// targets at a time; a batch ends early where a walk has something to say.
enum { BatchTargets = 256 };

struct PrintRun {
    const Options* options;
    bool lines;              // checksum lines rather than labelled blocks
    bool anyBlock;
    bool failed;
    uint32_t rows;
    std::vector<HashTarget> batch;
    std::vector<std::string> names;   // of the batch's inputs, as given or as the walk names them
};

// The report's Input line and result lines (report_layout.h), without its
// rules and closing line. An empty line separates one input's block from the next.
static void PrintBlock(PrintRun* run, const char* name, const HashTarget* target)
{
    if (run->anyBlock)
        printf("\n");
    run->anyBlock = true;
    printf("%s%s\n", ReportInputPrefix, name);
    for (int row = 0; row < DigestCount; row++) {
        char label[ReportLabelLength + 1];
        FormatReportLabel(row, label);
        printf("%s%s\n", label, target->hex[row]);
    }
}

// "hash  name", "hash *name" or "TAG (name) = hash", escaped as the
// algorithm's own tool escapes a name.
static void PrintLines(const PrintRun* run, const std::string& name, const HashTarget* target)
{
    const Options* options = run->options;
    ChecksumLineStyle style = options->tag ? StyleBsd : StyleCoreutils;
    unsigned flags = (options->uppercase ? LineUppercase : 0) | (options->mode == ModeBinary ? LineBinaryMark : 0);
    std::vector<char> line(ChecksumLineCapacity(name.size()) + 1);
    for (int row : options->rows) {
        size_t length = FormatChecksumLine(style, row, target->hex[row], name.data(), name.size(), flags, line.data());
        line[length] = '\n';
        fwrite(line.data(), 1, length + 1, stdout);
    }
}

static void OnInputHashed(void* context, HashTarget* target, size_t index)
{
    PrintRun* run = static_cast<PrintRun*>(context);
    const std::string& name = run->names[index];
    if (target->outcome != HashOutcomeDone) {
        fprintf(stderr, "mhcalc: %s: %s\n", QuoteName(name).c_str(), DescribeInputError(target->error));
        run->failed = true;
        return;
    }
    if (run->lines)
        PrintLines(run, name, target);
    else
        PrintBlock(run, name.c_str(), target);
}

static void HashBatch(PrintRun* run)
{
    for (size_t i = 0; i < run->batch.size(); i++)
        if (run->batch[i].text == NULL)
            run->batch[i].path = run->names[i].c_str();
    HashTargetsInOrder(run->batch.data(), run->batch.size(), isatty(STDERR_FILENO) != 0, OnInputHashed, run);
    run->batch.clear();
    run->names.clear();
}

static void AddInput(PrintRun* run, const std::string& name, const char* text, bool walked)
{
    HashTarget target = HashTarget();
    if (text != NULL) {
        target.text = reinterpret_cast<const uint8_t*>(text);
        target.textLength = strlen(text);
    }
    target.rows = run->rows;
    target.walked = walked;
    run->batch.push_back(target);
    run->names.push_back(name);
    if (run->batch.size() == BatchTargets)
        HashBatch(run);
}

// What a walk found that is not a file to hash: links, devices and a folder
// met again are only said; a folder whose files are not all hashed fails the run.
static void ReportWalkEntry(PrintRun* run, const WalkedEntry& entry)
{
    std::string name = QuoteName(std::string(entry.name, entry.nameLength));
    const char* said = NULL;
    switch (entry.kind) {
    case WalkLink: said = "symbolic link, not followed"; break;
    case WalkSpecial: said = "not a regular file, not opened"; break;
    case WalkLooped: said = "a folder that it lies in, not walked again"; break;
    case WalkUnlisted: said = strerror(int(entry.error)); break;
    case WalkTooLarge: said = "more entries than mhcalc keeps at once, not walked"; break;
    default: said = "a name in this folder is longer than a path may be, not hashed"; break;
    }
    fprintf(stderr, "mhcalc: %s: %s\n", name.c_str(), said);
    run->failed = run->failed || (entry.kind >= WalkUnlisted && entry.kind != WalkLooped);
}

static void HashFolder(PrintRun* run, const char* folder)
{
    FolderWalk* walk = StartFolderWalk(folder, ListFolderEntries, NULL);
    if (walk == NULL) {
        fprintf(stderr, "mhcalc: %s: %s\n", QuoteName(folder).c_str(), strerror(ENOMEM));
        run->failed = true;
        return;
    }
    WalkedEntry entry;
    while (NextWalkEntry(walk, &entry)) {
        if (entry.kind == WalkFile) {
            AddInput(run, std::string(entry.name, entry.nameLength), NULL, true);
            continue;
        }
        // What was found before it is printed before it is said.
        HashBatch(run);
        fflush(stdout);
        ReportWalkEntry(run, entry);
    }
    EndFolderWalk(walk);
}

static int PrintDigests(Options* options)
{
    PrintRun run = {options, options->tag || options->uppercase || !options->rows.empty(), false, false, 0, {}, {}};
    if (run.lines && options->rows.empty())
        AddAlgorithm(options, "all");
    for (int row : options->rows)
        run.rows |= 1u << row;
    if (!run.lines)
        run.rows = AllDigestRows;
    for (const Operand& operand : options->operands) {
        if (operand.text)
            AddInput(&run, operand.value, operand.value, false);
        else if (options->recursive && IsFolder(operand.value))
            HashFolder(&run, operand.value);
        else
            AddInput(&run, operand.value, NULL, false);
    }
    HashBatch(&run);
    return run.failed ? ExitFailed : ExitOk;
}

int main(int argc, char** argv)
{
    Options options = {};
    options.checkOptions.verbosity = CheckNormal;
    ParseResult parsed = ParseOptions(argc, argv, &options);
    if (parsed == Parsed)
        parsed = ValidateOptions(&options);
    if (parsed != Parsed)
        return parsed == HelpShown ? ExitOk : ExitUsage;
    if (!options.check)
        return PrintDigests(&options);
    options.checkOptions.showProgress =
        isatty(STDERR_FILENO) != 0 && options.checkOptions.verbosity != CheckStatusOnly;
    std::vector<const char*> lists;
    for (const Operand& operand : options.operands)
        lists.push_back(operand.value);
    return CheckChecksumFiles(lists.data(), lists.size(), &options.checkOptions) ? ExitOk : ExitFailed;
}
