/*
 * Fills one grid of reward boxes for two uses: the daily login bonus, which is granted by itself
 * after a short delay, and the days of a subscription card, which the player claims by clicking.
 * Both views first settle a login claim still pending and destroy the old boxes. A login claim is
 * an object shared by the screen and its routines, and its granted flag lets the first of them to
 * arrive pay it. Rewards go out through RewardMenu, while the login day or the card day is
 * recorded in the player's save.
 */
#include "progression/ui/quests/DailyRewardUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/SeedRandom.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "app/SubsystemSeams.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/SmallControls.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using Json = engine::serializer::Json;

namespace {

std::shared_ptr<QuestManagerData> QuestDesign()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->QuestManager() : nullptr;
}

RewardClaimSettings GridClaimSettings(std::string title)
{
    RewardClaimSettings settings;
    settings.Title = std::move(title);
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Default;
    // Does not own the shared default randomizer, hence the empty deleter.
    settings.Randomizer = std::shared_ptr<VelkoCore::IRandomizer>(&VelkoCore::SeedRandom::Default(), [](auto*) {});
    settings.HideInventoryButton = true;
    return settings;
}

// Leaves the claimed days out on purpose: the stored card's list grows with each claim while the
// screen's copy stays as it was, and the two must still match.
bool SameCard(const SubscriptionCardData& a, const SubscriptionCardData& b)
{
    return a.SubscriptionId == b.SubscriptionId && a.MonthlyCardType == b.MonthlyCardType
        && a.ProductResetTime == b.ProductResetTime;
}

} // namespace

// ------------------------------------------------------------------- box

void DailyRewardEntry::Awake()
{
    auto object = [this](const char* name) {
        engine::Transform* at = transform()->Find(name);
        return Ref<engine::GameObject>(at != nullptr ? at->gameObject() : nullptr);
    };
    // Parts that are already set are kept; the lookup by name fills just the empty ones.
    if (!Focus) Focus = object("Focus");
    if (!Clear) Clear = object("Clear");
    if (!DayText) {
        if (engine::Transform* at = transform()->Find("DayText")) DayText = Ref<ui::TextLabel>(at->gameObject()->GetComponent<ui::TextLabel>());
    }
    if (!RewardPanelEntry) {
        if (engine::Transform* at = transform()->Find("RewardPanelEntry")) {
            RewardPanelEntry = Ref<Valdrenn::RewardPanelEntry>(at->gameObject()->GetComponent<Valdrenn::RewardPanelEntry>());
        }
    }
}

void DailyRewardEntry::SetData(std::int32_t day, bool isCleared, bool isNextDay, std::shared_ptr<IDropable> iDropable)
{
    // Copied here because the parameter is moved from in the last line.
    _reward = iDropable;
    if (DayText) DayText->SetText(engine::StringFormat("Day {0}", day));
    if (Focus) Focus->SetActive(isNextDay);
    if (Clear) Clear->SetActive(isCleared);
    if (RewardPanelEntry) RewardPanelEntry->SetData(std::move(iDropable), true);
}

// ---------------------------------------------------------------- screen

struct DailyRewardUI::LoginClaim {
    // Stays empty when the login day has no box in the grid.
    Ref<DailyRewardEntry> box;
    // The reward given by the caller. It is used when the save does not name one while registering
    // the day.
    std::shared_ptr<IDropable> reward;
    std::int32_t day = 0;
    // Set when granting starts, not when it is done, so that a grant still waiting its turn is not
    // started twice.
    bool granted = false;
};

namespace {

// The screen last set up, for callers without a screen manager.
engine::Ref<DailyRewardUI>& LastDailyRewardUI()
{
    static engine::Ref<DailyRewardUI> last;
    return last;
}

} // namespace

// Prefers the menu the screen manager holds and falls back to the last one set up. Null when
// neither exists.
DailyRewardUI* DailyRewardUI::Current()
{
    UIManager* manager = UIManager::Instance();
    DailyRewardUI* found = manager != nullptr ? manager->FindInstantiatedMenu<DailyRewardUI>() : nullptr;
    return found != nullptr ? found : LastDailyRewardUI().get();
}

void DailyRewardUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    LastDailyRewardUI() = engine::Ref<DailyRewardUI>(this);
    CloseButton = Ref<ui::Button>(FindWidget<ui::Button>("CloseButton"));
    TitleText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("Title"));
    if (engine::Transform* grid = transform()->Find("Grid")) RewardContentRectTransform = Ref<engine::Transform>(grid);
    ResetTextTime = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("ResetTime"));
    _gridScaler = Ref<GridScaler>(FindWidget<GridScaler>("Grid"));
    if (CloseButton) {
        const Ref<DailyRewardUI> self(this);
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            if (DailyRewardUI* screen = self.get()) screen->Hide();
        }));
    }
    if (GridScaler* scaler = _gridScaler.get()) {
        const Ref<DailyRewardUI> self(this);
        // The scaler keeps this function, so it captures a Ref and reads the width anew on each
        // call; 0 means the screen or its rect is gone.
        scaler->WidthInjection = [self] {
            const DailyRewardUI* screen = self.get();
            const auto* rect = screen != nullptr ? screen->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
            return rect != nullptr ? static_cast<int>(rect->sizeDelta.x) : 0;
        };
    }
}

void DailyRewardUI::Show()
{
    UIMenu::Show();
    if (GridScaler* scaler = _gridScaler.get()) scaler->Update();
}

void DailyRewardUI::Hide()
{
    // Today's login reward is granted before its box goes.
    GrantPendingLogin();
    UIMenu::Hide();
    DestroyBoxes();
}

// Skips boxes destroyed elsewhere. The pointers are borrowed and must not be kept past
// DestroyBoxes.
std::vector<DailyRewardEntry*> DailyRewardUI::Boxes() const
{
    std::vector<DailyRewardEntry*> boxes;
    for (const Ref<DailyRewardEntry>& box : DailyRewardEntries) {
        if (box) boxes.push_back(box.get());
    }
    return boxes;
}

void DailyRewardUI::DestroyBoxes()
{
    for (const Ref<DailyRewardEntry>& box : DailyRewardEntries) {
        if (box) engine::Object::Destroy(box->gameObject());
    }
    DailyRewardEntries.clear();
}

DailyRewardEntry* DailyRewardUI::CreateBox()
{
    engine::GameObject* made = engine::Object::Instantiate(RewardEntryPrefab, RewardContentRectTransform.get());
    DailyRewardEntry* box = made != nullptr ? made->GetComponent<DailyRewardEntry>() : nullptr;
    // A box that could not be made is not listed; both views then skip that day and go on with the
    // next.
    if (box != nullptr) DailyRewardEntries.emplace_back(box);
    return box;
}

void DailyRewardUI::GrantLogin(const std::shared_ptr<LoginClaim>& claim)
{
    if (!claim || claim->granted) return;
    // Marked first, because the routine below may wait many frames while Hide or ClaimLoginBox
    // calls in again with the same claim.
    claim->granted = true;
    // A login still pending must be registered together with its grant. Otherwise just the reward
    // is left to give.
    if (PlayerSaveData::Instance().DailyLoginPending()) {
        StartOnGameManager(RegisterAndGrantLogin(claim));
        return;
    }
    // The caller registered the day itself.
    if (!claim->reward) return;
    RewardMenu::TryClaimReward(GridClaimSettings(engine::StringFormat("Daily {0} Reward", claim->day)), {claim->reward});
}

engine::Routine DailyRewardUI::RegisterAndGrantLogin(std::shared_ptr<LoginClaim> claim)
{
    // The day is registered in the frame its reward is granted, so the save
    // that follows the grant carries both. A grant on the reward screen
    // holds this one back; until it is through, nothing is registered.
    while (RewardMenu::QueueRunning() || Subsystem<IRewardScreen>().IsOpen()) {
        co_yield nullptr;
    }
    // Read after the wait, since the player's data may have been unloaded in the meantime.
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) co_return;  // signed out: the day stays unregistered
    std::int32_t logins = 0;
    std::shared_ptr<IDropable> reward;
    if (!save.CommitDailyLogin(logins, reward)) co_return;  // registered meanwhile: granted there
    // The reward returned by the registration wins over the one the screen was given.
    if (!reward) reward = claim->reward;
    if (!reward) {
        // Without a reward there is no grant whose save would carry the registration, so it is
        // saved here.
        save.SaveDirtyData();
        co_return;
    }
    RewardMenu::TryClaimReward(GridClaimSettings(engine::StringFormat("Daily {0} Reward", claim->day)), {reward});
}

void DailyRewardUI::GrantPendingLogin()
{
    // GrantLogin accepts null, so this may be called with nothing pending.
    GrantLogin(_pendingLogin);
    _pendingLogin.reset();
}

void DailyRewardUI::ShowDailyRewards(std::int32_t currentDay, std::shared_ptr<IDropable> dropable)
{
    // Must come before the new claim is set below, which would otherwise replace an earlier one
    // that has not been granted.
    GrantPendingLogin();
    DestroyBoxes();
    const std::shared_ptr<QuestManagerData> design = QuestDesign();
    const std::size_t count = design ? design->DailyLoginRewards.size() : 0;
    auto claim = std::make_shared<LoginClaim>();
    claim->reward = std::move(dropable);
    claim->day = currentDay;
    for (std::size_t i = 0; i < count; ++i) {
        const auto day = static_cast<std::int32_t>(i + 1);
        DailyRewardEntry* box = CreateBox();
        if (box == nullptr) continue;
        // Days count from 1. With currentDay 3, boxes 1 and 2 are cleared and box 4 has the focus;
        // box 3 stays plain until ClaimLoginBox marks it.
        box->SetData(day, day < currentDay, day == currentDay + 1, design->DailyLoginRewards[i]);
        if (day == currentDay) claim->box = Ref<DailyRewardEntry>(box);
    }
    if (claim->box) {
        // Kept so that Hide or another view can grant it before the animation is through.
        _pendingLogin = claim;
        StartOnGameManager(ClaimLoginBox(claim));
    } else {
        // A login day without a box: its reward is granted at once.
        GrantLogin(claim);
    }
    StartOnGameManager(Countdown(Ref<DailyRewardUI>(this)));
    if (TitleText) TitleText->SetText("Daily Login Bonus");
}

engine::Routine DailyRewardUI::ClaimLoginBox(std::shared_ptr<LoginClaim> claim)
{
    co_yield engine::WaitForSeconds(1.0f);
    // Hide or a new view may have granted the claim during the wait.
    if (claim->granted) co_return;
    // The reward does not depend on the box: if it is gone, only the clear mark is skipped.
    if (!claim->box || !claim->box->Clear) {
        GrantLogin(claim);
        co_return;
    }
    claim->box->Clear->SetActive(true);
    co_yield engine::WaitForSeconds(0.2f);
    // Tests the granted flag again, which covers the second wait as well.
    GrantLogin(claim);
}

std::string DailyRewardUI::ResetText(const engine::DateTime& serverNow)
{
    const engine::DateTime today = serverNow.Date();
    // The month is added to its first day, so month lengths do not matter. On 30 January at 18:00
    // the next reset is 1 February at 00:00, one day and six hours away.
    const engine::DateTime first(today.Year(), today.Month(), 1, today.Kind());
    const engine::DateTime next = first.AddMonths(1);
    return "Reset after " + VelkoCore::TimespanExtensions::ToSmallReadableString(next - serverNow);
}

engine::Routine DailyRewardUI::Countdown(Ref<DailyRewardUI> self)
{
    if (!self) co_return;
    if (self->ResetTextTime) self->ResetTextTime->gameObject()->SetActive(true);
    // The Ref is tested before the object is touched, as the screen may be destroyed between two
    // ticks. Hiding it ends the loop too.
    while (self && self->gameObject()->activeInHierarchy()) {
        if (self->ResetTextTime) self->ResetTextTime->SetText(ResetText(::VelkoTime::CurrentServerTime()));
        co_yield engine::WaitForSeconds(1.0f);
    }
}

// ------------------------------------------------------------- card grid

std::string DailyRewardUI::CardTitle(const SubscriptionCardData& cardData)
{
    // A value without a named enumerator gives an empty text instead of a null pointer.
    const char* period = boost::describe::enum_to_string(cardData.ProductResetTime, "");
    return engine::StringFormat("{0}{1} Card Reward",
        cardData.MonthlyCardType == SubscriptionCardDrop::CardType::Deluxe ? "Deluxe " : "", period);
}

void DailyRewardUI::ShowSubscriptionRewards(const SubscriptionCardData& cardData)
{
    GrantPendingLogin();
    DestroyBoxes();
    const std::shared_ptr<QuestManagerData> design = QuestDesign();
    const QuestManagerData::RewardList* rewards = nullptr;
    if (design) {
        const auto found = design->SubscriptionRewards.find(cardData.SubscriptionId);
        // Points into the design data, which the local shared pointer keeps alive while the boxes
        // are made. An unknown card leaves the grid empty.
        if (found != design->SubscriptionRewards.end()) rewards = &found->second;
    }
    if (rewards != nullptr) {
        const engine::DateTime claimDate = engine::DateTime(cardData.ClaimTime, engine::DateTimeKind::Utc).Date();
        const engine::DateTime today = ::VelkoTime::CurrentServerTime().ToUniversalTime().Date();
        // Both dates are cut to whole UTC days, and the day of purchase counts as day 1. A claim
        // date of the 10th and a today of the 12th give 3: days 1 to 3 are open and day 4 has the
        // focus.
        const auto n = (today - claimDate).Days() + 1;
        const Ref<DailyRewardUI> self(this);
        for (std::size_t i = 0; i < rewards->size(); ++i) {
            const auto day = static_cast<std::int32_t>(i + 1);
            DailyRewardEntry* box = CreateBox();
            if (box == nullptr) continue;
            const bool claimed = std::find(cardData.ClaimedRewardDays.begin(), cardData.ClaimedRewardDays.end(), day)
                != cardData.ClaimedRewardDays.end();
            box->SetData(day, claimed, day == n + 1, (*rewards)[i]);
            // Days still to come and days already claimed get a box but no click handler. Missed
            // days stay claimable.
            if (day > n || claimed) continue;
            const Ref<DailyRewardEntry> target(box);
            // The card is copied, because the caller's reference may be gone when the player
            // clicks; the Refs cover a closed screen or a destroyed box.
            auto claim = [self, target, cardData, day] {
                if (self && target) self->ClaimReward(*target, cardData, day);
            };
            ui::Button* button = box->gameObject()->GetComponent<ui::Button>();
            if (button == nullptr) button = box->gameObject()->AddComponent<ui::Button>();
            box->ClaimButton = Ref<ui::Button>(button);
            button->onClick.AddListener(claim);
            if (box->RewardPanelEntry) {
                // The same claim hangs on the box and on its reward entry, so a click on either
                // works. ClaimReward refuses a day that is already stored, so both firing grants
                // it once.
                box->RewardPanelEntry->OnClick().AddListener([claim](RewardPanelEntry*) { claim(); });
            }
            box->Animating = true;
        }
    }
    // Countdown switches the label on just once, at its start, so one already under way does not
    // bring it back.
    if (ResetTextTime) ResetTextTime->gameObject()->SetActive(false);
    if (TitleText) TitleText->SetText(CardTitle(cardData));
}

void DailyRewardUI::ClaimReward(DailyRewardEntry& box, const SubscriptionCardData& cardData, std::int32_t day)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user || !user->SubscriptionCards || !user->SubscriptionCards->is_array()) return;
    // The stored card is the one that counts: a day it lists is not granted again.
    Json* stored = nullptr;
    for (Json& entry : *user->SubscriptionCards) {
        try {
            // An entry that cannot be read throws and is skipped, so it does not stop the search
            // for the right card.
            if (entry.is_object() && SameCard(engine::serializer::FromJson<SubscriptionCardData>(entry), cardData)) {
                stored = &entry;
                break;
            }
        } catch (const std::exception&) {
        }
    }
    if (stored == nullptr) return;
    Json& days = (*stored)["crd"];
    // Indexing a card without this list adds a null, which becomes an empty array here.
    if (!days.is_array()) days = Json::array();
    if (std::find(days.begin(), days.end(), Json(day)) != days.end()) return;
    // The day is recorded and stored before the reward is granted, so a repeated call finds it
    // above and returns.
    days.push_back(day);
    save.StoreUserRecord();
    if (std::shared_ptr<IDropable> reward = box.Reward()) {
        RewardMenu::TryClaimReward(GridClaimSettings(CardTitle(cardData)), {reward});
    }
    if (box.ClaimButton) {
        // The box stays on screen after the claim, so both of its click paths are taken off.
        box.ClaimButton->onClick.RemoveAllListeners();
        engine::Object::Destroy(box.ClaimButton.get());
        box.ClaimButton = {};
    }
    if (box.RewardPanelEntry) box.RewardPanelEntry->OnClick().RemoveAllListeners();
    if (box.Clear) box.Clear->SetActive(true);
    box.Animating = false;
    // Back to full size, whatever scale the animation had reached.
    box.transform()->SetLocalScale(glm::vec3(1.0f));
    // An optional hook that may be unset, hence the test before the call.
    if (UpdateContractBoardLocks) UpdateContractBoardLocks();
}

} // namespace Valdrenn
