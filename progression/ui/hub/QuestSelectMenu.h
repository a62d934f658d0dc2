// QuestSelectMenu: the hub, the screen the player stands on between
// battles, over the hub city. It binds its fifteen buttons and the daily
// quests button beside them, keeps the
// inventory counter and the experience bar current, refreshes the boost
// bonuses and runs the arrival sequence on every Show: hub music after 2 s,
// the city, ticket and energy refills, chat, the Home button, the tutorial
// blockers (store-review prompt, first hub tutorial, the daily login reward,
// the contract board), the automatic-battle screen and the models' skins.
// A click on the city's leaderboard board opens the leaderboards screen; a
// click on its compass node presses the node's button.
//
// The city half (QuestSelectMenuCity.cpp) loads the city template, its
// visual layer, the hero, arena and squad-mate models once, keeps them
// alive across the lobby group's releases and moves the virtual cameras.
//
// Screens other folders build are reached through HubScreenHooks. Routines
// run on the game manager's object so that they outlive the hub's hiding.
// Main thread only.
#pragma once

#include "app/Fwd.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class AudioClip;
class VirtualCamera;
namespace ui {
class Button;
class TextLabel;
} // namespace ui
} // namespace engine

namespace Valdrenn {

class UserSquadInfoDB;

class BoostBonusInfo;
class Hero;
class LoadingMenu;
class XPBar;

class QuestSelectMenu final : public engine::CopyableComponent<QuestSelectMenu, UIMenu> {
public:
    QuestSelectMenu();

    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::Button> ShopButton, QuestButton, HomeButton, MailboxButton, InventoryButton,
        EventsButton, CraftButton, BlueprintButton, SettingsButton, ArenaButton, BountyButton, FriendsButton,
        GPSButton, LeaderboardsButton, SquadButton, ChallengesButton;
    engine::Ref<engine::ui::TextLabel> InventoryText;  // "InventoryText"
    engine::Ref<XPBar> HeroExpBar;                     // "HeroExpBar"
    // The bonus buttons: every BoostBonusInfo under "BoostBonuses".
    std::vector<engine::Ref<BoostBonusInfo>> BoostBonuses;
    std::shared_ptr<engine::AudioClip> OpenShopAudio;
    engine::Ref<engine::GameObject> RunInfoPanel;                 // "RunInfoPanel"
    engine::Ref<engine::ui::TextLabel> CurrentRepeatCountText;   // "RunInfoPanel/CurrentRepeatCount"

    // ---- run-time state ----
    float BlockRaycastHitWorldObjectClickTime = 0.0f;
    bool IgnoreOldPicker = false;

    // ---- the city (template values and what was loaded) ----
    engine::AssetReferenceGameObjectPtr MainCityMapAssetReference;
    engine::AssetReferenceGameObjectPtr CityVisualMapAssetReference;
    // The hub hero's template and the arena and squad-mate model's template.
    engine::AssetReferenceGameObjectPtr PreviewHeroAssetReference;
    engine::AssetReferenceGameObjectPtr ArenaPreviewHeroAssetReference;
    float MapLoadSize = 75.0f;
    std::vector<engine::Ref<engine::Transform>> PlayerSpawnPointTransforms;
    engine::Ref<engine::Transform> PlayerPetSpawnPointTransform, PetPickerLeftTransform, PetPickerRightTransform;
    engine::Ref<engine::Transform> ArenaSpawnPointTransform, ArenaVirtualCameraObject;
    engine::Ref<Hero> HeroPreview;
    engine::Ref<engine::GameObject> ArenaPreviewHero;
    std::vector<engine::Ref<engine::GameObject>> SquadMates;
    engine::Ref<engine::VirtualCamera> AppearanceCamera, LoadoutCamera, CityViewPetPickerCamera,
        CityViewPetPickerClassPickerCamera, CityViewCharacterPickerCamera, OverviewCamera;

    // The hub: the menu manager's instance when it was created; else null.
    static QuestSelectMenu* Current();

    // ---- UIMenu ----
    bool AllowGameIdleFade() const override { return true; }
    void AddressablesAwake() override;
    void AddressablesStart() override;
    void Show() override;
    void OnLogout() override;
    void Hide() override;
    void Update() override;

    // After sign-in: shows the hub now, or once the city exists.
    void ShowIfMapInitialized();
    void UpdateTutorialBlockers();
    void ShowIntroPopup();
    void ShowBountyUI();
    void UpdateBoostBonuses();
    bool IsGPSUnlocked() const;
    void ClickOnXpBar();
    void CleanUI() { ResetCameras(); }

    // ---- the city ----
    engine::Routine LoadCityMap(LoadingMenu* loadingMenu);
    void ShowCity(bool show);
    bool CityLoaded() const { return static_cast<bool>(_cityMapGameObject); }
    engine::GameObject* CityObject() const { return _cityMapGameObject.get(); }
    engine::GameObject* CityVisualObject() const { return _cityVisualMapGameObject.get(); }
    void ResetCameras();
    void ShowSkinSelect();
    void ShowPetSelect();
    bool PreviewHeroEnabled() const { return _previewHeroEnabled; }
    void ShowPreviewHero(bool show);
    void UpdateSkins();
    void HideSquadMembers();
    // Shows a squad mate's build on squad-mate model `index` and activates
    // the model; nothing for an index out of range or without a build.
    void UpdateSquadMember(std::int32_t index, const std::shared_ptr<UserSquadInfoDB>& info);
    // The first-run pickers: each raises its camera to 1000, hides the hub
    // and the chat, keeps the city shown, shows its picker and waits frame
    // by frame while it is open, then lowers the camera to 1. After the
    // hero pick the appearance screen takes the hub hero again and the user
    // record's StarterSkinPicked is set and stored.
    static engine::Routine PickPet(engine::Ref<QuestSelectMenu> self);
    static engine::Routine PickClass(engine::Ref<QuestSelectMenu> self);
    static engine::Routine PickCharacter(engine::Ref<QuestSelectMenu> self);
    // The first-run order of name entry and the summon and inventory intros
    // (the tutorials' arrival routine, installed by the client).
    static engine::Routine ShowPickerInOrder();
    void ReloadMap();

    // Read by tests.
    bool MusicPending() const { return _musicRoutine.running(); }

private:
    void BindButtons();
    void RefreshInventoryText();
    void RefreshExperienceBar();
    // The chapter check of the arrival: false (warned) without the entry.
    bool ChapterImplemented() const;
    void RequestStoreReviewWhenDue();
    void WorldClick();
    void HomeClicked();
    void ReleaseSquadMates();
    engine::Routine CreateSquadMates();
    static engine::Routine IntroPopupRoutine(engine::Ref<QuestSelectMenu> self);
    static engine::Routine DelayedMusic();
    static engine::Routine ShowWhenMapInitialized(engine::Ref<QuestSelectMenu> self);

    engine::Coroutine _musicRoutine;
    engine::Ref<engine::GameObject> _cityMapGameObject;
    engine::Ref<engine::GameObject> _cityVisualMapGameObject;
    bool _previewHeroEnabled = true;
    WidgetSubscriptions _subscriptions;
};

} // namespace Valdrenn
