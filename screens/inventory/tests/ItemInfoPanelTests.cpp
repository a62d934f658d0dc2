// The item information panel's texts for an item and for a blueprint, its
// perk rows' press-and-hold tooltip, and the item-effect label's binding.
#include "screens/inventory/tests/InventoryScreenFixture.h"

#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/SeedRandom.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "dimensions/DimensionIds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/localization/VelkoLocalization.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using SubType = SubStat::SubStatTypes;

// Feeds hand-made items and blueprints to the information panel and compares its labels with
// figures worked out by hand. The fixture edits the shared game data first, and one-key curves
// like this one keep the level scaling a plain multiplication. A test then calls ShowItem or
// ShowBlueprint directly while the screen stays closed, and lets the counting texts finish before
// reading values through At or Row. An item finds its effect through the blueprint of the same
// template and rarity, so the craft data set up here also decides what plain items show.
std::shared_ptr<AnimationCurve> Constant(float value)
{
    return std::make_shared<AnimationCurve>(AnimationCurve{{{0, value, 0, 0}}});
}

// Adds a weapon body, a blueprint with an effect and an artifact to the base fixture's data. The
// blueprint and craft data stay at hand because some tests change them before showing something.
class ItemInfoPanelTexts : public InventoryScreenFixture {
protected:
    void BeforeScreen() override
    {
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        // Names as the spaced enum names (no language packs here).
        Item().MainStatTypesLocalized.clear();
        Item().SubStatTypesLocalized.clear();
        // Multiplies both ends of a stat's range, so 10-20 becomes 12-24 for an Epic item.
        Item().RarityStatsMultiplier[Rarities::Epic] = 1.2f;
        // Limits the rolls within a sub stat's range: a blueprint's minimum is taken at 0.2 of the
        // way and its maximum at 0.6.
        Item().RollFactorByRarity[Rarities::Epic] = {0.2f, 0.6f};
        // The cap applies to the levels above the first: level 20 counts as min(19, 15) = 15
        // steps, level 10 as 9.
        Item().SubStatTypeMaxLevelCap[SubType::CriticalChance] = 15;
        // Perk 7 is the one a later test puts on its helmet; its name leads the perk tooltip.
        Item().AllItemPerks = {std::make_shared<ItemPerk>(ItemPerk{7, "Sharp", std::make_shared<StatsBoostItemPerkAction>()})};

        // Template 1 (a helmet): Health 10-20, scaled by a constant 0.1 per level.
        auto& helmet = *Item().Items[ItemTypes::Helmet].front();
        helmet.MainStat = std::make_shared<MainStat>();
        helmet.MainStat->MainStatType = MainStat::MainStatTypes::Health;
        helmet.MainStat->MinMaxValue = {10, 20};
        // The first level adds nothing: level 10 gives 1 + 0.1 x 9 = 1.9 times the base value.
        helmet.MainStat->ScalePerItemLevelCurve = Constant(0.1f);
        // Template 30: a weapon body dealing 10-20 without level scaling.
        auto carbine = std::make_shared<WeaponBodyItemPrefabData>();
        carbine->Id = 30;
        carbine->Name = "Rivet Carbine";
        carbine->ItemType = ItemTypes::Body;
        carbine->Range = 7.4f;
        carbine->ClipSize = 30;
        carbine->FireRate = 2.5f;
        // The stat's type stays at its default, which the panel names Damage and shows as one
        // range. Without a curve the level changes nothing.
        carbine->MainStat = std::make_shared<MainStat>();
        carbine->MainStat->MinMaxValue = {10, 20};
        Item().Items[ItemTypes::Body].push_back(carbine);
        // A lookup made before this point may have filled the cache without template 30, so it is
        // emptied for the next lookup to build anew.
        Item().CachedItemDict.clear();

        // The Epic blueprint of template 1 carries an item effect.
        craftData = manager->CraftManager();
        blueprint = std::make_shared<Blueprint>();
        blueprint->InternalBlueprintId = 41;
        blueprint->ItemId = 1;
        blueprint->Rarity = Rarities::Epic;
        blueprint->ItemEffectAction = std::make_shared<NoReloadItemEffect>();
        // Both description maps are keyed by the effect's type name, so the two entries below must
        // use the same key.
        const std::string kind(blueprint->ItemEffectAction->EffectTypeName());
        // The localized id and the plain text are separate entries: the label shows the text,
        // while its localization binding receives the id.
        craftData->ItemEffectDescriptionLocalized[kind] = VelkoLocalizationId("fx_no_reload");
        craftData->ItemEffectDescription[kind] = "Never reloads";
        craftData->HelmetBlueprints = {blueprint};

        // Artifact 8, with no effect, found through the dimension data; its
        // stage is none of the built-in ones, so no boss name leads it.
        auto artifact = std::make_shared<Artifact>();
        artifact->ArtifactId = 8;
        artifact->ArtifactName = "Ember Core";
        auto dimensions = manager->DimensionManager();
        VelkoDimensionStageId stage;
        stage.DimensionStageId = 99;
        dimensions->StageArtifacts[stage].Artifacts.push_back(artifact);
        // Runs after the artifact has been added, so that the data prepared here for lookups
        // includes it.
        dimensions->OnAllDataLoaded();
    }
    // The scene goes first, then the static module list, which would otherwise stay set for later
    // tests.
    void TearDown() override
    {
        InventoryScreenFixture::TearDown();
        GameManager::CustomModuleList = nullptr;
    }

    // The texts a path under the panel shows; "<hidden>" for an inactive
    // object and "<missing>" for none.
    std::string At(const std::string& path) const
    {
        engine::Transform* at = panel->transform()->Find(path);
        if (at == nullptr) return "<missing>";
        // Shown within the panel (the screen itself stays closed here).
        for (engine::Transform* up = at; up != nullptr && up != panel->transform(); up = up->parent()) {
            // One inactive parent hides everything below it, so "MainStat/Weapon/Range" reads as
            // hidden when the whole weapon block is off. The panel's own state is not looked at.
            if (!up->gameObject()->activeSelf()) return "<hidden>";
        }
        auto* label = at->gameObject()->GetComponent<engine::ui::TextLabel>();
        // An active object without a label gives "<shown>", so a table entry can also name a whole
        // group.
        return label != nullptr ? label->text() : "<shown>";
    }
    static ItemData Epic(std::int32_t uid, std::int32_t itemId, std::int32_t level)
    {
        ItemData item = MakeItem(uid, itemId, level);
        item.Rarity = Rarities::Epic;
        // Fixes the roll at the middle, which makes the damage per second predictable: 12 + (24 -
        // 12) x 0.5 = 18 for the low end.
        item.MainStatRollFactor = 0.5f;
        return item;
    }
    // The value texts count up to their number over time. Read too early, they would show a figure
    // on the way.
    void Settle() { engine.StepFrames(60); }
    // Looks at the part's own active flag and not at its parents, and expects a label on it; At is
    // the stricter reader.
    std::string Row(engine::Component* row, const char* part) const
    {
        engine::Transform* at = row->transform()->Find(part);
        if (at == nullptr || !at->gameObject()->activeSelf()) return "<hidden>";
        return at->gameObject()->GetComponent<engine::ui::TextLabel>()->text();
    }

    std::shared_ptr<CraftManagerData> craftData;
    std::shared_ptr<Blueprint> blueprint;
};

TEST_F(ItemInfoPanelTexts, ItemAndBlueprintTextsMatchTheTable)
{
    using Texts = std::map<std::string, std::string>;
    // The drawing is kept as a function so that each case is shown just before it is read, since
    // the cases share one panel.
    struct Case {
        const char* what;
        std::function<void()> show;
        Texts texts;
    };
    ItemData carbine = Epic(1, 30, 10);
    ItemData helmet = Epic(2, 1, 10);
    // Matches the artifact's id from the fixture; the carbine has no link and so shows no
    // artifact.
    helmet.ArtifactLinkId = 8;
    // Handed straight to the panel and never put into the craft data. It has no effect of its own
    // either, so the effect part stays hidden.
    Blueprint carbinePrint;
    carbinePrint.InternalBlueprintId = 42;
    carbinePrint.ItemId = 30;
    carbinePrint.Rarity = Rarities::Epic;
    // A fixed seed makes whatever is drawn from the default generator come out the same on each
    // run.
    VelkoCore::SeedRandom::Default().SetSeed(11);
    const std::vector<Case> cases = {
        {"a weapon body: its numbers beside the damage range",
            [&] { panel->ShowItem(carbine, ItemInfoSettings::ReadOnly(false, 0, false)); },
            {{"Header/ItemName", "Rivet Carbine"}, {"Header/Rarity", "Epic"}, {"Header/UpgradeLevel", "Item Level 10"},
                {"MainStat/Entry/AttributeName", "Damage"},
                // 10-20 x 1.2 (Epic), no level scaling.
                {"MainStat/Entry/AttributeValueRight", "12-24"}, {"MainStat/Entry/AttributeValueLeft", "<hidden>"},
                {"MainStat/Weapon/Range", "7"}, {"MainStat/Weapon/ClipSize", "30"}, {"MainStat/Weapon/Speed", "2.50"},
                // The roll of 0.5 lifts the low end to 18: (18 + 24) / 2 x 2.5 shots a second.
                {"MainStat/Weapon/DPS", "52.50"}, {"Artifact", "<hidden>"}, {"ItemEffect", "<hidden>"},
                {"SelectionBorder", "<hidden>"}}},
        {"an item with an artifact and its blueprint's effect",
            [&] { panel->ShowItem(helmet, ItemInfoSettings::ReadOnly(false, 0, false)); },
            {{"Header/ItemName", "Template 1"}, {"MainStat/Entry/AttributeName", "Health"},
                {"MainStat/Weapon", "<hidden>"}, {"Artifact/Text", "Ember Core: No effect"},
                {"ItemEffect/Text", "Never reloads"}}},
        {"a blueprint over levels 10 to 20",
            [&] { panel->ShowBlueprint(*blueprint, {10, 20}, BlueprintInfoSettings{}); },
            {{"Header/ItemName", "Template 1"}, {"Header/Rarity", "Epic"}, {"Header/UpgradeLevel", "Level 10-20"},
                {"Header/PowerLevel", "?"}, {"MainStat/Entry/AttributeName", "Health"},
                // Lowest sample's minimum 10 x 1.2 x (1 + 0.1 x 9) = 22.8; highest
                // sample's maximum 20 x 1.2 x (1 + 0.1 x 19) = 69.6.
                {"MainStat/Entry/AttributeValueLeft", "23"}, {"MainStat/Entry/AttributeValueRight", "70"},
                {"Artifact", "<hidden>"}, {"Perks", "<hidden>"}, {"ItemEffect/Text", "Never reloads"}}},
        {"a blueprint whose main stat is a damage range: the highest sample alone",
            [&] { panel->ShowBlueprint(carbinePrint, {10, 20}, BlueprintInfoSettings{}); },
            {{"Header/ItemName", "Rivet Carbine"}, {"MainStat/Entry/AttributeName", "Damage"},
                {"MainStat/Entry/AttributeValueLeft", "<hidden>"}, {"MainStat/Entry/AttributeValueRight", "12-24"},
                {"MainStat/Weapon/Range", "7"}, {"ItemEffect", "<hidden>"}}},
    };
    // The order has a use of its own: the helmet after the carbine shows that the weapon block
    // goes away again, and the blueprint after the helmet shows the same for the artifact.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        Settle();
        for (const auto& [path, text] : c.texts) EXPECT_EQ(At(path), text) << path;
    }

    // Reads what the last case left on the panel, the carbine blueprint.
    EXPECT_FALSE(panel->MainStatEntry->Tooltip()->enabled()) << "a single damage range has no range tooltip";
    // The first blueprint's tooltip on its main-stat range.
    panel->ShowBlueprint(*blueprint, {10, 20}, BlueprintInfoSettings{});
    const engine::ui::HoverTooltip* mainTooltip = panel->MainStatEntry->Tooltip();
    EXPECT_TRUE(mainTooltip->enabled());
    // The tooltip rounds as the labels do, 22.8 to 23 and 69.6 to 70. It is read without waiting
    // because this text does not count up.
    EXPECT_EQ(mainTooltip->leftText,
        "<b>Health</b> can range between <color=#00ff00ff>23</color> and <color=#00ff00ff>70</color>");
}

TEST_F(ItemInfoPanelTexts, ABlueprintShowsItsGuaranteedSubStatRangeAndRandomRowsForTheRest)
{
    // Critical chance, band 0: 2-4, a constant curve of 0.05, capped at level
    // 15; Epic: stats x 1.2, rolls between 0.2 and 0.6.
    Statistic band0;
    band0.MinMaxValue = {2, 4};
    band0.ScalePerItemLevelCurve = Constant(0.05f);
    // The inner key is the band. The range is worked out from band 0, so this entry is the one
    // that counts.
    blueprint->OverrideGuaranteedSubStats = Blueprint::GuaranteedSubStatMap{{SubType::CriticalChance, {{0, band0}}}};
    panel->ShowBlueprint(*blueprint, {10, 20}, BlueprintInfoSettings{});
    Settle();
    // k(10) = 0.05 x min(9, 15) = 0.45: 2.4 x 1.45 = 3.48 to 4.8 x 1.45 = 6.96,
    //   minimum 3.48 + (6.96 - 3.48) x 0.2 = 4.176;
    // k(20) = 0.05 x min(19, 15) = 0.75: 4.2 to 8.4, maximum 4.2 + 4.2 x 0.6 = 6.72.
    const std::optional<SubStat> range =
        ItemInfoPanel::BlueprintSubStatRange(SubType::CriticalChance, {{0, band0}}, Rarities::Epic, {10, 20});
    // The unrounded ends are checked on the function itself, because the labels below round them
    // to 4.2 and 6.7 and would hide small errors.
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->MinMaxValue.x, 4.176f, 1e-4);
    EXPECT_NEAR(range->MinMaxValue.y, 6.72f, 1e-4);

    const auto& rows = panel->SubStatRows();
    ASSERT_EQ(rows.size(), 3u) << "an Epic item has 3 sub stats: 1 guaranteed, 2 random";
    struct Expected {
        const char* name;
        const char* left;
        const char* right;
    } const expected[] = {{"Critical Chance", "4.2", "6.7"}, {"Random Stat", "<hidden>", "?"}, {"Random Stat", "<hidden>", "?"}};
    // The guaranteed stat comes first and the random rows fill the rest. A random row has no range
    // to explain, so its tooltip is off.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Row(rows[i].get(), "AttributeName"), expected[i].name);
        EXPECT_EQ(Row(rows[i].get(), "AttributeValueLeft"), expected[i].left);
        EXPECT_EQ(Row(rows[i].get(), "AttributeValueRight"), expected[i].right);
        EXPECT_EQ(rows[i]->Tooltip()->enabled(), i == 0);
    }
    EXPECT_EQ(rows[0]->Tooltip()->leftText,
        "<b>Critical Chance</b> can range between <color=#00ff00ff>4.2</color> and <color=#00ff00ff>6.7</color>");

    // Without band 0 the stat is left out (logged), the rest stays random.
    Statistic band2 = band0;
    // The same numbers filed under band 2, so the missing band 0 is the sole difference from the
    // first half of the test.
    blueprint->OverrideGuaranteedSubStats = Blueprint::GuaranteedSubStatMap{{SubType::CriticalChance, {{2, band2}}}};
    engine::LogCapture log;
    panel->ShowBlueprint(*blueprint, {10, 20}, BlueprintInfoSettings{});
    // The count stays at three although the guaranteed stat is gone, as it follows from the rarity
    // and not from the blueprint's list.
    EXPECT_EQ(panel->SubStatRows().size(), 3u);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "has no band 0"));

    // The blueprint view leaves the last item's data and settings alone.
    panel->ShowItem(Epic(5, 1, 12), ItemInfoSettings::ReadOnly(true, 0, false));
    panel->ShowBlueprint(*blueprint, {10, 20}, BlueprintInfoSettings{});
    ASSERT_TRUE(panel->Data);
    EXPECT_EQ(panel->Data->UniqueInstanceId, 5);
    // The ReadOnly call above passes true first, unlike the others in these tests, so this flag
    // reveals whether the blueprint replaced the settings.
    EXPECT_TRUE(panel->Settings.ShowCloseButton);
}

TEST_F(ItemInfoPanelTexts, APerkRowShowsItsTooltipWhileHeldAndRaisesItsEventsAfterwards)
{
    // One perk slot per 5 power-up levels.
    Item().ItemUpgradePerPerk = 5;
    Game().MaxUpgradePowerLevel = 20;
    ItemData helmet = Epic(2, 1, 10);
    // 5 power-up levels at 5 per perk give one slot. With 5 more previewed it is 10 / 5 = 2, and
    // the second has no perk yet.
    helmet.PowerUpItemLevel = 5;
    helmet.ItemPerks = {{7, 0.5f}};
    // Previewed 5 levels further, the next slot shows as a placeholder row.
    panel->ShowItem(helmet, ItemInfoSettings::ReadOnly(false, 5, false));
    ASSERT_EQ(panel->PerkRows().size(), 2u);
    EXPECT_TRUE(panel->PerkRows()[0]->Perk);
    EXPECT_FALSE(panel->PerkRows()[1]->Perk) << "the placeholder";
    EXPECT_EQ(At("Header/ItemName"), "+5 Template 1");
    Settle();
    // Looks just for the start of the coloured gain, not its amount.
    EXPECT_NE(At("MainStat/Entry/AttributeValueRight").find(" (<color=#00FF00FF>"), std::string::npos)
        << "the main stat with its gain: " << At("MainStat/Entry/AttributeValueRight");
    panel->ShowItem(helmet, ItemInfoSettings::ReadOnly(false, 0, false));
    ASSERT_EQ(panel->PerkRows().size(), 1u);
    // Taken after the last ShowItem, so the row and its tooltip are the ones the panel currently
    // uses.
    ItemInfoPerkEntry* row = panel->PerkRows().front().get();
    ItemPerkTooltip* tooltip = row->PerkTooltip.get();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->Tooltip(), nullptr) << "made on the first press";

    std::vector<std::string> seen;
    auto down = tooltip->OnPointerDownEvent.Subscribe([&](engine::ui::PointerEventData) {
        // Records the tooltip's state at the moment the event arrives, which proves the order: it
        // must already be shown on press and already hidden on release.
        seen.push_back(tooltip->Tooltip() != nullptr && tooltip->Tooltip()->isShown() ? "down after show" : "down early");
    });
    auto up = tooltip->OnPointerUpEvent.Subscribe([&](engine::ui::PointerEventData) {
        seen.push_back(tooltip->Tooltip()->isShown() ? "up early" : "up after hide");
    });
    auto click = tooltip->OnPointerClickEvent.Subscribe([&](engine::ui::PointerEventData) { seen.push_back("click"); });
    int hostPresses = 0;
    row->OnPointerDownAction = [&](ItemInfoPerkEntry* pressed) { hostPresses += pressed == row; };

    const engine::ui::PointerEventData pointer;
    tooltip->OnPointerDown(pointer);
    engine::ui::HoverTooltip* shown = tooltip->Tooltip();
    ASSERT_NE(shown, nullptr);
    // rfind with position 0 tests how the text begins; what follows comes from the perk's own
    // action.
    EXPECT_EQ(shown->leftText.rfind("~Sharp\n`", 0), 0u) << shown->leftText;
    tooltip->OnPointerUp(pointer);
    tooltip->OnPointerClick(pointer);
    // A press may land on the row instead of the tooltip part. It must open the tooltip and raise
    // its event as well.
    row->OnPointerDown(pointer);
    EXPECT_EQ(tooltip->Tooltip(), shown) << "kept for later presses";
    EXPECT_EQ(seen, (std::vector<std::string>{"down after show", "up after hide", "click", "down after show"}));
    // One press came through the tooltip and one through the row, and the row's host was told of
    // each exactly once.
    EXPECT_EQ(hostPresses, 2);

    // A placeholder row shows the item group's default texts.
    row->DrawRandomPerk();
    tooltip->OnPointerDown(pointer);
    // Checked on the same tooltip object as before, so the row's new state must replace the old
    // perk's text on the next press.
    EXPECT_EQ(shown->leftText, "~New Perk\n`Unlock a perk with your next upgrade.");
    EXPECT_EQ(ItemPerkTooltip::TooltipText(nullptr), shown->leftText);
}

TEST_F(ItemInfoPanelTexts, TheItemEffectLabelIsBoundToTheEffectsLocalizedEntry)
{
    engine::GameObject* effectText = panel->ItemEffectText->gameObject();
    auto* binding = effectText->AddComponent<VelkoLocalization>();
    // A marker value, so that an overwritten binding can be told from an untouched one.
    binding->LocalizationId = VelkoLocalizationId("before");

    panel->ShowItem(Epic(2, 1, 10), ItemInfoSettings::ReadOnly(false, 0, false));
    EXPECT_EQ(binding->LocalizationId.LocalizationId, "fx_no_reload") << "the kind's localized entry";

    // A kind without a localized entry leaves the binding as it was.
    craftData->ItemEffectDescriptionLocalized.clear();
    // The first ShowItem replaced the marker, so it is set again. The plain description is still
    // there; only the localized entry is gone.
    binding->LocalizationId = VelkoLocalizationId("before");
    panel->ShowItem(Epic(2, 1, 10), ItemInfoSettings::ReadOnly(false, 0, false));
    EXPECT_EQ(binding->LocalizationId.LocalizationId, "before");

    // Without an effect: the empty id and no effect shown.
    panel->ShowItem(Epic(3, 2, 10), ItemInfoSettings::ReadOnly(false, 0, false));
    // Template 2 has no blueprint with an effect. Unlike a missing localized entry, which leaves
    // the binding alone, this resets it, so an earlier item's effect text cannot return through
    // it.
    EXPECT_EQ(binding->LocalizationId, VelkoLocalizationId::None());
    EXPECT_FALSE(panel->ItemEffectRoot->activeSelf());
}

}  // namespace
}  // namespace Valdrenn::testing
