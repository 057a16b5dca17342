// The five algorithms past the main window's eleven (SHA-224, SHA-384,
// SHA-512, BLAKE2b, BLAKE3) against FIPS 180-4's examples and against a table
// of inputs on either side of their block and chunk boundaries, written by
// references independent of digest/ (boundary_digests.py).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "digest.h"
#include "digest_stream.h"
#include "digest_test_util.h"

namespace {

// Sizes kFurtherRows and each boundary case's expected texts, so both hold one entry per algorithm
// past the main window's eleven.
enum { FurtherCount = AlgorithmCount - DigestCount };

// The order here is the order of the columns in every BoundaryCase, so kFurtherRows[i] is checked
// against expected[i].
const uint32_t kFurtherRows[FurtherCount] = {Sha224Row, Sha384Row, Sha512Row, Blake2bRow, Blake3Row};

std::string Hex(uint32_t row, const std::vector<uint8_t>& input)
{
    // The whole input goes through the one-shot function in one call; the size is cast to
    // uint32_t, and an empty vector passes a length of zero.
    return DigestHex(DigestTable[row].function(input.data(), (uint32_t)input.size()), DigestTable[row].resultLength);
}

std::vector<uint8_t> Repeated(const char* text, uint32_t times)
{
    // Concatenates `times` copies of `text`; the million "a" case builds 1,000,000 bytes, and ""
    // with a repeat of 1 gives the empty message.
    std::string all;
    for (uint32_t i = 0; i < times; i++)
        all += text;
    return std::vector<uint8_t>(all.begin(), all.end());
}

// FIPS 180-4's examples (NIST's example computations): "abc", the two-block
// messages of 448 and 896 bits, a million "a", and the empty message.
TEST(FurtherDigests, Fips180Examples)
{
    // 56 characters, the 448-bit message, used here for SHA-224 only.
    const char* const twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    // 112 characters, the 896-bit message, for SHA-384 and SHA-512.
    const char* const twoLongBlocks = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
                                      "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";
    const struct {
        uint32_t row;
        const char* text;
        uint32_t repeat;
        const char* expected;
    } cases[] = {
        {Sha224Row, "abc", 1, "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7"},
        {Sha224Row, twoBlocks, 1, "75388B16512776CC5DBA5DA1FD890150B0C6455CB4F58B1952522525"},
        {Sha224Row, "a", 1000000, "20794655980C91D8BBB4C1EA97618A4BF03F42581948B2EE4EE7AD67"},
        {Sha224Row, "", 1, "D14A028C2A3A2BC9476102BB288234C415A2B01F828EA62AC5B3E42F"},
        {Sha384Row, "abc", 1,
         "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7"},
        {Sha384Row, twoLongBlocks, 1,
         "09330C33F71147E83D192FC782CD1B4753111B173B3B05D22FA08086E3B0F712FCC7C71A557E2DB966C3E9FA91746039"},
        {Sha384Row, "a", 1000000,
         "9D0E1809716474CB086E834E310A4A1CED149E9C00F248527972CEC5704C2A5B07B8B3DC38ECC4EBAE97DDD87F3D8985"},
        {Sha384Row, "", 1,
         "38B060A751AC96384CD9327EB1B1E36A21FDB71114BE07434C0CC7BF63F6E1DA274EDEBFE76F65FBD51AD2F14898B95B"},
        {Sha512Row, "abc", 1,
         "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
         "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
        {Sha512Row, twoLongBlocks, 1,
         "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018"
         "501D289E4900F7E4331B99DEC4B5433AC7D329EEB6DD26545E96E55B874BE909"},
        {Sha512Row, "a", 1000000,
         "E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EB"
         "DE0FF244877EA60A4CB0432CE577C31BEB009C5C2C49AA2E4EADB217AD8CC09B"},
        {Sha512Row, "", 1,
         "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE"
         "47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E"},
    };
    // The failure message shows at most the first 16 characters of the text and the repeat count,
    // so the long messages stay readable.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Hex(c.row, Repeated(c.text, c.repeat)))
            << DigestTable[c.row].name << " of \"" << std::string(c.text).substr(0, 16) << "\" x " << c.repeat;
}

// One line of the generated table: an input length and, per algorithm in kFurtherRows order, its
// expected uppercase hex.
struct BoundaryCase {
    uint32_t length;
    const char* expected[FurtherCount];
};

// The included file supplies the brace-initialised BoundaryCase entries.
const BoundaryCase kBoundaries[] = {
#include "further_boundary_digests.inc"
};

// The one-shot functions and the streams, whole and cut in the middle.
TEST(FurtherDigests, AroundTheBoundaries)
{
    for (const BoundaryCase& c : kBoundaries) {
        std::vector<uint8_t> input = CountingBytes(c.length);
        for (int i = 0; i < FurtherCount; i++) {
            uint32_t row = kFurtherRows[i];
            SCOPED_TRACE(std::string(DigestTable[row].name) + ", " + std::to_string(c.length) + " bytes");
            EXPECT_EQ(c.expected[i], Hex(row, input));
            DigestStream stream;
            StartDigestStream(&stream, row);
            // The cut falls at length / 2, so a 129-byte input is fed as 64 then 65 bytes, and
            // lengths 0 and 1 begin with an empty feed.
            FeedDigestStream(&stream, input.data(), c.length / 2);
            FeedDigestStream(&stream, input.data() + c.length / 2, c.length - c.length / 2);
            // The stream must give the one-shot text, so a cut inside a block or chunk must not
            // change the result.
            EXPECT_EQ(c.expected[i], DigestHex(FinishDigestStream(&stream), DigestTable[row].resultLength));
        }
    }
}

}  // namespace
