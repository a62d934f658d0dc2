/*
 * Shows preview models of the starter skins at spawn points in the scene and grants the skin of
 * the one picked. SetUpPicker starts the loads; Deliver dresses a model that arrives and appends
 * it, its spawn point and its camera to three lists sharing one index. Update turns a released tap
 * into SelectHero, which narrows the view to one model; CloseClicked goes back to the line-up, and
 * SelectClicked grants the skin and hides the screen. Loads can finish after the screen has
 * closed, so LoadModel checks this before delivering. Hide releases the models and brings the
 * hub's hero back.
 */
#include "screens/hero/ui/CharacterPickerUI.h"

#include "abilities/TalentAction.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponVisual.h"
#include "framework/Logger.h"
#include "items/ItemData.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Cameras.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Physics.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/hero/ClassPick.h"
#include "screens/hero/SkillLoadoutData.h"
#include "screens/hero/StarterSkinPick.h"
#include "screens/shop/SkinData.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/UIHero.h"

#include <algorithm>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Taps are ignored this long after going back to all models, so the
// release that pressed the close button picks nothing.
constexpr float kPickPause = 0.25f;

void Toggle(const Ref<engine::GameObject>& object, bool active)
{
    if (object) object->SetActive(active);
}

void Toggle(const Ref<eui::Button>& button, bool active)
{
    if (button) button->gameObject()->SetActive(active);
}

void ShowPickerHubHero(bool show)
{
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->ShowPreviewHero(show);
}

// The pistol class's starting items, as a weapon build takes them; none
// without that loadout.
std::shared_ptr<const WeaponVisual::EquippedItems> PistolItems()
{
    const SkillLoadoutData* loadout = ClassPick::LoadoutOf(WeaponTypes::Pistol);
    if (loadout == nullptr) return nullptr;
    auto items = std::make_shared<WeaponVisual::EquippedItems>();
    // Clones the items, so the weapon build gets its own and the loadout's starting items stay as
    // they are.
    for (const auto& [type, item] : loadout->StartingItemLoadout) (*items)[type] = item.Clone();
    return items;
}

WeaponVisual* RightHandVisual(engine::GameObject& model)
{
    for (WeaponVisual* visual : model.GetComponentsInChildren<WeaponVisual>(true)) {
        if (!visual->LeftHand) return visual;
    }
    return nullptr;
}

}  // namespace

void CharacterPickerUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    // The parts, found by name under this screen.
    if (auto* found = FindWidget<eui::Button>("SelectButton")) SelectButton = Ref<eui::Button>(found);
    // A part is assigned just when found, so a reference set in another way isn't wiped by a
    // failed lookup.
    if (auto* found = FindWidget<eui::Button>("CloseButton")) CloseButton = Ref<eui::Button>(found);
    if (auto* found = FindObjectAt("SelectYourHeroText")) SelectYourHeroText = Ref<engine::GameObject>(found);
    if (auto* found = FindObjectAt("HeroDescriptionRoot")) HeroDescriptionRoot = Ref<engine::GameObject>(found);
    if (auto* found = FindObjectAt("RightSideBackground")) RightSideBackground = Ref<engine::GameObject>(found);
    if (auto* found = FindObjectAt("PassiveSlotRoot")) PassiveSlotRoot = Ref<engine::GameObject>(found);
    if (auto* found = FindWidget<eui::TextLabel>("HeroDescriptionRoot/HeroNameText")) HeroNameText = Ref<eui::TextLabel>(found);
    if (auto* found = FindWidget<eui::TextLabel>("HeroDescriptionRoot/HeroDescriptionText")) {
        HeroDescriptionText = Ref<eui::TextLabel>(found);
    }
    if (auto* found = FindWidget<VelkoSkillSlot>("PassiveSlotRoot/PassiveSlot")) PassiveSlot = Ref<VelkoSkillSlot>(found);
    _subscriptions.Clear();
    Ref<CharacterPickerUI> self(this);
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            if (CharacterPickerUI* s = self.get()) s->CloseClicked();
        }));
    }
    if (SelectButton) {
        _subscriptions.Add(SelectButton->onClick.Subscribe([self] {
            if (CharacterPickerUI* s = self.get()) s->SelectClicked();
        }));
    }
    Toggle(PassiveSlotRoot, false);
}

void CharacterPickerUI::Show()
{
    UIMenu::Show();
    SetUpPicker();
}

void CharacterPickerUI::SetUpPicker()
{
    Toggle(SelectYourHeroText, true);
    Toggle(HeroDescriptionRoot, false);
    Toggle(RightSideBackground, false);
    Toggle(CloseButton, false);
    Toggle(SelectButton, false);
    ShowPickerHubHero(false);
    // The lists start empty and are filled as the models arrive, so their order is that of arrival
    // and not that of StarterSkinIndices.
    playerHeroes.clear();
    Spawnpoints.clear();
    Cameras.clear();
    for (std::size_t i = 0; i < StarterSkinIndices.size(); ++i) {
        // Scene names count from 1: index 0 looks for "PlayerSpawnPoint1". A missing point costs
        // its own skin a place and the loop goes on.
        const std::string name = "PlayerSpawnPoint" + std::to_string(i + 1);
        engine::GameObject* point = engine::GameObject::Find(name);
        if (point == nullptr) {
            VelkoCore::Logger::Game().LogWarning("The hero picker has no spawn point " + name + "; its skin is not shown.");
            continue;
        }
        StartOnGameManager(LoadModel(Ref<CharacterPickerUI>(this), StarterSkinIndices[i], Ref<engine::GameObject>(point)), this);
    }
}

engine::Routine CharacterPickerUI::LoadModel(Ref<CharacterPickerUI> self, std::int32_t skinIndex,
    Ref<engine::GameObject> spawnPoint)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    GameManager* game = GameManager::Instance();
    engine::GameObject* point = spawnPoint.get();
    // Anything missing gives an empty routine, so the caller can start the result without a check.
    if (assets == nullptr || game == nullptr || !game->PreviewHeroAssetReference || point == nullptr) {
        return engine::Routines::Nothing();
    }
    engine::Transform* at = point->transform();
    return assets->InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy, game->PreviewHeroAssetReference,
        at->position(), at->rotation(), at, [self, skinIndex, spawnPoint](engine::GameObject* model) {
            CharacterPickerUI* screen = self.get();
            // With no model there is nothing to release. A model that arrives after closing is
            // released just below, because it isn't in playerHeroes and Hide would never see it.
            if (model == nullptr) return;
            if (screen == nullptr || !screen->IsOpen() || !spawnPoint) {
                AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, model);
                return;
            }
            screen->Deliver(model, skinIndex, spawnPoint.get());
        });
}

void CharacterPickerUI::Deliver(engine::GameObject* model, std::int32_t skinIndex, engine::GameObject* spawnPoint)
{
    Hero* hero = model->GetComponent<Hero>();
    if (hero != nullptr) hero->IgnoreVisualUpdate = true;
    if (Skins* skins = model->GetComponent<Skins>()) skins->SetSkin(skinIndex, UnitAttributeType::Neutral);
    if (WeaponVisual* visual = RightHandVisual(*model)) {
        if (auto items = PistolItems()) StartOnGameManager(visual->GenerateWeapon(std::move(items), true), this);
    }
    // The model's own cameras are switched off, so they don't compete with the spawn point's
    // camera, whose priority SelectHero sets.
    for (engine::VirtualCamera* camera : model->GetComponentsInChildren<engine::VirtualCamera>(true)) {
        camera->SetEnabled(false);
    }
    // The three lists are appended together, also when the hero or the camera is null, because
    // SelectHero uses a hero's index to pick its camera. Skipping one entry would shift the ones
    // after it.
    playerHeroes.emplace_back(hero);
    Spawnpoints.emplace_back(spawnPoint);
    Cameras.emplace_back(spawnPoint->GetComponentInChildren<engine::VirtualCamera>(true));
}

void CharacterPickerUI::Update()
{
    // Picks on release, not on press. After CloseClicked at time 10.0 the limit is 10.25, so a
    // release at 10.1 is dropped.
    if (!IsOpen() || engine::Time::time() < NextAllowedHeroPickTime || !engine::Input::GetMouseButtonUp(0)) return;
    const glm::vec2 pointer = engine::Input::mousePosition();
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr || eui::EventSystem::IsPointerOverUI(pointer)) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(pointer), hit) || hit.transform() == nullptr) return;
    // The ray hits a collider that may sit deep in the model, so the search goes up to the UIHero;
    // the Hero is then expected on that same object.
    UIHero* menuHero = hit.transform()->gameObject()->GetComponentInParent<UIHero>();
    if (menuHero == nullptr) return;
    if (Hero* hero = menuHero->gameObject()->GetComponent<Hero>()) SelectHero(hero);
}

void CharacterPickerUI::SelectHero(Hero* hero)
{
    const auto found = std::find_if(playerHeroes.begin(), playerHeroes.end(),
        [hero](const Ref<Hero>& entry) { return entry.get() == hero; });
    // -1 marks a hero that isn't in the list. The cameras then keep their priorities, and since no
    // k equals -1, the loop below hides the listed models.
    const long index = found == playerHeroes.end() ? -1 : static_cast<long>(found - playerHeroes.begin());
    if (index >= 0) {
        for (std::size_t k = 0; k < Cameras.size(); ++k) {
            // With three cameras and index 1 the priorities become 1, 1001, 1. The others are set
            // as well, so a change of pick lowers the one raised before.
            if (Cameras[k]) Cameras[k]->SetPriority(static_cast<long>(k) == index ? 1001 : 1);
        }
    }
    for (std::size_t k = 0; k < playerHeroes.size(); ++k) {
        if (playerHeroes[k]) playerHeroes[k]->gameObject()->SetActive(static_cast<long>(k) == index);
    }
    SelectedHero = Ref<Hero>(hero);
    Skins* skins = hero != nullptr ? hero->gameObject()->GetComponent<Skins>() : nullptr;
    const std::shared_ptr<SkinData> skin = skins != nullptr ? skins->CurrentSkin() : nullptr;
    // Without a skin the texts are emptied, so those of the hero picked before don't stay.
    if (HeroNameText) HeroNameText->SetText(skin ? skin->Name : "");
    if (HeroDescriptionText) HeroDescriptionText->SetText(skin ? skin->Description : "");
    Toggle(SelectYourHeroText, false);
    Toggle(HeroDescriptionRoot, true);
    Toggle(RightSideBackground, true);
    Toggle(CloseButton, true);
    Toggle(SelectButton, true);
    // A dynamic_cast of a null pointer gives null, so a skin without a passive and one whose
    // passive is of another type both hide the slot.
    auto* passive = skin ? dynamic_cast<ITalentActionId*>(skin->SkinPassive.get()) : nullptr;
    Toggle(PassiveSlotRoot, passive != nullptr);
    if (passive != nullptr && PassiveSlot) {
        auto info = std::make_shared<UISpellInfo>(passive->GetSkillInfo(false, 1));
        PassiveSlot->Assign(SkillSlotSettings(info, nullptr, 0, true, LevelUnlock::None(), {}, {}));
    }
}

// Goes back to the full line-up without closing the screen or releasing a model; that is left to
// Hide.
void CharacterPickerUI::CloseClicked()
{
    Toggle(SelectYourHeroText, true);
    for (const auto& camera : Cameras) {
        if (camera) camera->SetPriority(1);
    }
    for (const auto& hero : playerHeroes) {
        if (hero) hero->gameObject()->SetActive(true);
    }
    SelectedHero = Ref<Hero>();
    Toggle(CloseButton, false);
    Toggle(SelectButton, false);
    Toggle(HeroDescriptionRoot, false);
    Toggle(RightSideBackground, false);
    Toggle(PassiveSlotRoot, false);
    NextAllowedHeroPickTime = engine::Time::time() + kPickPause;
}

void CharacterPickerUI::SelectClicked()
{
    if (Hero* hero = SelectedHero.get()) {
        Skins* skins = hero->gameObject()->GetComponent<Skins>();
        const std::shared_ptr<SkinData> skin = skins != nullptr ? skins->CurrentSkin() : nullptr;
        GameDataManager* manager = GameDataManager::RuntimeInstance();
        const std::shared_ptr<ShopUIData> shop = manager ? manager->ShopUI() : nullptr;
        // Compares pointers, so the model must wear the very object of the shop list, not an equal
        // copy. Without a shop or skin `found` is a default iterator, which must not be compared;
        // the condition below therefore tests both first.
        const auto found = shop && skin ? std::find(shop->SkinObjects.begin(), shop->SkinObjects.end(), skin)
                                        : std::vector<std::shared_ptr<SkinData>>::iterator{};
        if (shop && skin && found != shop->SkinObjects.end()) {
            // Passes the position in the shop list, not the skin's own index: the third entry
            // gives 2. It comes before Hide, which releases the models and empties SelectedHero.
            StarterSkinPick::GrantStarterSkin(static_cast<std::int32_t>(found - shop->SkinObjects.begin()));
            for (const auto& camera : Cameras) {
                if (camera) camera->SetPriority(1);
            }
            Hide();
        } else {
            VelkoCore::Logger::Game().LogError("The hero picker's chosen model wears no skin of the shop list; nothing was granted.");
        }
    }
    Toggle(PassiveSlotRoot, false);
    Toggle(CloseButton, false);
    Toggle(SelectButton, false);
}

void CharacterPickerUI::Hide()
{
    UIMenu::Hide();
    // Released before the lists are cleared, as they hold the references through which the models
    // are found.
    for (const auto& hero : playerHeroes) {
        if (hero) AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, hero->gameObject());
    }
    playerHeroes.clear();
    Spawnpoints.clear();
    Cameras.clear();
    SelectedHero = Ref<Hero>();
    Toggle(PassiveSlotRoot, false);
    ShowPickerHubHero(true);
}

void CharacterPickerUI::OnDestroy()
{
    _subscriptions.Clear();
    UIMenu::OnDestroy();
}

}  // namespace Valdrenn
