/*
 * Builds the pass screen and its purchase popup from the design data and the user record, and
 * turns clicks into claims, skips, restarts and purchases. AddressablesAwake finds the parts by
 * path and binds the buttons; Show then runs GenerateUI, which rebuilds tracks and labels, and
 * Refresh, which sets level, fill and bar. GenerateUI must come first, because Refresh and
 * LateSnap use the tier count and labels it leaves behind. The rules themselves live in PassClaims
 * and PassRules, and the actions here redraw after them. Callbacks and coroutines hold a Ref
 * instead of a raw pointer and test it, since a screen can be gone by the time they run.
 */
#include "progression/ui/pass/PassUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/DateTimeRange.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassClaims.h"
#include "progression/pass/PassRules.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cctype>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Null while there is no GameDataManager, so callers test the result before they read a product or
// text from it.
std::shared_ptr<QuestManagerData> Design()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->QuestManager() : nullptr;
}

// Gives a null Ref both when the path is missing and when the node lacks the component, so one
// test at the point of use covers both cases.
template <class T>
Ref<T> Part(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

void Shown(const Ref<ui::Button>& button, bool shown)
{
    if (button) button->gameObject()->SetActive(shown);
}

void Interactable(const Ref<ui::Button>& button, bool on)
{
    if (button) button->SetInteractable(on);
}

// Removes from the last child backwards until none is left. The destruction has to be immediate:
// the loop ends only because childCount drops with each pass.
void ClearChildren(engine::Transform* parent)
{
    if (parent == nullptr) return;
    while (parent->childCount() > 0) engine::Object::DestroyImmediate(parent->GetChild(parent->childCount() - 1)->gameObject());
}

// Reuses a LayoutElement the prefab already carries and adds one only when there is none, so a
// column doesn't end up with two competing sizes.
void Preferred(engine::GameObject& column, float width, float height)
{
    auto* element = column.GetComponent<ui::LayoutElement>();
    if (element == nullptr) element = column.AddComponent<ui::LayoutElement>();
    element->preferredWidth = width;
    element->preferredHeight = height;
}

// A list that was never set counts as empty: nothing has been collected yet.
bool Contains(const std::optional<std::vector<std::int32_t>>& list, std::int32_t index)
{
    return list && std::find(list->begin(), list->end(), index) != list->end();
}

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string LocalizedText(const VelkoLocalizationId& id) { return id.GetDataDirect().first; }

// Claims and skips change what the bounty board shows on its buttons. Nothing happens when no
// board exists.
void UpdateBoardBadges()
{
    if (BountyMenu* board = BountyMenu::Current()) board->UpdateGameLockButtons();
}

// The screens last set up, for a game without a menu manager.
Ref<PassUI>& LastPassUI()
{
    static Ref<PassUI> last;
    return last;
}

Ref<PassPopupMenu>& LastPopup()
{
    static Ref<PassPopupMenu> last;
    return last;
}

} // namespace

// ------------------------------------------------------------ pass screen

PassUI* PassUI::Current()
{
    UIManager* manager = UIManager::Instance();
    PassUI* found = manager != nullptr ? manager->FindInstantiatedMenu<PassUI>() : nullptr;
    return found != nullptr ? found : LastPassUI().get();
}

// Runs before the first Show, which relies on the references and click handlers set here. A part
// that isn't found stays null and bind passes over it.
void PassUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    LastPassUI() = Ref<PassUI>(this);
    engine::Transform* root = transform();
    ReturnButton = Part<ui::Button>(root, "ReturnButton");
    CloseButton = Part<ui::Button>(root, "CloseButton");
    NextSlayerButton = Part<ui::Button>(root, "NextSlayerButton");
    ClaimAllButton = Part<ui::Button>(root, "ClaimAllButton");
    GoldenPassButton = Part<ui::Button>(root, "GoldenPassButton");
    ActivateGoldenPassButton = Part<ui::Button>(root, "ActivateGoldenPassButton");
    // The groups are wanted as plain transforms, not as a component, so they are looked up
    // directly and not through Part.
    if (engine::Transform* at = root->Find("Scroll/Content/Golden")) GoldenPassHorizontalGroup = Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Scroll/Content/Free")) FreePassHorizontalGroup = Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Scroll/Content/Levels")) LevelEntryHolder = Ref<engine::Transform>(at);
    LevelBarSlider = Part<ui::Slider>(root, "Scroll/Content/LevelBar");
    LevelBarRectTransform = Part<ui::RectTransform>(root, "Scroll/Content/LevelBar");
    ScrollView = Part<ui::ScrollRect>(root, "Scroll");
    // Content that is already assigned is kept. Without any, SnapTo would have nothing to move and
    // return early.
    if (ui::ScrollRect* scroll = ScrollView.get(); scroll != nullptr && !scroll->content) {
        scroll->content = Part<ui::RectTransform>(root, "Scroll/Content");
    }
    CurrentPassLevelText = Part<ui::TextLabel>(root, "CurrentLevel/Text");
    CurrentPassLevelFill = Part<ui::Image>(root, "CurrentLevel/Fill");
    HeaderSeasonText = Part<ui::TextLabel>(root, "HeaderSeason");
    SkipButton = Part<ui::Button>(root, "SkipButton");
    SkipButtonCostText = Part<ui::TextLabel>(root, "SkipButton/Cost");
    SeasonTimeLeft = Part<ui::TextLabel>(root, "SeasonTimeLeft");

    const std::shared_ptr<QuestManagerData> design = Design();
    // Shows the price of a single tier. It is written once here; the total for several tiers
    // appears only in the skip popup.
    if (SkipButtonCostText && design && design->SkipPassTier && design->SkipPassTier->Currency) {
        SkipButtonCostText->SetText(std::to_string(design->SkipPassTier->Currency->Value));
    }
    const Ref<PassUI> self(this);
    // The subscriptions are stored in the screen's own member, and the actions capture a Ref, so a
    // click that arrives after the screen is destroyed does nothing.
    const auto bind = [this](const Ref<ui::Button>& button, std::function<void()> action) {
        if (button) _subscriptions.Add(button->onClick.Subscribe(std::move(action)));
    };
    // Return leads to the bounty board and Close to the quest hub. Both hide this screen first,
    // and show nothing further if their target doesn't exist.
    bind(ReturnButton, [self] {
        if (!self) return;
        self->Hide();
        if (BountyMenu* board = BountyMenu::Current()) board->Show();
    });
    bind(CloseButton, [self] {
        if (!self) return;
        self->Hide();
        if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Show();
    });
    bind(NextSlayerButton, [self] { if (self) self->NextSlayerButtonClicked(); });
    bind(ClaimAllButton, [self] { if (self) self->ClaimAllButtonClicked(); });
    bind(ActivateGoldenPassButton, [self] { if (self) self->PurchaseGoldenPass(); });
    bind(GoldenPassButton, [self] { if (self) self->PurchaseGoldenPass(); });
    bind(SkipButton, [self] { if (self) self->SkipTier(); });
}

// The order matters: GenerateUI sets _tierAmount and creates the labels, Refresh scales the bar by
// that amount, and LateSnap later scrolls to one of the labels.
void PassUI::Show()
{
    UIMenu::Show();
    GenerateUI();
    Refresh();
    StartOnGameManager(UpdateResetTimer(Ref<PassUI>(this)), this);
    StartOnGameManager(LateSnap(Ref<PassUI>(this)), this);
}

engine::Routine PassUI::LateSnap(Ref<PassUI> self)
{
    co_yield engine::WaitForNextFrame();
    // The screen may have been destroyed during the frame waited above.
    if (!self) co_return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) co_return;
    // The level is limited to the last tier and then to the range the labels were built for. With
    // 40 tiers, a level of 43 gives 40, the last of the 41 labels numbered 0 to 40.
    const std::int32_t level = std::min(save.GetCurrentPassLevel(user.get()), save.MaxSeasonTier(user.get()));
    const std::int32_t at = std::clamp(level, 0, self->_tierAmount);
    if (at < static_cast<std::int32_t>(self->LevelEntries.size()) && self->LevelEntries[at]) {
        self->SnapTo(self->LevelEntries[at]->transform());
    }
}

// Shifts the content by 200 minus the target's current x. With the content at 100 and the target
// at 1350, x becomes -1050; the content moves by -1150 and the target lands at 200.
void PassUI::SnapTo(engine::Transform* target)
{
    ui::ScrollRect* scroll = ScrollView.get();
    ui::RectTransform* content = scroll != nullptr ? scroll->content.get() : nullptr;
    if (target == nullptr || content == nullptr) return;
    engine::Transform* view = scroll->transform();
    const float contentX = view->InverseTransformPoint(content->transform()->position()).x;
    const float targetX = view->InverseTransformPoint(target->position()).x;
    const float x = contentX - targetX + 200.0f;
    content->anchoredPosition.x = x;
    // No layout pass runs, so the content's own placement moves with it.
    glm::vec3 local = content->transform()->localPosition();
    local.x += x - contentX;
    content->transform()->SetLocalPosition(local);
}

// Builds one track and adds its collectable rewards to claimable, which the caller carries across
// both tracks. It needs a user record, and GenerateUI calls it only after checking for one. The
// icon list gets one entry per reward slot, so that its position remains the tier index.
void PassUI::BuildTrack(bool golden, const std::vector<std::shared_ptr<IDropable>>& rewards, std::int32_t level,
    std::int32_t& claimable)
{
    engine::Transform* parent = golden ? GoldenPassHorizontalGroup.get() : FreePassHorizontalGroup.get();
    std::vector<Ref<RewardPanelEntry>>& icons = golden ? GoldenRewardPanelEntries : FreeRewardPanelEntries;
    const float width = golden ? GoldenPassRewardEntryX : FreePassRewardEntryX;
    const float height = golden ? GoldenPassRewardEntryY : FreePassRewardEntryY;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const bool unlocked = user && user->SlayerPassUnlocked;
    const auto& collected = golden ? user->SlayerPassCollectedGoldRewards : user->SlayerPassCollectedFreeRewards;
    icons.clear();
    const Ref<PassUI> self(this);
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (!rewards[i]) {
            if (engine::GameObject* spacer = engine::Object::Instantiate(SpacerPrefab, parent)) Preferred(*spacer, width, height);
            // The null entry keeps later icons at their own tier. If tier 2 has no reward, the
            // icon of tier 3 is still found at position 3.
            icons.emplace_back();
            continue;
        }
        engine::GameObject* made = engine::Object::Instantiate(RewardEntryPrefab, parent);
        RewardPanelEntry* icon = made != nullptr ? made->GetComponent<RewardPanelEntry>() : nullptr;
        // Added before the null test for the same reason: a failed instantiation must not shift
        // the entries behind it.
        icons.emplace_back(icon);
        if (icon == nullptr) continue;
        Preferred(*made, width, height);
        icon->SetData(rewards[i], true);
        // Tier 0 counts as reached from the start, so level 3 opens tiers 0 to 3. A golden reward
        // that is reached but not unlocked is marked claimable and then locked below, and isn't
        // counted.
        if (level >= index) {
            const bool done = Contains(collected, index);
            done ? icon->SetRewardClaimed(true) : icon->SetRewardClaimable(true);
            if (!done && (!golden || unlocked)) ++claimable;
        }
        if (golden && !unlocked) icon->SetRewardLocked(true);
        // The handler keeps the track and the index, not the icon. Claim looks the icon up again
        // in the current list when the click comes.
        icon->OnClick().AddListener([self, golden, index](RewardPanelEntry*) {
            if (self) golden ? self->ClaimSlayer(index) : self->ClaimFree(index);
        });
    }
}

// Full rebuild from the user record, called on opening and after a claim of all, a skip, a restart
// or a pass purchase. Old columns are destroyed first, as new ones are added to the same parents.
// Without a user record it stops there and leaves the tracks empty.
void PassUI::GenerateUI()
{
    ClearChildren(FreePassHorizontalGroup.get());
    ClearChildren(GoldenPassHorizontalGroup.get());
    FreeRewardPanelEntries.clear();
    GoldenRewardPanelEntries.clear();
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Comes before the record, season and level are read, so the whole build works on the state it
    // leaves.
    PassRules::AlignSeason();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) return;
    Interactable(GoldenPassButton, !user->SlayerPassUnlocked);
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    if (HeaderSeasonText) {
        HeaderSeasonText->gameObject()->SetActive(season != nullptr);
        if (season) HeaderSeasonText->SetText("Season " + std::to_string(season->Season));
    }
    const std::int32_t level = save.GetCurrentPassLevel(user.get());
    const std::int32_t max = save.MaxSeasonTier(user.get());
    // The golden pass is offered here only while there are tiers left to reach and it isn't owned
    // yet.
    const bool open = level < max && !user->SlayerPassUnlocked;
    Shown(ActivateGoldenPassButton, open);
    Interactable(ActivateGoldenPassButton, open);
    // A finished pass can be restarted only once nothing is left to claim, so unclaimed rewards
    // aren't passed over by this button.
    Shown(NextSlayerButton, level >= max && !CanClaimAnyReward());
    std::int32_t claimable = 0;
    if (season) {
        const std::optional<SlayerPassRandomData> draws = PassRules::RandomData(*user);
        BuildTrack(false, season->FreePassRewards, level, claimable);
        // The draws are handed over as a pointer into the local optional, or null when there are
        // none. The optional outlives the call.
        BuildTrack(true, season->GetGoldenPassRewards(draws ? &*draws : nullptr), level, claimable);
    }
    // Both tracks count together: one free and one golden reward make 2 and show the button. A
    // single reward is claimed by clicking its icon.
    Shown(ClaimAllButton, claimable > 1);
    _tierAmount = max;
    Shown(SkipButton, level < _tierAmount);
    // Labels are removed through their own list, since the two ClearChildren calls cover only the
    // reward groups.
    for (const Ref<engine::GameObject>& label : LevelEntries) {
        if (label) engine::Object::DestroyImmediate(label.get());
    }
    LevelEntries.clear();
    // One tier width per tier: 40 tiers at 270 give a strip of 10800.
    if (LevelBarRectTransform) LevelBarRectTransform->sizeDelta = {WidthPerEntry * static_cast<float>(_tierAmount), 50.0f};
    // Runs up to and including _tierAmount, because tier 0 has a label too. With 40 tiers the last
    // label sits at 10800, the full width of the strip.
    for (std::int32_t tier = 0; tier <= _tierAmount; ++tier) {
        engine::GameObject* label = engine::Object::Instantiate(LevelEntryPrefab, LevelEntryHolder.get());
        if (label == nullptr) continue;
        if (auto* text = label->GetComponentInChildren<ui::TextLabel>()) text->SetText(std::to_string(tier));
        // Laid along the strip, one tier width apart (no layout pass runs).
        label->transform()->SetLocalPosition({WidthPerEntry * static_cast<float>(tier), 0.0f, 0.0f});
        LevelEntries.emplace_back(label);
    }
}

// Updates only the level display, the bar and the skip button, without touching the tracks. It
// uses the _tierAmount of the last GenerateUI.
void PassUI::Refresh()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) return;
    const std::int32_t level = save.GetCurrentPassLevel(user.get());
    const std::int32_t max = save.MaxSeasonTier(user.get());
    const bool working = level < max;
    // Shows the tier being worked towards: level 3 of 40 reads 4, with the fill at the progress
    // inside that tier. At level 40 it reads 40 and the fill is full.
    if (CurrentPassLevelText) CurrentPassLevelText->SetText(std::to_string(working ? level + 1 : max));
    if (CurrentPassLevelFill) CurrentPassLevelFill->SetFillAmount(working ? PassRules::ProgressInTier(*user) : 1.0f);
    // Set without notification, so that drawing the bar doesn't raise the slider's change event.
    if (LevelBarSlider) LevelBarSlider->SetValueWithoutNotify(PassClaims::LevelBarValue(level, _tierAmount));
    if (SkipButton) {
        if (auto* rect = SkipButton->gameObject()->GetComponent<ui::RectTransform>()) {
            rect->anchoredPosition = {static_cast<float>(level) * 230.0f + 195.0f, -50.0f};
        }
    }
}

// False without a user record or an active season, so the callers need no checks of their own.
bool PassUI::CanClaimAnyReward()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user && QuestManager::GetActivePassSeason() != nullptr && PassRules::UnclaimedCount(*user) > 0;
}

// Handles a click on one reward. The icon is updated in place and the tracks aren't rebuilt,
// unlike after a claim of all.
void PassUI::Claim(std::int32_t index, bool golden)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user) return;
    // A locked golden reward leads to an explanation and ends here, before any claim is tried.
    if (golden && !user->SlayerPassUnlocked) {
        const std::shared_ptr<QuestManagerData> design = Design();
        if (design) {
            PopupNotices().ShowOk(LocalizedText(design->SlayerPassTitleLocalized),
                LocalizedText(design->SlayerPassDescriptionLocalized), "$OK$");
        }
        return;
    }
    const Ref<PassUI> self(this);
    const std::vector<Ref<RewardPanelEntry>>& icons = golden ? GoldenRewardPanelEntries : FreeRewardPanelEntries;
    // An index outside the list gives a null icon. Whether the claim is granted is decided by
    // PassClaims, not by this lookup.
    const Ref<RewardPanelEntry> icon =
        index >= 0 && static_cast<std::size_t>(index) < icons.size() ? icons[static_cast<std::size_t>(index)] : Ref<RewardPanelEntry>();
    const PassClaims::Action granted = [icon] {
        if (icon) {
            icon->SetRewardClaimed(true);
        }
    };
    // When the claim is turned down, neither badges nor buttons change.
    if (!PassClaims::Claim(golden ? PassTrack::Golden : PassTrack::Free, index, granted)) return;
    UpdateBoardBadges();
    // Taking the last open reward can complete the pass, so the restart button is decided again
    // here. It appears only if the top tier has been reached as well.
    if (!CanClaimAnyReward()) {
        PlayerSaveData& save = PlayerSaveData::Instance();
        Shown(NextSlayerButton, save.GetCurrentPassLevel() >= save.MaxSeasonTier());
    }
}

void PassUI::ClaimAllButtonClicked()
{
    if (!QuestManager::GetActivePassSeason()) return;
    const Ref<PassUI> self(this);
    // The badges are updated even if the screen has gone in the meantime; only the rebuild needs
    // it.
    const PassClaims::Action rebuild = [self] {
        UpdateBoardBadges();
        if (self) self->GenerateUI();
    };
    PassClaims::ClaimAll(rebuild);
}

// With 3 tiers, "Skip {TIER}" becomes "Skip 3 tiers"; with 1 it becomes "Skip 1 tier". Each search
// resumes behind the inserted value, so replaced text isn't scanned again.
std::string PassUI::SkipDescription(const std::string& description, std::int32_t tiers)
{
    std::string text = description;
    const std::string marker = "{TIER}";
    const std::string value = std::to_string(tiers) + (tiers < 2 ? " tier" : " tiers");
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

// Opens the purchase popup with a slider for the number of tiers. It works on a clone of the
// design's product, because description and price are rewritten with every slider move.
void PassUI::SkipTier()
{
    const std::shared_ptr<QuestManagerData> design = Design();
    if (!design || !design->SkipPassTier) return;
    const std::shared_ptr<ShopProductData> copy = design->SkipPassTier->Clone();
    const std::string description = copy->ProductDescription;
    // The price of one tier, kept apart from the copy. Each total is computed from it; multiplying
    // the copy's own value would compound with every move.
    const std::shared_ptr<Currency> price = copy->Currency ? copy->Currency->Clone() : nullptr;
    // Shared by two callbacks: the slider writes the number and confirm reads it, both after this
    // method has returned.
    auto tiers = std::make_shared<std::int32_t>(1);
    copy->ProductDescription = SkipDescription(description, 1);
    const Ref<PassUI> self(this);
    const PurchasePopupMenu::Action confirm = [self, copy, tiers] {
        PurchasePopupMenu::HideSlider();
        PlayerSaveData& save = PlayerSaveData::Instance();
        // The number is fixed at confirmation, so the tiers granted don't depend on later slider
        // moves.
        const std::int32_t n = *tiers;
        save.TryConsume(copy.get(), 0,
            [self, copy, n] {
                PlayerSaveData& paid = PlayerSaveData::Instance();
                paid.InvokePurchaseData(*copy);
                PassClaims::SkipTiers(n);
                paid.SaveDirtyData();
                if (self) {
                    self->GenerateUI();
                    self->Refresh();
                }
                UpdateBoardBadges();
            },
            [copy] { ShopUI::InsufficientFunds(*copy, true); });
    };
    const PurchasePopupMenu::Action cancel = [] { PurchasePopupMenu::HideSlider(); };
    PurchasePopupMenu::ShowPurchaseModal(copy, confirm, cancel);
    // The slider's value is cut to a whole number of at least 1, so 3.7 means 3 tiers. At a price
    // of 50 per tier the popup then shows 150.
    const PurchasePopupMenu::SliderCallback moved = [copy, tiers, description, price](float value) {
        *tiers = std::max(1, static_cast<std::int32_t>(value));
        if (price) {
            copy->Currency = price->Clone();
            copy->Currency->Value = price->Value * *tiers;
        }
        copy->ProductDescription = SkipDescription(description, *tiers);
        PurchasePopupMenu::UpdateVisuals(copy);
    };
    // Starts at 1, matching the description and price the popup was opened with, and ends at the
    // limit PassClaims gives.
    PurchasePopupMenu::ShowSlider(1.0f, {1.0f, static_cast<float>(PassClaims::MaxSkip())}, true, moved);
}

// Asks before restarting a finished pass. Owners of the golden pass get an extra paragraph,
// because the restarted pass has to be bought again.
void PassUI::NextSlayerButtonClicked()
{
    if (!QuestManager::GetActivePassSeason()) return;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    std::string text = "You've completed the current <color=yellow>Ziduze Vuro</color>. Do you want to show the new pass rewards?";
    if (user && user->SlayerPassUnlocked) {
        text += "\n\nNote that you will have to purchase the <color=yellow>Ziduze Vuro</color> again to benefit from the "
                "<color=yellow>Exclusive</color> rewards.";
    }
    const Ref<PassUI> self(this);
    PopupNotices().ShowYesNo(std::string(RestartTitle), text, "Next", "No", [self] {
        // Restart stands first in the condition, so it runs even when the screen is gone. If it
        // fails, the screen stays as it was.
        if (!PassClaims::Restart() || !self) return;
        self->GenerateUI();
        self->Refresh();
        // Scrolls back to the label of tier 0, as the view may still be at the end of the old
        // track.
        if (!self->LevelEntries.empty() && self->LevelEntries.front()) self->SnapTo(self->LevelEntries.front()->transform());
    }, {});
}

// Only opens the popup; the purchase itself starts in PassPopupMenu::Buy. Does nothing when the
// pass is already owned or the design has no product for it.
void PassUI::PurchaseGoldenPass()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::shared_ptr<QuestManagerData> design = Design();
    if (!user || user->SlayerPassUnlocked || !design || !design->SlayerPassShopProduct) return;
    // A reference to the design's own product, not a clone, so the texts written here are seen by
    // everything that reads that product later.
    ShopProductData& product = *design->SlayerPassShopProduct;
    product.ProductName = LocalizedText(design->SlayerPassTitleLocalized);
    product.ProductDescription = LocalizedText(design->SlayerPassDescriptionLocalized);
    product.ProductDescriptionLocalized = design->SlayerPassDescriptionLocalized;
    UIManager* manager = UIManager::Instance();
    PassPopupMenu* popup = manager != nullptr ? manager->GetMenu<PassPopupMenu>() : nullptr;
    // Without a menu manager, the popup last set up is used.
    if (popup == nullptr) popup = PassPopupMenu::Current();
    if (popup != nullptr) popup->Show();
}

// Rewrites the remaining time once a second until the screen is closed or destroyed; Show starts a
// new run. The season is read once at the start, so a change of season appears after the next
// opening.
engine::Routine PassUI::UpdateResetTimer(Ref<PassUI> self)
{
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    for (;;) {
        if (!self || !self->IsOpen()) co_return;
        if (!season || !season->TimeRange) {
            // With no end time to count down to, the loop only wakes every 10 seconds to see
            // whether the screen has closed.
            co_yield engine::WaitForSeconds(10.0f);
            continue;
        }
        const engine::DateTime end = season->TimeRange->GetTimeEnd();
        const engine::DateTime now = ::VelkoTime::CurrentServerTime();
        if (self->SeasonTimeLeft) {
            self->SeasonTimeLeft->SetText(now >= end ? std::string(SeasonEndedText)
                                                     : Upper(VelkoCore::TimespanExtensions::ToSmallReadableString(end - now)));
        }
        co_yield engine::WaitForSeconds(1.0f);
    }
}

// ------------------------------------------------------------ golden popup

PassPopupMenu* PassPopupMenu::Current()
{
    UIManager* manager = UIManager::Instance();
    PassPopupMenu* found = manager != nullptr ? manager->FindInstantiatedMenu<PassPopupMenu>() : nullptr;
    return found != nullptr ? found : LastPopup().get();
}

// Besides binding the buttons, this sets up the purchase listeners. They are held in members, so
// they work whenever a purchase completes, not only while the popup is open.
void PassPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    LastPopup() = Ref<PassPopupMenu>(this);
    engine::Transform* root = transform();
    CloseButton = Part<ui::Button>(root, "CloseButton");
    BuyButton = Part<ui::Button>(root, "BuyButton");
    BuyButtonText = Part<ui::TextLabel>(root, "BuyButton/Text");
    BuyButtonImage = Part<ui::Image>(root, "BuyButton/Icon");
    BuyForFriendButton = Part<ui::Button>(root, "BuyForFriendButton");
    BuyForFriendButtonText = Part<ui::TextLabel>(root, "BuyForFriendButton/Text");
    BuyForFriendButtonImage = Part<ui::Image>(root, "BuyForFriendButton/Icon");
    const Ref<PassPopupMenu> self(this);
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->Hide(); }));
    if (BuyButton) _subscriptions.Add(BuyButton->onClick.Subscribe([self] { if (self) self->Buy(); }));
    if (BuyForFriendButton) _subscriptions.Add(BuyForFriendButton->onClick.Subscribe([self] { if (self) self->BuyForFriend(); }));
    // The unlock first, then the popup's follow-up; a store purchase reaches
    // both through the purchase road's report of the product.
    _unlock = std::make_shared<engine::EventSubscription>(PassClaims::WatchPurchases());
    _consumed = std::make_shared<engine::EventSubscription>(
        PlayerSaveData::Instance().ProductPurchaseEvent.Subscribe([self](ShopProductData& product) {
            // The event reports whichever product was bought, so anything but the pass is ignored.
            if (self && PassClaims::IsPassProduct(product)) self->OnConsumed();
        }));
}

// Chooses the price label each time the popup opens. A store product shows its symbol and price
// text, such as "$" and "4.99", without an icon. Otherwise a currency amount is shown with its
// icon, and with neither the text stays "FREE".
void PassPopupMenu::Show()
{
    UIMenu::Show();
    const std::shared_ptr<QuestManagerData> design = Design();
    const std::shared_ptr<ShopProductData> product = design ? design->SlayerPassShopProduct : nullptr;
    std::string text = "FREE";
    bool icon = false;
    if (product && product->InAppProduct()) {
        text = product->InAppProduct()->CurrencySymbol + product->InAppProduct()->PriceText;
    } else if (product && product->Currency) {
        text = std::to_string(product->Currency->Value);
        icon = true;
    }
    for (const Ref<ui::TextLabel>& label : {BuyButtonText, BuyForFriendButtonText}) {
        if (label) label->SetText(text);
    }
    for (const Ref<ui::Image>& image : {BuyButtonImage, BuyForFriendButtonImage}) {
        if (!image) continue;
        image->gameObject()->SetActive(icon);
        // The icon flag is set only where the product has a currency, so the currency can be read
        // here.
        if (icon) image->SetColor(product->Currency->IconColor());
    }
}

// Starts the purchase and reacts only to a refusal, with the insufficient funds notice. A
// completed purchase comes back through the purchase event and OnConsumed. The callback holds the
// product, which keeps it alive until the result arrives.
void PassPopupMenu::Buy()
{
    const std::shared_ptr<QuestManagerData> design = Design();
    const std::shared_ptr<ShopProductData> product = design ? design->SlayerPassShopProduct : nullptr;
    if (!product) return;
    ShopPurchase::Buy(product, 0, [product](ShopPurchase::Result result) {
        if (result == ShopPurchase::Result::Refused) ShopUI::InsufficientFunds(*product, true);
    });
}

// The rebuild takes the locks off the golden rewards and counts those already reached as
// claimable. It is skipped when there is no pass screen.
void PassPopupMenu::OnConsumed()
{
    Hide();
    if (PassUI* screen = PassUI::Current()) screen->GenerateUI();
}

} // namespace Valdrenn
