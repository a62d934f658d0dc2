// A claim against the dev server: the grant marks the tables it changed,
// and the save sends only their differences and settles the journal.

#include "playerdata/tests/PlayerDataFixture.h"

#include "items/CurrencyKinds.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "rewards/RewardMenu.h"
#include "social/MailboxRecords.h"

namespace Valdrenn::testing {
namespace {

class RewardSave : public PlayerDataFixture {
protected:
    void TearDown() override
    {
        RewardMenu::Logout();
        PlayerDataFixture::TearDown();
    }
    static std::shared_ptr<Currency> GoldOf(std::int32_t amount)
    {
        auto gold = std::make_shared<Gold>();
        gold->Value = amount;
        return gold;
    }
};

TEST_F(RewardSave, AClaimIsSavedByDifference)
{
    ASSERT_TRUE(Load());
    SaveAndWait();  // the new account's first save settles every table
    const std::size_t postsBefore = Posts().size();

    // Saving waits (as during a battle), so the changed tables stay marked.
    Save().SetAllowSaveData(false);
    RewardMenu::TryClaimReward(RewardClaimSettings::Silent(), {GoldOf(10)});
    RewardClaimSettings mail = RewardClaimSettings::Global();
    mail.ClaimType = RewardClaimSettings::RewardClaimType::MailboxSilent;
    mail.Title = "Gift";
    RewardMenu::TryClaimReward(mail, {GoldOf(3)});
    EXPECT_TRUE(Save().UserData_()->GetDirty());
    EXPECT_TRUE(Save().Mailbox().CurrentData()->GetDirty());
    EXPECT_FALSE(Save().Inventory().CurrentData()->GetDirty()) << "untouched tables stay clean";

    SaveAndWait();
    EXPECT_FALSE(Save().UserData_()->GetDirty());
    EXPECT_FALSE(Save().Mailbox().CurrentData()->GetDirty());
    EXPECT_TRUE(RequestChangelog::LoadAll().empty()) << "the journal is empty after the save";
    const auto posts = Posts();
    ASSERT_EQ(posts.size(), postsBefore + 1);
    EXPECT_EQ(Field(posts.back(), "partial"), "1");
    EXPECT_EQ(Field(posts.back(), "data"), R"({"Gold":10})");

    // The next sign-in reads the gold and the mail back from the server.
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Record()->Gold, 10);
    const auto mails = MailboxEntries::Read(*Save().Mailbox().CurrentData()->GetData(true));
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].EntryName, std::optional<std::string>("Gift"));
}

}  // namespace
}  // namespace Valdrenn::testing
