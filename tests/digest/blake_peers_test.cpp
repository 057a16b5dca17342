// BLAKE2b and BLAKE3 against b2sum and b3sum run on files, over lengths on
// either side of every block, chunk and subtree boundary and random lengths
// (native build only; the libraries' BLAKE2b is among the peers of
// peers_test.cpp).
#include <gtest/gtest.h>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <map>
#include <string>
#include <vector>
#include "digest.h"
#include "digest_stream.h"
#include "digest_test_util.h"

namespace {

// Lower case, as the tools print.
std::string OursLower(uint32_t row, const std::vector<uint8_t>& data)
{
    std::string hex = DigestHex(DigestTable[row].function(data.data(), (uint32_t)data.size()),
                                DigestTable[row].resultLength);
    for (char& c : hex)
        c = (char)tolower((unsigned char)c);
    return hex;
}

// ---- the command-line peers, on files ----

// Lengths on either side of each boundary: every length up to two chunks and
// a bit (every block), whole chunk counts up to 70 (the vector code's batches
// and BLAKE3's groups of chunks), subtrees of 128 chunks to 8 MiB (the crew's
// parts), and lengths drawn at random.
std::vector<uint32_t> FileLengths()
{
    std::vector<uint32_t> lengths;
    for (uint32_t length = 0; length <= 2100; length++)
        lengths.push_back(length);
    for (uint32_t chunks = 3; chunks <= 70; chunks++)
        for (int delta : {-1, 0, 1})
            lengths.push_back(chunks * 1024 + delta);
    for (uint32_t chunks = 128; chunks <= 8192; chunks *= 2)
        for (int delta : {-1, 0, 1})
            lengths.push_back(chunks * 1024 + delta);
    uint32_t seed = 99;
    for (int i = 0; i < 6; i++) {
        seed = seed * 1103515245u + 12345u;
        lengths.push_back((seed >> 8) % (7 << 20));
    }
    return lengths;
}

class CommandPeers : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = BUILD_ROOT "/tests/digest/blake_peer_files.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern)) << "no scratch folder under " << BUILD_ROOT;
        folder = pattern;
        lengths = FileLengths();
        for (uint32_t length : lengths) {
            std::string name = "n" + std::to_string(length);
            FILE* file = fopen((folder + "/" + name).c_str(), "wb");
            ASSERT_NE(nullptr, file) << name;
            std::vector<uint8_t> data = NoiseBytes(length, length * 31 + 1);
            ASSERT_EQ(length, fwrite(data.data(), 1, length, file));
            fclose(file);
            names += " " + name;
        }
    }
    void TearDown() override
    {
        if (!folder.empty()) {
            EXPECT_EQ(0, system(("rm -rf '" + folder + "'").c_str()));
        }
    }

    // The tool's "hash  name" lines, by name.
    std::map<std::string, std::string> RunTool(const char* tool)
    {
        std::map<std::string, std::string> hashes;
        std::string command = "cd '" + folder + "' && " + tool + names;
        FILE* output = popen(command.c_str(), "r");
        if (!output) {
            ADD_FAILURE() << "could not run " << tool;
            return hashes;
        }
        char line[512];
        while (fgets(line, sizeof line, output)) {
            std::string text = line;
            size_t gap = text.find("  ");
            if (gap != std::string::npos)
                hashes[text.substr(gap + 2, text.find_last_not_of("\r\n") - gap - 1)] = text.substr(0, gap);
        }
        EXPECT_EQ(0, pclose(output)) << tool << " failed";
        return hashes;
    }

    void ExpectAsTool(const char* tool, uint32_t row)
    {
        std::map<std::string, std::string> theirs = RunTool(tool);
        ASSERT_EQ(lengths.size(), theirs.size()) << tool << " named fewer files than it was given";
        size_t failures = 0;
        for (uint32_t length : lengths) {
            std::string mine = OursLower(row, NoiseBytes(length, length * 31 + 1));
            std::string expected = theirs["n" + std::to_string(length)];
            if (mine != expected && ++failures <= 10)
                ADD_FAILURE() << tool << " on " << length << " bytes: ours " << mine << ", theirs " << expected;
        }
        EXPECT_EQ(0u, failures);
    }

    std::string folder, names;
    std::vector<uint32_t> lengths;
};

TEST_F(CommandPeers, Blake3AsB3sum)
{
    ExpectAsTool("b3sum", Blake3Row);
}

TEST_F(CommandPeers, Blake2bAsB2sum)
{
    ExpectAsTool("b2sum", Blake2bRow);
}

}  // namespace
