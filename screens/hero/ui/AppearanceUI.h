// AppearanceUI: the screen on which the player chooses the skin the hero
// wears. It lists every skin of the shop design data (owned first), dresses
// the hub's hero model in the skin looked at, shows its name, passive,
// stars, faction tag and focus groups, and equips an owned skin with Select
// (stored with the attribute shown, saved). A skin not owned can be looked
// at but not selected; closing or hiding puts the equipped skin back on the
// model. Owned skins carry a visit badge ("ski<index>") until their slot is
// pressed once. The visit-hunter button leads to the hunter Victor, whose
// screen comes back here when it closes. A purchase while the screen is
// open (in game or with real money) redraws it.
//
// The list, the selection and the shared parts of the redraw are the skin
// screens' (HeroSkinMenu). A skin outside the design data shows "??" and no
// actions. One instance, reached through UIManager::GetMenu or Current().
// Main thread only.
#pragma once

#include "platform/engine/assets/AssetReference.h"
#include "screens/hero/ui/HeroSkinMenu.h"

#include <memory>
#include <vector>

namespace Valdrenn {

class Hero;
class Skins;
class VelkoSkillSlot;

class AppearanceUI final : public engine::CopyableComponent<AppearanceUI, HeroSkinMenu> {
public:
    engine::Ref<engine::ui::Button> SelectButton;       // "SelectButton"
    engine::Ref<engine::ui::Button> VisitHunterButton;  // "VisitHunterButton"
    engine::Ref<VelkoSkillSlot> PassiveSlot;            // "PassiveSlot" (layout only)
    // Set in the layout: hiding leaves the model as it is.
    bool SkipResetOnHide = false;

    AppearanceUI() { SelectedAttribute = UnitAttributeType::Neutral; }

    // The set-up screen instance; null before set-up.
    static AppearanceUI* Current();
    // The hub's hero model taken by the screen, redrawn (the hub's call
    // when its model has spawned, when it shows and after the hero pick).
    static void AssignHubHero(Hero& hero);

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    // Takes the model to dress; shows the equipped skin with its stored
    // attribute (Neutral without a record); redraws when `refresh`.
    void AssignHero(Skins* skins, bool refresh);
    void Refresh() override;
    void VisitHunter();

    Skins* Model() const;

protected:
    UnitAttributeType NoRecordAttribute() const override { return UnitAttributeType::Neutral; }
    void OnSkinSelected(VelkoSkinSlot& slot) override;

private:
    // The equipped skin back on the model, with its stored attribute.
    void DressEquipped();

    engine::Ref<Skins> _skins;
    WidgetSubscriptions _subscriptions;
};

// The appearance screen: the skin screens' shared layout, "SelectButton",
// "VisitHunterButton" and "PassiveSlot".
engine::Prefab AppearanceUITemplate();
// Registers the screen's template and type; its reference for the menu
// manager.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterAppearanceTemplates();

}  // namespace Valdrenn
