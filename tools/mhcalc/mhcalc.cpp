// mhcalc: the eleven results of Morvane's Hash Calculator on the command line,
// and a checksum tool in the manner of md5sum and sha256sum.
//   mhcalc [FILE...]              each input's eleven results, labelled as in the saved report
//   mhcalc -a ALGO [FILE...]      "hash  name" lines that md5sum -c and sha256sum -c read
//   mhcalc -c [CHECKSUM_FILE...]  verifies what checksum files or saved reports list
// Inputs may be mixed with --text STRING; a bad one is reported on stderr and the rest still run.
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "check_files.h"
#include "checksum_list.h"
#include "hash_job.h"
#include "hash_targets.h"
#include "names.h"
#include "program_version.h"

enum { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };
enum ParseResult { Parsed, HelpShown, BadUsage };   // HelpShown: --help or --version answered

static const char UsageText[] =
    "usage: mhcalc [OPTION]... [FILE]...\n"
    "       mhcalc -c [OPTION]... [CHECKSUM_FILE]...\n"
    "Prints checksums and message digests of each FILE; with no FILE, or when FILE is -,\n"
    "reads standard input. Several files are hashed at once where cores are free.\n"
    "\n"
    "Without -a, --tag or --uppercase each input gets a block of all eleven results,\n"
    "labelled as in the saved report.\n"
    "  -a, --algorithm ALGO  print \"hash  name\" lines of ALGO, as md5sum and sha256sum do;\n"
    "                        repeatable; ALGO is one of adler32 crc16 crc16ccitt crc32\n"
    "                        crc32b md2 md4 md5 sha0 sha1 sha256, or all\n"
    "      --tag             print BSD lines \"ALGO (name) = hash\" (all eleven without -a)\n"
    "      --uppercase       print the hash lines in upper case (all eleven without -a)\n"
    "      --text STRING     hash the bytes of STRING, as given, in place of a file\n"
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
    "                        algorithms mhcalc does not have (SHA-512 ...)\n"
    "  -w, --warn            warn about each improperly formatted line\n"
    "\n"
    "  -h, --help            print this help and exit\n"
    "      --version         print the version and exit\n"
    "\n"
    "A checksum line's algorithm comes from its tag, else from -a, else from the\n"
    "checksum file's name (.md5, .sha256, SHA1SUMS, .sfv ...), else from the hash's\n"
    "length (4 CRC16, 8 CRC32, 32 MD5, 40 SHA1, 64 SHA256 digits). Names holding a\n"
    "backslash or a line break are escaped as coreutils does. A CHECKSUM_FILE may be\n"
    "UTF-8 or UTF-16 after a byte-order mark; a listed name that is a device or a\n"
    "pipe is not opened. When standard error is a terminal, an input that takes\n"
    "more than a second shows its progress there.\n"
    "Exit status: 0 when every input was read (and, with -c, every listed file was\n"
    "read and matched); 1 otherwise; 2 for a usage error.\n";

struct Operand {
    bool text;               // --text STRING rather than a file
    const char* value;
};

struct Options {
    std::vector<int> rows;   // -a, in the order given, each once
    bool check, tag, uppercase;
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
        for (int row = 0; row < DigestCount; row++)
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
    return name == "-a" || name == "--algorithm" || name == "--text";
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
    } else if (name == "--text") {
        options->operands.push_back({true, value});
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
        for (const Operand& operand : options->operands)
            if (operand.text)
                return UsageError("--text is for printing, not for -c");
        options->checkOptions.forcedRow = options->rows.empty() ? NoDigestRow : options->rows[0];
    } else if (options->checkOnlyName != NULL) {
        return UsageError(std::string(options->checkOnlyName) + " is meaningful only with -c");
    }
    if (options->operands.empty())
        options->operands.push_back({false, "-"});
    return Parsed;
}

struct PrintRun {
    const Options* options;
    bool lines;              // checksum lines rather than labelled blocks
    bool anyBlock;
    bool failed;
};

// "Input: " and the name, then one line per result with the report's
// 12-character label: the name padded to 10 and ": ". An empty line
// separates one input's block from the next.
static void PrintBlock(PrintRun* run, const char* name, const HashTarget* target)
{
    if (run->anyBlock)
        printf("\n");
    run->anyBlock = true;
    printf("Input: %s\n", name);
    for (int row = 0; row < DigestCount; row++)
        printf("%-10s: %s\n", DigestTable[row].name, target->hex[row]);
}

// "hash  name" or "TAG (name) = hash"; a name with a backslash or a line break
// is escaped, and the line then starts with a backslash.
static void PrintLines(const PrintRun* run, const char* name, const HashTarget* target)
{
    std::string shown = name;
    bool escape = NameNeedsEscape(shown);
    if (escape)
        shown = EscapeName(shown);
    for (int row : run->options->rows) {
        std::string hex = target->hex[row];
        if (!run->options->uppercase)
            for (char& c : hex)
                c = (char)tolower((unsigned char)c);
        const char* mark = escape ? "\\" : "";
        if (run->options->tag)
            printf("%s%s (%s) = %s\n", mark, DigestTagName(row), shown.c_str(), hex.c_str());
        else
            printf("%s%s  %s\n", mark, hex.c_str(), shown.c_str());
    }
}

static void OnInputHashed(void* context, HashTarget* target, size_t index)
{
    PrintRun* run = static_cast<PrintRun*>(context);
    const Operand& operand = run->options->operands[index];
    if (target->outcome != HashOutcomeDone) {
        fprintf(stderr, "mhcalc: %s: %s\n", QuoteName(operand.value).c_str(), DescribeInputError(target->error));
        run->failed = true;
        return;
    }
    if (run->lines)
        PrintLines(run, operand.value, target);
    else
        PrintBlock(run, operand.value, target);
}

static int PrintDigests(Options* options)
{
    PrintRun run = {options, options->tag || options->uppercase || !options->rows.empty(), false, false};
    if (run.lines && options->rows.empty())
        AddAlgorithm(options, "all");
    uint32_t rows = 0;
    for (int row : options->rows)
        rows |= 1u << row;
    if (!run.lines)
        rows = AllDigestRows;
    std::vector<HashTarget> targets(options->operands.size(), HashTarget());
    for (size_t i = 0; i < targets.size(); i++) {
        const Operand& operand = options->operands[i];
        if (operand.text) {
            targets[i].text = reinterpret_cast<const uint8_t*>(operand.value);
            targets[i].textLength = strlen(operand.value);
        } else {
            targets[i].path = operand.value;
        }
        targets[i].rows = rows;
    }
    HashTargetsInOrder(targets.data(), targets.size(), isatty(STDERR_FILENO) != 0, OnInputHashed, &run);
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
