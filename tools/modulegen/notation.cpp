/*
 * Converts note names to cell note numbers and splits melody text, one whitespace-separated token
 * per row, into steps; ParseMelody runs each note token through NoteNumber and discards the whole
 * melody at the first failure.
 */
#include "notation.h"
#include <ctype.h>
#include <sstream>
#include "song.h"

namespace {

// A letter's index is its semitone; the spaces fill the sharp positions and never match.
const char kLetters[] = "c d ef g a b";  // semitone of each letter from C

}  // namespace

uint8_t NoteNumber(const std::string& name)
{
    if (name.size() < 2)
        return 0;
    const char* found = nullptr;
    for (const char* letter = kLetters; *letter != 0; ++letter)
        if (*letter != ' ' && *letter == tolower(name[0]))
            found = letter;
    if (found == nullptr)
        return 0;
    int semitone = static_cast<int>(found - kLetters);
    size_t digit = 1;
    if (name[1] == '#') {
        ++semitone;
        digit = 2;
    }
    // Exactly one octave digit must end the name, so octaves run 0 to 9.
    if (digit + 1 != name.size() || !isdigit(static_cast<unsigned char>(name[digit])))
        return 0;
    int octave = name[digit] - '0';
    // Example: "f#5" is index 5 plus 1, giving 12*5+6+1 = 67.
    return static_cast<uint8_t>(12 * octave + semitone + 1);
}

std::vector<MelodyStep> ParseMelody(const std::string& text)
{
    std::vector<MelodyStep> steps;
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        MelodyStep step = {0, false};
        if (token == "^") {
            step.note = kNoteKeyOff;
        } else if (token != ".") {
            step.slide = token[0] == '~';
            step.note = NoteNumber(step.slide ? token.substr(1) : token);
            if (step.note == 0)
                return {};
        }
        steps.push_back(step);
    }
    return steps;
}
