// The known answers of known_answers.inc, for the C++ tests.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "digest.h"

struct KnownAnswer {
    const char* text;
    uint32_t repeat;   // the text this many times over
    const char* label; // as the report spells the algorithm
    const char* hex;   // as the window shows it: uppercase
};

const KnownAnswer kKnownAnswers[] = {
#include "known_answers.inc"
};

// The input a known answer is the result of.
inline std::string KnownInput(const KnownAnswer& answer)
{
    std::string input;
    for (uint32_t i = 0; i < answer.repeat; i++)
        input += answer.text;
    return input;
}

// The result of `label` of a text given once; "" when the table has none.
inline std::string KnownHex(const char* text, const char* label)
{
    for (const KnownAnswer& answer : kKnownAnswers)
        if (answer.repeat == 1 && strcmp(answer.text, text) == 0 && strcmp(answer.label, label) == 0)
            return answer.hex;
    return "";
}

// The main window's eleven results of a text, in report order.
struct KnownResults {
    const char* hex[DigestCount];
};

// Stops the test program when the table lacks one of the eleven, rather than
// comparing against nothing.
inline KnownResults KnownResultsOf(const char* text)
{
    KnownResults results = {};
    int count = 0;
    for (const KnownAnswer& answer : kKnownAnswers)
        if (answer.repeat == 1 && strcmp(answer.text, text) == 0 && count < DigestCount)
            results.hex[count++] = answer.hex;
    if (count != DigestCount) {
        fprintf(stderr, "known_answers.inc has %d results of \"%s\", not %d\n", count, text, DigestCount);
        abort();
    }
    return results;
}

inline std::vector<std::string> KnownTexts(const KnownResults& results)
{
    return {results.hex, results.hex + DigestCount};
}

// The results of empty input and of "abc", box by box in report order.
const KnownResults kEmpty = KnownResultsOf("");
const KnownResults kAbc = KnownResultsOf("abc");
