// The reward kinds of boosts, hunter upgrades, abilities, runes, pets and
// skins: stored forms, display texts and icons (resolved and unresolved),
// hunter upgrade levels, and the pet and skin pulls with their batch rule.

#include "items/AbilityDrops.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "items/DropKinds.h"
#include "items/IDropableExtensions.h"
#include "items/PetSkinDrops.h"
#include "items/RaritiesExtensions.h"
#include "items/records/XPBoostSaveData.h"
#include "items/tests/ItemsTestSupport.h"
#include "playerdata/tests/PlayerDataFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionRecords.h"
#include "framework/JsonExtensions.h"
#include "platform/engine/GameObject.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"
#include "platform/serializer/TypeRegistry.h"
#include "ui/menus/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace Valdrenn::testing {
namespace {

using VelkoCore::JsonExtensions;

// The written form of a drop, and the form written again after reading it.
template <class T>
std::pair<std::string, std::string> WriteAndRewrite(const T& drop)
{
    // Both texts are returned so the caller can tell a wrong written form from a loss on reading.
    // If a field is not read back, the first matches the expected text and the second does not.
    const std::string text = JsonExtensions::SerializeToJson(drop, false, false);
    const T back = JsonExtensions::DeserializeJson<T>(std::string_view(text), false);
    return {text, JsonExtensions::SerializeToJson(back, false, false)};
}

// Hides the type T behind a common function type, so that drops of different kinds fit into one
// table of cases. T has to be named by the caller because it cannot be deduced from a lambda.
template <class T>
std::function<std::pair<std::string, std::string>()> Form(std::function<void(T&)> fill)
{
    // Captured by value, since the returned function runs after Form has ended and its parameter
    // is gone.
    return [fill] {
        T drop;
        fill(drop);
        return WriteAndRewrite(drop);
    };
}

TEST(RewardDropKinds, StoredFormsRoundTripByteForByte)
{
    struct Case {
        const char* kind;
        std::function<std::pair<std::string, std::string>()> form;
        std::string expected;
    };
    // Each drop starts from its defaults, and SkinDrop shows that an unset id has no key: sid
    // appears only once SkinIdNew is set. The weight 2.0 of the single skin entry is also written
    // in normalized form, 2.0 / 2.0 = 1.0.
    const Case cases[] = {
        {"XpBoostDrop", Form<XpBoostDrop>([](auto& d) { d.XpBoostId.XpBoostId = 3; }), R"({"xpbid":{"id":3}})"},
        {"HunterUpgradeDrop", Form<HunterUpgradeDrop>([](auto& d) {
             d.HunterId = VelkoHunterId::Q51190mn;
             d.UpgradeType = HunterUpgradeType::ShardCapacity;
         }),
         R"({"hid":{"id":"q511-90mn"},"ut":7})"},
        {"ActiveAbilityDrop", Form<ActiveAbilityDrop>([](auto& d) { d.AbilityId = VelkoActiveAbilityId(12); }),
         R"({"ability":{"id":12}})"},
        {"PassiveAbilityDrop", Form<PassiveAbilityDrop>([](auto& d) { d.AbilityId = VelkoPassiveAbilityId(4); }),
         R"({"ability":{"id":4}})"},
        {"AbilityRuneDrop", Form<AbilityRuneDrop>([](auto& d) { d.runeId = VelkoRuneId(8); }), R"({"rune":{"id":8}})"},
        {"PetDrop", Form<PetDrop>([](auto& d) { d.PetId = 5; }), R"({"pet_id":5})"},
        {"SkinDrop old form", Form<SkinDrop>([](auto& d) { d.SkinId = 4; }), R"({"skin_id":4})"},
        {"SkinDrop both forms", Form<SkinDrop>([](auto& d) {
             d.SkinId = 4;
             d.SkinIdNew = VelkoSkinId(7);
         }),
         R"({"skin_id":4,"sid":{"id":7}})"},
        {"PetXpDrop", Form<PetXpDrop>([](auto& d) {
             d.TargetPet = VelkoPetId(2);
             d.Amount = 3;
             d.Type = XpAmountType::FixedCurrentTotalLevel;
         }),
         R"({"tp":{"id":2},"amt":3,"type":5})"},
        {"RandomSkinDrop", Form<RandomSkinDrop>([](auto& d) { d.RarityDropTable->Add(Rarities::Epic, 2.0); }),
         R"({"RarityDropTable":{"Items":[{"Object":4,"Weight":2.0,"NormalizedWeight":1.0}]}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The drop is built, filled and written here, inside the trace, so a failure in one of
        // these steps names its kind.
        const auto [written, rewritten] = c.form();
        EXPECT_EQ(written, c.expected);
        EXPECT_EQ(rewritten, c.expected);
    }
}

TEST(RewardDropKinds, KindsReadByTheirRegisteredNames)
{
    // These names are looked up as text, so renaming a class in code without keeping its
    // registered name would fail here.
    for (const char* kind : {"XpBoostDrop", "HunterUpgradeDrop", "ActiveAbilityDrop", "PassiveAbilityDrop",
                             "AbilityRuneDrop", "PetDrop", "SkinDrop", "PetXpDrop", "RandomPetDrop", "RandomSkinDrop"}) {
        EXPECT_NE(engine::serializer::RegistryOf<IDropable>().FindByName(kind), nullptr) << kind;
    }
}

// Fills the shop, boost, hunter and icon data that the drops look up. Each kind gets a small set
// of entries, so a test can choose an id that resolves or one that does not.
class RewardDropTexts : public LiveItemData {
protected:
    void SetUp() override
    {
        LiveItemData::SetUp();
        shop = manager->ShopUI();
        // A fatal failure here ends SetUp, and the test body is then not run, so the tests can use
        // shop without a check.
        ASSERT_NE(shop, nullptr);
        auto pet = std::make_shared<PetData>();
        pet->PetId = 1;
        pet->PetName = "Rex";
        pet->Rarity = Rarities::Legendary;
        pet->ContentImageAssetReference = AssetReference{"pet-1"};
        // The empty pet in front puts Rex at index 1, which the passive test below relies on. It
        // also has the lookup pass over another entry first.
        shop->PetObjects = {std::make_shared<PetData>(), pet};
        auto skin = std::make_shared<SkinData>();
        // The number 7 differs from the position 0 in the list, so a lookup by position would miss
        // this skin.
        skin->SkinIndex = 7;
        skin->Name = "Ranger";
        skin->Rarity = Rarities::Rare;
        shop->SkinObjects = {skin};
        XPBoostSaveData boost;
        boost.XpBoostId = 3;
        boost.XpBoostName = "Double Up";
        // Shown as a percentage, 0.25 becoming 25, and the 7200 seconds below as 2 hours.
        boost.XpBoostValue = 0.25f;
        boost.XpBoostTimeInSeconds = 7200;
        Game().ExperienceBoostDatas = {boost};
        auto dimension = manager->DimensionManager();
        ASSERT_NE(dimension, nullptr);
        auto hunter = std::make_shared<HunterData>();
        hunter->Name = "q511-90mn";
        dimension->HunterDatas = {hunter};
        dimension->HunterUpgradeIcons[HunterUpgradeType::MagicFind] = AssetReference{"mf-icon"};
        ui = engine::GameObject::Create("UI")->AddComponent<UIManager>();
        // The order of this list fixes the names: the first field becomes sprite-0, the boost icon
        // sprite-5, the skin icon sprite-14. A field added in the middle shifts the names after it
        // and breaks the expected icons in the cases.
        for (auto field : {&UIManager::XpDropSpriteAssetReference, &UIManager::HeroXpDropSpriteAssetReference,
                           &UIManager::PassXpDropSpriteAssetReference, &UIManager::InventorySlotSpriteAssetReference,
                           &UIManager::StorageSlotSpriteAssetReference, &UIManager::XpBoostDropSpriteAssetReference,
                           &UIManager::MysteryRewardAssetReference, &UIManager::AdvanceChapterDropSpriteAssetReference,
                           &UIManager::AdvanceRegionDropSpriteAssetReference, &UIManager::SubscriptionBasic,
                           &UIManager::SubscriptionDeluxe, &UIManager::PetXpDropSpriteAssetReference,
                           &UIManager::RandomPetDropSpriteAssetReference, &UIManager::RandomSkinDropSpriteAssetReference,
                           &UIManager::SkinDropSpriteAssetReference}) {
            ui->*field = std::make_shared<engine::AssetReferenceSprite>("sprite-" + std::to_string(next++));
        }
    }

    static std::string Titled(IDropable& d, const std::string& body)
    {
        // Takes the coloured name from the real helper, so the tests check how title and text are
        // joined, not the colour tags themselves.
        return "~" + IDropableExtensions::GetColorName(&d) + "\n`" + body;
    }

    std::shared_ptr<ShopUIData> shop;
    // Owned by its game object. Destroying that object ends the pointer's life too.
    UIManager* ui = nullptr;
    int next = 0;
};

TEST_F(RewardDropTexts, NamesTooltipsColoursAndIcons)
{
    const Color white = Color::white();
    const Color yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    const Color orange{207.0f / 255.0f, 117.0f / 255.0f, 8.0f / 255.0f, 1.0f};
    auto boost = std::make_shared<XpBoostDrop>();
    boost->XpBoostId.XpBoostId = 3;
    auto unknownBoost = std::make_shared<XpBoostDrop>();
    // No boost has id 99. The drop must still show a name, and its tooltip falls back to 0
    // percent.
    unknownBoost->XpBoostId.XpBoostId = 99;
    auto upgrade = std::make_shared<HunterUpgradeDrop>();
    upgrade->UpgradeType = HunterUpgradeType::MagicFind;
    auto pet = std::make_shared<PetDrop>();
    pet->PetId = 1;
    auto unknownPet = std::make_shared<PetDrop>();
    unknownPet->PetId = 40;
    auto skin = std::make_shared<SkinDrop>();
    // No skin has number 4, so the name Ranger can come only from the new id. With the old id
    // alone, the skin below stays unresolved.
    skin->SkinId = 4;
    skin->SkinIdNew = VelkoSkinId(7);
    auto unknownSkin = std::make_shared<SkinDrop>();
    unknownSkin->SkinId = 4;
    auto petXp = std::make_shared<PetXpDrop>();
    petXp->Amount = 2;
    auto randomPet = std::make_shared<RandomPetDrop>();
    // Common and Epic are 1 and 4, which is the 5 in the expected text. The text names the
    // rarities of the table, not their weights.
    randomPet->RarityDropTable->Add(Rarities::Common, 1.0);
    randomPet->RarityDropTable->Add(Rarities::Epic, 1.0);
    auto randomSkin = std::make_shared<RandomSkinDrop>();
    // The random skin's own table stays empty, so its text has to come from this shared one: Rare.
    Item().SkinRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
    Item().SkinRarityDropTable->Add(Rarities::Rare, 1.0);
    auto deluxe = std::make_shared<SubscriptionCardDrop>();
    deluxe->SubscriptionCardType = SubscriptionCardDrop::CardType::Deluxe;

    struct Case {
        const char* what;
        std::shared_ptr<IDropable> drop;
        std::string name;
        // A function, because a title needs the coloured name of the drop itself, which is known
        // only once the case runs. Fixed texts ignore the argument.
        std::function<std::string(IDropable&)> tooltip;
        std::string icon;
        Color iconColor;
        Color objectColor;
        std::int32_t sortOrder;
    };
    const auto text = [](std::string t) { return [t](IDropable&) { return t; }; };
    const auto titled = [](std::string body) { return [body](IDropable& d) { return Titled(d, body); }; };
    // Unresolved drops have their own fallbacks: a placeholder name, the colour of Epic for pets
    // and skins, and an empty icon where no generic one exists. An unresolved skin keeps the
    // generic skin icon, while an unresolved pet has none.
    const Case cases[] = {
        {"boost", boost, "Double Up",
         titled("Get +<color=green>25</color>% additional experience from completing missions."), "sprite-5", yellow,
         white, 2},
        {"unresolved boost", unknownBoost, "Xp Boost",
         titled("Get +<color=green>0</color>% additional experience from completing missions."), "sprite-5", yellow,
         white, 2},
        {"hunter upgrade", upgrade, "Hunter Upgrade", text(""), "mf-icon", white, white, 0},
        {"pet", pet, "Rex", text("~Rex\n`Unlocks a new pet."), "pet-1", white, data->GetColor(Rarities::Legendary), 2},
        {"unresolved pet", unknownPet, "Unnamed Pet", text("~Unnamed Pet\n`Unlocks a new pet."), "", white,
         data->GetColor(Rarities::Epic), 2},
        {"skin: the new id wins; no picture gives the generic icon", skin, "Ranger",
         text("~Ranger\n`Unlocks a new appearance."), "sprite-14", white, data->GetColor(Rarities::Rare), 2},
        {"unresolved skin", unknownSkin, "Unnamed skin", text("~Unnamed skin\n`Unlocks a new appearance."),
         "sprite-14", white, data->GetColor(Rarities::Epic), 2},
        {"pet experience", petXp, "+2 Pet Experience Points",
         text("~+2 Pet Experience Points\n`Pet experience points are required to upgrade your pet. Visit q511-90mn "
              "to upgrade your pet."),
         "sprite-11", white, white, 2},
        {"random pet", randomPet, "",
         text("`x1 random " + RaritiesExtensions::JoinRarities(static_cast<Rarities>(5), "/") + " Pet."), "sprite-12",
         Color{0, 0, 0, 1}, white, 0},
        {"random skin falls back to the Item group's table", randomSkin, "",
         text("`x1 random " + RaritiesExtensions::JoinRarities(Rarities::Rare, "/") + " Skin."), "sprite-13",
         Color{0, 0, 0, 1}, white, 0},
        {"unresolved ability", std::make_shared<ActiveAbilityDrop>(), "Unknown Ability", text("Unknown Ability"), "",
         white, white, 2},
        {"unresolved passive", std::make_shared<PassiveAbilityDrop>(), "Unknown Ability", text("Unknown Ability"), "",
         white, white, 2},
        {"unresolved rune", std::make_shared<AbilityRuneDrop>(), "Unknown rune", text("Unknown rune"), "", white,
         orange, 2},
        {"experience icon", std::make_shared<XpDrop>(), "+0 Experience Point",
         titled("Experience points are required to level-up your character!"), "sprite-0", white, white, 2},
        {"rested experience shares the icon", std::make_shared<RestedXpDrop>(), "+0 Rested Experience Point",
         titled("Increases the XP you gain until the rested experience is depleted."), "sprite-0", Color{0, 1, 0, 1},
         Color{0, 1, 0, 1}, 2},
        {"deluxe card", deluxe, "Deluxe None Card",
         [](IDropable& d) {
             return "Receive rewards over the duration of the " + IDropableExtensions::GetColorName(&d);
         },
         "sprite-10", white, yellow, 2},
        {"basic card", std::make_shared<SubscriptionCardDrop>(), "None Card",
         [](IDropable& d) {
             return "Receive rewards over the duration of the " + IDropableExtensions::GetColorName(&d);
         },
         "sprite-9", white, Color{0, 183.0f / 255.0f, 1, 1}, 2},
        {"mystery", std::make_shared<MysteryReward>(), "Unknown", titled("This reward is not revealed yet."),
         "sprite-6", white, white, 0},
        {"chapter", std::make_shared<AdvanceChapterDrop>(), "The next chapter", titled("Advance the story"),
         "sprite-7", white, white, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.drop->Name(), c.name);
        EXPECT_EQ(c.drop->GetRuntimeTooltipLeft(), c.tooltip(*c.drop));
        EXPECT_EQ(c.drop->GetRuntimeTooltipRight(), "");
        EXPECT_EQ(c.drop->IconAssetReference().AssetGUID, c.icon);
        EXPECT_EQ(c.drop->IconColor(), c.iconColor);
        EXPECT_EQ(c.drop->ObjectColor(), c.objectColor);
        EXPECT_EQ(c.drop->SortOrder(), c.sortOrder);
    }
    EXPECT_EQ(boost->GetBoostDurationText(), "2 hr(s)");
    EXPECT_EQ(pet->ToString(), "[1] Rex");
    // The new id is the one shown, as for the name.
    EXPECT_EQ(skin->ToString(), "[7] Ranger");
    EXPECT_EQ(skin->Rarity(), Rarities::Rare);
    EXPECT_EQ(unknownPet->Rarity(), Rarities::Epic);

    // Comes last because the icons checked above are read from this object. The immediate form
    // removes it at once, so the next line already finds no manager; ui must not be used after it.
    engine::Object::DestroyImmediate(ui->gameObject());
    EXPECT_EQ(XpDrop{}.IconAssetReference().AssetGUID, "") << "no screen manager, no icon";
}

// Talents with their texts and icons given directly, as their kinds give them
// from design data.
template <class Base>
class ShownTalent : public Base {
public:
    // One template serves abilities, passives and runes, since it overrides the four display
    // methods they have in common. Ids are not set here: the tests assign the field of the base
    // class, AbilityId or Id.
    ShownTalent(std::string name, std::string description, std::string icon, Color tint)
        : _name(std::move(name)), _description(std::move(description)), _icon(std::move(icon)), _tint(tint)
    {
    }
    std::string TalentName() const override { return _name; }
    std::string TalentDescription() const override { return _description; }
    AssetReference TalentIconAssetReference() const override { return AssetReference{_icon}; }
    Color TalentIconColor() const override { return _tint; }

private:
    std::string _name;
    std::string _description;
    std::string _icon;
    Color _tint;
};

TEST_F(RewardDropTexts, AbilityPassiveAndRuneDropsShowTheirTalents)
{
    const Color red{1, 0, 0, 1};
    const Color blue{0, 0, 1, 1};
    const Color green{0, 1, 0, 1};
    auto ability = std::make_shared<ShownTalent<BaseAbilityTalentAction>>(
        "Cleave", "Cuts around you.[Missing] Unseen.[/Missing]", "cleave-icon", red);
    // The ids 12, 4 and 8 are what the drops below look for in the tree.
    ability->AbilityId = 12;
    auto passive = std::make_shared<ShownTalent<PassiveTalentAction>>("Thick Skin", "Less damage.", "skin-icon", blue);
    passive->Id = 4;
    auto rune = std::make_shared<ShownTalent<RuneAbilityTalentAction>>("Wide", "A wider arc.", "rune-icon", green);
    rune->Id = 8;
    auto tree = std::make_shared<TalentTreeData>();
    tree->ActiveAbilities.emplace_back(LevelUnlock{},
                                       std::vector<std::shared_ptr<BaseAbilityTalentAction>>{ability});
    tree->PassiveAbilities.emplace_back(LevelUnlock{}, std::vector<std::shared_ptr<IPassiveTalentAction>>{passive});
    UnlockAbilities runes;
    runes.Abilities.emplace_back(LevelUnlock{}, rune);
    // The rune is filed under ability 12, which is also how its drop gets the first half of the
    // name: Cleave from the ability, Wide from the rune.
    tree->RuneActiveAbilities[VelkoActiveAbilityId(12)] = runes;
    // Hands the tree to the manager once it is complete; the drops below are given ids only and
    // have no link to the tree.
    manager->InternalUpdate(tree);

    ActiveAbilityDrop active;
    active.AbilityId = VelkoActiveAbilityId(12);
    PassiveAbilityDrop shownPassive;
    shownPassive.AbilityId = VelkoPassiveAbilityId(4);
    AbilityRuneDrop shownRune;
    shownRune.runeId = VelkoRuneId(8);

    struct Case {
        const char* what;
        // A reference, so the drops declared above must outlive the table; it also lets the three
        // kinds share one loop.
        IDropable& drop;
        std::string name;
        std::string body;
        std::string icon;
        Color tint;
    };
    const Case cases[] = {
        {"active ability: a tagged part the build does not own is removed", active, "Cleave", "Cuts around you.",
         "cleave-icon", red},
        {"passive ability", shownPassive, "Thick Skin", "Less damage.", "skin-icon", blue},
        {"rune: named after its ability", shownRune, "Cleave - Wide", "A wider arc.", "rune-icon", green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.drop.Name(), c.name);
        EXPECT_EQ(c.drop.GetRuntimeTooltipLeft(), Titled(c.drop, c.body));
        EXPECT_EQ(c.drop.IconAssetReference().AssetGUID, c.icon);
        EXPECT_EQ(c.drop.IconColor(), c.tint);
    }
}

TEST_F(RewardDropTexts, PetsAndSkinsWithAPassiveDescribeItBeforeTheUnlock)
{
    // The same object the shop holds, so changing it here changes what the drop finds. The drop
    // can therefore be built once and asked again after the passives change.
    auto pet = shop->PetObjects[1];
    pet->Passives = {std::make_shared<ShownTalent<PassiveTalentAction>>("Guard", "Blocks hits.", "", Color::white())};
    auto skin = shop->SkinObjects[0];
    skin->SkinPassive = std::make_shared<ShownTalent<PassiveTalentAction>>("Swift", "Runs faster.", "", Color::white());
    PetDrop petDrop;
    petDrop.PetId = 1;
    SkinDrop skinDrop;
    skinDrop.SkinId = 4;
    skinDrop.SkinIdNew = VelkoSkinId(7);
    // With a passive, its description comes first and the size tag encloses both lines. Without
    // one, the unlock text stands alone and has no tag.
    EXPECT_EQ(petDrop.GetRuntimeTooltipLeft(), "~Rex\n`<size=28>Blocks hits.\nUnlocks a new pet.</size>");
    EXPECT_EQ(skinDrop.GetRuntimeTooltipLeft(), "~Ranger\n`<size=28>Runs faster.\nUnlocks a new appearance.</size>");
    // The list is not empty but its first entry is null, so a check for emptiness alone would not
    // be enough.
    pet->Passives = {nullptr};
    EXPECT_EQ(petDrop.GetRuntimeTooltipLeft(), "~Rex\n`Unlocks a new pet.") << "a first passive that is no talent";
}

}  // namespace
}  // namespace Valdrenn::testing
