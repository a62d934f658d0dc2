// The enemy rows of the stage screens and the enemy popup.
//
// EnemyInfoEntry (a row: level and amount) and EnemyInfoEntryPortrait (a
// portrait with boss mark and a button that opens the popup) are slots whose
// data is the unit template's reference; both fill their EnemyInfoData from
// the process-wide cache (EnemyInfo::LoadAssetIfNotCached), whose load runs
// on the game manager's object and is stopped by Unassign. A kind without
// unit data shows no info. ShowEnemyPopupMenu shows one kind at a level:
// name, attack and abilities as skill slots, and five stat rows
// (EnemyInfoStatsEntry). Parts are found by child name at set-up.
// Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "combat/units/SpawnInfo.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/Ref.h"
#include "progression/stages/EnemyInfo.h"
#include "ui/menus/UIMenu.h"
#include "ui/slots/VelkoSlot.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine::ui {
class Button;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class EnemyInfoEntry final : public engine::CopyableComponent<EnemyInfoEntry, VelkoSlot<EnemyInfoEntry, AssetReference>> {
public:
    engine::Ref<engine::ui::TextLabel> LevelText;   // "Level"
    engine::Ref<engine::ui::TextLabel> AmountText;  // "Amount"
    std::shared_ptr<EnemyInfoData> AssetData;

    void Awake() override;
    // Shows the unit template `unit` at `level` with `amount` (min, max);
    // `callback` (may be empty) receives the info once it is available.
    void Assign(std::int32_t level, glm::ivec2 amount, const AssetReference& unit, EnemyInfo::Callback callback);
    void Unassign() override;

private:
    engine::Coroutine _assetLoadCoroutine;
};

class EnemyInfoEntryPortrait final
    : public engine::CopyableComponent<EnemyInfoEntryPortrait, VelkoSlot<EnemyInfoEntryPortrait, AssetReference>> {
public:
    engine::Ref<engine::ui::TextLabel> LevelText;   // "Level"
    engine::Ref<engine::ui::TextLabel> AmountText;  // "Amount"
    engine::Ref<engine::GameObject> BossIcon;       // "Boss": bosses and elites
    engine::Ref<engine::ui::Image> CharacterIcon;   // "Character"
    engine::Ref<engine::ui::Button> Button;         // "Button"
    std::shared_ptr<EnemyInfoData> AssetData;
    std::int32_t StageLevel = 0;
    SpawnInfo SpawnData;

    void Awake() override;
    void SetData(std::int32_t stageLevel, const SpawnInfo& spawn, EnemyInfo::Callback callback);
    // The portrait's click: the popup for this kind at the stage level.
    void ShowEnemyDetails();
    void Unassign() override;

private:
    engine::Coroutine _assetLoadCoroutine;
};

class EnemyInfoStatsEntry final : public engine::CopyableComponent<EnemyInfoStatsEntry> {
public:
    engine::Ref<engine::ui::TextLabel> KeyText;    // "Key"
    engine::Ref<engine::ui::TextLabel> ValueText;  // "Value"
    void Awake() override;
};

class ShowEnemyPopupMenu final : public engine::CopyableComponent<ShowEnemyPopupMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton;                 // "CloseButton"
    engine::Ref<engine::ui::Button> BackgroundButton;            // "BackgroundButton"
    engine::Ref<engine::Transform> EnemyInfoStatsContentTransform;  // "Stats"
    engine::Prefab EnemyInfoStatsEntryPrefab;
    engine::Ref<engine::Transform> SkillSlotContentTransform;    // "Skills"
    engine::Prefab SkillSlotPrefab;
    engine::Ref<EnemyInfoEntryPortrait> EnemyInfoEntry;          // "Portrait"
    engine::Ref<engine::ui::TextLabel> UnitNameText;             // "UnitName"

    void AddressablesAwake() override;
    // Opens the popup for the unit template `unit` at `level`.
    void ShowEnemy(std::int32_t level, glm::ivec2 amount, const AssetReference& unit);

private:
    void Fill(std::int32_t level, const std::shared_ptr<EnemyInfoData>& data);
};

// The popup's template, registered as "UI/ShowEnemyPopupMenu" (GUID
// "ui-ShowEnemyPopupMenu"), and the portrait template the stage screens use.
engine::AssetReferenceGameObjectPtr RegisterEnemyInfoTemplates();
engine::Prefab EnemyInfoEntryPortraitTemplate();
engine::Prefab ShowEnemyPopupMenuTemplate();

}  // namespace Valdrenn
