// SummonUI: the summon screen. It lists the player's chest keys as rows,
// shows the key panel of the selected key (open buttons, prices, free and
// advert offers), the drop rates of a chest, the summon banners, the light
// and fog mood of the summon scene and plays the summon music. Its open
// buttons start the summon roads: paid single and multi, the daily free
// summon, the daily and weekly advert summons and the tutorial summon.
// Every road rolls on the device, polls the server, and only then pays,
// advances banners and grants silently in one step, saves, plays the chest
// sequence and shows the list on the reward screen. The running summon is
// SummonFlow's routine, so the screen can close and reopen without
// starting a second one. Main thread only.
#pragma once

#include "items/DropKinds.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/shop/summon/LightFogPreset.h"
#include "screens/shop/summon/SummonRoll.h"
#include "ui/menus/UIMenu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Prefab;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class CanvasGroup;
}  // namespace engine::ui

namespace Valdrenn {

class BannerVisual;
class Currency;
class SummonTypeEntry;
class SummonUIVisuals;
class Tutorial;
class VelkoMapExporter;
struct SummonChestData;

class SummonUI final : public engine::CopyableComponent<SummonUI, UIMenu> {
public:
    using DropList = SummonRoll::DropList;
    using Action = std::function<void()>;

    // Seconds of game time the lid may take beyond its opening time before
    // the sequence goes on without it.
    static constexpr float LidBackstopMargin = 3.0f;

    // ---- key list and key panel ----
    std::vector<engine::Ref<SummonTypeEntry>> SummonTypeEntries;
    std::shared_ptr<engine::Prefab> SummonTypeEntryPrefab;
    engine::Ref<engine::Transform> SummonTypeEntryContentTransform;
    engine::Ref<engine::GameObject> ChestOpenRoot;
    engine::Ref<engine::GameObject> HeaderRoot;
    engine::Ref<engine::ui::Button> OpenButton;
    engine::Ref<engine::ui::Button> MassOpenButton;
    engine::Ref<engine::ui::TextLabel> MassOpenButtonText;
    engine::Ref<engine::ui::Button> DailyFreeOpenButton;
    engine::Ref<engine::ui::Button> WeeklyFreeOpenButton;
    engine::Ref<engine::ui::TextLabel> DailyFreeWatchText;
    engine::Ref<engine::ui::TextLabel> DailyAdWatchAmountText;
    engine::Ref<engine::ui::TextLabel> WeeklyAdWatchAmountText;
    engine::Ref<engine::ui::TextLabel> WeeklySummonAmountText;
    engine::Ref<engine::ui::TextLabel> KeyNameText;
    engine::Ref<engine::ui::Image> SummonButtonScrollImage;
    engine::Ref<engine::ui::Image> Summon10ButtonScrollImage;
    engine::Ref<engine::ui::Image> SummonCost1Image;
    engine::Ref<engine::ui::TextLabel> SummonCost1Text;
    engine::Ref<engine::ui::Image> SummonCost10Image;
    engine::Ref<engine::ui::TextLabel> SummonCost10Text;
    engine::Ref<engine::ui::CanvasGroup> SummonPanelCanvasGroup;
    // ---- other controls ----
    engine::Ref<engine::ui::Button> CloseButton;
    engine::Ref<engine::ui::Button> SkipButton;
    engine::Ref<engine::ui::Button> RatesButton;
    engine::Ref<engine::ui::Button> CancelChestOpenButton;
    engine::Ref<engine::GameObject> SummonTutorialRoot;
    engine::Ref<engine::ui::Button> SummonNextButton;
    // ---- banners ----
    std::vector<engine::Ref<BannerVisual>> Banners;
    // ---- 3D scene ----
    // Template GUID of the summon scene (asset group "Maps").
    std::string VisualAssetGuid;
    engine::Ref<engine::Transform> VisualTransform;
    engine::Ref<VelkoMapExporter> VisualTME;
    // Figures of the scene and the clip each plays: placed-object id and
    // clip (asset group "Animations"). Each starts at a random point of its
    // clip, so the figures move out of step.
    std::vector<std::pair<std::int32_t, engine::AssetReferencePtr>> ZombieAnimations;
    engine::Ref<SummonUIVisuals> SummonUIVisual;
    // ---- category picker of the picker key's chest ----
    engine::Ref<engine::GameObject> CategoryPickerRoot;            // "CategoryPicker"
    // "CategoryPicker/<kind name>", in the order the template lists them.
    std::vector<std::pair<SummonChestDropType, engine::Ref<engine::ui::Button>>> ChestCategoryButtons;
    engine::Ref<engine::ui::Button> CloseCategoryPickerButton;     // "CategoryPicker/Close"
    engine::Ref<engine::ui::Button> ConfirmCategoryPickerButton;   // "CategoryPicker/Confirm"
    engine::ui::Color CategorySelectedColor{1.0f, 0.8f, 0.2f, 1.0f};
    engine::ui::Color CategoryDeselectedColor = engine::ui::Color::white();
    // ---- sequence ----
    float DelayWaitStart = 2.0f;
    float DelayWaitEnd = 2.0f;
    std::int32_t SummonButtonClickAudioId = 0;
    std::int32_t EpicSummonAudioId = 0;
    std::int32_t LegendarySummonAudioId = 0;
    std::int32_t MythicSummonAudioId = 0;

    // The open screen (none while closed or not loaded).
    static SummonUI* Current();

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void AddressablesStart() override;
    void Show() override;
    void Hide() override;
    // A screen destroyed while open stops being the open one.
    void OnDestroy() override;
    void OnLogout() override;

    bool IsSummoning() const;
    void CloseClicked();
    void SetSummonType(std::optional<std::type_index> summonType);
    void FastOpenChest(std::type_index summonType);
    void CloseChestOpenRoot();
    void UpdateVisualAsset();
    // A summon scene instance arrived: the first becomes the scene, a
    // second (the catalog's start-up hook can fire once per stage) is
    // released.
    void VisualArrived(engine::GameObject* scene);
    void UpdateBanners(bool show);
    void SummonDone();
    void SkipSummon();
    void ShowRates();
    // Developer aid: plays the chest sequence of `summonType` (none: the
    // masterwork key) at `maxRarity`, without a roll, a payment or a grant.
    void TestAnimation(Rarities maxRarity, std::optional<std::type_index> summonType);
    std::optional<std::type_index> SummonType() const { return _summonType; }
    bool InventoryFull() const { return _inventoryFull; }
    std::int32_t RequiredInventorySpace() const { return _requiredInventorySpace; }
    bool VisualRequested() const { return _visualRequested; }

    // ---- the button handlers (start a road unless a summon runs) ----
    void OpenClicked();
    void MassOpenClicked();
    void DailyAdClicked();
    void WeeklyAdClicked();

    // The rates popup's title and body for a key; none when its chest kind
    // has no drop-kind table.
    static std::optional<std::pair<std::string, std::string>> RatesText(std::type_index summonType);
    static bool HasEnoughCurrency(std::type_index summonType, std::int32_t pullAmount);
    static bool HasEnoughCurrencySummonCost(std::type_index summonType, std::int32_t pullAmount);
    static void InsufficientFundsCurrency(const Currency& currency);

    // The category picker: shown until closed (answer none) or a picked kind
    // is confirmed in the yes/no popup (answer the kind); "No" there unpicks
    // and the picker stays. Kinds are offered while one of them can still be
    // drawn at Mythic (items always; currencies and artifacts never).
    using CategoryAnswer = std::function<void(std::optional<SummonChestDropType>)>;
    static engine::Routine ShowCategoryPicker(engine::Ref<SummonUI> self, CategoryAnswer callback);
    // Colours the picked kind's button (none: every button deselected).
    void SetSelectedCategory(std::optional<SummonChestDropType> kind);
    std::optional<SummonChestDropType> PickedCategory() const { return _pickedCategory; }

private:
    using Self = engine::Ref<SummonUI>;
    // A paid summon of one chest; `rewardClaimed` runs once its rewards are
    // claimed.
    static engine::Routine Summon(Self self, std::type_index key, Action rewardClaimed = nullptr);
    static engine::Routine Summonx10(Self self, std::type_index key);
    // The summon during a tutorial: the tutorial's own rewards in place of
    // a roll; the poll's success completes the tutorial.
    static engine::Routine HandleActiveTutorial(Self self, std::type_index key, std::shared_ptr<Tutorial> tutorial);
    static engine::Routine SummonFree(Self self, std::type_index key, std::int32_t amount, ProductResetTimeType period,
                                      bool watchAd);
    static engine::Routine PollAndSummon(Self self, DropList list, std::type_index key, std::int32_t amount, bool pay,
                                         Action pollSucceed, Action rewardClaimed);
    static engine::Routine WaitForSummon(Self self, DropList list, std::type_index key);
    static engine::Routine EndSummon(Self self, DropList list, std::type_index key);
    static engine::Routine SceneRoutine(Self self);
    void AnimateFigures();
    // The "Uh oh." notice of a failed or empty roll; its button ends the summon.
    void RollFailedNotice();
    void RefreshOffers();
    void SetOpenButtonsShown(bool shown);
    void SetOpenButtonsInteractable(bool interactable);
    void StartRoad(engine::Routine routine);

    // Hides the picker; a pending answer becomes "no", so the summon ends.
    void ClosePicker();

    std::optional<std::type_index> _summonType;
    std::optional<SummonChestDropType> _pickedCategory;
    // The listeners of the picker shown now: a copy of the screen (its
    // template's instance) starts without any.
    struct PickerListeners : std::vector<engine::EventSubscription> {
        PickerListeners() = default;
        PickerListeners(const PickerListeners&) : std::vector<engine::EventSubscription>() {}
        PickerListeners& operator=(const PickerListeners&)
        {
            clear();
            return *this;
        }
    };
    PickerListeners _pickerListeners;
    std::shared_ptr<std::optional<bool>> _pickerAnswer;
    bool _inventoryFull = false;
    std::int32_t _requiredInventorySpace = 0;
    bool _hasSubscribed = false;
    bool _visualRequested = false;
    bool _lidOpened = false;
    std::vector<LightFogPreset> _originalPresets;
};

}  // namespace Valdrenn
