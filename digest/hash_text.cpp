// A copied hash is read in one of its known forms or not at all: the forms are
// tried from the most particular (a tool's whole output) to the plainest (the
// digits alone), and each accepts only its own shape, so that a date, an
// address or a sentence falls through all of them.
#include "hash_text.h"
#include <string.h>

struct Span {
    const char* text;
    size_t length;
};

// More lines than any tool prints for one hash.
enum { MostLines = 8 };

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
static bool IsSpace(char c) { return IsBlank(c) || IsLineEnd(c) || c == '\v' || c == '\f'; }
static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
static char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
static char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

static Span Trim(Span span)
{
    while (span.length > 0 && IsSpace(span.text[0])) {
        span.text++;
        span.length--;
    }
    while (span.length > 0 && IsSpace(span.text[span.length - 1]))
        span.length--;
    return span;
}

static Span After(Span span, size_t count) { return {span.text + count, span.length - count}; }
static char Last(Span span) { return span.length > 0 ? span.text[span.length - 1] : '\0'; }

static bool SameWord(Span span, const char* word)
{
    size_t length = strlen(word);
    if (span.length != length)
        return false;
    for (size_t i = 0; i < length; i++)
        if (Lower(span.text[i]) != word[i])
            return false;
    return true;
}

static bool StartsWith(Span span, const char* word)
{
    size_t length = strlen(word);
    return span.length >= length && SameWord({span.text, length}, word);
}

// The first word of `*rest`, which moves past it and the blanks after it.
static Span NextWord(Span* rest)
{
    size_t length = 0;
    while (length < rest->length && !IsBlank(rest->text[length]))
        length++;
    Span word = {rest->text, length};
    *rest = Trim(After(*rest, length));
    return word;
}

// From the start of `first` to the end of `last`, both inside one text.
static Span Joined(Span first, Span last) { return {first.text, size_t(last.text + last.length - first.text)}; }

// The text without the quotes around it or a full stop, comma or semicolon
// after it, in either order: "HASH". 'HASH', `HASH`.
static Span Unwrap(Span span)
{
    span = Trim(span);
    for (int pass = 0; pass < 2; pass++) {
        char last = Last(span);
        if (last == '.' || last == ',' || last == ';')
            span = Trim({span.text, span.length - 1});
        char first = span.length >= 2 ? span.text[0] : '\0';
        if ((first == '"' || first == '\'' || first == '`') && Last(span) == first)
            span = Trim({span.text + 1, span.length - 2});
    }
    return span;
}

static void ClearHash(PastedHash* hash)
{
    hash->hex[0] = '\0';
    hash->length = 0;
    hash->name[0] = '\0';
    hash->algorithm = NoAlgorithm;
}

static void ClearDigits(PastedHash* hash)
{
    hash->hex[0] = '\0';
    hash->length = 0;
}

// False once the hash would be longer than any.
static bool AddDigit(PastedHash* hash, char digit)
{
    if (hash->length == LongestPastedHex)
        return false;
    hash->hex[hash->length++] = Upper(digit);
    hash->hex[hash->length] = '\0';
    return true;
}

// One run of digits, nothing else.
static bool ReadHexRun(Span span, PastedHash* hash)
{
    ClearDigits(hash);
    if (span.length == 0 || HexRunLength(span.text, span.length) != span.length)
        return false;
    for (size_t i = 0; i < span.length; i++)
        if (!AddDigit(hash, span.text[i]))
            return false;
    return true;
}

// Whether some algorithm of the library's table writes that many digits.
static bool IsHashLength(size_t length)
{
    for (const ChecksumAlgorithm& algorithm : ChecksumAlgorithms)
        if (algorithm.hexLength == length)
            return true;
    return false;
}

// The digits alone, with or without 0x: one run; groups of two digits or more,
// all of one length, between blanks (also when they wrap onto further lines);
// pairs between colons or between dashes, as many as some hash has, which a
// MAC address's six or eight are not; or runs wrapped over lines, each as long
// as the first except a shorter last one. A grouped hash has at least
// ShortestAccusingHash digits, which a time ("12:30:45") has not.
static bool ReadGroupedHex(Span body, PastedHash* hash)
{
    ClearDigits(hash);
    body = Trim(body);
    if (body.length >= 2 && body.text[0] == '0' && (body.text[1] == 'x' || body.text[1] == 'X'))
        body = Trim(After(body, 2));
    unsigned char groups[LongestPastedHex];  // each group's length: one digit at least
    size_t groupCount = 0, group = 0;
    char separator = '\0';                   // between groups on a line: ' ', ':' or '-'
    bool wrapped = false;
    for (size_t i = 0; i <= body.length; i++) {
        char c = i < body.length ? body.text[i] : '\0';
        if (IsHexDigit(c)) {
            if (!AddDigit(hash, c))
                return false;
            group++;
            continue;
        }
        if (group == 0)
            return false;                    // a separator first, last or twice
        groups[groupCount++] = (unsigned char)group;
        group = 0;
        if (c == '\0')
            break;
        char kind = c;
        if (IsSpace(c)) {
            bool lineBreak = false;
            for (; i < body.length && IsSpace(body.text[i]); i++)
                lineBreak = lineBreak || IsLineEnd(body.text[i]);
            i--;                             // the loop steps onto the next digit
            wrapped = wrapped || lineBreak;
            if (lineBreak)
                continue;
            kind = ' ';
        } else if (c != ':' && c != '-') {
            return false;
        }
        if (separator != '\0' && separator != kind)
            return false;
        separator = kind;
    }
    if (groupCount == 1)
        return true;
    if (hash->length < ShortestAccusingHash)
        return false;
    size_t first = groups[0];
    for (size_t g = 1; g + 1 < groupCount; g++)
        if (groups[g] != first)
            return false;
    size_t last = groups[groupCount - 1];
    if (separator == ':' || separator == '-')
        return !wrapped && first == 2 && last == 2 && IsHashLength(hash->length);
    if (separator == ' ')
        return first >= 2 && last == first;
    return last <= first;                    // runs wrapped over lines
}

// Words that say "a hash" without naming its algorithm.
static const char* const HashWords[] = {"hash", "checksum", "digest"};

static bool IsHashWord(Span word)
{
    for (const char* hashWord : HashWords)
        if (SameWord(word, hashWord))
            return true;
    return false;
}

// Letters, digits, '-' and '_', a letter first, and a letter that is no hex
// digit among them, so that no run of digits passes for a name: "SHA-256",
// "md5", "blake2b", but not "dead", "a1" or "b2".
static bool IsAlgorithmWord(Span word)
{
    if (word.length == 0 || word.length > LongestAlgorithmName || !IsLetter(word.text[0]))
        return false;
    bool nonHexLetter = false;
    for (size_t i = 0; i < word.length; i++) {
        char c = word.text[i];
        if (!IsLetter(c) && !IsDecimal(c) && c != '-' && c != '_')
            return false;
        nonHexLetter = nonHexLetter || (IsLetter(c) && !IsHexDigit(c));
    }
    return nonHexLetter;
}

enum LabelKind { NotALabel, PlainLabel, AlgorithmLabel };

// "SHA-256", "sha256 hash", "MD5 checksum", or a plain "Hash" or "Checksum".
// The algorithm is one of the library's table; where a tool's output puts the
// algorithm (`algorithmSlot`), any name counts, so that a hash in one the
// library does not know is told apart.
static LabelKind ReadLabel(Span label, bool algorithmSlot, PastedHash* hash)
{
    Span rest = Trim(label);
    Span word = NextWord(&rest);
    Span second = NextWord(&rest);
    if (rest.length > 0)
        return NotALabel;
    if (IsHashWord(word))
        return second.length == 0 ? PlainLabel : NotALabel;
    if (!IsAlgorithmWord(word) || (second.length > 0 && !IsHashWord(second)))
        return NotALabel;
    int algorithm = FindChecksumAlgorithm(word.text, word.length);
    if (algorithm == NoAlgorithm && !algorithmSlot)
        return NotALabel;
    memcpy(hash->name, word.text, word.length);
    hash->name[word.length] = '\0';
    hash->algorithm = algorithm;
    return AlgorithmLabel;
}

// "HASH", "sha256:HASH", "SHA-256: HASH", "MD5 hash: HASH", "checksum = "HASH"",
// each perhaps quoted or followed by punctuation. A label starts with a letter,
// so the colons of "DE:AD:BE:EF" end none.
static bool ReadLabelledHash(Span text, PastedHash* hash)
{
    ClearHash(hash);
    text = Unwrap(text);
    for (size_t i = 0; i < text.length; i++) {
        if (text.text[i] != ':' && text.text[i] != '=')
            continue;
        if (ReadLabel({text.text, i}, false, hash) != NotALabel &&
            ReadGroupedHex(Unwrap(After(text, i + 1)), hash))
            return true;
        break;
    }
    ClearHash(hash);
    return ReadGroupedHex(text, hash);
}

// "HASH  name", "HASH *name" (a leading backslash marks a name with escapes)
// and "HASH<tab>name", as a table copied from a page gives it.
static bool ReadCoreutilsLine(Span line, PastedHash* hash)
{
    ClearHash(hash);
    if (line.length > 0 && line.text[0] == '\\')
        line = After(line, 1);
    size_t run = HexRunLength(line.text, line.length);
    bool twoColumns = run + 2 < line.length && line.text[run] == ' ' &&
                      (line.text[run + 1] == ' ' || line.text[run + 1] == '*');
    bool tabbed = run + 1 < line.length && line.text[run] == '\t';
    return run > 0 && (twoColumns || tabbed) && ReadHexRun({line.text, run}, hash);
}

// "ALGO (name) = HASH": a tag without blanks, the name in parentheses, the hash last.
static bool ReadTaggedLine(Span line, PastedHash* hash)
{
    static const char Equals[] = ") = ";
    const size_t equalsLength = sizeof Equals - 1;
    ClearHash(hash);
    size_t tag = 0;
    while (tag < line.length && line.text[tag] != ' ')
        tag++;
    if (tag == 0 || tag + 2 >= line.length || line.text[tag + 1] != '(' ||
        ReadLabel({line.text, tag}, true, hash) != AlgorithmLabel)
        return false;
    for (size_t at = line.length - equalsLength; at > tag + 1 && at <= line.length; at--)
        if (memcmp(line.text + at, Equals, equalsLength) == 0)
            return ReadHexRun(After(line, at + equalsLength), hash);
    return false;
}

// "ALGO HASH" and "ALGO HASH name": an algorithm, its hash, perhaps a file.
static bool ReadAlgorithmColumns(Span line, bool algorithmSlot, PastedHash* hash)
{
    ClearHash(hash);
    Span rest = line;
    if (ReadLabel(NextWord(&rest), algorithmSlot, hash) != AlgorithmLabel)
        return false;
    size_t run = HexRunLength(rest.text, rest.length);
    return (run == rest.length || IsBlank(rest.text[run])) && ReadHexRun({rest.text, run}, hash);
}

// "SHA256 hash of NAME:", the line above the hash in CertUtil's output
// ("SHA1 hash of file NAME:" in older versions).
static bool ReadHashOfLine(Span line, PastedHash* hash)
{
    ClearHash(hash);
    if (Last(line) != ':')
        return false;
    Span rest = {line.text, line.length - 1};
    Span algorithm = NextWord(&rest);
    return SameWord(NextWord(&rest), "hash") && SameWord(NextWord(&rest), "of") && rest.length > 0 &&
           ReadLabel(algorithm, true, hash) == AlgorithmLabel;
}

// "Key : value" as PowerShell's Format-List prints a field.
static bool ReadField(Span line, Span* key, Span* value)
{
    const char* colon = static_cast<const char*>(memchr(line.text, ':', line.length));
    if (colon == NULL)
        return false;
    *key = Trim({line.text, size_t(colon - line.text)});
    *value = Trim(After(line, size_t(colon - line.text) + 1));
    return true;
}

// Get-FileHash | Format-List: "Algorithm : SHA256", "Hash      : HASH" and
// "Path      : NAME", a long path going on over further lines.
static bool ReadFileHashList(const Span* lines, int count, PastedHash* hash)
{
    ClearHash(hash);
    Span hex = {NULL, 0};
    bool algorithm = false, inPath = false;
    for (int i = 0; i < count; i++) {
        Span key, value;
        bool field = ReadField(lines[i], &key, &value);
        if (field && SameWord(key, "algorithm") && !algorithm) {
            algorithm = ReadLabel(value, true, hash) == AlgorithmLabel;
            if (!algorithm)
                return false;
            inPath = false;
        } else if (field && SameWord(key, "hash") && hex.text == NULL) {
            hex = value;
            inPath = false;
        } else if (field && SameWord(key, "path")) {
            inPath = true;
        } else if (!inPath) {
            return false;
        }
    }
    return algorithm && hex.text != NULL && ReadHexRun(hex, hash);
}

// Get-FileHash's own table: the heading "Algorithm  Hash  Path", its
// underline, and one row.
static bool ReadFileHashTable(const Span* lines, int count, PastedHash* hash)
{
    ClearHash(hash);
    if (count != 3)
        return false;
    Span heading = lines[0];
    if (!SameWord(NextWord(&heading), "algorithm") || !SameWord(NextWord(&heading), "hash") ||
        !(heading.length == 0 || SameWord(heading, "path")))
        return false;
    for (size_t i = 0; i < lines[1].length; i++)
        if (lines[1].text[i] != '-' && !IsBlank(lines[1].text[i]))
            return false;
    return ReadAlgorithmColumns(lines[2], true, hash);
}

// CertUtil -hashfile: "SHA256 hash of NAME:", the hash (spaced pairs in older
// versions), "CertUtil: -hashfile command completed successfully."
static bool ReadCertUtil(const Span* lines, int count, PastedHash* hash)
{
    return count >= 3 && StartsWith(lines[count - 1], "certutil:") && ReadHashOfLine(lines[0], hash) &&
           ReadGroupedHex(Joined(lines[1], lines[count - 2]), hash);
}

// A label alone on its line, "SHA-256:", "MD5 checksum", CertUtil's "SHA256
// hash of NAME:", and the hash on the lines below.
static bool ReadLabelAbove(const Span* lines, int count, PastedHash* hash)
{
    if (count < 2)
        return false;
    Span label = lines[0];
    if (Last(label) == ':')
        label.length--;
    bool labelled = ReadHashOfLine(lines[0], hash) || ReadLabel(label, false, hash) != NotALabel;
    return labelled && ReadGroupedHex(Unwrap(Joined(lines[1], lines[count - 1])), hash);
}

// The lines without the white space around them, blank ones left out; more
// than `capacity` gives capacity + 1.
static int SplitLines(Span text, Span* lines, int capacity)
{
    int count = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.length; i++) {
        if (i < text.length && !IsLineEnd(text.text[i]))
            continue;
        Span line = Trim({text.text + start, i - start});
        start = i + 1;
        if (line.length == 0)
            continue;
        if (count == capacity)
            return capacity + 1;
        lines[count++] = line;
    }
    return count;
}

bool ReadPastedHash(const char* text, size_t length, PastedHash* hash)
{
    ClearHash(hash);
    const char* end = static_cast<const char*>(memchr(text, '\0', length));
    if (end != NULL)
        length = size_t(end - text);
    Span lines[MostLines];
    int count = length <= LongestPastedText ? SplitLines({text, length}, lines, MostLines) : 0;
    if (count == 0 || count > MostLines)
        return false;
    Span all = Joined(lines[0], lines[count - 1]);
    bool read = count == 1
        ? ReadCoreutilsLine(all, hash) || ReadTaggedLine(all, hash) || ReadLabelledHash(all, hash) ||
              ReadAlgorithmColumns(all, false, hash)
        : ReadFileHashList(lines, count, hash) || ReadFileHashTable(lines, count, hash) ||
              ReadCertUtil(lines, count, hash) || ReadLabelAbove(lines, count, hash) || ReadLabelledHash(all, hash);
    if (!read)
        ClearHash(hash);
    return read;
}

static bool IsShownWhole(const char* result, int row)
{
    size_t length = strlen(result);
    return length == DigestHexLength(row) && HexRunLength(result, length) == length;
}

// The row a hash names, when the window shows it; NoDigestRow otherwise.
static int NamedWindowRow(const PastedHash& hash)
{
    int row = hash.algorithm != NoAlgorithm ? int(ChecksumAlgorithms[hash.algorithm].row) : int(NoDigestRow);
    return row >= 0 && row < DigestCount ? row : NoDigestRow;
}

void MarkResults(const PastedHash& hash, const char* const results[DigestCount], ResultMark marks[DigestCount])
{
    for (int row = 0; row < DigestCount; row++)
        marks[row] = ResultUnmarked;
    if (hash.length == 0)
        return;
    if (hash.name[0] != '\0') {
        int row = NamedWindowRow(hash);
        if (row != NoDigestRow && DigestHexLength(row) == hash.length && IsShownWhole(results[row], row))
            marks[row] = SameHexDigits(hash.hex, results[row], hash.length) ? ResultMatches : ResultDiffers;
        return;
    }
    bool matched = false;
    bool allOfLengthShown = true;
    for (int row = 0; row < DigestCount; row++) {
        if (DigestHexLength(row) != hash.length)
            continue;
        if (!IsShownWhole(results[row], row)) {
            allOfLengthShown = false;
        } else if (SameHexDigits(hash.hex, results[row], hash.length)) {
            marks[row] = ResultMatches;
            matched = true;
        }
    }
    if (matched || hash.length < ShortestAccusingHash || !allOfLengthShown)
        return;
    for (int row = 0; row < DigestCount; row++)
        if (DigestHexLength(row) == hash.length)
            marks[row] = ResultDiffers;
}

// A text that is cut, never overrun, at its capacity.
struct TextWriter {
    char* text;
    size_t capacity;
    size_t length;
};

static void Write(TextWriter* writer, const char* part)
{
    for (; *part != '\0' && writer->length + 1 < writer->capacity; part++)
        writer->text[writer->length++] = *part;
    writer->text[writer->length] = '\0';
}

static void WriteNumber(TextWriter* writer, size_t number)
{
    char digits[24];
    size_t at = sizeof digits - 1;
    digits[at] = '\0';
    do {
        digits[--at] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    Write(writer, digits + at);
}

// "CRC32", "CRC32 and CRC32b", "A, B and C": the rows marked so.
static void WriteMarkedNames(TextWriter* writer, const ResultMark marks[DigestCount], ResultMark mark,
                             const char* const names[DigestCount])
{
    int total = 0;
    for (int row = 0; row < DigestCount; row++)
        total += marks[row] == mark;
    int written = 0;
    for (int row = 0; row < DigestCount; row++) {
        if (marks[row] != mark)
            continue;
        if (written > 0)
            Write(writer, written + 1 == total ? " and " : ", ");
        Write(writer, names[row]);
        written++;
    }
}

size_t DescribeMarks(const PastedHash& hash, const ResultMark marks[DigestCount], const char* const names[DigestCount],
                     char* text, size_t capacity)
{
    TextWriter writer = {text, capacity, 0};
    if (capacity == 0)
        return 0;
    text[0] = '\0';
    bool matched = false, differed = false;
    for (int row = 0; row < DigestCount; row++) {
        matched = matched || marks[row] == ResultMatches;
        differed = differed || marks[row] == ResultDiffers;
    }
    int row = NamedWindowRow(hash);
    if (matched) {
        Write(&writer, "Clipboard hash matches ");
        WriteMarkedNames(&writer, marks, ResultMatches, names);
    } else if (differed && hash.name[0] != '\0') {
        Write(&writer, "Clipboard hash does not match ");
        WriteMarkedNames(&writer, marks, ResultDiffers, names);
    } else if (differed) {
        Write(&writer, "Clipboard hash matches none of the ");
        WriteNumber(&writer, hash.length);
        Write(&writer, "-digit results");
    } else if (hash.length > 0 && hash.name[0] != '\0' && row == NoDigestRow) {
        Write(&writer, "Clipboard hash is ");
        Write(&writer, hash.algorithm != NoAlgorithm ? ChecksumAlgorithms[hash.algorithm].shown : hash.name);
        Write(&writer, ", which this window does not compute");
    } else if (hash.length > 0 && row != NoDigestRow && DigestHexLength(row) != hash.length) {
        Write(&writer, "Clipboard hash says ");
        Write(&writer, names[row]);
        Write(&writer, " but has ");
        WriteNumber(&writer, hash.length);
        Write(&writer, " digits, not ");
        WriteNumber(&writer, DigestHexLength(row));
    } else if (hash.length > LongestDigestHex) {
        Write(&writer, "Clipboard hash has ");
        WriteNumber(&writer, hash.length);
        Write(&writer, " digits, more than any result here");
    }
    return writer.length;
}
