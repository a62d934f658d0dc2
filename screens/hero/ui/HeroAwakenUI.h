// HeroAwakenUI: the hero upgrade and awaken screen. The player picks a skin
// from the list and sees it on the hero model with its passives, stars and
// sockets; a Neutral skin awakens into a colour once the player's zombie
// kills reach the rarity's count (free); an awakened skin makes star
// attempts paid with hero tokens (the chance of the next star, drawn from
// ChanceSource), changes colour by buying the rarity's product and converts
// duplicate pulls into hero tokens. A small 3D scene behind the screen shows
// the attempt's effects.
//
// The scene template is requested once per screen: the catalog's
// initialisation hook runs once per completed stage, and a second instance
// that arrives anyway is released. The attempt's animation runs on the game
// manager, so hiding the screen does not stop it; while it runs the screen
// is busy (try-upgrade, colour change, list toggle and close do nothing).
// Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/assets/AssetReference.h"
#include "screens/hero/SkinUpgradeRules.h"
#include "screens/hero/ui/HeroSkinMenu.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class FeedbackPlayer;
namespace ui {
class GraphicFlip;
}
}  // namespace engine

namespace VelkoCore {
class IRandomizer;
}

namespace Valdrenn {

class GameLockButton;
class HeroUpgradeMapVisual;
class Skins;
class ShopProductData;
class VelkoMapExporter;

class HeroAwakenUI final : public engine::CopyableComponent<HeroAwakenUI, HeroSkinMenu> {
public:
    // ---- widgets (found by name at set-up) ----
    engine::Ref<engine::ui::Button> AwakenButton;                  // "ButtonRoot/AwakenButton"
    engine::Ref<GameLockButton> AwakenGLB;                         // on the awaken button
    engine::Ref<engine::ui::Button> ChangeAttributeButton;         // "ButtonRoot/ChangeAttributeButton"
    engine::Ref<engine::ui::Button> ConvertButton;                 // "ButtonRoot/ConvertButton"
    engine::Ref<engine::ui::Button> ExpandCollapseHeroSlotButton;  // "ExpandCollapseHeroSlotButton"
    engine::Ref<engine::GameObject> ButtonRoot;                    // "ButtonRoot"
    engine::Ref<engine::ui::Image> TryUpgradeProgressBar;          // "ExperienceRoot/TryUpgradeProgressBar"
    engine::Ref<engine::ui::TextLabel> HeroConvertExperienceText;  // "HeroConvertExperienceText"
    engine::Ref<engine::ui::TextLabel> SuccessText, FailText;      // "ExperienceRoot/SuccessText", ".../FailText"
    engine::Ref<engine::ui::GraphicFlip> ExpandArrowFlip;          // "ExpandCollapseHeroSlotButton/Arrow"
    engine::Ref<engine::Transform> VisualTransform;                // "VisualTransform"
    engine::AssetReferenceGameObjectPtr VisualAssetReference;      // the 3D scene template
    engine::Ref<engine::FeedbackPlayer> AddExperienceFeedbacks;    // "ExperienceRoot"
    engine::Ref<engine::FeedbackPlayer> HeroSlotFeedbacks;         // "SkinSlots"

    // Labels of the feedback entries the screen switches (each player's
    // entries are the FeedbackSequence on its object).
    static constexpr const char* PositionTo = "PositionTo";
    static constexpr const char* PositionBack = "PositionBack";
    static constexpr const char* PositionOpen = "PositionOpen";
    static constexpr const char* PositionClose = "PositionClose";

    bool HeroSelectOpen = false;

    // The source of the attempt's chance and fill curve; none: the strong
    // random source. Tests seed one here.
    static void SetChanceSource(VelkoCore::IRandomizer* source);
    static VelkoCore::IRandomizer& ChanceSource();

    // The screen from the menu manager, else the last one set up; none.
    static HeroAwakenUI* Current();

    // Stores the model and the skin; the attribute shown is the given one
    // above Red, else Red. Redraws when `refresh`.
    void AssignHero(Skins* skins, std::shared_ptr<SkinData> skinData, UnitAttributeType selectedAttribute, bool refresh);

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;
    void Refresh() override;

    void TryUpgradeClicked();
    void ChangeAttribute();
    void DoAwaken();
    void ConvertClicked();
    void ExpandCollapseHeroSlots();
    bool IsAwakenLocked(GameLockButton& glb);
    void OpenHeroSelector(bool open);
    void OpenExperienceRoot(bool open);
    void HeroXpValueUpdate(std::int32_t value);
    // Requests the scene once, then fills it while open and clears it while
    // closed.
    void UpdateVisualAsset();
    // A scene instance arrived: the first becomes the scene, any later one
    // is released.
    void VisualArrived(engine::GameObject* scene);

    // ---- read by tests and the scene ----
    bool Busy() const { return _animateCoroutine.running(); }
    bool FromAppearance() const { return _fromAppearance; }
    bool FromHunter() const { return _fromHunter; }
    bool HasSubscribed() const { return _hasSubscribed; }
    engine::GameObject* SceneInstance() const;
    VelkoMapExporter* MapExporter() const;
    HeroUpgradeMapVisual* MapVisual() const { return Visual(); }
    Skins* AssignedSkins() const;

protected:
    UnitAttributeType NoRecordAttribute() const override { return UnitAttributeType::Red; }

private:
    static engine::Routine AnimateAttempt(engine::Ref<HeroAwakenUI> self, bool success);
    static engine::Routine FillScene(engine::Ref<HeroAwakenUI> self);
    // Pays an attempt planned when its button was pressed, then rolls it.
    void PayAndRoll(const std::shared_ptr<ShopProductData>& product, std::int32_t skinIndex,
                    const SkinUpgradeRules::StarAttempt& attempt);
    HeroUpgradeMapVisual* Visual() const;
    // The scene's static effect of the shown attribute, when it has loaded.
    void RefreshSceneParticles();
    // The scene's success effect of `attribute`, when it has loaded.
    void ShowSceneSuccess(UnitAttributeType attribute);
    static void SwitchFeedbacks(engine::FeedbackPlayer* player, const char* on, const char* off, bool open);

    engine::Ref<Skins> _skins;
    engine::Coroutine _animateCoroutine;
    bool _fromAppearance = false;
    bool _fromHunter = false;
    // The appearance and hunter screens hidden by the last Show.
    engine::Ref<UIMenu> _openedFrom[2];
    bool _hasSubscribed = false;
    // The instantiation was asked for (the hook may run again).
    bool _sceneRequested = false;
    engine::Ref<engine::GameObject> _sceneInstance;
    engine::Ref<VelkoMapExporter> _mapExporter;
    engine::Ref<HeroUpgradeMapVisual> _heroUpgradeMapVisual;
    WidgetSubscriptions _subscriptions;
};

// The screen's layout: the shared skin screen parts (BuildSkinMenuLayout),
// "ButtonRoot" ("AwakenButton" with its lock, "ChangeAttributeButton",
// "ConvertButton"), "ExpandCollapseHeroSlotButton" ("Arrow"),
// "HeroConvertExperienceText", "ExperienceRoot" ("TryUpgradeProgressBar",
// "SuccessText", "FailText"), "VisualTransform"; the main socket's
// "TryUpgradeButton" starts an attempt.
engine::Prefab HeroAwakenUITemplate();
// Registers the screen's template ("UI/HeroAwakenUI", GUID
// "ui-HeroAwakenUI") and type; its reference for the menu manager.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterHeroAwakenTemplates();

}  // namespace Valdrenn
