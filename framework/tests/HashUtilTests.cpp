/*
 * Tests HashUtil against fixed results and against a plain byte-wise FNV-1a. The main concern is
 * text outside ASCII, where the 32-bit hash and the MD5 helper both work on UTF-16 units instead
 * of the UTF-8 bytes passed in.
 */
#include "framework/HashUtil.h"

#include <gtest/gtest.h>

namespace {

using VelkoCore::HashUtil;

std::uint32_t Fnv1aBytes(std::string_view s) {
    std::uint32_t h = 2166136261u;
    // The unsigned type keeps bytes from 0x80 up from being sign-extended before the XOR. The
    // product wraps at 32 bits.
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

TEST(HashUtil, KnownValues) {
    EXPECT_EQ(HashUtil::GetHash32(""), 2166136261u);
    EXPECT_EQ(HashUtil::GetHash32("abc"), 440920331u);
    EXPECT_EQ(HashUtil::CreateMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(HashUtil::CreateMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(HashUtil::ROT13("abc"), "nop");
    EXPECT_EQ(HashUtil::MD5ROT13("abc"), "A571D969C8661FB0342AFD08E571DFA0");
}

TEST(HashUtil, Hash32CombinesWholeUtf16Units) {
    const std::string a = "\xc4\x81";  // U+0101
    // One step with the unit 257, not two steps with the bytes C4 and 81.
    const std::uint32_t expected = (2166136261u ^ 257u) * 16777619u;
    EXPECT_EQ(HashUtil::GetHash32(a), expected);
    EXPECT_NE(HashUtil::GetHash32(a), Fnv1aBytes(a));
    EXPECT_EQ(HashUtil::GetHash32(u"\u0101"), expected);
    // Latin-1 range: equal to FNV-1a of the Latin-1 bytes.
    EXPECT_EQ(HashUtil::GetHash32("\xc3\xa9"), Fnv1aBytes("\xe9"));
}

TEST(HashUtil, MD5ReplacesNonAsciiCharacters) {
    EXPECT_EQ(HashUtil::CreateMD5("caf\xc3\xa9"), HashUtil::CreateMD5("caf?"));
    // A character beyond the 16-bit range takes a surrogate pair, hence two question marks.
    EXPECT_EQ(HashUtil::CreateMD5("\xf0\x9f\x98\x80"), HashUtil::CreateMD5("??"));  // two UTF-16 units
    EXPECT_EQ(HashUtil::CreateMD5("\xff"), HashUtil::CreateMD5("?"));               // invalid UTF-8
}

TEST(HashUtil, Rot13) {
    const std::string texts[] = {"", "Hello, World! 123", "caf\xc3\xa9 Zz", "NnMmAa"};
    for (const auto& t : texts) {
        EXPECT_EQ(HashUtil::ROT13(t).size(), t.size());
        EXPECT_EQ(HashUtil::ROT13(HashUtil::ROT13(t)), t);
    }
    EXPECT_EQ(HashUtil::ROT13("Hello, World!"), "Uryyb, Jbeyq!");
    // The characters just outside A to Z and a to z must stay as they are.
    EXPECT_EQ(HashUtil::ROT13("@AMNZ[`amnz{\x80\xff"), "@NZAM[`nzam{\x80\xff");  // the letters' edges
}

}  // namespace
