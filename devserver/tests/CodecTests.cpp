/*
 * Checks the pickle, Base64 and zlib codecs in both directions, against fixed bytes where the
 * format matters and by round trips elsewhere. Damaged input has to surface as CodecError, never
 * as a partial result. Some tests also bring in VelkoCore::ByteArrayExtensions, the client's side:
 * its Base64 decoder must agree with the one here, and its inflate limit also governs
 * ZlibDecompress. That limit is a static setting, so a test that changes it has to put it back.
 */
#include "devserver/Codec.h"
#include "framework/ByteArrayExtensions.h"

#include <gtest/gtest.h>

#include <random>

namespace devserver {
namespace {

// Builds the expected length prefix, lowest byte first: 1000 is 0x3E8 and gives E8 03 00 00.
std::string Header(std::uint32_t n)
{
    std::string h;
    for (int i = 0; i < 4; ++i)
        h += static_cast<char>((n >> (8 * i)) & 0xFF);
    return h;
}

std::string RandomBytes(std::size_t n)
{
    // The fixed seed yields the same bytes on each run, so whether they compress does not change
    // from run to run.
    std::mt19937 rng(42);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

TEST(Lz4Pickle, StoresSmallAndIncompressibleSourcesUnchanged)
{
    struct Case {
        const char* name;
        std::string source;
    } cases[] = {
        {"5 bytes", "abcde"},
        {"12 equal bytes (too short for a shorter block)", std::string(12, 'a')},
        {"100 random bytes", RandomBytes(100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pickle = Lz4Pickle(c.source);
        // Stored form: the length, then the source untouched, four bytes longer than the source in
        // total.
        EXPECT_EQ(pickle, Header(static_cast<std::uint32_t>(c.source.size())) + c.source);
        EXPECT_EQ(Lz4Unpickle(pickle), c.source);
    }
}

TEST(Lz4Pickle, CompressesLargerSourcesToABlock)
{
    std::vector<std::string> sources;
    sources.emplace_back(1000, '\0');
    sources.emplace_back(33, 'q');
    sources.emplace_back(20, 'a');
    sources.emplace_back(32, 'z');
    sources.emplace_back(std::string(5000, 'x').append("end"));
    for (const std::string& source : sources) {
        const std::string pickle = Lz4Pickle(source);
        EXPECT_EQ(pickle.substr(0, 4), Header(static_cast<std::uint32_t>(source.size())));
        // The four length bytes count too. For the 20-byte source the pickle may be 19 bytes at
        // most, which leaves 15 for the block.
        EXPECT_LT(pickle.size(), source.size());
        EXPECT_EQ(Lz4Unpickle(pickle), source);
    }
    // Pins the byte order with literal bytes, independent of Header. The explicit length 4 keeps
    // the two zero bytes.
    EXPECT_EQ(Lz4Pickle(std::string(1000, '\0')).substr(0, 4), std::string("\xE8\x03\0\0", 4));
}

TEST(Lz4Pickle, EmptyAndCorruptedForms)
{
    // Empty input is a case of its own: no length prefix is written, and none is expected when
    // reading.
    EXPECT_EQ(Lz4Pickle(""), "");
    EXPECT_EQ(Lz4Unpickle(""), "");
    try {
        Lz4Unpickle("abc");
        FAIL() << "a 3-byte pickle must fail";
    } catch (const CodecError& e) {
        EXPECT_STREQ(e.what(), "Pickle is corrupted: Source buffer is too small.");
    }
    // Claims 1000 bytes, carries 3 that are no valid block.
    EXPECT_THROW(Lz4Unpickle(Header(1000) + "xyz"), CodecError);
}

TEST(Base64, StandardAlphabetWithFilling)
{
    // The last row covers the two symbols that differ between Base64 alphabets: FB FF BF splits
    // into the 6-bit values 62, 63, 62, 63, which are "+/+/".
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes);
    }
    const std::string long_ = RandomBytes(1000);
    EXPECT_EQ(Base64Decode(Base64Encode(long_)), long_);
    // 1000 bytes become 1336 characters on one line, with no wrapping as in mail.
    EXPECT_EQ(Base64Encode(long_).find('\n'), std::string::npos);
    EXPECT_THROW(Base64Decode("abc"), CodecError);
    EXPECT_THROW(Base64Decode("ab!?"), CodecError);
}

TEST(Zlib, RoundTripsAndRejectsDamage)
{
    const std::string text = R"({"server_time":"2026-01-01T00:00:00.0000000Z"})";
    const std::string packed = ZlibCompress(text);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78) << "a zlib stream header";
    EXPECT_EQ(ZlibDecompress(packed), text);
    EXPECT_EQ(ZlibDecompress(ZlibCompress("")), "");
    // A stream cut in half must throw, not return the part that could be inflated.
    EXPECT_THROW(ZlibDecompress(packed.substr(0, packed.size() / 2)), CodecError);
    EXPECT_THROW(ZlibDecompress("not zlib"), CodecError);
}

TEST(Lz4Pickle, ReadsAsTheClientDoes)
{
    // Short stored sources that happen to decode as blocks of their own
    // length, and stated lengths their payload cannot produce.
    const std::string selfDecoding[] = {
        std::string("\x01\x00\x00\xff\x00\x00\x00\x07\x00\x3a\xf7\x10\x00\x00\x32\x7d\x4e\x22\x00\x7d", 20),
        std::string("\x10\x78\x01\x00\x80", 5) + "abcdefgh",
    };
    for (const std::string& source : selfDecoding) {
        // The payload is as long as the prefix states, so it has to come back verbatim even though
        // it would also decode as a block.
        EXPECT_EQ(Lz4Pickle(source), Header(static_cast<std::uint32_t>(source.size())) + source);
        EXPECT_EQ(Lz4Unpickle(Lz4Pickle(source)), source);
    }
    // The prefixes state 4294967041, 2147483647 and 268435456 bytes, each with a single payload
    // byte behind it.
    for (const std::string& pickle : {std::string("\x01\xff\xff\xff\x7f", 5), std::string("\xff\xff\xff\x7f\x01", 5),
             std::string("\x00\x00\x00\x10\x00", 5)}) {
        try {
            Lz4Unpickle(pickle);
            ADD_FAILURE() << "a length the payload cannot produce must be refused";
        } catch (const CodecError& e) {
            // rfind with position 0 tests for a prefix only, which leaves the numbers in the
            // message open.
            EXPECT_EQ(std::string(e.what()).rfind("Pickle is corrupted: it states ", 0), 0u) << e.what();
        }
    }
}

TEST(Base64, WhiteSpaceIsIgnoredAsTheClientDoes)
{
    // In "eJ==" the letters hold 12 bits, 011110 001001. The first eight are 0x78, and the four
    // left over are dropped although they are not zero.
    struct Case {
        std::string text, bytes;
    } cases[] = {
        {"eJ==    ", "\x78"},
        {"eJ==\r\n", "\x78"},
        {" Zm9v\nYmFy ", "foobar"},
        {"Zm\t8=", "fo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes);
        const auto client = VelkoCore::ByteArrayExtensions::FromBase64(c.text);
        EXPECT_EQ(std::string(client.begin(), client.end()), c.bytes);
    }
    // Without white space these have 5, 3 and 2 characters, none a multiple of four.
    for (const char* bad : {"eJ= =x", "eJ=", "e J"})
        EXPECT_THROW(Base64Decode(bad), CodecError) << bad;
}

TEST(Zlib, InflateStopsAtTheClientsLimit)
{
    using VelkoCore::ByteArrayExtensions;
    const std::size_t old = ByteArrayExtensions::MaxInflatedLength();
    ByteArrayExtensions::SetMaxInflatedLength(1 << 20);
    // The limit is inclusive: exactly 1048576 bytes pass and one more is refused. Runs of zeros
    // pack very small, so the packed size gives no hint of the inflated one.
    const std::string atLimit(1 << 20, '\0');
    const std::string pastLimit((1 << 20) + 1, '\0');
    EXPECT_EQ(ZlibDecompress(ZlibCompress(atLimit, 9)), atLimit);
    try {
        ZlibDecompress(ZlibCompress(pastLimit, 9));
        ADD_FAILURE() << "a stream past the limit must be refused";
    } catch (const CodecError& e) {
        EXPECT_NE(std::string(e.what()).find("limit"), std::string::npos) << e.what();
    }
    // Later tests in the same process share this setting.
    ByteArrayExtensions::SetMaxInflatedLength(old);
}

} // namespace
} // namespace devserver
