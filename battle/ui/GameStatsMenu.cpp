/*
 * Turns a battle record into text lines under a content object. AddressablesAwake has to run
 * first: it finds the template line, the content object and the button, and creates an empty
 * record. ShowGameStats then reads whichever record GameStats points to, formats it through Lines
 * and clones the template for each string. The lines are a snapshot, so a record changed later
 * needs another ShowGameStats call.
 */
#include "battle/ui/GameStatsMenu.h"

#include "battle/GameStatistics.h"
#include "framework/GameObjectExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

// Null while there is no UIManager or its menus are not loaded yet, so callers must check the
// result.
GameStatsMenu* GameStatsMenu::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        return manager->GetMenu<GameStatsMenu>();
    }
    return nullptr;
}

void GameStatsMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    GameStatsEntryPrefab = engine::Ref<engine::ui::MeshText>(FindWidget<engine::ui::MeshText>("Panel/Entry"));
    GameStatsPanelContentTransform = engine::Ref<engine::GameObject>(FindObjectAt("Panel/Content"));
    CloseButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("Panel/CloseButton"));
    // The template itself stays hidden; ShowGameStats activates only its clones.
    if (GameStatsEntryPrefab) GameStatsEntryPrefab->gameObject()->SetActive(false);
    GameStats = std::make_shared<GameStatistics>();
    _subscriptions.Clear();
    // The click handler holds a Ref and tests it, so it does not rely on a raw pointer to this
    // screen.
    const engine::Ref<GameStatsMenu> self(this);
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->Hide(); }));
}

// F0 drops the decimals and F2 keeps two: a CombatTime of 83.456 reads "83.46 seconds".
std::vector<std::string> GameStatsMenu::Lines(const GameStatistics& stats)
{
    return {
        engine::StringFormat("Enemies Killed: {0:F0}", stats.EnemyKilled),
        engine::StringFormat("Shots Fired: {0:F0}", stats.ShotsFired),
        engine::StringFormat("Damage Dealt: {0:F0}", stats.DamageDealt),
        engine::StringFormat("Damage Taken: {0:F0}", stats.DamageTaken),
        engine::StringFormat("Damage Taken (Shield): {0:F0}", stats.DamageTakenWithShield),
        engine::StringFormat("Highest Damage Dealt: {0:F0}", stats.HighestDamageDealt),
        engine::StringFormat("Highest Damage Taken: {0:F0}", stats.HighestDamageTaken),
        engine::StringFormat("Health Regenerated: {0:F0}", stats.HealthRegenerated),
        engine::StringFormat("Energy Regenerated: {0:F0}", stats.EnergyRegenerated),
        engine::StringFormat("Combat Time: {0:F2} seconds", stats.CombatTime),
    };
}

void GameStatsMenu::ShowGameStats()
{
    if (!GameStatsPanelContentTransform || !GameStatsEntryPrefab) return;
    engine::Transform* content = GameStatsPanelContentTransform->transform();
    // Removes the previous lines so that a second call replaces them. The template sits beside the
    // content object, not under it, and so survives this.
    VelkoCore::TransformExtensions::ClearChildTransforms(content, true);
    // GameStats is public and may be set to null; a default record is shown then.
    const GameStatistics shown = GameStats ? *GameStats : GameStatistics{};
    for (const std::string& line : Lines(shown)) {
        engine::GameObject* entry = engine::Object::Instantiate(*GameStatsEntryPrefab->gameObject(), content);
        if (entry == nullptr) continue;
        entry->SetActive(true);
        if (auto* text = entry->GetComponent<engine::ui::MeshText>()) text->SetText(line);
    }
}

}  // namespace Valdrenn
