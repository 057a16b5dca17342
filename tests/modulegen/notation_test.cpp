/*
 * Checks that NoteNumber gives the number a pattern cell uses for a note name, and that
 * ParseMelody turns a bar of tokens into one step each.
 */
#include <gtest/gtest.h>
#include "notation.h"
#include "song.h"

namespace {

struct NoteCase {
    const char* text;
    int note;
};

TEST(Notation, NamesNotesAsTheCellsNumberThem)
{
    // Numbers run octave times 12 plus semitone plus 1: a4 is 48 + 9 + 1 = 58. Any malformed name
    // gives 0.
    const NoteCase kCases[] = {
        {"c0", 1}, {"c4", 49}, {"a4", 58}, {"c#5", 62}, {"B7", 96},
        {"h4", 0}, {"c", 0}, {"c#", 0}, {"c45", 0}, {"e#4x", 0},
    };
    for (const NoteCase& c : kCases)
        EXPECT_EQ(c.note, NoteNumber(c.text)) << c.text;
}

TEST(Notation, ParsesOneStepPerRow)
{
    // The double space adds no step; "." is an empty step, "^" a key-off, and "~" marks a slide.
    std::vector<MelodyStep> steps = ParseMelody("e5 .  ^ ~d6");
    ASSERT_EQ(4u, steps.size());
    EXPECT_EQ(NoteNumber("e5"), steps[0].note);
    EXPECT_FALSE(steps[0].slide);
    EXPECT_EQ(0, steps[1].note);
    EXPECT_EQ(kNoteKeyOff, steps[2].note);
    EXPECT_EQ(NoteNumber("d6"), steps[3].note);
    EXPECT_TRUE(steps[3].slide);
    EXPECT_TRUE(ParseMelody("e5 x5 .").empty()) << "a bad token spoils the bar";
}

}  // namespace
