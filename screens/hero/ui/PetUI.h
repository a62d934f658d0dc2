// PetUI: the pet screen. The catalogue lists every pet (owned first, then
// by rarity and id, pet 0 always in front); pressing an entry shows that
// pet's model at the hub's pet spawn point, its name and its passive;
// Select makes an owned pet the hero's pet and saves; Close leaves the
// stored choice alone. Hiding the screen brings the inventory back. Model
// loads complete in later frames: a model that arrives after a newer load
// started is released, so only the latest pet stands in the hub.
// Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "screens/shop/Fwd.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Transform;
namespace ui {
class Button;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace Valdrenn {

class Pet;
class VelkoPetSlot;
class VelkoSimpleTooltip;
class VelkoSkillSlot;

class PetUI final : public engine::CopyableComponent<PetUI, UIMenu> {
public:
    using PetCallback = std::function<void(Pet*)>;

    engine::Ref<engine::ui::Button> SelectButton, CloseButton;
    engine::Ref<engine::ui::TextLabel> NameText;
    // The model standing in the hub.
    engine::Ref<Pet> CurrentPet;
    engine::Ref<VelkoSkillSlot> PassiveSlot;
    engine::Ref<VelkoSimpleTooltip> Tooltip;
    engine::Prefab PetSlotPrefab;
    engine::Ref<engine::Transform> PetSlotPrefabContent;
    // The pet being looked at (not necessarily the stored choice).
    std::shared_ptr<PetData> SelectedPet;
    // Where the model stands; unset: the hub's pet spawn point.
    engine::Ref<engine::Transform> PetSpawnPoint;

    static PetUI* Current();
    // The inventory's pet button: the chat hidden, this screen shown, the
    // hub's camera on the pet.
    static void OpenFromInventory();

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnLogout() override;
    void OnDestroy() override;

    // Shows the pet with this id (the hub's skin refresh).
    void AssignPet(std::int32_t selectedPet);
    // The shown pet's model, name and passive.
    void Refresh();
    // A catalogue entry pressed.
    void SelectPet(VelkoPetSlot* slot);
    // Loads pet `index`'s model at `position`/`rotation` under `parent`;
    // `petCallback` gets the model, or none when nothing loads. A load
    // overtaken by a later one releases its model and calls nobody.
    engine::Routine LoadPet(std::int32_t index, glm::vec3 position, glm::quat rotation, engine::Transform* parent,
                            PetCallback petCallback);

    const std::vector<engine::Ref<VelkoPetSlot>>& PetSlots() const { return _petSlots; }
    std::int32_t ActiveLoadIndex() const { return _activeLoadIndex; }

private:
    void ShowCatalogue();
    engine::Transform* SpawnPoint() const;

    std::int32_t _activeLoadIndex = -1;
    std::vector<engine::Ref<VelkoPetSlot>> _petSlots;
    WidgetSubscriptions _subscriptions;
    WidgetSubscriptions _slotClicks;
};

// The pet screen: "PetSlots" (the catalogue), "NameText", "PassiveSlot",
// "Tooltip", "SelectButton", "CloseButton". Entries are named "Pet<id>".
engine::Prefab PetUITemplate();
engine::Prefab PetSlotTemplate();
// Registers the pet screen's template and type; its reference for the
// menu manager.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterPetScreenTemplates();

}  // namespace Valdrenn
