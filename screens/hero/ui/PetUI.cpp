/*
 * Fills the pet screen and reacts to its buttons. A pressed entry becomes the viewed pet, and a
 * refresh then redraws the passive and starts a model load whose callback sets the model and the
 * name. Viewing and choosing are separate: the select button is what passes the viewed pet to the
 * save data. Callbacks hold a Ref to the screen and test it, because loads and events can outlive
 * it. Entries are rebuilt on every show, so their click subscriptions are kept apart from those of
 * the buttons and purchase events, which stay until the screen is destroyed.
 */
#include "screens/hero/ui/PetUI.h"

#include "abilities/TalentAction.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/hero/Pet.h"
#include "framework/Logger.h"
#include "online/InAppPurchaseManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ShopIds.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/StyledTooltip.h"

#include <algorithm>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

constexpr const char* kNoPet = "No pet";

// Null without a manager. Callers treat that as an empty catalogue: no entries are listed and no
// model is loaded.
std::shared_ptr<ShopUIData> ShopDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->ShopUI() : nullptr;
}

// The catalogue's pet `index` with a model to load, else none.
engine::AssetReferenceGameObjectPtr PetModel(std::int32_t index)
{
    const std::shared_ptr<ShopUIData> shop = ShopDesign();
    // Refresh passes -1 when no pet is viewed, and that ends here. With 12 catalogue entries, 0 to
    // 11 pass and 12 does not.
    if (!shop || index < 0 || static_cast<std::size_t>(index) >= shop->PetObjects.size()) return nullptr;
    const std::shared_ptr<PetData> data = VelkoPetId(index).GetData();
    if (!data || !data->PetGameObjectAssetReference.RuntimeKeyIsValid()) return nullptr;
    return AddressablesManager::CachedTemplateReference(
        std::make_shared<engine::AssetReference>(data->PetGameObjectAssetReference.AssetGUID));
}

void Release(engine::Object* model)
{
    // Names the same group LoadPet instantiates under, so a model goes back to where it came from.
    if (model != nullptr) AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, model);
}

// Owned first, then rarity (highest flag first), then id, both descending;
// pet 0 in front.
std::vector<std::shared_ptr<PetData>> CatalogueOrder(const ShopUIData& shop)
{
    const PlayerSaveData& save = PlayerSaveData::Instance();
    std::vector<std::shared_ptr<PetData>> pets;
    for (const std::shared_ptr<PetData>& pet : shop.PetObjects) {
        // Empty records are dropped before sorting, since the comparison below dereferences both
        // sides.
        if (pet) pets.push_back(pet);
    }
    // Owned pet 2 of rarity 1, owned pet 7 of rarity 4 and unowned pet 9 of rarity 8 come out as
    // 7, 2, 9: ownership decides before rarity is looked at. Refresh does not sort again, so a pet
    // bought while the screen is open keeps its place until the next Show.
    std::stable_sort(pets.begin(), pets.end(), [&save](const auto& a, const auto& b) {
        const bool ownsA = save.HasPet(a->PetId), ownsB = save.HasPet(b->PetId);
        if (ownsA != ownsB) return ownsA;
        if (a->Rarity != b->Rarity) return static_cast<std::int32_t>(a->Rarity) > static_cast<std::int32_t>(b->Rarity);
        return a->PetId > b->PetId;
    });
    auto first = std::find_if(pets.begin(), pets.end(), [](const auto& pet) { return pet->PetId == 0; });
    // Moves pet 0 forward and leaves the others in order: 7, 0, 2 becomes 0, 7, 2.
    if (first != pets.end()) std::rotate(pets.begin(), first, first + 1);
    return pets;
}

void ResetHubCameras()
{
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->ResetCameras();
}

}  // namespace

namespace {

Ref<PetUI>& LastPetScreen()
{
    static Ref<PetUI> last;
    return last;
}

// A missing node and a missing component both give an empty Ref, which callers can test in one
// condition.
template <class T>
Ref<T> PetScreenPart(engine::Transform& root, const char* path)
{
    engine::Transform* at = root.Find(path);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

}  // namespace

// The manager's own instance wins once its menus are loaded. Otherwise the screen that woke last
// is used, and the result is null if there is none, so callers have to check.
PetUI* PetUI::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (PetUI* screen = manager->GetMenu<PetUI>()) return screen;
    }
    return LastPetScreen().get();
}

void PetUI::OpenFromInventory()
{
    HubScreenHooks::Run(HubScreenHooks::Current().HideChat, "HubScreenHooks::HideChat", "the chat screen");
    if (PetUI* screen = Current()) screen->Show();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->ShowPetSelect();
}

void PetUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    LastPetScreen() = Ref<PetUI>(this);
    // The parts, found by name under this screen.
    engine::Transform& root = *transform();
    // A failed lookup leaves the field as it was instead of clearing a reference that is already
    // set.
    if (auto found = PetScreenPart<eui::Button>(root, "SelectButton")) SelectButton = found;
    if (auto found = PetScreenPart<eui::Button>(root, "CloseButton")) CloseButton = found;
    if (auto found = PetScreenPart<eui::TextLabel>(root, "NameText")) NameText = found;
    if (auto found = PetScreenPart<VelkoSkillSlot>(root, "PassiveSlot")) PassiveSlot = found;
    if (auto found = PetScreenPart<VelkoSimpleTooltip>(root, "Tooltip")) Tooltip = found;
    if (engine::Transform* content = root.Find("PetSlots")) PetSlotPrefabContent = Ref<engine::Transform>(content);
    _petSlots.clear();
    const Ref<PetUI> self(this);
    if (SelectButton) {
        _subscriptions.Add(SelectButton->onClick.Subscribe([self] {
            PetUI* screen = self.get();
            if (screen == nullptr) return;
            // Without a viewed pet nothing is stored and the button merely closes the screen. The
            // choice is stored before Refresh, which reads the passive from the same save data.
            if (screen->SelectedPet) PlayerSaveData::Instance().SetPet(screen->SelectedPet->PetId, true);
            screen->Refresh();
            ResetHubCameras();
            screen->Hide();
        }));
    }
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            PetUI* screen = self.get();
            if (screen == nullptr) return;
            screen->Refresh();
            ResetHubCameras();
            screen->Hide();
        }));
    }
    // A closed screen can ignore purchases, because Show rebuilds the catalogue from the save data
    // anyway.
    auto refreshOpen = [self] {
        if (PetUI* screen = self.get(); screen != nullptr && screen->IsOpen()) screen->Refresh();
    };
    _subscriptions.Add(PlayerSaveData::Instance().ProductPurchaseEvent.Subscribe([refreshOpen](ShopProductData&) { refreshOpen(); }));
    if (InAppPurchaseManager* store = InAppPurchaseManager::Current()) {
        _subscriptions.Add(store->InAppPurchaseProductEvent.Subscribe([refreshOpen](const std::string&) { refreshOpen(); }));
    }
}

void PetUI::Show()
{
    UIMenu::Show();
    ShowCatalogue();
}

void PetUI::ShowCatalogue()
{
    for (const Ref<VelkoPetSlot>& slot : _petSlots) {
        if (VelkoPetSlot* live = slot.get()) engine::Object::Destroy(live->gameObject());
    }
    // The list and the clicks are emptied before the shop data is tested, so missing data leaves
    // an empty catalogue and no references to destroyed slots.
    _petSlots.clear();
    _slotClicks.Clear();
    const std::shared_ptr<ShopUIData> shop = ShopDesign();
    if (!shop) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const Ref<PetUI> self(this);
    for (const std::shared_ptr<PetData>& pet : CatalogueOrder(*shop)) {
        engine::GameObject* object = engine::Object::Instantiate(PetSlotPrefab, PetSlotPrefabContent.get());
        VelkoPetSlot* slot = object != nullptr ? object->GetComponent<VelkoPetSlot>() : nullptr;
        if (slot == nullptr) continue;
        object->SetName(engine::StringFormat("Pet{0}", pet->PetId));
        const bool owned = save.HasPet(pet->PetId);
        slot->Assign(pet);
        slot->SetIsOwned(owned);
        _slotClicks.Add(slot->OnClick().Subscribe([self](VelkoPetSlot* clicked) {
            if (PetUI* screen = self.get()) screen->SelectPet(clicked);
        }));
        // Each owned pet has a Visit notification under its own key, "pet7" for pet 7; the others
        // get None. SelectPet later reports the visit to this same badge.
        if (GameLockButton* badge = object->GetComponent<GameLockButton>()) {
            badge->GameNotification = {owned ? GameNotificationType::Visit : GameNotificationType::None,
                engine::StringFormat("pet{0}", pet->PetId)};
            badge->UpdateButtonState();
        }
        _petSlots.emplace_back(slot);
        // The slot is already in _petSlots, so the loop in SelectPet finds it and keeps it marked.
        // Without a user record no entry is preselected, but all are still listed.
        if (user && user->SelectedPet == pet->PetId) {
            slot->SetSelected(true);
            SelectPet(slot);
        }
    }
}

// Changes only what is viewed: neither the stored choice nor the marks on the entries move. If the
// id yields no data, Refresh clears the passive and the name falls back to "No pet".
void PetUI::AssignPet(std::int32_t selectedPet)
{
    SelectedPet = VelkoPetId(selectedPet).GetData();
    Refresh();
}

engine::Transform* PetUI::SpawnPoint() const
{
    if (engine::Transform* set = PetSpawnPoint.get()) return set;
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    return hub != nullptr ? hub->PlayerPetSpawnPointTransform.get() : nullptr;
}

// The old model goes before the new load starts, so the spot can stand empty for some frames. The
// name stays until the load's callback replaces it.
void PetUI::Refresh()
{
    if (Pet* shown = CurrentPet.get()) Release(shown->gameObject());
    CurrentPet = Ref<Pet>();

    const std::int32_t petId = SelectedPet ? SelectedPet->PetId : -1;
    const std::shared_ptr<TalentAction> passive = SelectedPet ? PlayerSaveData::Instance().SelectedPetsPassive(petId) : nullptr;
    // A dynamic_cast of null is null, so no pet, no passive and a passive without this interface
    // all end in the else branch.
    auto* talent = dynamic_cast<ITalentActionId*>(passive.get());
    if (talent != nullptr && PassiveSlot) {
        auto info = std::make_shared<UISpellInfo>(talent->GetSkillInfo(false, 1));
        PassiveSlot->Assign(SkillSlotSettings(info, passive, 0, true, LevelUnlock::None(), {}, {}));
        if (Tooltip) {
            auto [left, right] = PassiveSlot->GetTooltipInfo(*info);
            Tooltip->infoLeft = left;
            Tooltip->infoRight = right;
            Tooltip->UpdateTooltip();
            Tooltip->gameObject()->SetActive(true);
        }
    } else {
        // No passive: the last pet's stays off the slot too.
        if (PassiveSlot) PassiveSlot->Unassign();
        if (Tooltip) Tooltip->gameObject()->SetActive(false);
    }

    engine::Transform* point = SpawnPoint();
    const glm::vec3 position = point != nullptr ? point->position() : glm::vec3(0.0f);
    // glm's constructor takes w first, so this is the identity rotation. Without a spawn point the
    // model is placed at the origin with no parent.
    const glm::quat rotation = point != nullptr ? point->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Ref<PetUI> self(this);
    PetCallback loaded = [self](Pet* pet) {
        PetUI* screen = self.get();
        if (screen == nullptr) {
            if (pet != nullptr) Release(pet->gameObject());
            return;
        }
        // Another model may have arrived since Refresh emptied CurrentPet. If pets 3, 5 and 3 are
        // pressed quickly, both loads of 3 match the active index, and the first copy is released
        // here when the second lands.
        if (Pet* shown = screen->CurrentPet.get()) Release(shown->gameObject());
        screen->CurrentPet = Ref<Pet>(pet);
        if (screen->NameText) screen->NameText->SetText(pet != nullptr ? pet->Name : kNoPet);
    };
    StartOnGameManager(LoadPet(petId, position, rotation, point, std::move(loaded)), this);
}

// When there is nothing to load, the callback runs before this method returns, not in a later
// frame, so a caller must be ready for it at once.
engine::Routine PetUI::LoadPet(std::int32_t index, glm::vec3 position, glm::quat rotation, engine::Transform* parent,
                               PetCallback petCallback)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    engine::AssetReferenceGameObjectPtr model = PlayerSaveData::Instance().DataLoaded() ? PetModel(index) : nullptr;
    if (assets == nullptr || !model) {
        if (petCallback) petCallback(nullptr);
        return engine::Routines::Nothing();
    }
    _activeLoadIndex = index;
    const Ref<PetUI> self(this);
    return assets->InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy, std::move(model), position, rotation,
        parent, [self, index, petCallback = std::move(petCallback)](engine::GameObject* object) {
            PetUI* screen = self.get();
            // If pet 3 is loading when pet 5 is requested, the active index is 5, and the model of
            // 3 is released on arrival without reaching the callback.
            if (object != nullptr && (screen == nullptr || screen->_activeLoadIndex != index)) {
                Release(object);
                return;
            }
            if (petCallback) petCallback(object != nullptr ? object->GetComponent<Pet>() : nullptr);
        });
}

void PetUI::SelectPet(VelkoPetSlot* slot)
{
    if (slot == nullptr) return;
    for (const Ref<VelkoPetSlot>& entry : _petSlots) {
        if (VelkoPetSlot* live = entry.get()) live->SetSelected(live == slot);
    }
    // Has to be set before Refresh, which takes the pet to show from this field and not from a
    // parameter.
    SelectedPet = slot->Data;
    Refresh();
    if (GameLockButton* badge = slot->gameObject()->GetComponent<GameLockButton>()) badge->ForceUpdateVisitClick();
    // An unowned pet can be viewed, but the button stays disabled for it.
    if (SelectButton) SelectButton->SetInteractable(SelectedPet && PlayerSaveData::Instance().HasPet(SelectedPet->PetId));
    if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
}

void PetUI::Hide()
{
    // A second call must stop here, or it would bring the inventory up again.
    if (!IsOpen()) return;
    UIMenu::Hide();
    // Without loaded player data the screen just closes and the inventory stays away.
    if (PlayerSaveData::Instance().DataLoaded()) {
        InventoryUI* inventory = InventoryUI::Current();
        if (inventory == nullptr) {
            if (UIManager* manager = UIManager::Instance()) inventory = manager->GetMenu<InventoryUI>();
        }
        if (inventory != nullptr) inventory->Show();
    }
}

void PetUI::OnLogout()
{
    if (Pet* shown = CurrentPet.get()) engine::Object::Destroy(shown->gameObject());
    // Emptied so that the next Refresh has no old model to release.
    CurrentPet = Ref<Pet>();
}

void PetUI::OnDestroy()
{
    // Cleared only if it still points here; a newer screen that has woken meanwhile keeps its
    // place.
    if (LastPetScreen().get() == this) LastPetScreen() = {};
    _subscriptions.Clear();
    _slotClicks.Clear();
    UIMenu::OnDestroy();
}

}  // namespace Valdrenn
