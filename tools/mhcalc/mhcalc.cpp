// mhcalc: the eleven results of Morvane's Hash Calculator on the command line,
// labelled and ordered as in the saved report.
//   mhcalc FILE...          each file's content ("-" is standard input)
//   mhcalc --text STRING    the bytes of STRING
// Inputs may be mixed; a bad one is reported on stderr and the rest still run.
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "digest.h"
#include "program_version.h"
#include "read_input.h"

enum { ExitOk = 0, ExitInputFailed = 1, ExitUsage = 2 };

static void PrintUsage(FILE* stream)
{
    fprintf(stream, "usage: mhcalc FILE...        (\"-\" reads standard input)\n"
                    "       mhcalc --text STRING\n");
}

// "Input: " and the name, then one line per result with the report's
// 12-character label: the name padded to 10 and ": ". An empty line
// separates one input's block from the next.
static void PrintDigests(const char* input, const uint8_t* data, uint32_t length, bool& first)
{
    if (!first)
        printf("\n");
    first = false;
    printf("Input: %s\n", input);
    char text[LongestDigestHex + 1];
    for (int i = 0; i < DigestCount; i++) {
        FormatDigestHex(DigestTable[i].function(data, length), DigestTable[i].resultLength, text);
        printf("%-10s: %s\n", DigestTable[i].name, text);
    }
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return ExitUsage;
    }
    int status = ExitOk;
    bool first = true;
    std::vector<uint8_t> bytes;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            PrintUsage(stdout);
            continue;
        }
        if (strcmp(arg, "--version") == 0) {
            printf("mhcalc %s\n", PROGRAM_VERSION_TEXT);
            continue;
        }
        bool text = strcmp(arg, "--text") == 0;
        if (text && i + 1 == argc) {
            fprintf(stderr, "mhcalc: --text needs a STRING\n");
            return ExitUsage;
        }
        if (!text && arg[0] == '-' && arg[1] == '-') {
            fprintf(stderr, "mhcalc: unknown option %s\n", arg);
            PrintUsage(stderr);
            return ExitUsage;
        }
        if (text) {
            const char* string = argv[++i];
            PrintDigests(string, reinterpret_cast<const uint8_t*>(string), (uint32_t)strlen(string), first);
            continue;
        }
        std::string error;
        if (!ReadInput(arg, bytes, error)) {
            fflush(stdout);
            fprintf(stderr, "mhcalc: %s: %s\n", arg, error.c_str());
            status = ExitInputFailed;
            continue;
        }
        PrintDigests(arg, bytes.data(), (uint32_t)bytes.size(), first);
    }
    return status;
}
