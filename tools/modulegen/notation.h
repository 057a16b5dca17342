// Note names and the one-token-per-row text in which the melodies are written.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

// "c4", "f#5": the cell's note number (1 is C-0); 0 when the text is no note.
uint8_t NoteNumber(const std::string& name);

// One row of a written melody: "." holds, "^" releases, "e5" plays a note and
// "~e5" slides to it from the note before.
struct MelodyStep {
    uint8_t note;  // 0 none, kNoteKeyOff release
    bool slide;
};

// Empty when a token is none of these.
std::vector<MelodyStep> ParseMelody(const std::string& text);
