// Walks of folder trees described here, listed in a scrambled order by a lister
// that also counts what it was asked for: the order and names of the walk,
// links and devices reported and never entered, folders that fail, come back
// to one they lie in, hold more than the walk keeps, or name too deep a path.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "folder_walk.h"

namespace {

struct FakeEntry {
    std::string name;
    WalkKind kind;
    uint64_t size;
};

struct FakeFolder {
    uint64_t index;          // the folder's identity on the fake volume
    uint32_t error;          // listing fails with this code
    std::vector<FakeEntry> entries;
    uint32_t manyEntries;    // as many more entries again (for the memory bound)
};

struct FakeTree {
    std::map<std::string, FakeFolder> folders;
    std::vector<std::string> asked;
    uint32_t added = 0;      // entries taken by the walk
};

uint32_t ListFake(void* context, const char* name, FolderListing* listing, FolderIdentity* identity)
{
    FakeTree* tree = static_cast<FakeTree*>(context);
    tree->asked.push_back(name);
    auto found = tree->folders.find(name);
    if (found == tree->folders.end())
        return 2;
    const FakeFolder& folder = found->second;
    identity->volume = 7;
    identity->index = folder.index;
    if (folder.error != 0)
        return folder.error;
    for (const FakeEntry& entry : folder.entries) {
        if (!AddListedEntry(listing, entry.name.data(), entry.name.size(), entry.kind, entry.size))
            return 0;
        tree->added++;
    }
    std::string longName(200, 'n');
    for (uint32_t i = 0; i < folder.manyEntries; i++) {
        std::string numbered = longName + std::to_string(i);
        if (!AddListedEntry(listing, numbered.data(), numbered.size(), WalkFile, 1))
            return 0;
        tree->added++;
    }
    return 0;
}

// One line per entry: "kind name", with the size of a file and the error of a failed folder.
std::vector<std::string> Walk(FakeTree* tree, const char* prefix)
{
    static const char* const Kinds[] = {"file", "folder", "link", "special", "unlisted", "looped", "too-large",
                                        "too-long"};
    std::vector<std::string> lines;
    FolderWalk* walk = StartFolderWalk(prefix, ListFake, tree);
    EXPECT_NE(walk, nullptr);
    WalkedEntry entry;
    while (walk != nullptr && NextWalkEntry(walk, &entry)) {
        std::string line = std::string(Kinds[entry.kind]) + " " + std::string(entry.name, entry.nameLength);
        EXPECT_EQ(strlen(entry.name), entry.nameLength);
        if (entry.kind == WalkFile)
            line += " " + std::to_string(entry.size);
        if (entry.kind == WalkUnlisted)
            line += " error " + std::to_string(entry.error);
        lines.push_back(line);
        if (lines.size() > 10000)
            break;
    }
    EndFolderWalk(walk);
    return lines;
}

// Folders are named as the walk names them, from the prefix "top".
FakeTree Photos()
{
    FakeTree tree;
    tree.folders["top"] = {1, 0, {{"b.txt", WalkFile, 2}, {"C", WalkFolder, 0}, {"a.txt", WalkFile, 3},
                                  {"a b", WalkFolder, 0}, {"c.txt", WalkFile, 4}, {"A.txt", WalkFile, 5},
                                  {"a", WalkFolder, 0}, {"\xC3\xA9t\xC3\xA9", WalkFile, 6}, {"Z", WalkFile, 7}}, 0};
    tree.folders["top/a"] = {2, 0, {{"z", WalkFile, 8}, {"Y", WalkFolder, 0}, {"y1", WalkFile, 9}}, 0};
    tree.folders["top/a/Y"] = {3, 0, {{"q", WalkFile, 10}}, 0};
    tree.folders["top/a b"] = {4, 0, {{"x", WalkFile, 11}}, 0};
    tree.folders["top/C"] = {5, 0, {}, 0};
    return tree;
}

TEST(FolderWalk, SortsEachFolderAndWalksSubfoldersWhereTheyStand)
{
    FakeTree tree = Photos();
    std::vector<std::string> expected = {
        "file top/a/Y/q 10", "file top/a/y1 9", "file top/a/z 8", "file top/a b/x 11", "file top/A.txt 5",
        "file top/a.txt 3", "file top/b.txt 2", "file top/c.txt 4", "file top/Z 7", "file top/\xC3\xA9t\xC3\xA9 6",
    };
    EXPECT_EQ(Walk(&tree, "top"), expected);
    // Each folder listed once, the empty one too.
    EXPECT_EQ(tree.asked, (std::vector<std::string>{"top", "top/a", "top/a/Y", "top/a b", "top/C"}));
}

TEST(FolderWalk, JoinsThePrefixWithOneSlash)
{
    struct Case {
        const char* prefix;
        const char* first;
    };
    const Case kCases[] = {{"", "one/two"}, {"dir", "dir/one/two"}, {"dir/", "dir/one/two"}, {"./", "./one/two"},
                           {"/", "/one/two"}, {"C:/data", "C:/data/one/two"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.prefix);
        FakeTree tree;
        std::string prefix = c.prefix;
        std::string below = prefix.empty() ? "" : prefix.back() == '/' ? prefix : prefix + "/";
        tree.folders[prefix] = {1, 0, {{"one", WalkFolder, 0}}, 0};
        tree.folders[below + "one"] = {2, 0, {{"two", WalkFile, 1}}, 0};
        EXPECT_EQ(Walk(&tree, c.prefix), (std::vector<std::string>{std::string("file ") + c.first + " 1"}));
    }
}

TEST(FolderWalk, ReportsLinksAndDevicesWithoutEnteringThem)
{
    FakeTree tree;
    tree.folders["d"] = {1, 0, {{"to-folder", WalkLink, 0}, {"pipe", WalkSpecial, 0}, {"f", WalkFile, 1}}, 0};
    // Were the link followed, this is what it would find.
    tree.folders["d/to-folder"] = {2, 0, {{"secret", WalkFile, 1}}, 0};
    EXPECT_EQ(Walk(&tree, "d"), (std::vector<std::string>{"file d/f 1", "special d/pipe", "link d/to-folder"}));
    EXPECT_EQ(tree.asked, std::vector<std::string>{"d"});
}

TEST(FolderWalk, GoesOnPastFoldersThatFailOrComeBack)
{
    FakeTree tree;
    tree.folders["r"] = {1, 0, {{"locked", WalkFolder, 0}, {"m", WalkFolder, 0}, {"z", WalkFile, 1}}, 0};
    tree.folders["r/locked"] = {2, 5, {{"never", WalkFile, 1}}, 0};
    tree.folders["r/m"] = {3, 0, {{"again", WalkFolder, 0}, {"b", WalkFile, 2}}, 0};
    // The folder itself once more, as a mount or a link the system shows as a folder gives it.
    tree.folders["r/m/again"] = {1, 0, {{"locked", WalkFolder, 0}, {"m", WalkFolder, 0}, {"z", WalkFile, 1}}, 0};
    EXPECT_EQ(Walk(&tree, "r"), (std::vector<std::string>{"unlisted r/locked error 5", "looped r/m/again",
                                                           "file r/m/b 2", "file r/z 1"}));
}

TEST(FolderWalk, ATopFolderThatCannotBeListedIsOneEntry)
{
    FakeTree tree;
    EXPECT_EQ(Walk(&tree, "missing"), std::vector<std::string>{"unlisted missing error 2"});
}

TEST(FolderWalk, AFolderOfMoreEntriesThanItKeepsIsPassedOver)
{
    FakeTree tree;
    tree.folders["big"] = {1, 0, {{"huge", WalkFolder, 0}, {"next", WalkFile, 1}}, 0};
    // Some 210 bytes an entry: 400,000 of them are more than the walk keeps.
    tree.folders["big/huge"] = {2, 0, {}, 400000};
    EXPECT_EQ(Walk(&tree, "big"), (std::vector<std::string>{"too-large big/huge", "file big/next 1"}));
    EXPECT_LT(tree.added, 400000u) << "the lister went on after the walk had no more room";
    EXPECT_GT(uint64_t(tree.added) * 200, uint64_t(WalkMostBytes) / 2) << "the walk kept far less than it may";
}

TEST(FolderWalk, ANameLongerThanAPathMayBeIsReportedOnce)
{
    // Each folder holds one folder of a 200-byte name, deeper than any path.
    FakeTree tree;
    std::string name = "deep", part(200, 'd');
    for (uint64_t depth = 0; name.size() < WalkLongestName + 1000; depth++) {
        tree.folders[name] = {depth + 1, 0, {{part, WalkFolder, 0}}, 0};
        name += "/" + part;
    }
    std::vector<std::string> lines = Walk(&tree, "deep");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 14), "too-long deep/");
    EXPECT_LE(lines[0].size() - 9, size_t(WalkLongestName));
}

TEST(CompareWalkNames, Table)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case kCases[] = {
        {"a", "b", -1}, {"B", "a", 1}, {"a", "A", 1}, {"A", "a", -1}, {"abc", "ABD", -1}, {"a", "a", 0},
        {"a", "ab", -1}, {"a/x", "a b", -1}, {"a/x", "a.txt", -1}, {"a/x", "a", 1}, {"Z", "\xC3\xA9", -1},
        {"_", "a", -1}, {"[", "a", -1}, {"10", "9", -1}, {"\xEF\xBF\xBF", "\xF0\x9F\x98\x80", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        int result = CompareWalkNames(c.a, strlen(c.a), c.b, strlen(c.b));
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

}  // namespace
