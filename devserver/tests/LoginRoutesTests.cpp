// Sign-in and the user name against the dev server over loopback: accounts
// per device and provider, quick sign-in only from the linking device,
// refused forms that create nothing, and credentials stored only hashed.
#include "devserver/routes/LoginRoutes.h"
#include "devserver/routes/MailboxRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/net/HttpClient.h"
#include "platform/services/DevProviderCredentials.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpClient;
using engine::net::HttpRequestInfo;
using engine::net::QueryParams;
using engine::services::DevProviderToken;
using nlohmann::json;

// Signs in over loopback HTTP and checks both the answer and what the database holds afterwards.
// The login helper fills in the form fields a client sends and passes them to the general post
// helper, while tests of broken forms call the latter directly. Each successful sign-in answers a
// session and a token, which a test then sends together to reach a protected path. Refusals are
// checked against stored rows as well as the status, since an error answer alone would not show
// that nothing was created.
class LoginRoutesTest : public testing::DevServerFixture {
protected:
    // An empty token sends no Authorization header at all, which is how a test makes a request
    // without credentials.
    std::pair<int, json> Post(const std::string& path, QueryParams form, const std::string& token = {})
    {
        HttpRequestInfo info = HttpRequestInfo::PostForm(UrlOf(path), std::move(form));
        if (!token.empty())
            info.Headers = {{"Authorization", "Bearer " + token}};
        // Without retries, one call stands for one attempt, and a failed attempt is not hidden by
        // a later one.
        info.Options.Retries = 0;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        return {request->ResponseCode(), json::parse(request->Body(), nullptr, false)};
    }

    std::pair<int, json> Login(const std::string& type, const std::string& udid, QueryParams extra = {})
    {
        QueryParams form{{"udid", udid}, {"version", "145"}, {"platform", "android"}, {"login_type", type},
            {"installerName", "com.android.vending"}, {"installerMode", "Store"}, {"identifier", "com.valdrenn"}};
        // The extra fields are added after the fixed ones and replace nothing: a key already in
        // the form would stand in it twice.
        form.insert(form.end(), extra.begin(), extra.end());
        return Post("login_platform", std::move(form));
    }

    // Lets a test see whether a refused sign-in left an account behind, which the answer does not
    // tell.
    std::int64_t Accounts() { return AsInt(Server().Db().Query("SELECT COUNT(*) FROM \"user\"").front()[0]); }

    HttpClient client;
};

TEST_F(LoginRoutesTest, AGuestGetsOneAccountPerDeviceWithASessionThatWorks)
{
    const auto [status, first] = Login("Guest", "device-a");
    ASSERT_EQ(status, 200) << first.dump();
    const int id = first["id"].get<int>();
    EXPECT_GT(id, 0);
    // The device id sent with the form comes back as the guest id of the account.
    EXPECT_EQ(first["guest_id"], "device-a");
    EXPECT_TRUE(first["name"].is_null()) << "a new account has no name";
    EXPECT_TRUE(first["session"].is_string());
    EXPECT_TRUE(first["token"].is_string());
    EXPECT_TRUE(first["server_time"].is_string());

    const auto [again, second] = Login("Guest", "device-a");
    ASSERT_EQ(again, 200);
    EXPECT_EQ(second["id"].get<int>(), id) << "the same device gets the same account";
    EXPECT_NE(second["session"], first["session"]) << "each sign-in gets a fresh session";
    // A different device id leads to a different account, so the match above is not just one
    // account shared by all guests.
    EXPECT_NE(Login("Guest", "device-b").second["id"].get<int>(), id);

    // The nine tables of a new account are empty.
    for (const char* table : {"user_data", "user_mailbox", "user_quest_data", "user_game_event", "user_craft",
             "user_talent", "user_inventory", "user_arena", "user_dimension"})
        EXPECT_FALSE(routes::GetPlayerTable(Server(), id, table)) << table;

    // The answered session opens protected paths; the database holds only hashes.
    const std::string session = second["session"], token = second["token"];
    // The session goes in the form and the token in the header, both from the latest sign-in.
    const auto [named, user] = Post("v2/user/name", {{"ssid", session}, {"displayName", "Brannoc"}}, token);
    EXPECT_EQ(named, 200) << user.dump();
    EXPECT_EQ(user["name"], "Brannoc");
    EXPECT_EQ(user["id"].get<int>(), id);
    // Every stored value in both columns is compared with the plain session and token, so neither
    // may appear in any row, whichever sign-in made it.
    for (const auto& row : Server().Db().Query("SELECT session_hash, token_hash FROM sessions"))
        for (const auto& value : row) {
            EXPECT_NE(AsText(value), session);
            EXPECT_NE(AsText(value), token);
        }
}

// Each new account finds the starter mail waiting, once: two weapon bodies
// of their own (distinct instance ids) and gold, expiring in a week.
TEST_F(LoginRoutesTest, ANewAccountGetsTheStarterMailOnce)
{
    // Reads a user's mail straight from the table in the order it was stored, checking on the way
    // that no row is marked delivered.
    const auto mails = [this](std::int64_t id) {
        std::vector<json> found;
        for (const auto& row : Server().Db().Query(
                 "SELECT data, delivered FROM user_remote_mail WHERE user_id = ?1 ORDER BY id", {id})) {
            EXPECT_EQ(AsInt(row[1]), 0) << "undelivered";
            found.push_back(json::parse(AsText(row[0]), nullptr, false));
        }
        return found;
    };
    const int first = Login("Guest", "device-a").second["id"].get<int>();
    // The second sign-in comes before the mail is read, so a mail sent on each sign-in would show
    // up as two rows.
    EXPECT_EQ(Login("Guest", "device-a").second["id"].get<int>(), first);
    const std::vector<json> mine = mails(first);
    ASSERT_EQ(mine.size(), 1u) << "signing in again sends nothing more";
    const json& entry = mine.front();
    EXPECT_EQ(entry["name"], routes::kStarterMailName);
    EXPECT_EQ(entry["re"], false);
    ASSERT_TRUE(entry["c"].is_array());
    ASSERT_EQ(entry["c"].size(), 3u) << entry.dump();
    std::vector<std::int64_t> uids;
    for (const json& content : entry["c"]) {
        // The reward is JSON text held inside the JSON entry, so it has to be parsed a second
        // time.
        const json reward = json::parse(content["da"].get<std::string>(), nullptr, false);
        if (content["ct"] == 3) {
            EXPECT_EQ(reward["item_id"], routes::kStarterMailItemId);
            uids.push_back(reward["uid"].get<std::int64_t>());
        } else {
            EXPECT_EQ(content["ct"], 4);
            EXPECT_EQ(reward["coin"], "Gold");
            EXPECT_EQ(reward["val"], routes::kStarterMailGold);
        }
    }
    // Three contents with two item ids leave exactly one for the gold. The assertion also guards
    // the two index reads that follow.
    ASSERT_EQ(uids.size(), 2u);
    EXPECT_NE(uids[0], uids[1]);
    // ISO times in UTC of one fixed layout sort as text in time order, so a string comparison is
    // enough. Six days instead of seven leave room for the time that passes between the sending
    // and this check.
    EXPECT_GT(entry["et"].get<std::string>(), FormatIsoUtc(Server().Now() + std::chrono::hours(24 * 6)));

    const int second = Login("Guest", "device-b").second["id"].get<int>();
    ASSERT_EQ(mails(second).size(), 1u) << "another device's new account gets its own";
    EXPECT_EQ(mails(first).size(), 1u);
    // A token made for one provider is presented under another, which is refused. The count below
    // stays at two, one mail for each of the two guest accounts.
    const auto refused = Login("Google", "device-c", {{"token", DevProviderToken("apple", "x")}});
    EXPECT_EQ(refused.first, 401);
    EXPECT_EQ(AsInt(Server().Db().Query("SELECT COUNT(*) FROM user_remote_mail").front()[0]), 2)
        << "a refused sign-in makes no account and sends nothing";
}

TEST_F(LoginRoutesTest, ProvidersSignInWithTheirDevelopmentCredentialsAndQuickSignInOnlyFromTheLinkingDevice)
{
    // The cases run in order on one server and build on each other. The full Apple sign-in links
    // a-1 to d1 before the quick ones are tried, and the Facebook token links f-1 to d3 before the
    // login-only ones; moved ahead of those, the quick cases expecting 200 would have no account
    // to find.
    struct Case {
        const char* name;
        std::string type;
        std::string udid;
        QueryParams extra;
        int status;
    } cases[] = {
        {"google token", "Google", "d1", {{"token", DevProviderToken("google", "g-1")}, {"displayName", "Guest"}}, 200},
        {"google wrong provider", "Google", "d1", {{"token", DevProviderToken("apple", "g-1")}}, 401},
        {"google no token", "Google", "d1", {}, 401},
        {"game center token", "GameCenter", "d1", {{"token", DevProviderToken("gamecenter", "gc-1")}}, 200},
        {"apple prompt", "Apple", "d1", {{"apple_user", "a-1"}, {"token", DevProviderToken("apple", "a-1")}}, 200},
        {"apple token of another user", "Apple", "d1", {{"apple_user", "a-2"}, {"token", DevProviderToken("apple", "a-1")}}, 401},
        {"apple quick, linking device", "Apple", "d1", {{"apple_user", "a-1"}, {"apple_user_quick", "true"}}, 200},
        {"apple quick, other device", "Apple", "d2", {{"apple_user", "a-1"}, {"apple_user_quick", "true"}}, 401},
        {"apple quick, unknown user", "Apple", "d1", {{"apple_user", "a-9"}, {"apple_user_quick", "true"}}, 401},
        {"facebook token", "Facebook", "d3", {{"fb_user_id", "f-1"}, {"fb_token", DevProviderToken("facebook", "f-1")}}, 200},
        {"facebook bad token", "Facebook", "d3", {{"fb_user_id", "f-1"}, {"fb_token", "EAAB-real-looking"}}, 401},
        {"facebook login only, linking device", "Facebook", "d3", {{"fb_user_id", "f-1"}, {"login_only", "1"}}, 200},
        {"facebook login only, other device", "Facebook", "d1", {{"fb_user_id", "f-1"}, {"login_only", "1"}}, 401},
        {"editor", "Editor", "d1", {}, 401},
    };
    // The first case also sends "Guest" as its display name. The sign-in succeeds, although the
    // name path refuses that word.
    for (const Case& c : cases) {
        const auto [status, body] = Login(c.type, c.udid, c.extra);
        EXPECT_EQ(status, c.status) << c.name << ": " << body.dump();
        if (c.status == 401) {
            // A wrong token, an unknown user and a foreign device all get the same words, so the
            // answer does not tell which check failed.
            EXPECT_EQ(body["message"], "Invalid login") << c.name;
        }
    }
    // Three of the four accounts came from the same device d1, so a provider's account follows the
    // provider's user and not the device. The 401 cases added none.
    EXPECT_EQ(Accounts(), 4) << "google, game center, apple and facebook accounts";
    // The refused try from d2 has not moved the link: a-1 still signs in quickly from d1.
    EXPECT_EQ(Login("Apple", "d1", {{"apple_user", "a-1"}, {"apple_user_quick", "true"}}).second["apple_id"], "a-1");
}

TEST_F(LoginRoutesTest, BadFormsAreAnswered400AndCreateNothing)
{
    // These forms are posted without the login helper, which always adds a device id and a type.
    // An unknown type is a bad form and gets 400, whereas "Editor" in the test above is answered
    // 401.
    struct Case {
        const char* name;
        QueryParams form;
    } cases[] = {
        {"no udid", {{"login_type", "Guest"}}},
        {"empty udid", {{"udid", ""}, {"login_type", "Guest"}}},
        {"unknown type", {{"udid", "d"}, {"login_type", "Steam"}}},
        {"no type", {{"udid", "d"}}},
        {"type by number", {{"udid", "d"}, {"login_type", "1"}}},
        {"udid too long", {{"udid", std::string(routes::kMaxUdid + 1, 'u')}, {"login_type", "Guest"}}},
        {"field too long", {{"udid", "d"}, {"login_type", "Guest"}, {"identifier", std::string(routes::kMaxField + 1, 'i')}}},
        {"token too long", {{"udid", "d"}, {"login_type", "Google"}, {"token", std::string(routes::kMaxToken + 1, 't')}}},
    };
    for (const Case& c : cases) {
        const auto [status, body] = Post("login_platform", c.form);
        EXPECT_EQ(status, 400) << c.name;
        // The default of 0 makes a missing code fail the comparison instead of throwing.
        EXPECT_EQ(body.value("code", 0), 400) << c.name << ": " << body.dump();
    }
    // Counted before the next line, whose accepted sign-in creates an account.
    EXPECT_EQ(Accounts(), 0);
    // Together with the case one character longer, this fixes the limit as inclusive.
    EXPECT_EQ(Login("Guest", std::string(routes::kMaxUdid, 'u')).first, 200) << "a udid at the limit";
}

TEST_F(LoginRoutesTest, AnInvalidNameIsRefusedAndTheStoredNameStays)
{
    const json user = Login("Guest", "device").second;
    const std::string session = user["session"], token = user["token"];
    // A valid name is stored first, so that the refusals below have something they could wrongly
    // overwrite.
    ASSERT_EQ(Post("v2/user/name", {{"ssid", session}, {"displayName", "Mira7"}}, token).first, 200);
    // Covers an empty name, one of two letters, a leading digit, the reserved word in mixed case,
    // a space, punctuation and a name of 25 letters. A digit further in is fine, as "Mira7" shows.
    for (const char* bad : {"", "ab", "7seas", "GuEsT", "has space", "semi;colon", "x'); DROP TABLE user;--",
             "abcdefghijklmnopqrstuvwxy"}) {
        const auto [status, body] = Post("v2/user/name", {{"ssid", session}, {"displayName", bad}}, token);
        EXPECT_EQ(status, 400) << bad;
    }
    // Signing in again reads the name back from the account, so this shows what is stored after
    // all the refusals.
    EXPECT_EQ(Login("Guest", "device").second["name"], "Mira7");
    EXPECT_EQ(Post("v2/user/name", {{"displayName", "Other"}}).first, 401) << "the name path needs a session";
    // In UTF-8 the first letter takes two bytes, both outside ASCII, so a check that accepts only
    // ASCII letters byte by byte would fail here.
    EXPECT_TRUE(routes::IsValidUserName("Ærin")) << "letters of other scripts, as the client allows";
}

} // namespace
} // namespace devserver
