/*
 * Formats counts, hashing progress and byte sizes as text into buffers that the caller supplies.
 * Each formatter ends its text with a NUL and returns the length without it. FormatProgress and
 * FormatByteSize build their text from FormatCount and WriteWord. FormatByteSize picks its unit
 * and rounds through Scaled, which does a rounded fixed-point division by a power of 1024.
 */
#include "amount_text.h"

static const char* const Units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
enum { UnitCount = sizeof Units / sizeof Units[0], UnitShift = 10 };

size_t FormatCount(uint64_t count, char* text)
{
    char digits[CountTextCapacity];
    size_t length = 0;
    // A do-while, so 0 still writes "0". Digits come least significant first and are reversed
    // below; a uint64_t has at most 20, plus the NUL.
    do {
        digits[length++] = char('0' + count % 10);
        count /= 10;
    } while (count > 0);
    for (size_t i = 0; i < length; i++)
        text[i] = digits[length - 1 - i];
    text[length] = '\0';
    return length;
}

// Writes no NUL; every caller ends the text itself.
static size_t WriteWord(const char* word, char* text)
{
    size_t length = 0;
    for (; word[length] != '\0'; length++)
        text[length] = word[length];
    return length;
}

// The size times `scale` in unit 1024^(unit + 1), rounded to the nearest.
static uint64_t Scaled(uint64_t bytes, int unit, unsigned scale)
{
    int shift = UnitShift * (unit + 1);
    uint64_t whole = bytes >> shift, rest = bytes & ((uint64_t(1) << shift) - 1);
    // Splitting off whole units keeps rest × scale from overflowing. Half the divisor is added
    // before the shift to round to the nearest. Example: 1536 bytes, unit 0, scale 10 gives 1×10 +
    // ((512×10 + 512) >> 10) = 15, shown as 1.5.
    return whole * scale + ((rest * scale + (uint64_t(1) << (shift - 1))) >> shift);
}

size_t FormatProgress(unsigned percent, int64_t secondsLeft, char* text)
{
    size_t length = FormatCount(percent, text);
    text[length++] = '%';
    text[length] = '\0';
    if (secondsLeft < 0)
        return length;
    uint64_t seconds = uint64_t(secondsLeft);
    bool minutes = seconds >= 60;
    // Under a minute the time rounds up to a multiple of 5 with a floor of 5, e.g. 37 s gives 40
    // and 2 s gives 5. From 60 s it is in minutes rounded to the nearest, e.g. 89 s gives 1 and 90
    // s gives 2.
    uint64_t amount = minutes ? (seconds + 30) / 60 : seconds < 5 ? 5 : (seconds + 4) / 5 * 5;
    length += WriteWord(", about ", text + length);
    length += FormatCount(amount, text + length);
    length += WriteWord(minutes ? " min left" : " s left", text + length);
    text[length] = '\0';
    return length;
}

size_t FormatByteSize(uint64_t bytes, char* text)
{
    size_t length = 0;
    if (bytes < (1u << UnitShift)) {
        length = FormatCount(bytes, text);
        length += WriteWord(bytes == 1 ? " byte" : " bytes", text + length);
        text[length] = '\0';
        return length;
    }
    // 1023.6 KiB is shown as 1.0 MiB, not as 1024 KiB.
    int unit = 0;
    // The unit is chosen on the rounded value, e.g. 1048500 bytes is 1023.93 KiB, which rounds to
    // 1024. The loop moves to MiB, and the tenths below come to 10, so the text is "1.0 MiB".
    while (unit + 1 < UnitCount && Scaled(bytes, unit, 1) >= (1u << UnitShift))
        unit++;
    uint64_t tenths = Scaled(bytes, unit, 10);
    // Fewer than 100 tenths means under 10 of the unit, so one decimal is shown.
    if (tenths < 100) {
        length = FormatCount(tenths / 10, text);
        text[length++] = '.';
        length += FormatCount(tenths % 10, text + length);
    } else {
        length = FormatCount(Scaled(bytes, unit, 1), text);
    }
    text[length++] = ' ';
    length += WriteWord(Units[unit], text + length);
    text[length] = '\0';
    return length;
}
