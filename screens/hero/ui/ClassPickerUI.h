// ClassPickerUI: the first-run choice of the class (a weapon type). The
// player browses the four classes on a preview hero standing at the hub's
// first player spawn point, armed with the class's starting items and
// dressed in the player's skin; the class's main (Body) item shows in the
// item panel, read-only. Confirm asks "Confirm Loadout"; "Yes" applies the
// class's starting loadout (ClassPick::PickClass) and closes. The screen
// closes at once when the player's record no longer asks for the pick.
// Main thread only; the model loads on the game manager.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "screens/hero/SkillLoadoutData.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <glm/vec4.hpp>

#include <optional>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class BlueprintPanelEntry;
class Hero;
class ItemInfoPanel;

class ClassPickerUI final : public engine::CopyableComponent<ClassPickerUI, UIMenu> {
public:
    // The class cells: Pistol, AssaultRifle ("Umb"), Sniper, Shotgun.
    engine::Ref<BlueprintPanelEntry> PistolButton, UmbButton, SniperButton, ShotgunButton;
    engine::Ref<ItemInfoPanel> ItemInfoPanelObject;
    engine::Ref<engine::ui::Button> ConfirmButton;
    engine::Ref<engine::ui::TextLabel> SelectYourClassText, ClassNameText, ClassDescriptionText;
    // Layout only; the screen's logic does not read it.
    std::vector<engine::Ref<engine::ui::Button>> ClassButtons;
    // The main camera's background while the screen shows.
    glm::vec4 BackgroundColor{0.05f, 0.05f, 0.08f, 1.0f};

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    // Selects the class's cell, hides the hub's preview hero and shows the
    // class on the model (loading the model first when there is none).
    void ShowClass(WeaponTypes weaponType);
    // Texts, skin, item panel and weapon of the class; nothing for a class
    // without a loadout (the previous one stays shown).
    void LoadClassData(WeaponTypes weaponType);
    void ConfirmClass();
    // Applies the loadout when the record still asks for the pick.
    void PickClass(const SkillLoadoutData& loadoutData);

    // The class shown, and the model (none until it loaded).
    const std::optional<SkillLoadoutData>& LoadoutData() const { return _loadoutData; }
    Hero* HeroPreview() const;
    // The cell of a class; none for None and for other weapon types.
    BlueprintPanelEntry* ButtonOf(WeaponTypes weaponType) const;

private:
    static engine::Routine LoadModel(engine::Ref<ClassPickerUI> self, WeaponTypes weaponType);

    std::optional<SkillLoadoutData> _loadoutData;
    engine::Ref<Hero> _heroPreview;
    glm::vec4 _originalBackgroundColor{0.0f};
    bool _backgroundSaved = false;
    bool _loadingModel = false;
    // The class asked for while the model loads; shown when it arrives.
    WeaponTypes _pendingClass = WeaponTypes::None;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
