/*
 * Reads whole files into byte vectors, checks a file against expected bytes with gtest assertions,
 * and lists and locates the .xm files of the folder fixed at build time by SHARED_MODULES.
 * FileBytes and ExpectFileHolds both read through ReadWholeFile, which empties its vector first,
 * so a failed open leaves nothing behind.
 */
#include "test_files.h"
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>

const char* const SharedModulesFolder = SHARED_MODULES;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // Reads 64 KiB at a time; fread returns 0 both at end of file and on error, and ferror then
    // tells the two apart.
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
    // The sizes are asserted equal before memcmp, so the comparison never reads past the committed
    // bytes.
    ASSERT_EQ(length, committed.size()) << regenerate;
    EXPECT_EQ(0, memcmp(bytes, committed.data(), length)) << regenerate;
}

bool ListSharedModules(std::vector<std::string>* names)
{
    names->clear();
    DIR* dir = opendir(SharedModulesFolder);
    if (dir == nullptr)
        return false;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".xm") == 0)
            names->push_back(name);
    }
    closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

std::string SharedModulePath(const std::string& name) { return std::string(SharedModulesFolder) + "/" + name; }
