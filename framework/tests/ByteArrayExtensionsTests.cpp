#include "framework/ByteArrayExtensions.h"
#include "framework/LZ4PicklerVelkoSafe.h"

#include <gtest/gtest.h>

#include <lz4.h>

#include <random>

namespace {

using VelkoCore::ByteArrayExtensions;
using VelkoCore::FormatError;
using VelkoCore::InvalidDataError;
using VelkoCore::LZ4PicklerVelkoSafe;
using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

Bytes Header(std::uint32_t n) {
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
            static_cast<std::uint8_t>(n >> 24)};
}

TEST(LZ4PicklerVelkoSafe, PickleSizesAndRoundTrips) {
    struct Case {
        const char* name;
        Bytes source;
        std::size_t expectedSize;  // 0: only "shorter than the source + 4"
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"five bytes stored", {1, 2, 3, 4, 5}, 9},
        {"thousand zeros", Bytes(1000, 0), 0},
        {"twenty equal bytes", Bytes(20, 7), 0},
        {"hundred random bytes stored", RandomBytes(100, 1), 104},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes p = LZ4PicklerVelkoSafe::Pickle(c.source, 0);
        if (c.source.empty()) {
            EXPECT_TRUE(p.empty());
        } else if (c.expectedSize) {
            EXPECT_EQ(p.size(), c.expectedSize);
            EXPECT_TRUE(std::equal(c.source.begin(), c.source.end(), p.begin() + 4));
        } else {
            EXPECT_LT(p.size(), c.source.size() + 4);
        }
        if (!c.source.empty()) {
            EXPECT_EQ(Bytes(p.begin(), p.begin() + 4), Header(static_cast<std::uint32_t>(c.source.size())));
        }
        EXPECT_EQ(LZ4PicklerVelkoSafe::Unpickle(p), c.source);
    }
    EXPECT_EQ(LZ4PicklerVelkoSafe::Pickle(Bytes(1000, 0))[1], 3);  // 1000 = 232, 3, 0, 0
    EXPECT_EQ(LZ4PicklerVelkoSafe::Pickle(Bytes(1000, 0))[0], 232);
}

TEST(LZ4PicklerVelkoSafe, EverySmallSourceRoundTrips) {
    // Compressible sources of 13 to 32 bytes can give a block exactly as long
    // as the source; such a block is never kept, and every size reads back.
    for (std::size_t n = 1; n <= 64; ++n) {
        for (unsigned pattern = 0; pattern < 4; ++pattern) {
            Bytes src(n);
            for (std::size_t i = 0; i < n; ++i) src[i] = static_cast<std::uint8_t>(pattern == 0 ? 0 : (i % (pattern + 1)) * 17);
            const Bytes p = LZ4PicklerVelkoSafe::Pickle(src);
            ASSERT_TRUE(p.size() - 4 < n || p.size() - 4 == n) << n;
            ASSERT_EQ(LZ4PicklerVelkoSafe::Unpickle(p), src) << "size " << n << " pattern " << pattern;
        }
    }
}

TEST(LZ4PicklerVelkoSafe, PayloadAsLongAsAShortSourceIsStoredData) {
    // An 18-byte source whose LZ4 block is 18 bytes too. Ours stores the
    // source; a pickle holding that block instead reads back as the stored
    // block bytes, since a payload as long as a short source is stored data.
    const Bytes src = {72, 97, 97, 97, 97, 97, 144, 97, 71, 97, 134, 97, 20, 101, 212, 97, 234, 157};
    Bytes block(64);
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(src.data()), reinterpret_cast<char*>(block.data()),
                                          static_cast<int>(src.size()), static_cast<int>(block.size()));
    ASSERT_EQ(static_cast<std::size_t>(size), src.size());
    block.resize(static_cast<std::size_t>(size));
    Bytes theirs = Header(static_cast<std::uint32_t>(src.size()));
    theirs.insert(theirs.end(), block.begin(), block.end());
    EXPECT_EQ(LZ4PicklerVelkoSafe::Unpickle(theirs), block);
    const Bytes ours = LZ4PicklerVelkoSafe::Pickle(src);
    ASSERT_EQ(ours.size(), src.size() + 4);
    EXPECT_TRUE(std::equal(src.begin(), src.end(), ours.begin() + 4));
    EXPECT_EQ(LZ4PicklerVelkoSafe::Unpickle(ours), src);
}

// A valid LZ4 block of exactly `n` bytes (17 to 30) that decodes to exactly n
// bytes: `k` literals, a 4-byte match one byte back, then the last literals.
// Stored as a source, it is the kind of payload a reader must not take for a block.
Bytes SelfDecodingBlock(std::size_t n, unsigned seed) {
    const std::size_t last = 12, k = n - 4 - last;  // token, k literals, offset, token, last literals
    Bytes b = RandomBytes(n, seed);
    b[0] = static_cast<std::uint8_t>(k << 4);  // k literals, match length 4
    b[1 + k] = 1;
    b[2 + k] = 0;
    b[3 + k] = static_cast<std::uint8_t>(last << 4);
    return b;
}

// The first `n` bytes of a real block (padded with its own start), so the
// bytes begin with a token, literals and offsets like a block does.
Bytes BlockLikeBytes(std::size_t n, unsigned seed) {
    Bytes plain = RandomBytes(8, seed);
    for (int i = 0; i < 12; ++i) plain.insert(plain.end(), plain.begin(), plain.begin() + 8);
    Bytes block(LZ4_compressBound(static_cast<int>(plain.size())));
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()), reinterpret_cast<char*>(block.data()),
                                          static_cast<int>(plain.size()), static_cast<int>(block.size()));
    block.resize(static_cast<std::size_t>(size));
    Bytes out;
    while (out.size() < n) out.insert(out.end(), block.begin(), block.end());
    out.resize(n);
    return out;
}

// A valid LZ4 block of exactly `n` bytes (21 to 275) that decodes to exactly
// n bytes: one literal, a 5-byte match one byte back, then n - 6 literals
// (their count in one extra length byte).
Bytes LongSelfDecodingBlock(std::size_t n, unsigned seed) {
    const std::size_t last = n - 6;
    Bytes b = RandomBytes(n, seed);
    b[0] = 0x11;  // one literal, match length 5
    b[2] = 1;
    b[3] = 0;
    b[4] = 0xF0;
    b[5] = static_cast<std::uint8_t>(last - 15);
    return b;
}

TEST(LZ4PicklerVelkoSafe, RoundTripsEveryLengthUpTo64) {
    struct Source {
        std::string name;
        Bytes bytes;
    };
    std::vector<Source> sources = {
        {"20 bytes that decode as a 20-byte block",
         {0x01, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x07, 0x00, 0x3a, 0xf7, 0x10, 0x00, 0x00, 0x32, 0x7d, 0x4e, 0x22, 0x00, 0x7d}},
        {"13 bytes that decode as a 13-byte block", {0x10, 0x78, 0x01, 0x00, 0x80, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
        {"54 bytes that decode as a 54-byte block",
         {0x11, 'x', 0x01, 0x00, 0xf0, 0x21, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n',
          'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
          'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V'}},
    };
    // Longer sources that, stored, would read as a block of their own length.
    for (std::size_t n = 33; n <= 275; ++n)
        for (unsigned seed = 0; seed < 2; ++seed)
            sources.push_back({"long self-decoding " + std::to_string(n), LongSelfDecodingBlock(n, seed)});
    for (std::size_t n = 0; n <= 64; ++n) {
        for (unsigned seed = 0; seed < 8; ++seed) {
            sources.push_back({"random " + std::to_string(n), RandomBytes(n, seed * 131 + static_cast<unsigned>(n))});
            sources.push_back({"block-like " + std::to_string(n), BlockLikeBytes(n, seed)});
        }
        // Above 32 bytes a payload as long as the source that decodes as a
        // block is a block by the format's rule, so only short ones can be stored.
        if (n >= 17 && n <= 30)
            for (unsigned seed = 0; seed < 8; ++seed)
                sources.push_back({"self-decoding " + std::to_string(n), SelfDecodingBlock(n, seed)});
    }
    std::size_t selfDecoding = 0;
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        const Bytes p = LZ4PicklerVelkoSafe::Pickle(s.bytes);
        if (s.bytes.empty()) {
            EXPECT_TRUE(p.empty());
        } else {
            ASSERT_EQ(Bytes(p.begin(), p.begin() + 4), Header(static_cast<std::uint32_t>(s.bytes.size())));
            Bytes decoded(s.bytes.size());
            const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(s.bytes.data()), reinterpret_cast<char*>(decoded.data()),
                                              static_cast<int>(s.bytes.size()), static_cast<int>(decoded.size()));
            const bool readsAsBlock = n == static_cast<int>(s.bytes.size());
            if (readsAsBlock) ++selfDecoding;
            // A block is kept when strictly shorter, or (past 32 bytes) when
            // the source stored would read as a block; otherwise the source as it is.
            const bool stored = p.size() - 4 == s.bytes.size() && std::equal(s.bytes.begin(), s.bytes.end(), p.begin() + 4);
            if (readsAsBlock && s.bytes.size() > LZ4PicklerVelkoSafe::StoredLengthLimit) {
                EXPECT_FALSE(stored) << "a stored payload that reads as a block";
            } else if (p.size() - 4 >= s.bytes.size()) {
                ASSERT_EQ(p.size() - 4, s.bytes.size());
                EXPECT_TRUE(stored);
            }
        }
        EXPECT_EQ(LZ4PicklerVelkoSafe::Unpickle(p), s.bytes);
    }
    // The sources that a block-first reader misreads are really in the table.
    EXPECT_GE(selfDecoding, 3u + 8u * 14u + 2u * 243u);
}

TEST(LZ4PicklerVelkoSafe, CorruptPicklesAreRefused) {
    for (std::size_t n = 1; n <= 3; ++n) {
        try {
            LZ4PicklerVelkoSafe::Unpickle(Bytes(n, 1));
            ADD_FAILURE();
        } catch (const InvalidDataError& e) {
            EXPECT_STREQ(e.what(), "Pickle is corrupted: Source buffer is too small.");
        }
    }
    Bytes truncated = LZ4PicklerVelkoSafe::Pickle(Bytes(1000, 0));
    truncated.resize(truncated.size() - 2);
    EXPECT_THROW(LZ4PicklerVelkoSafe::Unpickle(truncated), InvalidDataError);
    Bytes garbage = Header(500);
    garbage.insert(garbage.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x00});
    EXPECT_THROW(LZ4PicklerVelkoSafe::Unpickle(garbage), InvalidDataError);
}

TEST(LZ4PicklerVelkoSafe, StatedLengthAboveTheLimitIsRefusedWithoutAllocating) {
    Bytes huge = Header(0xFFFFFFF0u);
    huge.push_back(0);
    try {
        LZ4PicklerVelkoSafe::Unpickle(huge);
        ADD_FAILURE();
    } catch (const InvalidDataError& e) {
        EXPECT_NE(std::string(e.what()).find("limit"), std::string::npos);
    }
    const std::size_t old = LZ4PicklerVelkoSafe::MaxUnpickledLength();
    LZ4PicklerVelkoSafe::SetMaxUnpickledLength(100);
    EXPECT_THROW(LZ4PicklerVelkoSafe::Unpickle(LZ4PicklerVelkoSafe::Pickle(Bytes(101, 0))), InvalidDataError);
    EXPECT_EQ(LZ4PicklerVelkoSafe::Unpickle(LZ4PicklerVelkoSafe::Pickle(Bytes(100, 0))).size(), 100u);
    LZ4PicklerVelkoSafe::SetMaxUnpickledLength(old);
}

TEST(LZ4PicklerVelkoSafe, StatedLengthThePayloadCannotProduceIsRefused) {
    struct Case {
        const char* name;
        Bytes pickle;
    };
    const Case cases[] = {
        {"256 MiB from one byte", {0x00, 0x00, 0x00, 0x10, 0x00}},
        {"2 GiB from one byte", {0xff, 0xff, 0xff, 0x7f, 0x01}},
        {"4 GiB from one byte", {0x01, 0xff, 0xff, 0xff, 0x7f}},
        {"one byte past 255 times a 4-byte payload", {0xfd, 0x03, 0x00, 0x00, 0x1f, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            LZ4PicklerVelkoSafe::Unpickle(c.pickle);
            ADD_FAILURE() << "refused expected";
        } catch (const InvalidDataError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Pickle is corrupted: it states ", 0), 0u) << e.what();
        }
    }
    // The bound leaves room for the densest real blocks.
    const Bytes zeros(std::size_t{4} << 20, 0);
    const Bytes dense = LZ4PicklerVelkoSafe::Pickle(zeros);
    EXPECT_GT(zeros.size(), 250 * (dense.size() - 4));
    EXPECT_EQ(LZ4PicklerVelkoSafe::Unpickle(dense), zeros);
}

TEST(ByteArrayExtensions, Base64) {
    struct Case {
        std::string plain;
        std::string encoded;
    };
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (const auto& c : cases) {
        EXPECT_EQ(ByteArrayExtensions::ToBase64(ByteArrayExtensions::AsBytes(c.plain)), c.encoded);
        const Bytes back = ByteArrayExtensions::FromBase64(c.encoded);
        EXPECT_EQ(std::string(back.begin(), back.end()), c.plain);
    }
    EXPECT_EQ(ByteArrayExtensions::FromBase64("Zm9v\r\nYmFy").size(), 6u);
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zg=a", "=Zg=", "Zm9vY"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ByteArrayExtensions::FromBase64(bad), FormatError);
    }
}

TEST(ByteArrayExtensions, LZ4Base64RoundTripAndBadText) {
    const Bytes data(300, 9);
    const std::string text = ByteArrayExtensions::LZ4EncodeBase64(data);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(ByteArrayExtensions::LZ4DecodeBase64(text), data);
    EXPECT_THROW(ByteArrayExtensions::LZ4DecodeBase64(text.substr(0, text.size() - 1)), FormatError);
}

class ZLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        ByteArrayExtensions::ZLibEncodeFunc = &ByteArrayExtensions::DefaultZLibEncode;
        ByteArrayExtensions::ZLibDecodeFunc = &ByteArrayExtensions::DefaultZLibDecode;
    }
    void TearDown() override {
        ByteArrayExtensions::ZLibEncodeFunc = nullptr;
        ByteArrayExtensions::ZLibDecodeFunc = nullptr;
        ByteArrayExtensions::SetMaxInflatedLength(std::size_t{256} * 1024 * 1024);
    }
};

TEST_F(ZLibTest, RoundTripThroughInstalledFunctions) {
    const std::string text(5000, 'a');
    const auto packed = ByteArrayExtensions::ZLibEncode(ByteArrayExtensions::AsBytes(text), 6);
    ASSERT_TRUE(packed);
    EXPECT_EQ((*packed)[0], 0x78);  // a zlib stream
    const auto back = ByteArrayExtensions::ZLibDecode(*packed);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), text);
    const auto viaText = ByteArrayExtensions::ZLibDecodeBase64(ByteArrayExtensions::ZLibEncodeBase64(ByteArrayExtensions::AsBytes(text), 9));
    ASSERT_TRUE(viaText);
    EXPECT_EQ(viaText->size(), text.size());
}

TEST_F(ZLibTest, CorruptTruncatedAndOversizedStreams) {
    const Bytes data(100000, 1);
    auto packed = *ByteArrayExtensions::ZLibEncode(data, 6);
    Bytes truncated(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
    EXPECT_FALSE(ByteArrayExtensions::ZLibDecode(truncated));
    EXPECT_FALSE(ByteArrayExtensions::ZLibDecode(Bytes{1, 2, 3, 4, 5}));
    EXPECT_FALSE(ByteArrayExtensions::ZLibDecode(Bytes{}));
    ByteArrayExtensions::SetMaxInflatedLength(50000);
    EXPECT_THROW(ByteArrayExtensions::ZLibDecode(packed), InvalidDataError);
    ByteArrayExtensions::SetMaxInflatedLength(100000);
    EXPECT_EQ(ByteArrayExtensions::ZLibDecode(packed)->size(), 100000u);
}

TEST(ByteArrayExtensions, ZLibWithoutInstalledFunctionsGivesNone) {
    ByteArrayExtensions::ZLibEncodeFunc = nullptr;
    ByteArrayExtensions::ZLibDecodeFunc = nullptr;
    EXPECT_FALSE(ByteArrayExtensions::ZLibEncode(Bytes{1, 2}, 6));
    EXPECT_FALSE(ByteArrayExtensions::ZLibDecode(Bytes{1, 2}));
    EXPECT_THROW(ByteArrayExtensions::ZLibEncodeBase64(Bytes{1, 2}, 6), InvalidDataError);
}

}  // namespace
