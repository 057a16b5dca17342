// modulegen OUT.xm        composes the About box's music and writes it
// modulegen --list IN.xm  lists what an XM file holds and how long it plays
#include <stdio.h>
#include <string.h>
#include <vector>
#include "listing.h"
#include "score.h"
#include "xm_writer.h"

namespace {

// Appends to bytes without clearing it, reading 4096 bytes at a time; false when the file cannot
// be opened or a read fails, and in that case bytes may hold part of the file.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return false;
    unsigned char block[4096];
    size_t count;
    while ((count = fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + count);
    // fread returning 0 means either end of file or an error, and ferror tells the two apart.
    bool ok = ferror(file) == 0;
    fclose(file);
    return ok;
}

bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path, "wb");
    if (file == nullptr)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered data may only fail to reach the file at fclose, so its result counts too.
    return fclose(file) == 0 && ok;
}

int Usage()
{
    fprintf(stderr, "usage: modulegen OUT.xm | modulegen --list FILE.xm\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--list") == 0) {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(argv[2], bytes)) {
            fprintf(stderr, "modulegen: cannot read %s\n", argv[2]);
            return 1;
        }
        if (!ListModule(bytes, stdout)) {
            fprintf(stderr, "modulegen: %s is not an XM module this tool can follow\n", argv[2]);
            return 1;
        }
        return 0;
    }
    // A lone argument beginning with '-', such as a misspelt option, is refused rather than taken
    // as an output name.
    if (argc != 2 || argv[1][0] == '-')
        return Usage();
    if (!WriteWholeFile(argv[1], WriteXmModule(ComposeSong()))) {
        fprintf(stderr, "modulegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
