#include "devserver/Codec.h"

#include <gtest/gtest.h>

#include <random>

namespace devserver {
namespace {

std::string Header(std::uint32_t n)
{
    std::string h;
    for (int i = 0; i < 4; ++i)
        h += static_cast<char>((n >> (8 * i)) & 0xFF);
    return h;
}

std::string RandomBytes(std::size_t n)
{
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
        {"20 equal bytes", std::string(20, 'a')},
        {"32 equal bytes", std::string(32, 'z')},
        {"100 random bytes", RandomBytes(100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pickle = Lz4Pickle(c.source);
        EXPECT_EQ(pickle, Header(static_cast<std::uint32_t>(c.source.size())) + c.source);
        EXPECT_EQ(Lz4Unpickle(pickle), c.source);
    }
}

TEST(Lz4Pickle, CompressesLargerSourcesToABlock)
{
    std::vector<std::string> sources;
    sources.emplace_back(1000, '\0');
    sources.emplace_back(33, 'q');
    sources.emplace_back(std::string(5000, 'x').append("end"));
    for (const std::string& source : sources) {
        const std::string pickle = Lz4Pickle(source);
        EXPECT_EQ(pickle.substr(0, 4), Header(static_cast<std::uint32_t>(source.size())));
        EXPECT_LT(pickle.size(), source.size());
        EXPECT_EQ(Lz4Unpickle(pickle), source);
    }
    EXPECT_EQ(Lz4Pickle(std::string(1000, '\0')).substr(0, 4), std::string("\xE8\x03\0\0", 4));
}

TEST(Lz4Pickle, EmptyAndCorruptedForms)
{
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
    EXPECT_THROW(ZlibDecompress(packed.substr(0, packed.size() / 2)), CodecError);
    EXPECT_THROW(ZlibDecompress("not zlib"), CodecError);
}

} // namespace
} // namespace devserver
