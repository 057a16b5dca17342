#include "test_files.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t chunk[65536];
    size_t count;
    while ((count = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + count);
    bool ok = ferror(file) == 0;
    fclose(file);
    return ok;
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

void ExpectFileHolds(const std::string& path, const uint8_t* bytes, size_t length, const char* regenerate)
{
    std::vector<uint8_t> committed;
    ASSERT_TRUE(ReadWholeFile(path, &committed)) << path << " is missing";
    ASSERT_EQ(length, committed.size()) << regenerate;
    EXPECT_EQ(0, memcmp(bytes, committed.data(), length)) << regenerate;
}
