// The reward entry: one drawing per drop kind, generator expansion into
// tiles, the reveal timings and sounds.

#include "rewards/tests/RewardScreenFixture.h"

#include "items/Blueprint.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Tooltip.h"
#include "playerdata/UserDataDB.h"

namespace Valdrenn::testing {
namespace {

// Draws drops on reward tiles cloned from the panel's template and reads back what a tile shows,
// such as its amount, caption, markers, icon or tooltip. A test builds a drop, hands it to SetData
// on a tile from NewTile and checks the getters. With false as the flag, a drop that is no
// generator stays unrevealed until ShowEntryAnimation, run as a coroutine, sets IsRevealed. User
// data, rarity data and tile flags have to be in place before the SetData call that should see
// them, and tests that need time to pass step the engine themselves.
class RewardEntry : public RewardScreenFixture {
protected:
    // Clones the template on each call, so a case starts without anything an earlier SetData left
    // on a tile. The returned pointer is a component of the clone and ends with its game object,
    // which the loops destroy after each case.
    RewardPanelEntry* NewTile(engine::Transform* parent = nullptr)
    {
        engine::GameObject* go = engine::Object::Instantiate(RewardPanelEntryTemplate(), parent);
        return go->GetComponent<RewardPanelEntry>();
    }
    // Sets value and range together whatever the type, so a case can show which of them the tile
    // ignores. Keys become a roll table of equal weights; without keys no table is created here.
    static std::shared_ptr<Currency> Coins(Currency::DropType type, std::int32_t value, glm::ivec2 range,
        std::vector<std::int32_t> keys = {})
    {
        auto gold = std::make_shared<Gold>();
        gold->Type = type;
        gold->Value = value;
        gold->MinMaxValue = range;
        if (!keys.empty()) {
            gold->RollDropTable = std::make_shared<Currency::RollTable>();
            for (std::int32_t k : keys) (*gold->RollDropTable)[k] = 1.0f;
        }
        return gold;
    }
    // Sets only the count range. A test that wants guaranteed or random drops pushes them into the
    // generator afterwards.
    static std::shared_ptr<MultiRandomItemDrop> Filler(glm::ivec2 count)
    {
        auto multi = std::make_shared<MultiRandomItemDrop>();
        multi->MinMaxDropAmount = count;
        return multi;
    }
};

TEST_F(RewardEntry, DrawsEachDropKind)
{
    using DT = Currency::DropType;
    // Read at run time because the stage-level case scales its bounds by it: with a level of 4,
    // the range {2, 3} would have to read "8-12".
    const std::int32_t s = Currency::CurrentStageLevel();
    auto chat = std::make_shared<ChatColorDrop>();
    chat->ColorName = "Crimson";
    auto hunter = std::make_shared<HunterUpgradeDrop>();
    hunter->UpgradeType = HunterUpgradeType::EnergyRegeneration;
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 25;
    auto rested = std::make_shared<RestedXpDrop>();
    rested->Amount = 8;
    auto bag = std::make_shared<InventorySlotDrop>();
    bag->Amount = 2;
    auto storage = std::make_shared<StorageSlotDrop>();
    storage->Amount = 3;
    auto random = std::make_shared<RandomItemDrop>();
    random->ItemTypes = ItemTypes::Helmet;
    struct Case {
        const char* name;
        std::shared_ptr<IDropable> drop;
        bool amountShown;
        std::string amount;
        std::string type;
        bool powerLevel;
        bool revealed;  // after SetData(drop, false): generators draw revealed
        // Defaulted so that only the filler of none, which hides its whole tile, has to spell it
        // out.
        bool visible = true;
    };
    // Two rows show precedence and collapsing: a roll table with keys 5 and 10 wins over the fixed
    // value 7 and reads "5-10", and equal bounds of 3 read "x3" instead of "3-3". Experience and
    // slot amounts carry a plus sign, currencies an x.
    const Case cases[] = {
        {"fixed currency", Coins(DT::Fixed, 7, {0, 0}), true, "x7", "", false, false},
        {"fixed currency with a roll table", Coins(DT::Fixed, 7, {0, 0}, {5, 10}), true, "5-10", "", false, false},
        {"min-max currency of equal bounds", Coins(DT::MinMax, 0, {3, 3}), true, "x3", "", false, false},
        {"stage-level range", Coins(DT::MinMaxCurrentStageLevel, 0, {2, 3}), true,
            std::to_string(2 * s) + "-" + std::to_string(3 * s), "", false, false},
        {"experience", xp, true, "+25", "", false, false},
        {"rested experience", rested, true, "+8", "", false, false},
        {"inventory slots", bag, true, "+2", "", false, false},
        {"storage slots", storage, true, "+3", "", false, false},
        {"chat colour", chat, false, "", "Crimson", false, false},
        {"hunter upgrade", hunter, false, "", "Energy Regeneration\nLevel 1", false, false},
        {"next chapter", std::make_shared<AdvanceChapterDrop>(), false, "", "", false, false},
        {"item", Item(1, Rarities::Legendary), false, "", "", true, false},
        {"random item", random, true, "x1", "Helmet", false, true},
        {"filler of 2-4", Filler({2, 4}), true, "2-4", "", false, true},
        {"filler of none", Filler({0, 0}), false, "", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardPanelEntry* tile = NewTile();
        tile->SetData(c.drop, false);
        EXPECT_EQ(tile->gameObject()->activeSelf(), c.visible);
        // A hidden tile has nothing more to compare. It is destroyed here because continue skips
        // the cleanup at the end of the loop.
        if (!c.visible) {
            engine::Object::Destroy(tile->gameObject());
            continue;
        }
        EXPECT_EQ(tile->AmountShown(), c.amountShown);
        // The text is compared only when the amount is on display; what a hidden label holds is
        // left open.
        if (c.amountShown) {
            EXPECT_EQ(tile->AmountString(), c.amount);
        }
        EXPECT_EQ(tile->ItemTypeString(), c.type);
        EXPECT_EQ(tile->PowerLevelShown(), c.powerLevel);
        EXPECT_EQ(tile->IsRevealed, c.revealed);
        EXPECT_EQ(tile->gameObject()->activeSelf(), c.visible);
        engine::Object::Destroy(tile->gameObject());
    }
}

TEST_F(RewardEntry, ItemsShowRarityPowerAndUpgradeAgainstTheEquippedItem)
{
    // The colour is put into the game data before the tile is drawn, and the border has to repeat
    // exactly this value.
    Game().RarityColors[Rarities::Epic] = Color{0.5f, 0.0f, 1.0f, 1.0f};
    RewardPanelEntry* tile = NewTile();
    auto item = Item(7, Rarities::Epic, 10);
    tile->SetData(item, true);
    EXPECT_EQ(tile->BorderColor(), (Color{0.5f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(tile->UpgradeShown()) << "nothing equipped in its slot";
    (*inventory->EquippedItems)[ItemTypes::Helmet] = *Item(8, Rarities::Mythic, 50);
    tile->SetData(item, true);
    EXPECT_FALSE(tile->UpgradeShown()) << "the equipped helmet is stronger";
}

TEST_F(RewardEntry, DescriptionsShowRarityMarkers)
{
    struct Case {
        std::optional<Rarities> mask;
        std::optional<ItemTypes> type;
        bool question, upArrow;
    };
    // Rarities work as bit flags here. Two bits set (Rare and Epic) mean a choice of rarities and
    // show the up arrow, no mask at all shows the question mark, and a single rarity shows
    // neither.
    const Case cases[] = {
        {static_cast<Rarities>(static_cast<int>(Rarities::Rare) | static_cast<int>(Rarities::Epic)), std::nullopt, false, true},
        {std::nullopt, std::nullopt, true, false},
        {Rarities::Rare, ItemTypes::Body, false, false},
    };
    for (const Case& c : cases) {
        RewardPanelEntry* tile = NewTile();
        auto description = std::make_shared<DropData>();
        description->Rarity = c.mask;
        description->ItemTypes = c.type;
        tile->SetData(description, {1, 1}, true);
        EXPECT_EQ(tile->QuestionMarkText->gameObject()->activeSelf(), c.question);
        EXPECT_EQ(tile->UpArrowText->gameObject()->activeSelf(), c.upArrow);
        engine::Object::Destroy(tile->gameObject());
    }
    RewardPanelEntry* tile = NewTile();
    // Drawing writes to the description it is given: the unknown id 999 is cleared in the caller's
    // object, and the caption falls back to the item type. Whoever shares a description between
    // tiles sees that change.
    auto unknown = std::make_shared<DropData>();
    unknown->ItemId = 999;
    unknown->ItemTypes = ItemTypes::Body;
    tile->SetData(unknown, {1, 1}, true);
    EXPECT_FALSE(unknown->ItemId.has_value()) << "an id outside the templates is dropped";
    EXPECT_EQ(tile->ItemTypeString(), "Body");
}

// Worked through for a count of 3-5: the two guaranteed drops become "x1" and "x2", the random
// drop may give nothing and reads "0-1", and the filler keeps what the guaranteed ones leave, 3 −
// 2 = 1 to 5 − 2 = 3. The random drop does not reduce the filler.
TEST_F(RewardEntry, VisualizeRewardsExpandsAMultiItemGenerator)
{
    auto multi = Filler({3, 5});
    for (int n : {1, 2}) {
        auto entry = std::make_shared<DropDataInt>();
        entry->Value = n;
        multi->GuaranteedDrops->push_back(entry);
    }
    multi->RandomDrops->push_back(std::make_shared<DropDataFloat>());
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    const auto tiles = RewardPanelEntry::VisualizeRewards({multi, nullptr, GoldOf(4)}, RewardPanelEntryTemplate(), parent->transform());
    std::vector<std::string> amounts;
    // A null drop yields a null tile in its place instead of being skipped, so the results keep
    // the order of the input. Callers have to check for null before using a tile.
    for (RewardPanelEntry* tile : tiles) amounts.push_back(tile != nullptr ? tile->AmountString() : "<none>");
    EXPECT_EQ(amounts, (std::vector<std::string>{"x1", "x2", "0-1", "1-3", "<none>", "x4"}));
}

TEST_F(RewardEntry, RevealFollowsTheRarityTimingsAndPlaysItsSound)
{
    // The three times run one after another: the reveal comes after 0.5 s and the routine ends at
    // 0.5 + 0.25 + 1.0 = 1.75 s. The other two drops do not use this entry and keep the shorter
    // times.
    uiData->RewardPanelAnimationTimings[Rarities::Legendary] = {0.5f, 0.25f, 1.0f};
    struct Case {
        std::shared_ptr<IDropable> drop;
        double revealAfter;  // seconds until IsRevealed
        double endAfter;
        const char* sound;
    };
    const Case cases[] = {
        {Item(1, Rarities::Legendary), 0.5, 1.75, "reward-entry-legendary"},
        {GoldOf(3), 0.1, 0.3, "reward-entry"},
        {std::make_shared<MutatedCoin>(), 0.1, 0.3, "reward-entry-mutated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        // The log is shared by all cases, so without clearing it the count of exactly one sound
        // below would include earlier reveals.
        engine::AudioSource::ClearLog();
        RewardPanelEntry* tile = NewTile();
        tile->EnableGlow = true;
        tile->SetData(c.drop, false);
        const double start = engine::Time::time();
        const engine::Coroutine reveal = engine::Routines::StartFree(RewardPanelEntry::ShowEntryAnimation(engine::Ref<RewardPanelEntry>(tile)));
        // Checked before any engine step: the routine must already run up to its first wait inside
        // StartFree and shrink the tile there.
        EXPECT_FLOAT_EQ(tile->transform()->localScale().x, 0.8f);
        ASSERT_TRUE(StepUntil([&] { return tile->IsRevealed; }));
        EXPECT_NEAR(engine::Time::time() - start, c.revealAfter, 0.05);
        ASSERT_TRUE(StepUntil([&] { return !reveal.running(); }));
        // The nested scale steps hand over frame by frame: a few frames late.
        EXPECT_NEAR(engine::Time::time() - start, c.endAfter, 0.1);
        EXPECT_FLOAT_EQ(tile->transform()->localScale().x, 1.0f);
        EXPECT_EQ(SoundsPlayed(c.sound), 1);
        EXPECT_EQ(engine::AudioSource::log().size(), 1u);
        engine::Object::Destroy(tile->gameObject());
    }
}

TEST_F(RewardEntry, NewContentMarkersOfBlueprintsAndSkins)
{
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = 7;
    blueprint->Rarity = Rarities::Rare;
    auto skin = std::make_shared<SkinDrop>();
    skin->SkinId = 3;
    struct Case {
        const char* name;
        std::shared_ptr<IDropable> drop;
        std::int32_t copies;  // blueprint copies stored, or skin pulls
        bool hideIsNew;
        bool marker;
    };
    // The two kinds count differently. A blueprint is new while exactly one copy is stored, a skin
    // while its pull count is still 0. HideIsNew suppresses the marker even for a first copy.
    const Case cases[] = {
        {"blueprint, one copy", blueprint, 1, false, true},
        {"blueprint, two copies", blueprint, 2, false, false},
        {"blueprint, marker off", blueprint, 1, true, false},
        {"skin never pulled", skin, 0, false, true},
        {"skin pulled", skin, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are rewritten for every case, whichever kind of drop it has, so no count
        // from the case before remains. The ids 7 and 3 have to match those of the drops above.
        craft->CraftBlueprintList = std::vector<UserCraftSaveData::BlueprintCount>{{7, c.copies}};
        UserSkinData pulled;
        pulled.SkinId = 3;
        pulled.SkinAmountPulled = c.copies;
        user->UserSkinDatas = std::vector<UserSkinData>{pulled};
        RewardPanelEntry* tile = NewTile();
        tile->HideIsNew = c.hideIsNew;
        tile->SetData(c.drop, true);
        EXPECT_EQ(tile->IsNewShown(), c.marker);
        engine::Object::Destroy(tile->gameObject());
    }
}

// Both tiles ask for the same asset, so the second SetData on one of them is the only thing that
// can make their icons differ.
TEST_F(RewardEntry, ALateIconIsPutOnOnlyWhileTheTileShowsItsDrop)
{
    engine::AssetCatalog::RegisterAsset("reward-test-icon", "Icons/RewardTest", [] {
        return engine::Asset::Create<engine::Sprite>("RewardTest");
    });
    auto colour = [](const char* name) {
        auto drop = std::make_shared<ChatColorDrop>();
        drop->ColorName = name;
        drop->IconAsset.AssetGUID = "reward-test-icon";
        return drop;
    };
    RewardPanelEntry* kept = NewTile();
    kept->SetData(colour("Teal"), true);
    RewardPanelEntry* redrawn = NewTile();
    redrawn->SetData(colour("Amber"), true);
    redrawn->SetData(GoldOf(2), true);  // before the icon arrived
    // The load finishes over later frames; these steps let the requests of both tiles complete
    // before the icons are read.
    engine.StepFrames(5);
    auto* keptIcon = dynamic_cast<engine::ui::Image*>(kept->IconGraphic.get());
    auto* redrawnIcon = dynamic_cast<engine::ui::Image*>(redrawn->IconGraphic.get());
    ASSERT_NE(keptIcon, nullptr);
    ASSERT_NE(keptIcon->sprite(), nullptr);
    EXPECT_EQ(keptIcon->sprite()->name(), "RewardTest");
    EXPECT_TRUE(keptIcon->gameObject()->activeSelf());
    EXPECT_EQ(redrawnIcon->sprite(), nullptr) << "the stale load leaves the new drop's icon alone";
}

TEST_F(RewardEntry, TheTooltipOpensAfterTheRevealWhenAskedAndNeverForItems)
{
    struct Case {
        std::shared_ptr<IDropable> drop;
        bool armed;
    };
    const Case cases[] = {{GoldOf(3), true}, {Item(1), false}};
    for (const Case& c : cases) {
        RewardPanelEntry* tile = NewTile();
        // Switched on for both drops, so the missing tooltip of the item follows from the kind of
        // drop and not from the setting.
        tile->ShowToolTip = true;
        tile->SetData(c.drop, false);
        const engine::Coroutine reveal = engine::Routines::StartFree(RewardPanelEntry::ShowEntryAnimation(engine::Ref<RewardPanelEntry>(tile)));
        ASSERT_TRUE(StepUntil([&] { return !reveal.running(); }));
        auto* tooltip = tile->GetComponent<engine::ui::HoverTooltip>();
        ASSERT_NE(tooltip, nullptr);
        // Either state counts, because a tooltip that has been armed may already have moved on to
        // being shown.
        EXPECT_EQ(tooltip->isArmed() || tooltip->isShown(), c.armed);
        if (c.armed) {
            EXPECT_FALSE(tooltip->leftText.empty());
        }
        engine::Object::Destroy(tile->gameObject());
    }
}

// The routine holds the entry through a Ref, which lets it notice the destruction at its next step
// and finish. The destroyed tile's raw pointer must not be used afterwards, so only the coroutine
// handle and the sound log are read.
TEST_F(RewardEntry, AnEntryDestroyedDuringItsRevealEndsTheRoutineQuietly)
{
    RewardPanelEntry* tile = NewTile();
    tile->SetData(GoldOf(1), false);
    const engine::Coroutine reveal = engine::Routines::StartFree(RewardPanelEntry::ShowEntryAnimation(engine::Ref<RewardPanelEntry>(tile)));
    // A single step keeps the routine in the wait before the reveal, so the sound has not been
    // played when the tile goes.
    engine.Step();
    engine::Object::Destroy(tile->gameObject());
    ASSERT_TRUE(StepUntil([&] { return !reveal.running(); }));
    EXPECT_EQ(SoundsPlayed("reward-entry"), 0);
}

}  // namespace
}  // namespace Valdrenn::testing
