/*
 * Fills one row of the arena lists in one of four forms: a player who may be fought, a past
 * battle, a rating reward or a weekly rank reward. Each form binds the widgets through Awake, then
 * sets its texts and switches off parts it does not use, since a row may have held another entry.
 * Reward forms also rebuild the icons and choose a background for the row's state. The buttons act
 * later on what the last fill stored: the fight popup gets Data, and a claim uses the stored
 * rewards and rating.
 */
#include "social/ui/ArenaEntryPanel.h"

#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "social/ArenaRewards.h"
#include "social/ArenaRules.h"
#include "social/ui/ArenaFightPopup.h"
#include "social/ui/ArenaUI.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

namespace Valdrenn {

using engine::Ref;
namespace eui = engine::ui;

namespace {

// Gives an empty reference both when the path is missing and when the object lacks the component,
// so a template may leave parts out; users of the result test it first.
template <class W>
Ref<W> RowWidget(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<W>(at ? at->gameObject()->GetComponent<W>() : nullptr);
}

Ref<engine::GameObject> RowNode(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<engine::GameObject>(at ? at->gameObject() : nullptr);
}

void ShowRowObject(engine::GameObject* object, bool shown)
{
    if (object != nullptr) object->SetActive(shown);
}

// Counts as 0 while no arena data is loaded, so only rewards at a rating of 0 or below could then
// be claimed.
std::int32_t OwnRating()
{
    const std::shared_ptr<UserArenaDB> own = PlayerSaveData::Instance().Arena().CurrentData();
    return own ? own->Rating : 0;
}

}  // namespace

void ArenaEntryPanel::Awake()
{
    // The fill methods call Awake themselves, because a row can be filled before the engine wakes
    // it. The flag keeps a second call from subscribing the buttons twice, which would run each
    // click's action twice.
    if (_awake) return;
    _awake = true;
    engine::Transform* root = transform();
    PlayerNameText = RowWidget<eui::TextLabel>(root, "PlayerNameText");
    RatingText = RowWidget<eui::TextLabel>(root, "Rating/RatingText");
    RatingRoot = RowNode(root, "Rating");
    RankText = RowWidget<eui::TextLabel>(root, "Rank/RankText");
    RankRoot = RowNode(root, "Rank");
    AttackTime = RowWidget<eui::TextLabel>(root, "AttackTime");
    FightButton = RowWidget<eui::Button>(root, "FightButton");
    ClaimRewardButton = RowWidget<eui::Button>(root, "ClaimRewardButton");
    ClaimedText = RowWidget<eui::TextLabel>(root, "ClaimedText");
    Expander = RowNode(root, "Expander");
    Background = Ref<eui::Image>(gameObject()->GetComponent<eui::Image>());
    // The handlers hold a reference they can test instead of a bare this, so a click arriving
    // after the row is gone does nothing.
    const Ref<ArenaEntryPanel> self(this);
    if (FightButton) _subscriptions.Add(FightButton->onClick.Subscribe([self] { if (self) self->Fight(); }));
    if (ClaimRewardButton) {
        _subscriptions.Add(ClaimRewardButton->onClick.Subscribe([self] { if (self) self->ClaimReward(); }));
    }
}

void ArenaEntryPanel::Hide(const Ref<engine::GameObject>& object) { ShowRowObject(object.get(), false); }

template <class W>
void ArenaEntryPanel::HideWidget(const Ref<W>& widget)
{
    if (widget) widget->gameObject()->SetActive(false);
}

void ArenaEntryPanel::SetBackground(const eui::Color& color)
{
    if (Background) Background->SetColor(color);
}

// Siblings are laid out in order, so with several calls in a row the object moved last ends up at
// the end.
void ArenaEntryPanel::MoveToEnd(engine::GameObject* object)
{
    if (object != nullptr) object->transform()->SetAsLastSibling();
}

void ArenaEntryPanel::SetHeight(float height)
{
    if (auto* rect = gameObject()->GetComponent<eui::RectTransform>()) rect->sizeDelta.y = height;
}

// A null entry only clears Data and returns before any widget is touched.
void ArenaEntryPanel::SetEntry(std::shared_ptr<UserArenaDB> entry, bool canFightPlayer)
{
    Awake();
    Data = std::move(entry);
    if (!Data) return;
    // Names are escaped so that markup characters in them show as text and are not read as rich
    // text tags.
    if (PlayerNameText) PlayerNameText->SetText(eui::RichText::Escape(Data->Name.value_or("")));
    if (RatingText) RatingText->SetText(std::to_string(Data->Rating));
    // A rank of 0 or below counts as unranked and hides both the text and its root; rank 3 shows
    // as "#3".
    if (RankText) {
        RankText->gameObject()->SetActive(Data->Rank > 0);
        RankText->SetText(fmt::format("#{0}", Data->Rank));
    }
    ShowRowObject(RankRoot.get(), Data->Rank > 0);
    // The button needs the caller's consent and a season that is not being tallied. The check is
    // made when the row is filled, so a row already shown does not follow a later change.
    if (FightButton) FightButton->gameObject()->SetActive(canFightPlayer && !ArenaSeason::IsTallying());
    HideWidget(ClaimRewardButton);
    HideWidget(ClaimedText);
    HideWidget(AttackTime);
}

// One battle record serves both sides: defending selects whose rating change is shown and how
// Victory, which is told from the attacker's side, is read.
void ArenaEntryPanel::SetEntry(const ArenaBattleResultDB& battleResult, bool defending)
{
    Awake();
    if (PlayerNameText) PlayerNameText->SetText(eui::RichText::Escape(battleResult.Name.value_or("")));
    const std::int32_t delta = defending ? battleResult.DefenderRatingDelta : battleResult.AttackerRatingDelta;
    // Negative numbers bring their own sign, so only the others get a plus: 12 gives "+12", 0
    // gives "+0" and -8 gives "-8".
    if (RatingText) RatingText->SetText(delta >= 0 ? fmt::format("+{0}", delta) : std::to_string(delta));
    HideWidget(FightButton);
    HideWidget(ClaimRewardButton);
    HideWidget(ClaimedText);
    HideWidget(RankText);
    Hide(RankRoot);
    // A defence row is lost when the attacker won.
    const bool won = defending ? !battleResult.Victory : battleResult.Victory;
    SetBackground(won ? WinColor : LoseColor);
    if (AttackTime) {
        // The age is measured against server time, so a wrong clock on the device does not shift
        // it.
        const engine::TimeSpan ago = ::VelkoTime::CurrentServerTime() - battleResult.CreatedAt;
        AttackTime->SetText(VelkoCore::TimespanExtensions::ToSmallReadableString(ago) + " ago");
        AttackTime->gameObject()->SetActive(true);
    }
}

// Replaces the row's icons. The old ones are destroyed first, so filling a row again does not pile
// them up; without a prefab the row is left with none. The new ones are kept in _icons for the
// next call to remove.
void ArenaEntryPanel::ShowRewards(const DropList& drops)
{
    for (const Ref<engine::GameObject>& icon : _icons) {
        if (icon) engine::Object::DestroyImmediate(icon.get());
    }
    _icons.clear();
    if (!RewardEntryPrefab) return;
    for (RewardPanelEntry* entry : RewardPanelEntry::VisualizeRewards(drops, RewardEntryPrefab, transform())) {
        if (entry == nullptr) continue;
        engine::GameObject* icon = entry->gameObject();
        if (auto* layout = icon->GetComponent<eui::LayoutElement>()) {
            layout->preferredWidth = EntrySize.x;
            layout->preferredHeight = EntrySize.x;
        }
        if (auto* rect = icon->GetComponent<eui::RectTransform>()) rect->sizeDelta = EntrySize;
        icon->SetActive(true);
        _icons.emplace_back(icon);
    }
}

// Used both when a filled row is already claimed and when a claim has just succeeded. The icons
// were added as children after the template's own parts, so the text and then the expander are
// moved behind them: icons, text, expander.
void ArenaEntryPanel::ShowClaimed()
{
    HideWidget(ClaimRewardButton);
    if (ClaimedText) {
        ClaimedText->gameObject()->SetActive(true);
        MoveToEnd(ClaimedText->gameObject());
    }
    MoveToEnd(Expander.get());
    SetBackground(RewardEntryClaimedColor);
}

// Claimed is tested before the rating, so a reward already taken stays claimed even if the
// player's rating has since dropped. Otherwise the threshold is inclusive: for a reward at 1200,
// an own rating of 1200 shows the claim button and 1199 gives the too-low colour.
void ArenaEntryPanel::SetEntry(bool currentEntry, std::int32_t elo, bool hasClaimed, const DropList& drops)
{
    Awake();
    SetHeight(160.0f);
    if (PlayerNameText) {
        PlayerNameText->SetText(fmt::format("{0} {1} Rating", currentEntry ? ">" : "", elo));
        if (auto* layout = PlayerNameText->gameObject()->GetComponent<eui::LayoutElement>()) layout->preferredWidth = RankSize;
    }
    Hide(RatingRoot);
    HideWidget(FightButton);
    HideWidget(AttackTime);
    HideWidget(ClaimedText);
    HideWidget(ClaimRewardButton);
    HideWidget(RankText);
    // Kept for the claim button, whose click comes after this call has returned.
    _rewards = drops;
    _arenaRewardElo = elo;
    ShowRewards(drops);
    if (hasClaimed) {
        ShowClaimed();
    } else if (OwnRating() >= elo) {
        if (ClaimRewardButton) {
            ClaimRewardButton->gameObject()->SetActive(true);
            MoveToEnd(ClaimRewardButton->gameObject());
        }
        MoveToEnd(Expander.get());
        SetBackground(RewardEntryCanClaimColor);
    } else {
        SetBackground(RewardEntryTooLowEloColor);
    }
}

// When nextValue is in the list it is the start of the next bracket and so not part of this one.
// With the list 1, 2, 5, the pair 1 and 2 gives "Rank 1", and 2 and 5 gives "Rank 2-4". A player
// of rank 4 gets the "> " mark on the latter, one of rank 5 does not.
std::string ArenaEntryPanel::WeeklyTitle(std::int32_t playerRank, std::int32_t currentValue, std::int32_t nextValue,
    const std::vector<std::int32_t>& ratingOrdered)
{
    const bool outside = playerRank < currentValue || playerRank >= nextValue;
    const char* mark = outside ? "" : "> ";
    if (std::find(ratingOrdered.begin(), ratingOrdered.end(), nextValue) != ratingOrdered.end()) {
        // Widened to 64 bits because adding 1 to the largest 32-bit value would overflow.
        if (static_cast<std::int64_t>(nextValue) == static_cast<std::int64_t>(currentValue) + 1) {
            return fmt::format("{0}Rank {1}", mark, currentValue);
        }
        return fmt::format("{0}Rank {1}-{2}", mark, currentValue, static_cast<std::int64_t>(nextValue) - 1);
    }
    // The largest 32-bit value stands for a bracket without an upper end: from 5 on it reads "Rank
    // 5+".
    if (nextValue == INT32_MAX) return std::string(mark) + fmt::format("Rank {0}+", currentValue);
    return std::string(mark) + fmt::format("Rank {0}-{1}", currentValue, nextValue);
}

// Weekly rows keep the claim button hidden in all cases; only the background, the title's mark and
// the expander's place depend on the player's rank.
void ArenaEntryPanel::SetWeeklyEntry(std::int32_t playerRank, std::int32_t currentValue, std::int32_t nextValue,
    const DropList& drops, const std::vector<std::int32_t>& ratingOrdered)
{
    Awake();
    SetHeight(WeeklyEntryHeight);
    if (PlayerNameText) {
        PlayerNameText->SetText(WeeklyTitle(playerRank, currentValue, nextValue, ratingOrdered));
        if (auto* layout = PlayerNameText->gameObject()->GetComponent<eui::LayoutElement>()) layout->preferredWidth = RankSize;
    }
    Hide(RatingRoot);
    HideWidget(FightButton);
    HideWidget(AttackTime);
    HideWidget(ClaimedText);
    HideWidget(ClaimRewardButton);
    HideWidget(RankText);
    Hide(RankRoot);
    _rewards = drops;
    ShowRewards(drops);
    // The same test as in WeeklyTitle, so the mark and the colour agree; a change to one has to be
    // made in the other.
    const bool outside = playerRank < currentValue || playerRank >= nextValue;
    if (!outside) {
        MoveToEnd(Expander.get());
        SetBackground(RewardEntryCanClaimColor);
    } else if (playerRank < currentValue) {
        SetBackground(RewardEntryTooLowEloColor);
    } else {
        MoveToEnd(Expander.get());
        SetBackground(RewardEntryClaimedColor);
    }
}

void ArenaEntryPanel::Fight()
{
    // The popup is made from its template the first time a row asks for it.
    ArenaFightPopup* popup = ArenaFightPopup::Current();
    // Without a UI manager the popup stays null; the arena screen is still hidden and the city
    // shown.
    if (popup == nullptr) {
        if (UIManager* screens = UIManager::Instance()) popup = screens->GetMenu<ArenaFightPopup>();
    }
    if (popup != nullptr) {
        popup->Show();
        popup->SetEntry(Data);
    }
    if (ArenaUI* screen = ArenaUI::Current()) screen->Hide();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->ShowCity(true);
}

// With no stored rewards nothing is requested. The row turns to its claimed look only in the
// callback, and the reference is tested there because the list may have destroyed the row by then.
void ArenaEntryPanel::ClaimReward()
{
    if (_rewards.empty()) return;
    const Ref<ArenaEntryPanel> self(this);
    ArenaRewards::ClaimRatingReward(_arenaRewardElo, _rewards, [self] {
        if (self) self->ShowClaimed();
    });
}

}  // namespace Valdrenn
