// InventoryUI: the stats panel and the hero models. The stats are the
// combat core's, computed on the hero template dressed in the player's
// build, once with the worn gear and once with the selected grid item in
// its slot.
#include "screens/inventory/ui/InventoryUI.h"

#include "abilities/records/AbilityData.h"
#include "abilities/records/CharacterData.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "framework/AddressablesExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "screens/hero/PlayerHeroBuild.h"
#include "screens/inventory/ui/CharacterStatEntry.h"
#include "ui/slots/VelkoItemSlot.h"

#include <glm/gtc/quaternion.hpp>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Gives an empty Ref when the path has no node or the node lacks the component, so a layout may
// leave a part out.
template <class T>
Ref<T> StatsPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<T>(at == nullptr ? nullptr : at->gameObject()->GetComponent<T>());
}

void StatsShow(engine::GameObject* object, bool shown)
{
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

void StatsText(const Ref<ui::TextLabel>& label, const std::string& text)
{
    if (ui::TextLabel* live = label.get()) live->SetText(text);
}

// The gear of a stat computation in the forms the player data's rules take.
struct GearFigures {
    float cooldownReduction = 0;
    float magicFind = 0;
    float goldFind = 0;
    std::int32_t gearLevel = 0;
    std::int64_t power = 0;
};

// Copies the items into the map form the save data's rules take, so magic find, gold find and gear
// level are worked out from the gear given. Empty slots are skipped. Cooldown and power are plain
// sums over the items: boosts of 0.05 and 0.10 give 0.15, which UpdateStats shows as 15%.
GearFigures FiguresOf(const HeroGear& gear)
{
    GearFigures figures;
    PlayerSaveData::EquippedMap equipped;
    for (const auto& [slot, item] : gear) {
        if (!item) continue;
        equipped[slot] = *item;
        figures.cooldownReduction += item->SumItemPerkSkillBoost(SkillBoostTypes::Cooldown);
        figures.power += item->GetPowerLevel();
    }
    const PlayerSaveData& save = PlayerSaveData::Instance();
    figures.magicFind = save.GetMagicFind(&equipped);
    figures.goldFind = save.GetGoldFind(&equipped);
    figures.gearLevel = PlayerSaveData::GetGearLevel(&equipped);
    return figures;
}

// The screen may be gone when the template arrives, so the callback tests it first. UpdateStats
// returns early until CachedHeroPrefab is set, so it is called here to fill the panel.
engine::Routine LoadStatsTemplate(Ref<InventoryUI> self)
{
    return LoadHeroTemplate([self](Hero* hero) {
        InventoryUI* screen = self.get();
        if (screen == nullptr || hero == nullptr) return;
        hero->gameObject()->SetName("InventoryHero");
        screen->CachedHeroPrefab = Ref<Hero>(hero);
        screen->UpdateStats();
    });
}

}  // namespace

// Forgets the cached rows, looks up the panel's parts and adds its handlers to _subscriptions.
// That list is not cleared here, so it must be cleared before a second call or the handlers run
// twice.
void InventoryUI::SetUpStats()
{
    engine::Transform* root = transform();
    statBlocks.clear();
    CharacterMainStatContentRectTransform = Ref<engine::Transform>(root->Find("StatsDetails/MainStats"));
    CharacterStatContentRectTransform = Ref<engine::Transform>(root->Find("StatsDetails/Detailed/Stats"));
    PowerLevelText = StatsPart<ui::TextLabel>(root, "StatsDetails/PowerLevel");
    PowerLevelChangeMainText = StatsPart<ui::TextLabel>(root, "StatsDetails/PowerLevelChangeMain");
    PowerLevelPlayerStatsText = StatsPart<ui::TextLabel>(root, "StatsDetails/PowerLevelPlayerStats");
    if (engine::Transform* at = root->Find("StatsDetails/Simple")) SimpleStatsRoot = Ref<engine::GameObject>(at->gameObject());
    if (engine::Transform* at = root->Find("StatsDetails/Detailed")) DetailsStatsRoot = Ref<engine::GameObject>(at->gameObject());
    SimpleStatsButton = StatsPart<ui::Button>(root, "StatsDetails/SimpleStatsButton");
    DetailedStatsButton = StatsPart<ui::Button>(root, "StatsDetails/DetailedStatsButton");
    heroPositionTransform = Ref<engine::Transform>(root->Find("HeroPosition"));
    const Ref<InventoryUI> self(this);
    if (ui::Button* simple = SimpleStatsButton.get()) {
        _subscriptions.Add(simple->onClick.Subscribe([self] {
            if (InventoryUI* screen = self.get()) screen->ShowSimpleStats();
        }));
    }
    if (ui::Button* detailed = DetailedStatsButton.get()) {
        _subscriptions.Add(detailed->onClick.Subscribe([self] {
            if (InventoryUI* screen = self.get()) screen->ShowDetailedStats();
        }));
    }
    if (GameManager* game = GameManager::Instance()) {
        // Keeps the panels in step when the setting changes elsewhere than through the two buttons
        // above.
        _subscriptions.Add(game->DetailedStatsChangeEvent.Subscribe([self](int value) {
            if (InventoryUI* screen = self.get()) screen->DetailStatsChanged(value);
        }));
    }
}

// Finds the row for a label or creates it. The label is the only key, so two stats cannot share
// one. The parent counts only on creation, where null means the detailed list. Returns null when
// the prefab yields no CharacterStatEntry.
CharacterStatEntry* InventoryUI::Stats(const std::string& label, engine::Transform* parent)
{
    for (const Ref<CharacterStatEntry>& row : statBlocks) {
        if (row && row->Key == label) return row.get();
    }
    if (parent == nullptr) parent = CharacterStatContentRectTransform.get();
    engine::GameObject* object = engine::Object::Instantiate(CharacterStatPrefab, parent);
    auto* row = object != nullptr ? object->GetComponent<CharacterStatEntry>() : nullptr;
    if (row == nullptr) return nullptr;
    row->SetLabel(label);
    statBlocks.emplace_back(row);
    return row;
}

void InventoryUI::UpdateStats()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    Hero* hero = CachedHeroPrefab.get();
    if (!save.DataLoaded() || hero == nullptr) return;

    const HeroGear current = PlayerWornGear();
    HeroGear preview = current;
    bool previewing = false;
    // A dynamic_cast of null gives null, so having no selection and having a slot of another kind
    // selected both mean no preview.
    if (auto* slot = dynamic_cast<VelkoItemSlot*>(LastSelectedSlot.get()); slot != nullptr && slot->Data) {
        if (const std::optional<ItemTypes> type = InventorySaveData::SlotOf(*slot->Data)) {
            preview[*type] = std::make_shared<ItemData>(*slot->Data);
            previewing = true;
        }
    }

    // Both measurements use the same hero, so the order matters: dress it in the worn gear,
    // measure, swap in the preview items, measure again. It is left in the preview gear, so each
    // call has to dress it anew.
    DressAsPlayerHero(*hero, current);
    const UnitStatsData now = ComputeHeroStats(*hero);
    // Keeps the figures of the worn gear, not those of the preview.
    LastUnitStats = now;
    hero->CharacterData->OverrideEquippedItems = preview;
    const UnitStatsData then = ComputeHeroStats(*hero);
    const GearFigures nowGear = FiguresOf(current);
    const GearFigures thenGear = FiguresOf(preview);

    struct Row {
        const char* label;
        bool main;
        double now, then;
        std::int32_t decimals;
        const char* affix;
    };
    // Fractions are multiplied by 100 here: a critical chance of 0.255 shows as 25.5%. The fields
    // named as percentages go in unchanged. The gear levels are cast because a braced initializer
    // rejects the narrowing from integer to double.
    const Row rows[] = {
        {"Damage", true, now.DamagePerSecond(), then.DamagePerSecond(), 0, ""},
        {"Toughness", true, now.EffectiveHealth(), then.EffectiveHealth(), 0, ""},
        {"Health", false, now.MaxHealth, then.MaxHealth, 0, ""},
        {"Health Regen", false, now.HealthRegen, then.HealthRegen, 0, "/s"},
        {"Armor", false, now.Armor, then.Armor, 0, ""},
        {"Shield", false, now.MaxShield, then.MaxShield, 0, ""},
        {"Energy", false, now.MaxEnergy, then.MaxEnergy, 0, ""},
        {"Energy Regen", false, now.EnergyRegen, then.EnergyRegen, 1, ""},
        {"Min Damage", false, now.MinMaxDamage.x, then.MinMaxDamage.x, 0, ""},
        {"Max Damage", false, now.MinMaxDamage.y, then.MinMaxDamage.y, 0, ""},
        {"Fire Rate", false, now.FireRateBonusPercentage, then.FireRateBonusPercentage, 0, "%"},
        {"Crit Rate", false, now.CriticalChance * 100.0, then.CriticalChance * 100.0, 1, "%"},
        {"Crit DMG", false, now.CriticalDamageBonusPercentage, then.CriticalDamageBonusPercentage, 0, "%"},
        {"Movement Speed", false, now.MovementSpeedBonusPercentage, then.MovementSpeedBonusPercentage, 0, "%"},
        {"Cooldown Reduction", false, nowGear.cooldownReduction * 100.0, thenGear.cooldownReduction * 100.0, 0, "%"},
        {"Magic Find", false, nowGear.magicFind * 100.0, thenGear.magicFind * 100.0, 1, "%"},
        {"Gold Find", false, nowGear.goldFind * 100.0, thenGear.goldFind * 100.0, 1, "%"},
        {"Gear Level", false, static_cast<double>(nowGear.gearLevel), static_cast<double>(thenGear.gearLevel), 0, ""},
    };
    for (const Row& row : rows) {
        engine::Transform* parent = row.main ? CharacterMainStatContentRectTransform.get() : CharacterStatContentRectTransform.get();
        // The preview's figure is the one displayed, followed by the preview and worn figures as a
        // pair. With nothing previewed both come from the same gear.
        if (CharacterStatEntry* entry = Stats(row.label, parent)) entry->SetValue(row.then, row.decimals, row.affix, row.then, row.now);
    }

    // Both labels stay on the worn power during a preview; the difference goes to the change
    // labels.
    StatsText(PowerLevelText, engine::StringFormat("{0}", nowGear.power));
    StatsText(PowerLevelPlayerStatsText, engine::StringFormat("{0}", nowGear.power));
    const std::int64_t change = thenGear.power - nowGear.power;
    // With 1200 worn, a preview of 1350 gives +150 in green, and one of 1100 gives -100 in red,
    // the minus coming from the number itself. No difference gives an empty text.
    const std::string changeText = change >= 1 ? engine::StringFormat("<color=#00ff00ff>+{0}</color>", change)
        : change < 0                           ? engine::StringFormat("<color=#e32d2dff>{0}</color>", change)
                                               : std::string();
    if (PowerLevelChangeText) StatsShow(PowerLevelChangeText->gameObject(), previewing);
    if (PowerLevelChangeMainText) StatsShow(PowerLevelChangeMainText->gameObject(), previewing);
    if (previewing) StatsText(PowerLevelChangeText, changeText);
    // Written on every update: without a preview both powers are equal, so this empties the label.
    StatsText(PowerLevelChangeMainText, changeText);
    GameManager* game = GameManager::Instance();
    DetailStatsChanged(game != nullptr ? game->DetailedStats() : 0);
}

// Switches the panels before storing the choice, so the button works without a game manager too.
// Should storing it raise DetailedStatsChangeEvent, DetailStatsChanged asks for the same state and
// StatsShow has nothing to change.
void InventoryUI::ShowSimpleStats()
{
    StatsShow(SimpleStatsRoot.get(), true);
    StatsShow(DetailsStatsRoot.get(), false);
    if (GameManager* game = GameManager::Instance()) game->SetDetailedStats(0);
}

void InventoryUI::ShowDetailedStats()
{
    StatsShow(SimpleStatsRoot.get(), false);
    StatsShow(DetailsStatsRoot.get(), true);
    if (GameManager* game = GameManager::Instance()) game->SetDetailedStats(1);
}

// Only 0 means the simple panel; any other value opens the detailed one.
void InventoryUI::DetailStatsChanged(int value)
{
    StatsShow(SimpleStatsRoot.get(), value == 0);
    StatsShow(DetailsStatsRoot.get(), value != 0);
}

// Null until the instance requested by TryLoadHero has arrived.
Hero* InventoryUI::PreviewHero() const { return _heroGameObject.get(); }

// Loads the template hero for the stats, then the hero that stands in the screen, each only if
// missing. The screen can go away during either co_yield, so self is tested again afterwards. It
// is passed by value, which gives the coroutine its own copy.
engine::Routine InventoryUI::TryLoadHero(Ref<InventoryUI> self)
{
    if (self && !self->CachedHeroPrefab) {
        engine::Routine load = LoadStatsTemplate(self);
        co_yield std::move(load);
    }
    if (self && !self->_heroGameObject) {
        GameManager* game = GameManager::Instance();
        AddressablesManager* assets = AddressablesManager::Instance();
        engine::AssetReferenceGameObjectPtr reference = game != nullptr ? game->PreviewHeroAssetReference : nullptr;
        if (assets == nullptr || !VelkoCore::AddressablesExtensions::IsValidReference(reference)) {
            engine::Debug::LogError("Spawn PreviewHeroAssetReference is null");
        } else {
            engine::Transform* at = self->heroPositionTransform.get();
            // Without the HeroPosition node the hero is placed at the origin, unrotated: glm::quat
            // takes w first, so (1, 0, 0, 0) is the identity.
            const glm::vec3 position = at != nullptr ? at->position() : glm::vec3(0.0f);
            const glm::quat rotation = at != nullptr ? at->rotation() : glm::quat(1, 0, 0, 0);
            // DontDestroyAsset is called before the screen is tested, so it applies even when the
            // screen has gone. An instance without a Hero component is logged and not kept.
            auto arrived = [self](engine::GameObject* instance) {
                InventoryUI* screen = self.get();
                Hero* hero = instance != nullptr ? instance->GetComponent<Hero>() : nullptr;
                if (hero == nullptr) {
                    engine::Debug::LogError("Spawn PreviewHeroAssetReference is null");
                    return;
                }
                if (AddressablesManager* now = AddressablesManager::Instance()) now->DontDestroyAsset(AddressableGroupType::Lobby, instance);
                if (screen == nullptr) return;
                screen->_heroGameObject = Ref<Hero>(hero);
                screen->UpdateSkins();
            };
            engine::Routine spawn = assets->InstantiateAssetCoroutine(
                AddressableGroupType::Lobby, std::move(reference), position, rotation, at, std::move(arrived));
            co_yield std::move(spawn);
        }
    }
    // Reached after a logged failure as well, so a hero that could not be spawned does not leave
    // _loadingHero set.
    if (InventoryUI* screen = self.get()) screen->_loadingHero = false;
}

}  // namespace Valdrenn
