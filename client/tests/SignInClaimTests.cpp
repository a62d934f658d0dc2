// The whole client signs in against the dev server with a player whose
// records need the load rules (duplicate skin pulls, an expired mail, skin
// experience) and an offline reward waiting, then claims that reward: the
// rules ran on load, the reward is granted once, and the tables reach the
// server as differences with nothing left in the journal.
#include "app/records/AnimationCurve.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "client/ClientRun.h"
#include "devserver/DevServer.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/DropTable.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/SkinData.h"
#include "social/MailboxRecords.h"
#include "ui/widgets/BoostBonusInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;
constexpr std::int64_t kUser = 1;
constexpr std::int32_t kSkin = 4;
constexpr std::int32_t kStartGold = 7;

class SignInClaimTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        // Nothing of an earlier client run in this process: no player, no
        // journal entry waiting for user 1.
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        patch = std::make_unique<devserver::PatchRoutes>(Server());
        // The shop serves skin 4 (rare: 10 hero tokens per duplicate pull)
        // and the skin experience curve: 100 for level 1, 200 for level 2.
        ShopUIData shop;
        auto skin = std::make_shared<SkinData>();
        skin->SkinIndex = kSkin;
        skin->Rarity = Rarities::Rare;
        shop.SkinObjects = {skin};
        shop.SkinExperienceConvertByRarity = {{Rarities::Rare, 10}};
        shop.SkinExperience = std::make_shared<AnimationCurve>(
            AnimationCurve{{Keyframe{1.0f, 100.0f, 100.0f, 100.0f}, Keyframe{2.0f, 200.0f, 100.0f, 100.0f}}});
        patch->SetKindContent("ShopUIData", engine::serializer::ToJson(shop).dump());

        // Three pulls of skin 4, one converted; 350 skin experience; the
        // offline reward last claimed 330 minutes ago.
        UserDataSaveData user;
        user.Level = 1;
        user.Gold = kStartGold;
        user.SelectedSkin = kSkin;
        user.PurchasedSkins = std::vector<std::int32_t>{kSkin};
        user.UserSkinDatas = std::vector<UserSkinData>{UserSkinData{kSkin, 3, 1, UnitAttributeType::Red, 350}};
        user.AfkRewardsLastClaimTicks = engine::DeviceClock::UtcNow().AddMinutes(-330.0).Ticks();
        devserver::routes::SetPlayerTable(Server(), kUser, "user_data", engine::serializer::ToJson(user).dump(), 3);

        // One expired mail and one that is still valid.
        MailboxSaveData mailbox;
        mailbox.Entries = Json::array();
        for (const auto& [name, days] : {std::pair{"old", -1.0}, std::pair{"new", 3.0}}) {
            MailBoxEntry entry;
            entry.EntryName = name;
            entry.ExpiryDateTime = engine::DeviceClock::UtcNow().AddDays(days);
            mailbox.Entries->push_back(engine::serializer::ToJson(entry));
        }
        devserver::routes::SetPlayerTable(Server(), kUser, "user_mailbox", engine::serializer::ToJson(mailbox).dump(), 2);
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        patch.reset();
        DevServerFixture::TearDown();
    }

    std::optional<Json> ServerTable(const char* table)
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), kUser, table);
        if (!row || !row->Data) return std::nullopt;
        return Json::parse(*row->Data);
    }

    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

struct ClaimState {
    bool loaded = false;
    std::int32_t heroXp = -1;
    std::int32_t skinConverted = -1;
    std::int32_t skinLevel = -1;
    std::vector<std::string> mails;
    std::int32_t goldAfterClaim = -1;
    std::int32_t goldAfterSecondTap = -1;
    bool saved = false;
};

// What the player meets after sign-in, then the offline chest tapped twice
// (five items of 10 gold each: one item per hour of the 330 minutes, then
// nothing when tapped again at once), then the save to the server.
engine::Routine PlayAfterLoad(ClaimState& state, devserver::DevServer& server)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    state.loaded = save.DataLoaded();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) co_return;
    state.heroXp = user->HeroXp;
    if (user->UserSkinDatas && !user->UserSkinDatas->empty()) {
        const UserSkinData& skin = user->UserSkinDatas->front();
        state.skinConverted = skin.SkinAmountConverted;
        state.skinLevel = skin.GetLevel();
    }
    const std::shared_ptr<MailboxDB> mailboxTable = save.Mailbox().CurrentData();
    if (const std::shared_ptr<MailboxSaveData> mailbox = mailboxTable ? mailboxTable->GetData(true) : nullptr) {
        for (const MailBoxEntry& entry : MailboxEntries::Read(*mailbox)) {
            state.mails.push_back(entry.EntryName.value_or(""));
        }
    }

    const std::shared_ptr<GameManagerData::GameGroup> game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    game->OfflineProgressionItemLimitAnimationCurve = std::make_shared<AnimationCurve>(
        AnimationCurve{{Keyframe{0.0f, 0.0f, 1.0f / 60.0f, 1.0f / 60.0f}, Keyframe{600.0f, 10.0f, 1.0f / 60.0f, 1.0f / 60.0f}}});
    game->OfflineProgressionDropTable = std::make_shared<VelkoCore::DropTable<std::shared_ptr<IDropable>>>();
    game->OfflineProgressionDropTable->Add(std::shared_ptr<IDropable>(std::make_shared<Gold>(10)), 1.0);
    game->OfflineProgressionAddGold = false;
    game->XpRestedStartAfterMinute = 1000000;  // no rested experience here
    engine::GameObject* object = engine::GameObject::Create("AfkChest");
    auto* chest = object->AddComponent<AfkBoostBonusInfo>();
    chest->ShowExpBonusInfo();
    chest->ShowExpBonusInfo();  // at once again: nothing has piled up

    const std::int64_t wanted = kStartGold + 50;
    auto gold = [] {
        const std::shared_ptr<UserDataSaveData> live = PlayerSaveData::Instance().UserRecord();
        return live ? live->Gold : -1;
    };
    engine::WaitUntil granted([gold, wanted] { return gold() >= wanted; });
    co_yield granted;
    // A few more frames: a second grant would land within them.
    for (int frame = 0; frame < 30; ++frame) co_yield nullptr;
    state.goldAfterClaim = gold();
    engine::WaitUntil stored([&server, wanted] {
        const auto row = devserver::routes::GetPlayerTable(server, kUser, "user_data");
        return row && row->Data && Json::parse(*row->Data).value("Gold", 0) >= wanted
            && !PlayerSaveData::Instance().IsRequestingSaving();
    });
    co_yield stored;
    state.saved = true;
    state.goldAfterSecondTap = gold();
}

TEST_F(SignInClaimTest, LoadRulesRunTheOfflineRewardIsGrantedOnceAndTheTablesAreSavedByDifference)
{
    ClaimState state;
    ClientOptions options;
    options.frames = 400000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.afterLoad = [&state, this] { return PlayAfterLoad(state, Server()); };
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_TRUE(state.loaded);

    EXPECT_EQ(state.skinConverted, 3) << "both duplicate pulls converted on load";
    EXPECT_EQ(state.heroXp, 20) << "10 hero tokens each";
    EXPECT_EQ(state.skinLevel, 2) << "350 experience: level 1 needs 100, level 2 another 200; 50 left over";
    EXPECT_EQ(state.mails, (std::vector<std::string>{"new"})) << "the expired mail was dropped on load";
    EXPECT_EQ(state.goldAfterClaim, kStartGold + 50) << "five items of 10 gold, granted once";
    ASSERT_TRUE(state.saved);
    EXPECT_EQ(state.goldAfterSecondTap, kStartGold + 50);

    const std::optional<Json> user = ServerTable("user_data");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->value("Gold", 0), kStartGold + 50);
    // Every save of the user table posted a difference, never the whole table.
    int userSaves = 0;
    for (const devserver::Request& request : Server().Requests()) {
        if (request.Method != "POST" || request.Path != "v2/user/dataV2" || !request.Param("data")) continue;
        ++userSaves;
        EXPECT_EQ(request.Param("partial"), std::optional<std::string>("1")) << *request.Param("data");
    }
    EXPECT_GE(userSaves, 1);
    const auto& journal = RequestChangelog::CachedChangelogs();
    const auto pending = journal.find(static_cast<std::int32_t>(kUser));
    EXPECT_TRUE(pending == journal.end() || pending->second.empty()) << "every save reached the server";
    EXPECT_EQ(engine::PlayerPrefs::GetString(RequestChangelog::StoreKey(static_cast<std::int32_t>(kUser)), "[]"), "[]");
}

}  // namespace
}  // namespace Valdrenn::testing
