// The craft screen's blueprint cell and the power-up screen's artifact row,
// built headless and read back through their texts and switches.

#include "abilities/talents/ArtifactTalents.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/tests/ItemsTestSupport.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/localization/TextLocalizationDataReference.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Adds a named child below the parent, puts one component on it and returns the reference in the
// form the cell and row fields take. These references have to be set by hand because no prefab is
// loaded here.
template <class T>
engine::Ref<T> Part(engine::GameObject* parent, const char* name)
{
    auto* object = engine::GameObject::Create(name, parent->transform());
    return engine::Ref<T>(object->AddComponent<T>());
}

// Supplies one helmet prefab, id 12, for blueprints to resolve, and builds the cells and rows with
// their child controls attached. A cell or row has to be built completely before it is given its
// data, because that call writes into the controls.
class CraftRows : public LiveItemData {
protected:
    void SetUp() override
    {
        LiveItemData::SetUp();
        auto prefab = std::make_shared<ItemPrefabData>();
        prefab->Id = 12;
        prefab->Name = "Hood";
        prefab->ItemType = ItemTypes::Helmet;
        Item().Items[ItemTypes::Helmet] = {prefab};
        // A look-up table filled before the list was replaced would not know the new prefab, so it
        // is emptied together with the change.
        Item().CachedItemDict.clear();
        Game().RarityColors[Rarities::Epic] = Color{1, 0, 1, 1};
        Game().RarityColors[Rarities::Rare] = Color{0, 0, 1, 1};
    }

    // The canvas group sits on the root, not on a child, so its alpha stands for the whole cell.
    BlueprintPanelEntry* NewCell()
    {
        auto* root = engine::GameObject::Create("BlueprintCell");
        auto* cell = root->AddComponent<BlueprintPanelEntry>();
        auto* reward = engine::GameObject::Create("Reward", root->transform());
        cell->CraftRewardPanelEntry = engine::Ref<RewardPanelEntry>(reward->AddComponent<RewardPanelEntry>());
        cell->BlueprintNameText = Part<engine::ui::MeshText>(root, "Name");
        cell->RewardPanelCanvasGroup = engine::Ref<engine::ui::CanvasGroup>(root->AddComponent<engine::ui::CanvasGroup>());
        cell->EntryButton = Part<engine::ui::Button>(root, "Button");
        return cell;
    }
    // Item id 12 matches the prefab from SetUp, which is where the expected name "Hood" comes
    // from. The overload further down takes a slot list and makes an artifact instead.
    static std::shared_ptr<Blueprint> Recipe(Rarities rarity)
    {
        auto blueprint = std::make_shared<Blueprint>();
        blueprint->InternalBlueprintId = 3;
        blueprint->ItemId = 12;
        blueprint->Rarity = rarity;
        return blueprint;
    }

    ArtifactRecipeEntry* NewRow()
    {
        auto* root = engine::GameObject::Create("ArtifactRow");
        auto* row = root->AddComponent<ArtifactRecipeEntry>();
        row->TitleText = Part<engine::ui::MeshText>(root, "Title");
        row->DescriptionText = Part<engine::ui::MeshText>(root, "Description");
        row->Icon = Part<engine::ui::Image>(root, "Icon");
        row->Button = Part<engine::ui::Button>(root, "Button");
        // The outline is a bare object because the row only switches it on and off.
        row->Outline = engine::Ref<engine::GameObject>(engine::GameObject::Create("Outline", root->transform()));
        return row;
    }
    // An absent list and a list of slots are different inputs: `std::nullopt` means no restriction
    // was given. Artifact id 8 is the value an item must carry in `ArtifactLinkId` to count as
    // having this artifact.
    static std::shared_ptr<Artifact> Recipe(std::optional<std::vector<ItemTypes>> slots)
    {
        auto artifact = std::make_shared<Artifact>();
        artifact->ArtifactId = 8;
        artifact->ArtifactName = "Ember Core";
        artifact->ArtifactDescription = VelkoLocalizationId("artifact_desc");
        artifact->AvailableItemItems = std::move(slots);
        auto effect = std::make_shared<ArtifactPassiveTalentAction>();
        effect->Value = TalentValueData{0.1f, 0.05f, 0, BoostType::PercentageBase, ""};
        // This limit decides when the row stops offering an upgrade. With 2 here, the test below
        // reaches the maximum at three applications.
        effect->MaxPointToApplyArtifact = 2;
        artifact->ArtifactEffect = effect;
        return artifact;
    }
};

// The suffix shows the level minus one, so level 3 reads "+2". The space after the name is written
// for Epic even when there is no suffix, which gives one trailing space at level 1 and two spaces
// before "+2".
TEST_F(CraftRows, TheBlueprintCellNamesItsItemWithTheCopyLevelOfEpicAndBetter)
{
    struct Case {
        const char* what;
        Rarities rarity;
        std::int32_t level;
        std::string name;
    } const cases[] = {
        {"epic at level 1: one trailing space", Rarities::Epic, 1, "<color=#FF00FFFF>Hood</color> "},
        {"epic at level 3", Rarities::Epic, 3, "<color=#FF00FFFF>Hood</color>  +2"},
        {"rare never shows a level", Rarities::Rare, 3, "<color=#0000FFFF>Hood</color>"},
    };
    for (const Case& c : cases) {
        // Each row gets a new cell, so a text left by the row before cannot make it pass.
        BlueprintPanelEntry* cell = NewCell();
        cell->SetBlueprint(Recipe(c.rarity), c.level, true);
        EXPECT_EQ(cell->BlueprintNameText->text(), c.name) << c.what;
        // The cell keeps the level it was given, also for the Rare blueprint whose text leaves it
        // out.
        EXPECT_EQ(cell->BlueprintLevel(), c.level);
    }
    BlueprintPanelEntry* cell = NewCell();
    cell->SetBlueprint(Recipe(Rarities::Epic), 1, false);
    EXPECT_FLOAT_EQ(cell->RewardPanelCanvasGroup->alpha(), 0.6f) << "faded while not owned";
    EXPECT_FALSE(cell->HasBlueprintOwned());
    EXPECT_TRUE(cell->CraftRewardPanelEntry->HideIsNew);
    EXPECT_FALSE(cell->CraftRewardPanelEntry->ShowToolTip);
    // The same cell is filled a second time, now as owned. The alpha has to return to 1, otherwise
    // a reused cell would stay faded.
    cell->SetBlueprint(Recipe(Rarities::Epic), 1, true);
    EXPECT_FLOAT_EQ(cell->RewardPanelCanvasGroup->alpha(), 1.0f);
    EXPECT_FALSE(cell->Selected());
    cell->Select();
    EXPECT_TRUE(cell->Selected());
    cell->Deselect();
    EXPECT_FALSE(cell->Selected());
}

// Takes one row through its states in order: not owned, owned, selected with no artifact on the
// item, selected with one application, at the maximum, and deselected. Each step builds on the row
// and item left by the one before.
TEST_F(CraftRows, TheArtifactRowListsItsSlotsAndTheValueTheNextApplicationGives)
{
    ArtifactRecipeEntry* row = NewRow();
    int clicks = 0;
    auto item = std::make_shared<ItemData>();
    const auto artifact = Recipe(std::vector<ItemTypes>{ItemTypes::Helmet, ItemTypes::Body});
    row->SetArtifact(artifact, item, [&clicks](ArtifactRecipeEntry*) { ++clicks; }, false);
    EXPECT_EQ(row->TitleText->text(), "Ember Core") << "no drop stage: the plain name";
    // The slot part ends in a newline and the value part starts with another, so a blank line
    // stands between them when the row is selected.
    const std::string prefix = "<color=#17fc03>Helmet</color>, <color=#17fc03>Body</color>\n";
    EXPECT_EQ(row->DescriptionText->text(), prefix) << "no language packs: an empty effect text, no suffix";
    EXPECT_EQ(row->Icon->color(), (engine::ui::Color{0, 0, 0, 1})) << "black while not owned";
    EXPECT_FALSE(row->Button->Press()) << "not clickable while not owned";
    EXPECT_FALSE(row->Outline->activeSelf());
    // The text keeps its localization id although no translation was found.
    EXPECT_EQ(TextLocalizationDataExtensions::ReferenceOf(*row->DescriptionText).LocalizationId.LocalizationId,
              "artifact_desc");

    // The row is bound twice with a click callback. A count of 1 after a single press shows that
    // the earlier binding left no second handler behind and that the refused press was not
    // counted.
    row->SetArtifact(artifact, item, [&clicks](ArtifactRecipeEntry*) { ++clicks; }, true);
    EXPECT_EQ(row->Icon->color(), engine::ui::Color::white());
    EXPECT_TRUE(row->Button->Press());
    EXPECT_EQ(clicks, 1);

    // `parsed` is only there to receive the numeric result. The expected strings come from the
    // artifact itself, so this test checks how the row arranges the values and not how they are
    // formatted.
    float parsed = 0;
    const std::string initial = artifact->GetCurrentArtifactValue(item, parsed, 0);
    row->SetSelected(true);
    EXPECT_TRUE(row->Outline->activeSelf());
    EXPECT_EQ(row->DescriptionText->text(), prefix + "\n<color=#e37119>Initial value: </color>" + initial)
        << "an item without this artifact";

    // The id matches the recipe's artifact, so the item now counts as carrying it. The row shares
    // this item, and UpdateDescription makes it read the changed fields.
    item->ArtifactLinkId = 8;
    item->AmountApplyArtifact = 1;
    row->UpdateDescription();
    const std::string now = artifact->GetCurrentArtifactValue(item, parsed, 0);
    // The last argument adds applications to those on the item: 0 gives the present value, 1 the
    // value after one more.
    const std::string next = artifact->GetCurrentArtifactValue(item, parsed, 1);
    // Were both values the same, the arrow text below could not show whether the row asked for the
    // next step.
    EXPECT_NE(now, next);
    EXPECT_EQ(row->DescriptionText->text(), prefix + "\n<color=#e37119>Upgrade: </color>" + now + " -> " + next);

    item->AmountApplyArtifact = 3;  // MaxPoints 2 + 1
    // At the limit the text replaces the whole "now -> next" part, since there is no further value
    // to show.
    row->UpdateDescription();
    EXPECT_EQ(row->DescriptionText->text(), prefix + "\n<color=#e37119>Maximum value reached</color>");

    row->SetSelected(false);
    EXPECT_EQ(row->DescriptionText->text(), prefix) << "deselecting drops the value part";

    // The item and the callback are both null here, so filling a row must work without either.
    ArtifactRecipeEntry* every = NewRow();
    every->SetArtifact(Recipe(std::vector<ItemTypes>{ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock,
                                                      ItemTypes::Loader, ItemTypes::Barrel, ItemTypes::Handle}),
                       nullptr, nullptr, true);
    EXPECT_EQ(every->DescriptionText->text(), "") << "an artifact for all six slots shows no slot prefix";
    ArtifactRecipeEntry* any = NewRow();
    any->SetArtifact(Recipe(std::nullopt), nullptr, nullptr, true);
    EXPECT_EQ(any->DescriptionText->text(), "") << "no slot list: any slot, no prefix";
    EXPECT_TRUE(any->Button->Press()) << "a row without a callback still clicks harmlessly";
}

// The boss is found in two steps, from the artifact's drop stage 30 to boss id 2 and from there to
// the record "Warden". The boss name and the artifact name are coloured separately, the first from
// the boss record and the second from the shared artifact colour.
TEST_F(CraftRows, TheArtifactTitleCarriesTheBossInColour)
{
    auto dimensions = manager->DimensionManager();
    ASSERT_NE(dimensions, nullptr);
    auto boss = std::make_shared<DimensionBoss>();
    boss->Id = 2;
    boss->BossName = "Warden";
    boss->NameColor = Color{1, 1, 0, 1};
    dimensions->DimensionBosses = {boss};
    dimensions->ArtifactNameColor = Color{0, 1, 1, 1};
    auto stage = std::make_shared<DimensionStage>();
    stage->Id = 30;
    stage->BossId = VelkoDimensionBossId{2};
    dimensions->DimensionStages = {stage};
    auto artifact = Recipe(std::nullopt);
    // The stage has to be set before SetArtifact, which writes the title.
    artifact->ArtifactDropLocation = VelkoDimensionStageId{30};
    ArtifactRecipeEntry* row = NewRow();
    row->SetArtifact(artifact, nullptr, nullptr, true);
    EXPECT_EQ(row->TitleText->text(), "<color=#FFFF00FF>Warden</color> <color=#00FFFFFF>Ember Core</color>");
}

}  // namespace
}  // namespace Valdrenn::testing
