// Replays fuzz inputs through the fuzz target, one test case per file, with
// the normal compilers of both build trees. The last argument is the result
// file, written in GoogleTest's XML form; a crash leaves none and fails.
#include <stdint.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "test_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: fuzz_replay INPUT... RESULT.xml\n");
        return 2;
    }
    std::string cases;
    int failures = 0;
    for (int i = 1; i < argc - 1; i++) {
        std::vector<uint8_t> input;
        std::string name = BaseName(argv[i]);
        if (!ReadWholeFile(argv[i], &input)) {
            cases += "    <testcase classname=\"FuzzCorpus\" name=\"" + name +
                     "\"><failure message=\"cannot read the input\"/></testcase>\n";
            failures++;
            continue;
        }
        // A fault in the target aborts or crashes: no result file, a failed test.
        LLVMFuzzerTestOneInput(input.data(), input.size());
        cases += "    <testcase classname=\"FuzzCorpus\" name=\"" + name + "\"/>\n";
    }
    FILE* result = fopen(argv[argc - 1], "w");
    if (!result) {
        fprintf(stderr, "cannot write %s\n", argv[argc - 1]);
        return 2;
    }
    int count = argc - 2;
    fprintf(result, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    fprintf(result, "<testsuites tests=\"%d\" failures=\"%d\">\n", count, failures);
    fprintf(result, "  <testsuite name=\"FuzzCorpus\" tests=\"%d\" failures=\"%d\">\n%s  </testsuite>\n",
            count, failures, cases.c_str());
    fprintf(result, "</testsuites>\n");
    fclose(result);
    printf("%d inputs replayed, %d unreadable\n", count, failures);
    return failures ? 1 : 0;
}
