/*
 * Checks the URL helpers for percent coding, query strings, path joining and redaction. Most tests
 * are tables: rows of input and expected output run through one helper in a loop. Failures print
 * the input, and since EXPECT checks don't stop a test, the rows after a failing one still run.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

namespace engine::net {
namespace {

TEST(PercentEncode, KeepsOnlyUnreservedCharacters)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a+b/c=", "a%2Bb%2Fc%3D"},
        {"k&v=1", "k%26v%3D1"},
        {"with space", "with%20space"},
        {"?#%", "%3F%23%25"},
        {"\xC3\xBC\xE2\x82\xAC", "%C3%BC%E2%82%AC"}, // "ü€" as UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentEncode(c.in), c.out) << c.in;
}

TEST(PercentDecode, ReversesEncodingAndToleratesBadEscapes)
{
    // `plus` chooses whether a bare '+' becomes a space. An escape needs two hex digits after the
    // '%'; otherwise its characters pass through unchanged, as "%4" does.
    struct Case {
        std::string in;
        bool plus;
        std::string out;
    } cases[] = {
        {"a%2Bb%2fc", true, "a+b/c"},
        {"a+b", true, "a b"},
        {"a+b", false, "a+b"},
        {"%", true, "%"},
        {"%4", true, "%4"},
        {"%zz1", true, "%zz1"},
        {"100%", true, "100%"},
        {"%C3%BC", true, "\xC3\xBC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentDecode(c.in, c.plus), c.out) << c.in;

    // Decoding with `plus` on still returns the original '+', because encoding has already turned
    // it into %2B.
    const std::string awkward = "Base64+/== & key=v ü";
    EXPECT_EQ(PercentDecode(PercentEncode(awkward), true), awkward);
}

TEST(Query, EncodesAndParsesPairsInOrder)
{
    // The repeated key and b standing before a+ pin down that pairs are neither merged nor sorted.
    const QueryParams params = {{"b", "2"}, {"a+", "x/y"}, {"a+", "dup"}, {"e", ""}};
    const std::string text = EncodeQuery(params);
    EXPECT_EQ(text, "b=2&a%2B=x%2Fy&a%2B=dup&e=");
    EXPECT_EQ(ParseQuery(text), params);
    // Empty pieces between ampersands give no pair, while a key without '=' gets an empty value.
    EXPECT_EQ(ParseQuery("&&k&v=1&"), (QueryParams{{"k", ""}, {"v", "1"}}));
    EXPECT_TRUE(EncodeQuery({}).empty());
}

TEST(AppendQuery, JoinsWithQuestionMarkOrAmpersand)
{
    // A URL already ending in '?' or '&' gets no second separator, and empty params leave it
    // unchanged.
    struct Case {
        std::string url;
        QueryParams params;
        std::string out;
    } cases[] = {
        {"http://h/v2/x", {}, "http://h/v2/x"},
        {"http://h/v2/x", {{"ssid", "a+b"}}, "http://h/v2/x?ssid=a%2Bb"},
        {"http://h/v2/game/time?rnd=5", {{"ssid", "s"}}, "http://h/v2/game/time?rnd=5&ssid=s"},
        {"http://h/x?", {{"k", "v"}}, "http://h/x?k=v"},
        {"http://h/x?a=1&", {{"k", "v"}}, "http://h/x?a=1&k=v"},
        {"http://h/x", {{"k", "1"}, {"ssid", "s"}}, "http://h/x?k=1&ssid=s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendQuery(c.url, c.params), c.out) << c.url;
}

TEST(JoinPath, PutsExactlyOneSlash)
{
    for (const auto& [base, path] : {std::pair{"http://h:1", "v2/x"}, {"http://h:1/", "v2/x"}, {"http://h:1", "/v2/x"},
                                     {"http://h:1/", "/v2/x"}})
        EXPECT_EQ(JoinPath(base, path), "http://h:1/v2/x") << base << " + " << path;
}

TEST(RedactUrl, MasksCredentialValuesOnly)
{
    // Keys match whole and in either case: SSID is masked, ssidx is not, and text after '#' stays.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"http://h/x", "http://h/x"},
        {"http://h/x?ssid=abc%2B", "http://h/x?ssid=***"},
        {"http://h/x?a=1&SSID=s&token=t&session=q&b=2", "http://h/x?a=1&SSID=***&token=***&session=***&b=2"},
        {"http://h/x?ssidx=1#ssid=f", "http://h/x?ssidx=1#ssid=f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactUrl(c.in), c.out) << c.in;
}

TEST(IsSecretHeader, NamesCredentialHeadersWithoutRegardToCase)
{
    EXPECT_TRUE(IsSecretHeader("authorization"));
    EXPECT_TRUE(IsSecretHeader("Cookie"));
    EXPECT_FALSE(IsSecretHeader("Content-Type"));
}

} // namespace
} // namespace engine::net
