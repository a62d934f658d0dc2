// The web-API hash helpers and the table digest test, as tables of cases.
#include "webapi/Dto/UserDataDigest.h"
#include "webapi/Helpers/HashUtil.h"

#include <gtest/gtest.h>

namespace {

using HalvaneWebAPI::Helpers::HashUtil;

TEST(WebApiHashUtil, DigestsAndRot13)
{
    // The comparisons are exact, so letter case is part of the contract: SHA-256 comes out in
    // lower case, CreateMD5 in upper case.
    EXPECT_EQ(HashUtil::ComputeSha256Hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(HashUtil::ComputeSha256Hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(HashUtil::CreateMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The text is rotated before it is hashed, not the digest afterwards.
    EXPECT_EQ(HashUtil::MD5ROT13("abc"), HashUtil::CreateMD5("nop"));
    // Kept as the server computes it: a non-ASCII letter hashes as "?".
    EXPECT_EQ(HashUtil::CreateMD5("caf\xC3\xA9"), HashUtil::CreateMD5("caf?"));
    EXPECT_EQ(HashUtil::CreateMD5("\xF0\x9F\x99\x82"), HashUtil::CreateMD5("??")) << "one per UTF-16 code unit";
    struct Case {
        const char* text;
        const char* rotated;
    } cases[] = {{"", ""}, {"abc", "nop"}, {"Hello, World 42!", "Uryyb, Jbeyq 42!"}, {"\xC3\xA9z", "\xC3\xA9m"}};
    // Rotating twice moves a letter by 26 places, back to itself. Digits, punctuation and the
    // bytes of a non-ASCII letter pass through unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(HashUtil::ROT13(c.text), c.rotated) << c.text;
        EXPECT_EQ(HashUtil::ROT13(HashUtil::ROT13(c.text)), c.text) << c.text;
    }
}

TEST(WebApiHashUtil, ARowWithoutDataValidatesOnlyAgainstTheDigestOfZero)
{
    using HalvaneWebAPIShared::Dto::UserDataDigest;
    // Data stays unset here, and validation then stands "0" in for it.
    HalvaneWebAPIShared::Dto::VelkoBaseUserData row;
    row.Hash = UserDataDigest(std::string("0"));
    EXPECT_TRUE(Validate(row));
    // The digest of "{}" fails while Data is unset, then passes unchanged once Data holds that
    // same text.
    row.Hash = UserDataDigest(std::string("{}"));
    EXPECT_FALSE(Validate(row));
    row.Data = "{}";
    EXPECT_TRUE(Validate(row));
    row.Hash.reset();
    EXPECT_FALSE(Validate(row)) << "a row without a hash";
    EXPECT_EQ(UserDataDigest(std::string("abc")), "a571d969c8661fb0342afd08e571dfa0") << "lower-case MD5 of the ROT13 text";
}

} // namespace
