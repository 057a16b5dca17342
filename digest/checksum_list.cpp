// Checksum lines of the common tools and our saved report, parsed in place.
#include "checksum_list.h"
#include <string.h>
#include "digest_stream.h"
#include "report_layout.h"

// MD4, MD5, SHA1, SHA256, CRC32 and the SHA-2, SHA-3 and BLAKE tags are the
// ones coreutils, b2sum, OpenSSL and rhash write; ours follow suit. A bare
// hash of a length that several algorithms share is taken for the commonest.
const ChecksumAlgorithm ChecksumAlgorithms[ChecksumAlgorithmCount] = {
    {"adler32", "ADLER32", "Adler32", 8, Adler32Row, false},
    {"crc16", "CRC16", "CRC16", 4, Crc16Row, true},
    {"crc16ccitt", "CRC16CCITT", "CRC16CCITT", 4, Crc16CcittRow, false},
    {"crc32", "CRC32", "CRC32", 8, Crc32Row, true},
    {"crc32b", "CRC32B", "CRC32b", 8, Crc32bRow, false},
    {"md2", "MD2", "MD2", 32, Md2Row, false},
    {"md4", "MD4", "MD4", 32, Md4Row, false},
    {"md5", "MD5", "MD5", 32, Md5Row, true},
    {"sha0", "SHA0", "SHA0", 40, Sha0Row, false},
    {"sha1", "SHA1", "SHA1", 40, Sha1Row, true},
    {"sha256 sha2256", "SHA256", "SHA256", 64, Sha256Row, true},
    {"sha224 sha2224", "SHA224", "SHA-224", 56, Sha224Row, true},
    {"sha384 sha2384", "SHA384", "SHA-384", 96, Sha384Row, true},
    {"sha512 sha2512", "SHA512", "SHA-512", 128, Sha512Row, true},
    {"blake2b b2", "BLAKE2b", "BLAKE2b", 128, Blake2bRow, false},
    {"blake2s", "BLAKE2s", "BLAKE2s", 64, NoDigestRow, false},
    {"blake3 b3", "BLAKE3", "BLAKE3", 64, Blake3Row, false},
    {"sha3224", "SHA3-224", "SHA3-224", 56, NoDigestRow, false},
    {"sha3256", "SHA3-256", "SHA3-256", 64, NoDigestRow, false},
    {"sha3384", "SHA3-384", "SHA3-384", 96, NoDigestRow, false},
    {"sha3512", "SHA3-512", "SHA3-512", 128, NoDigestRow, false},
    {"ripemd160 rmd160", "RIPEMD160", "RIPEMD-160", 40, NoDigestRow, false},
    {"sm3", "SM3", "SM3", 64, NoDigestRow, false},
};
static_assert(int(LongestAlgorithmHex) <= int(LongestListedHex), "every result fits a listed hash");

enum { LongestFoldedName = 16 };


static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
static char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
static bool IsTagCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// Lower case, without hyphens and underscores; false when longer than any name.
static bool FoldName(const char* name, size_t length, char* folded, size_t* foldedLength)
{
    size_t n = 0;
    for (size_t i = 0; i < length; i++) {
        if (name[i] == '-' || name[i] == '_')
            continue;
        if (n == LongestFoldedName)
            return false;
        folded[n++] = LowerAscii(name[i]);
    }
    *foldedLength = n;
    return true;
}

// True when the blank-separated `names` hold the word `folded`.
static bool NamesHold(const char* names, const char* folded, size_t length)
{
    for (const char* word = names; *word != '\0';) {
        size_t wordLength = strcspn(word, " ");
        if (wordLength == length && memcmp(word, folded, length) == 0)
            return true;
        word += wordLength;
        word += *word == ' ';
    }
    return false;
}

int FindChecksumAlgorithm(const char* name, size_t length)
{
    char folded[LongestFoldedName];
    size_t foldedLength;
    if (!FoldName(name, length, folded, &foldedLength) || foldedLength == 0)
        return NoAlgorithm;
    for (int algorithm = 0; algorithm < ChecksumAlgorithmCount; algorithm++)
        if (NamesHold(ChecksumAlgorithms[algorithm].names, folded, foldedLength))
            return algorithm;
    return NoAlgorithm;
}

int AlgorithmOfRow(int row)
{
    if (row == NoDigestRow)
        return NoAlgorithm;
    for (int algorithm = 0; algorithm < ChecksumAlgorithmCount; algorithm++)
        if (ChecksumAlgorithms[algorithm].row == row)
            return algorithm;
    return NoAlgorithm;
}

int FindDigestRow(const char* name, size_t length)
{
    int algorithm = FindChecksumAlgorithm(name, length);
    return algorithm == NoAlgorithm ? int(NoDigestRow) : ChecksumAlgorithms[algorithm].row;
}

// The -a name is the first of the algorithm's spellings.
const char* DigestCommandName(int row)
{
    static char Name[LongestFoldedName + 1];
    const char* names = ChecksumAlgorithms[AlgorithmOfRow(row)].names;
    size_t length = strcspn(names, " ");
    memcpy(Name, names, length);
    Name[length] = '\0';
    return Name;
}

const char* DigestTagName(int row) { return ChecksumAlgorithms[AlgorithmOfRow(row)].tag; }
size_t DigestHexLength(int row) { return 2 * (size_t)DigestTable[row].resultLength; }

static bool EndsWithNoCase(const char* text, size_t length, const char* suffix)
{
    size_t n = strlen(suffix);
    if (length < n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (LowerAscii(text[length - n + i]) != suffix[i])
            return false;
    return true;
}

ChecksumFileKind ChecksumFileKindFromName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    size_t length = strlen(base);
    ChecksumFileKind kind = { NoAlgorithm, false, SpacingUndecided };
    if (EndsWithNoCase(base, length, ".sfv")) {
        kind.algorithm = AlgorithmOfRow(Crc32Row);
        kind.sfv = true;
        return kind;
    }
    const char* dot = strrchr(base, '.');
    if (dot != NULL)
        kind.algorithm = FindChecksumAlgorithm(dot + 1, length - (size_t)(dot + 1 - base));
    else if (EndsWithNoCase(base, length, "sums"))
        kind.algorithm = FindChecksumAlgorithm(base, length - 4);
    return kind;
}

// The algorithm a bare hash of this length is taken for, ours or not.
static int AlgorithmFromHexLength(size_t hexLength)
{
    for (int algorithm = 0; algorithm < ChecksumAlgorithmCount; algorithm++)
        if (ChecksumAlgorithms[algorithm].bareLength && ChecksumAlgorithms[algorithm].hexLength == hexLength)
            return algorithm;
    return NoAlgorithm;
}

int DigestRowFromHexLength(size_t hexLength)
{
    int algorithm = AlgorithmFromHexLength(hexLength);
    return algorithm == NoAlgorithm ? int(NoDigestRow) : ChecksumAlgorithms[algorithm].row;
}

bool SameHexDigits(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; i++)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

size_t HexRunLength(const char* text, size_t length)
{
    size_t n = 0;
    while (n < length && IsHexDigit(text[n]))
        n++;
    return n;
}

// Undoes the escaping of a name that began with a backslash; false on an
// unknown escape or a backslash at the end.
static bool UnescapeName(char* name, size_t* length)
{
    size_t out = 0;
    for (size_t i = 0; i < *length; i++) {
        char c = name[i];
        if (c == '\\') {
            if (++i == *length)
                return false;
            switch (name[i]) {
            case '\\': c = '\\'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            default: return false;
            }
        }
        name[out++] = c;
    }
    *length = out;
    return true;
}

// "TAG (NAME) = HASH", with or without the blanks around "(" and "=": the
// name runs to the last ")" before the "=" that precedes the hash.
static bool SplitBsdLine(char* line, size_t length, ChecksumLine* parsed)
{
    size_t tagLength = 0;
    while (tagLength < length && IsTagCharacter(line[tagLength]))
        tagLength++;
    size_t open = tagLength;
    while (open < length && IsBlank(line[open]))
        open++;
    if (tagLength == 0 || open == length || line[open] != '(')
        return false;
    size_t end = length;
    while (end > open && IsHexDigit(line[end - 1]))
        end--;
    size_t hexStart = end;
    while (end > open && IsBlank(line[end - 1]))
        end--;
    if (end == open || line[end - 1] != '=')
        return false;
    end--;
    while (end > open && IsBlank(line[end - 1]))
        end--;
    if (end <= open + 2 || line[end - 1] != ')' || hexStart == length)
        return false;
    parsed->algorithm = FindChecksumAlgorithm(line, tagLength);
    if (parsed->algorithm == NoAlgorithm)
        return false;
    parsed->name = line + open + 1;
    parsed->nameLength = end - 1 - (open + 1);
    parsed->hex = line + hexStart;
    parsed->hexLength = length - hexStart;
    return true;
}

// "HASH  NAME", "HASH *NAME", or with one blank or tab alone between them;
// *shown says which of the two the line is. The reading the spacing does not
// take goes to otherName, and so does the one-blank reading of a line that the
// spacing refuses.
static bool SplitCoreutilsLine(char* line, size_t length, ChecksumSpacing spacing, ChecksumSpacing* shown,
                               ChecksumLine* parsed)
{
    size_t hexLength = HexRunLength(line, length);
    if (hexLength == 0 || hexLength == length || !IsBlank(line[hexLength]))
        return false;
    parsed->hex = line;
    parsed->hexLength = hexLength;
    // A mark needs a name after it: "HASH *" names "*", as coreutils reads it.
    size_t name = hexLength + 1;
    bool marked = length - name >= 2 && (line[name] == ' ' || line[name] == '*');
    *shown = marked ? SpacingWithMark : SpacingSingleBlank;
    if (!marked && spacing == SpacingWithMark) {
        if (name < length) {
            parsed->otherName = line + name;
            parsed->otherNameLength = length - name;
        }
        return false;
    }
    if (name == length)
        return false;
    size_t other = name;
    if (marked && spacing != SpacingSingleBlank)
        name++;
    else if (marked)
        other++;
    parsed->name = line + name;
    parsed->nameLength = length - name;
    if (marked) {
        parsed->otherName = line + other;
        parsed->otherNameLength = length - other;
    }
    return true;
}

// "NAME CRC32": the last blank-separated field is the hash.
static bool SplitSfvLine(char* line, size_t length, ChecksumLine* parsed)
{
    size_t end = length;
    while (end > 0 && IsBlank(line[end - 1]))
        end--;
    size_t hexStart = end;
    while (hexStart > 0 && !IsBlank(line[hexStart - 1]))
        hexStart--;
    size_t nameEnd = hexStart;
    while (nameEnd > 0 && IsBlank(line[nameEnd - 1]))
        nameEnd--;
    if (nameEnd == 0 || nameEnd == hexStart || HexRunLength(line + hexStart, end - hexStart) != end - hexStart)
        return false;
    parsed->hex = line + hexStart;
    parsed->hexLength = end - hexStart;
    parsed->name = line;
    parsed->nameLength = nameEnd;
    return true;
}

// The tag's algorithm, else the caller's, else the file name's where the hash
// fits it, else the length's; NoAlgorithm when they disagree with the hash.
static int ResolveAlgorithm(int tagged, size_t hexLength, const ChecksumListSettings* settings)
{
    int forced = settings->forcedRow;
    int algorithm = tagged;
    if (algorithm == NoAlgorithm && forced != NoDigestRow)
        algorithm = AlgorithmOfRow(forced);
    int named = settings->kind.algorithm;
    if (algorithm == NoAlgorithm && named != NoAlgorithm && ChecksumAlgorithms[named].hexLength == hexLength)
        algorithm = named;
    if (algorithm == NoAlgorithm)
        algorithm = AlgorithmFromHexLength(hexLength);
    if (algorithm == NoAlgorithm || ChecksumAlgorithms[algorithm].hexLength != hexLength
        || (forced != NoDigestRow && ChecksumAlgorithms[algorithm].row != forced))
        return NoAlgorithm;
    return algorithm;
}

// Fills in the algorithm and unescapes the name of a line split in `form`;
// false when the hash does not fit the algorithm or the name's escapes are
// broken. A line of an algorithm we lack becomes ChecksumLineUnsupported.
static bool CompleteEntry(ChecksumLineForm form, bool escaped, const ChecksumListSettings* settings,
                          ChecksumLine* parsed)
{
    int tagged = form == ChecksumLineBsd ? parsed->algorithm : NoAlgorithm;
    if (form == ChecksumLineSfv && settings->forcedRow == NoDigestRow)
        tagged = AlgorithmOfRow(Crc32Row);
    parsed->algorithm = ResolveAlgorithm(tagged, parsed->hexLength, settings);
    if (parsed->algorithm == NoAlgorithm)
        return false;
    // The other reading differs from this one by its first character only.
    char* name = const_cast<char*>(parsed->name);
    bool otherIncludesMark = parsed->otherName != NULL && parsed->otherName < parsed->name;
    if (escaped && !UnescapeName(name, &parsed->nameLength))
        return false;
    if (memchr(name, '\0', parsed->nameLength) != NULL)
        return false;
    if (parsed->otherName != NULL)
        parsed->otherNameLength = otherIncludesMark ? parsed->nameLength + 1 : parsed->nameLength - 1;
    parsed->row = ChecksumAlgorithms[parsed->algorithm].row;
    parsed->form = parsed->row == NoDigestRow ? ChecksumLineUnsupported : form;
    return true;
}

static void ClearParsed(ChecksumLine* parsed, ChecksumLineForm form)
{
    memset(parsed, 0, sizeof *parsed);
    parsed->form = form;
    parsed->algorithm = NoAlgorithm;
    parsed->row = NoDigestRow;
}

void ParseChecksumLine(char* line, size_t length, ChecksumListSettings* settings, ChecksumLine* parsed)
{
    ClearParsed(parsed, ChecksumLineMalformed);
    if (length > 0 && line[length - 1] == '\r')
        length--;
    if (length == 0 || line[0] == '#' || line[0] == ';') {
        parsed->form = ChecksumLineSkipped;
        return;
    }
    size_t start = 0;
    while (start < length && IsBlank(line[start]))
        start++;
    bool escaped = start < length && line[start] == '\\';
    char* body = line + start + escaped;
    size_t bodyLength = length - start - escaped;
    // In an SFV file only SFV lines; elsewhere the first form that fits.
    if (!settings->kind.sfv) {
        if (SplitBsdLine(body, bodyLength, parsed) && CompleteEntry(ChecksumLineBsd, escaped, settings, parsed))
            return;
        ClearParsed(parsed, ChecksumLineMalformed);
        ChecksumSpacing shown;
        if (SplitCoreutilsLine(body, bodyLength, settings->kind.spacing, &shown, parsed)
            && CompleteEntry(ChecksumLineCoreutils, escaped, settings, parsed)) {
            if (settings->kind.spacing == SpacingUndecided)
                settings->kind.spacing = shown;
            return;
        }
    }
    const char* refusedReading = parsed->otherName;
    size_t refusedLength = parsed->otherNameLength;
    ClearParsed(parsed, ChecksumLineMalformed);
    if (!escaped && SplitSfvLine(body, bodyLength, parsed) && CompleteEntry(ChecksumLineSfv, false, settings, parsed))
        return;
    ClearParsed(parsed, ChecksumLineMalformed);
    parsed->otherName = refusedReading;
    parsed->otherNameLength = refusedLength;
}

bool StartsLikeSavedReport(const char* text, size_t length)
{
    size_t rule = (size_t)ReportRuleLength;
    return length >= rule && memcmp(text, ReportRuleLine, rule) == 0
        && (length == rule || text[rule] == '\r' || text[rule] == '\n');
}

// Takes the next line off `text`: its bytes without CR LF or LF. False at the end.
static bool NextLine(const char** text, const char* end, const char** line, size_t* length)
{
    if (*text == end)
        return false;
    const char* newline = static_cast<const char*>(memchr(*text, '\n', (size_t)(end - *text)));
    const char* stop = newline != NULL ? newline : end;
    *line = *text;
    *length = (size_t)(stop - *text);
    if (*length > 0 && (*line)[*length - 1] == '\r')
        (*length)--;
    *text = newline != NULL ? newline + 1 : end;
    return true;
}

static bool LineIs(const char* line, size_t length, const char* expected)
{
    return length == strlen(expected) && memcmp(line, expected, length) == 0;
}

// A result line: the row's label, then its hex digits.
static bool ReadResultLine(const char* line, size_t length, int row, const char** hex)
{
    char expected[ReportLabelLength + 1];
    FormatReportLabel(row, expected);
    size_t label = ReportLabelLength;
    if (length != label + DigestHexLength(row) || memcmp(line, expected, label) != 0)
        return false;
    if (HexRunLength(line + label, length - label) != length - label)
        return false;
    *hex = line + label;
    return true;
}

// The report read line by line from the top: 0, or the number of the first
// line that breaks the layout.
static int ReadReportFromTheTop(const char* text, size_t length, SavedReport* report)
{
    const char* end = text + length;
    const char* line;
    size_t lineLength;
    int number = 1;
    if (!NextLine(&text, end, &line, &lineLength) || !LineIs(line, lineLength, ReportRuleLine))
        return number;
    number++;
    size_t prefix = strlen(ReportInputPrefix);
    if (!NextLine(&text, end, &line, &lineLength) || lineLength < prefix || memcmp(line, ReportInputPrefix, prefix) != 0)
        return number;
    report->input = line + prefix;
    report->inputLength = lineLength - prefix;
    number++;
    if (!NextLine(&text, end, &line, &lineLength) || !LineIs(line, lineLength, ReportRuleLine))
        return number;
    for (int row = 0; row < DigestCount; row++) {
        number++;
        if (!NextLine(&text, end, &line, &lineLength) || !ReadResultLine(line, lineLength, row, &report->hex[row]))
            return number;
    }
    number++;
    if (!NextLine(&text, end, &line, &lineLength) || !LineIs(line, lineLength, ReportRuleLine))
        return number;
    number++;
    if (!NextLine(&text, end, &line, &lineLength) || !LineIs(line, lineLength, ReportClosingLine))
        return number;
    number++;
    if (text != end)
        return number;
    return 0;
}

// Takes `n` bytes equal to `expected` off the back of [start, *end).
static bool TakeBack(const char* start, const char** end, const char* expected, size_t n)
{
    if ((size_t)(*end - start) < n || memcmp(*end - n, expected, n) != 0)
        return false;
    *end -= n;
    return true;
}

// The report read from its last line up to its Input, whose bytes may hold
// line ends of their own; every line end is the one the first line has.
static bool ReadReportFromTheEnd(const char* text, size_t length, SavedReport* report)
{
    size_t rule = (size_t)ReportRuleLength;
    size_t prefix = strlen(ReportInputPrefix);
    if (!StartsLikeSavedReport(text, length) || length == rule)
        return false;
    const char* lineEnd = text[rule] == '\r' ? "\r\n" : "\n";
    size_t endLength = strlen(lineEnd);
    const char* input = text + rule + endLength + prefix;
    if (length < rule + endLength + prefix || memcmp(text + rule, lineEnd, endLength) != 0
        || memcmp(input - prefix, ReportInputPrefix, prefix) != 0)
        return false;
    const char* end = text + length;
    TakeBack(input, &end, lineEnd, endLength);
    if (!TakeBack(input, &end, ReportClosingLine, strlen(ReportClosingLine))
        || !TakeBack(input, &end, lineEnd, endLength) || !TakeBack(input, &end, ReportRuleLine, rule))
        return false;
    for (int row = DigestCount - 1; row >= 0; row--) {
        size_t lineLength = ReportLabelLength + DigestHexLength(row);
        if (!TakeBack(input, &end, lineEnd, endLength) || (size_t)(end - input) < lineLength
            || !ReadResultLine(end - lineLength, lineLength, row, &report->hex[row]))
            return false;
        end -= lineLength;
    }
    if (!TakeBack(input, &end, lineEnd, endLength) || !TakeBack(input, &end, ReportRuleLine, rule)
        || !TakeBack(input, &end, lineEnd, endLength))
        return false;
    report->input = input;
    report->inputLength = (size_t)(end - input);
    return true;
}

int ParseSavedReport(const char* text, size_t length, SavedReport* report)
{
    int broken = ReadReportFromTheTop(text, length, report);
    // From the third line on, the Input may have run over more than one line.
    if (broken >= 3 && ReadReportFromTheEnd(text, length, report))
        return 0;
    return broken;
}

bool ReportInputIsUtf16le(const char* input, size_t length)
{
    if (length % 2 != 0)
        return false;
    for (size_t i = 0; i < length; i++)
        if ((uint8_t)input[i] < 0x20)
            return true;
    return false;
}

size_t ChecksumLineCapacity(size_t nameLength) { return 2 * nameLength + LongestAlgorithmHex + 32; }

// The characters a line escapes for `row`'s tool: b3sum leaves a carriage return as it is.
static const char* EscapedCharacters(int row) { return row == Blake3Row ? "\\\n" : "\\\n\r"; }

static bool SfvCanHold(const char* name, size_t length)
{
    return length > 0 && memchr(name, '\n', length) == NULL && memchr(name, '\r', length) == NULL &&
           !IsBlank(name[0]) && !IsBlank(name[length - 1]) && strchr(";#\\", name[0]) == NULL;
}

// The name, escaped where it holds one of `escapes`; returns the end.
static char* PutName(char* out, const char* name, size_t length, const char* escapes)
{
    for (size_t i = 0; i < length; i++) {
        char c = name[i];
        if (c == '\0' || strchr(escapes, c) == NULL) {
            *out++ = c;
            continue;
        }
        *out++ = '\\';
        *out++ = c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
    }
    return out;
}

static char* PutHex(char* out, const char* hex, bool upper)
{
    for (; *hex != '\0'; hex++)
        *out++ = upper ? *hex : LowerAscii(*hex);
    return out;
}

size_t FormatChecksumLine(ChecksumLineStyle style, int row, const char* hex, const char* name, size_t nameLength,
                          unsigned flags, char* line)
{
    char* out = line;
    if (style == StyleSfv) {
        if (!SfvCanHold(name, nameLength))
            return 0;
        memcpy(out, name, nameLength);
        out += nameLength;
        *out++ = ' ';
        return size_t(PutHex(out, hex, true) - line);
    }
    const char* escapes = EscapedCharacters(row);
    bool escaped = false;
    for (size_t i = 0; i < nameLength; i++)
        escaped = escaped || (name[i] != '\0' && strchr(escapes, name[i]) != NULL);
    if (escaped)
        *out++ = '\\';
    bool upper = (flags & LineUppercase) != 0;
    if (style == StyleBsd) {
        const char* tag = DigestTagName(row);
        size_t tagLength = strlen(tag);
        memcpy(out, tag, tagLength);
        out += tagLength;
        *out++ = ' ';
        *out++ = '(';
        out = PutName(out, name, nameLength, escapes);
        memcpy(out, ") = ", 4);
        return size_t(PutHex(out + 4, hex, upper) - line);
    }
    out = PutHex(out, hex, upper);
    *out++ = ' ';
    *out++ = (flags & LineBinaryMark) != 0 ? '*' : ' ';
    return size_t(PutName(out, name, nameLength, escapes) - line);
}

// The one row of `rows`, or NoDigestRow for none or several.
static int OnlyRow(uint32_t rows)
{
    for (int row = 0; row < AlgorithmCount; row++)
        if (rows == 1u << row)
            return row;
    return NoDigestRow;
}

ChecksumLineStyle ChecksumStyleForFile(const char* fileName, uint32_t rows)
{
    ChecksumFileKind kind = ChecksumFileKindFromName(fileName);
    int row = OnlyRow(rows);
    if (row == NoDigestRow || kind.algorithm == NoAlgorithm || ChecksumAlgorithms[kind.algorithm].row != row)
        return StyleBsd;
    return kind.sfv ? StyleSfv : StyleCoreutils;
}

const char* ChecksumFileExtension(uint32_t rows)
{
    int row = OnlyRow(rows);
    if (row == Crc32Row)
        return "sfv";
    return row == NoDigestRow ? "txt" : DigestCommandName(row);
}
