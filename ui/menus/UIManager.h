// UIManager: the single owner of the game's screens.
//
// Every screen is a UIMenu stored as a template in the asset catalog
// (UIMenuAssetReferences). When the asset system is ready (its local stage,
// and again its remote stage) LoadMenus loads every template in one
// concurrent batch and appends them to the loaded list; from then on
// GetMenu<T> reaches a screen by its exact runtime type, instantiating it
// from the first live template of that type on first use and returning the
// same instance afterwards. A failed template load discards the pass and
// re-initialises the asset system: on success a full new pass runs 1 s
// later, on failure loading ends with no screens.
//
// There is no screen stack: screens are shown and hidden one by one;
// CloseAll hides the open ones that are not AlwaysOnTop, ShowOnly hides
// them and shows one, SaveStates / RestoreStates park and bring back the
// open screens around a screen that takes over the display. The manager
// raises every screen's show and hide events, plays the shared click
// sound, hides the tooltip and forwards logout to every screen type, and
// builds the hero previews of screens that show another player's hero
// (LoadPreviewHero; its body is in UIManagerPreview.cpp).
//
// Loading and instantiation run on the main thread; screen instances live
// until the game quits.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "framework/GetSetT.h"
#include "framework/MonoSingleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/UIElements.h"
#include "items/records/ItemEnums.h"
#include "ui/menus/UIMenu.h"
#include "combat/Fwd.h"

namespace engine::ui {
class TooltipController;
} // namespace engine::ui

namespace Valdrenn {

class UIRequestLoadingOverlay;

class UIManager final : public VelkoCore::MonoSingleton<UIManager> {
public:
    UIManager();
    ~UIManager() override;

    // --- scene values ---
    engine::Prefab RequestLoadingOverlayPrefab;
    std::vector<engine::AssetReferenceGameObjectPtr> UIMenuAssetReferences;
    engine::Prefab LockedPrefab;
    // Template of a unit's status-effect icon panel (pooled per battle).
    engine::AssetReferenceGameObjectPtr StatusEffectPanelAssetReference;
    // Item icons by item name (GetItemSprite).
    std::map<std::string, engine::AssetReferenceSpritePtr> ItemSpriteAssetReference;
    bool IsCinematicModeActive = false;
    // Reward icons of the drop kinds (scene values; none until set).
    engine::AssetReferenceSpritePtr XpDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr HeroXpDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr PassXpDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr InventorySlotSpriteAssetReference;
    engine::AssetReferenceSpritePtr StorageSlotSpriteAssetReference;
    engine::AssetReferenceSpritePtr XpBoostDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr MysteryRewardAssetReference;
    engine::AssetReferenceSpritePtr AdvanceChapterDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr AdvanceRegionDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr SubscriptionBasic;
    engine::AssetReferenceSpritePtr SubscriptionDeluxe;
    engine::AssetReferenceSpritePtr PetXpDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr RandomPetDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr RandomSkinDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr SkinDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr UtilityPointDropSpriteAssetReference;
    engine::AssetReferenceSpritePtr UnstableEnergyRefreshSpriteAssetReference;
    // Icons, icon tints and name colours per currency kind (the kind's
    // class); empty until set.
    std::map<std::type_index, engine::AssetReferenceSpritePtr> CurrencySpriteAssetReference;
    std::map<std::type_index, engine::ui::Color> CurrencySpriteColor;
    std::map<std::type_index, engine::ui::Color> CurrencyNameColor;
    // Slot frames by rarity and the two padlock sprites (empty until set).
    std::map<Rarities, engine::AssetReferenceSpritePtr> RarityBorderAssetReference;
    std::map<Rarities, engine::ui::Color> RarityBorderColor;
    engine::AssetReferenceSpritePtr LockedSpriteAssetReference;
    engine::AssetReferenceSpritePtr UnlockedSpriteAssetReference;
    // The icon of a perk slot a power-up would unlock (unset until given).
    engine::AssetReferenceSpritePtr DefaultItemPerkAssetReference;
    // The icon of info buttons (also shown for passive talents in skill
    // slots).
    engine::AssetReferenceSpritePtr IconInfoAssetReference;
    // Sprites of the empty skill entry and of the empty rune (unset until given).
    engine::AssetReferenceSpritePtr EmptySpellSlotAssetReference;
    engine::AssetReferenceSpritePtr EmptyRuneSlotAssetReference;
    // World-map node icons: by quest type, story nodes, and event nodes
    // already passed, current and still ahead (unset until given).
    engine::AssetReferenceSpritePtr IconSkullAssetReference;
    engine::AssetReferenceSpritePtr IconQuestionAssetReference;
    engine::AssetReferenceSpritePtr IconStoreAssetReference;
    engine::AssetReferenceSpritePtr IconGatherAssetReference;
    engine::AssetReferenceSpritePtr IconEscortAssetReference;
    engine::AssetReferenceSpritePtr IconMapAssetReference;
    engine::AssetReferenceSpritePtr IconEventCompletedAssetReference;
    engine::AssetReferenceSpritePtr IconEventAssetReference;
    engine::AssetReferenceSpritePtr IconEventQuestionMarkAssetReference;

    // --- events ---
    engine::Event<UIMenu*> MenuShowEvent;
    engine::Event<UIMenu*> MenuHideEvent;
    engine::Event<> GameNotificationUpdate;

    float LastTimeButtonClickAudioPlayed = 0.0f;
    std::vector<engine::Ref<UIMenu>> SavedStates;

    bool MenuLoaded() const { return _menuLoaded; }

    // --- screens ---
    // The screen of exactly type T, created from its template on first use;
    // none (logged) when no live template has that type.
    template <class T>
    T* GetMenu()
    {
        return static_cast<T*>(GetMenu(typeid(T)));
    }
    UIMenu* GetMenu(const std::type_info& type);
    // By type name ("Valdrenn::ModalPopupMenu" or "ModalPopupMenu"): an
    // unknown name answers none without a message.
    UIMenu* GetMenuByName(std::string_view menuName);
    // The screen of type T when it was already created (never creates one).
    template <class T>
    T* FindInstantiatedMenu() const
    {
        return static_cast<T*>(FindInstantiated(typeid(T)));
    }
    std::vector<UIMenu*> GetInstantiatedMenus() const;
    // The loaded templates that still exist, in load order.
    std::vector<UIMenu*> LoadedTemplates() const;

    template <class T>
    T* ShowOnly()
    {
        T* menu = GetMenu<T>();
        CloseAll();
        if (menu != nullptr) {
            menu->Show();
        }
        return menu;
    }
    void CloseAll();
    void SaveStates();
    void RestoreStates();
    void Resize();
    // Time since login cleared, OnLogout on every screen instance, then on
    // the first live template of every type without an instance.
    void Logout();

    // The icon stored for an item name, or none.
    engine::AssetReferenceSpritePtr GetItemSprite(const std::string& itemName) const;
    void UpdateGameNotifications();
    void HideToolTip();
    // The shared click sound, at most once per 0.1 s of game time.
    void PlayButtonAudio();
    // Raised by UIMenu::Show and UIMenu::Hide (the latter hides the
    // tooltip first).
    void InvokeShowMenu(UIMenu* menu);
    void InvokeHideMenu(UIMenu* menu);

    // The manager's own counted request overlay (the framework's request
    // hooks use their own instance).
    void ShowRequestOverlay();
    void HideRequestOverlay();
    UIRequestLoadingOverlay* RequestOverlayInstance() const;

    // --- hero preview ---
    // A routine for the caller to run. Without a valid hero template
    // (GameManager's HeroAssetAddressable) it ends without calling back.
    // Otherwise it instantiates the template at the spawn placement under
    // `tr` (lifetime group ReleaseOnDestroy) and calls setDataAction(hero,
    // data) on the new hero. With `getSetPetFunc` and a hero, the screen's
    // preview pet follows the hero's pet override: a pet made from the
    // overriding pet's template is kept, any other one destroyed and
    // replaced by a pooled one (Game group) at the hero's pet spot; an
    // override naming no known pet leaves the pet alone; no override
    // removes it (a pet that arrives after its hero went is destroyed).
    // Last, createdHero(hero), with none when the template delivered no
    // hero. `tr` (none: the scene root) is read when the routine starts;
    // a routine stopped with its host calls nothing more.
    template <class T>
    static engine::Routine LoadPreviewHero(T data, std::type_identity_t<std::function<void(Hero*, const T&)>> setDataAction,
        std::optional<GetSetT<Pet*>> getSetPetFunc, glm::vec3 spawnPosition, glm::quat lookRotation,
        engine::Transform* tr, std::function<void(Hero*)> createdHero)
    {
        std::function<void(Hero*)> applyData;
        if (setDataAction) {
            applyData = [data = std::move(data), setDataAction = std::move(setDataAction)](Hero* hero) {
                setDataAction(hero, data);
            };
        }
        return LoadPreviewHeroCore(std::move(applyData), std::move(getSetPetFunc), spawnPosition, lookRotation, tr,
            std::move(createdHero));
    }

    // The loading pass (see the header note); started on the game manager's
    // object by the asset system's ready notices.
    engine::Routine LoadMenus();
    // Screen types reachable by name (the screen templates register theirs).
    static void RegisterMenuType(const std::type_info& type);

    // --- singleton hooks ---
    void Initialize() override;
    void Start() override;

private:
    // LoadPreviewHero with the caller's data already bound to its action.
    static engine::Routine LoadPreviewHeroCore(std::function<void(Hero*)> applyData,
        std::optional<GetSetT<Pet*>> getSetPet, glm::vec3 spawnPosition, glm::quat lookRotation,
        engine::Transform* tr, std::function<void(Hero*)> createdHero);

    UIMenu* FindInstantiated(const std::type_info& type) const;
    UIMenu* InstantiateMenu(UIMenu& menuTemplate);
    void StartLoadPass();
    void FinishLoadPass(const std::vector<engine::Ref<UIMenu>>& loaded);

    std::vector<engine::Ref<UIMenu>> _uiMenus;
    std::unordered_map<std::type_index, engine::Ref<UIMenu>> _uiMenusInstantiated;
    engine::Ref<engine::GameObject> _requestOverlayInstance;
    int _requestOverlayCount = 0;
    // The click sound's source (an AudioSource on the manager's object).
    engine::Ref<engine::AudioSource> _buttonAudio;
    engine::Ref<engine::ui::TooltipController> _tooltipController;
    bool _menuLoaded = false;
};

// The menu manager's frame colour of a rarity; white without a manager or
// without a colour for the rarity.
engine::ui::Color RarityBorderColorOf(Rarities rarity);

} // namespace Valdrenn
