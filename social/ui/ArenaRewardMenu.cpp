/*
 * Fills and closes the popup that reports a ranked battle's outcome. AddressablesAwake records the
 * instance for Current, looks up the widgets by child name and connects the Back button, so it has
 * to run before SetData has anything to write to. SetData stores the callback and writes names,
 * banner, ratings and changes, passing over widgets that were not found. Back hides the popup and
 * then runs the stored callback, which stays in place until the next SetData replaces it.
 */
#include "social/ui/ArenaRewardMenu.h"

#include "app/GameManager.h"
#include "battle/records/ArenaBattleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "social/ArenaFight.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

Ref<ArenaRewardMenu> arenaRewardScreen;

void SetResultText(const Ref<ui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

void SetShown(const Ref<engine::GameObject>& object, bool value)
{
    if (object) object->SetActive(value);
}

// A rating change as the change text takes it (ratings far apart saturate).
std::int32_t Clamped(std::int64_t change)
{
    // The limits are applied in 64 bits before the cast; a change of 3,000,000,000 becomes
    // 2,147,483,647 instead of wrapping to a negative number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(change, INT32_MIN, INT32_MAX));
}

}  // namespace

ArenaRewardMenu* ArenaRewardMenu::Current() { return arenaRewardScreen.get(); }

void ArenaRewardMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    arenaRewardScreen = Ref<ArenaRewardMenu>(this);
    MyPlayerText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("MyPlayerText"));
    OpponentPlayerText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("OpponentPlayerText"));
    MyPlayerRatingText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("MyPlayerRatingText"));
    OpponentPlayerRatingText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("OpponentPlayerRatingText"));
    MyPlayerRatingDeltaText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("MyPlayerRatingDeltaText"));
    OpponentPlayerRatingDeltaText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("OpponentPlayerRatingDeltaText"));
    VictoryRectTransform = Ref<engine::GameObject>(FindObjectAt("Victory"));
    DefeatRectTransform = Ref<engine::GameObject>(FindObjectAt("Defeat"));
    BackButton = Ref<ui::Button>(FindWidget<ui::Button>("BackButton"));
    // Dropping earlier subscriptions first keeps a repeated set-up from running Back twice for one
    // press.
    _subscriptions.Clear();
    const Ref<ArenaRewardMenu> self(this);
    if (BackButton) {
        _subscriptions.Add(BackButton->onClick.Subscribe([self] {
            if (self) self->Back();
        }));
    }
}

void ArenaRewardMenu::OnDestroy()
{
    // Only the registered instance clears the entry; if a newer popup has already taken its place,
    // destroying the old one must leave the new one reachable.
    if (arenaRewardScreen.get() == this) arenaRewardScreen = Ref<ArenaRewardMenu>();
    UIMenu::OnDestroy();
}

void ArenaRewardMenu::SetData(const std::shared_ptr<UserArenaDB>& matchData,
    const std::optional<ArenaBattleData>& battleData, Action callback)
{
    _callback = std::move(callback);
    GameManager* manager = GameManager::Instance();
    const std::string me = manager != nullptr ? manager->UserName() : std::string();
    SetResultText(MyPlayerText, ui::RichText::Escape(me));
    SetResultText(OpponentPlayerText, ui::RichText::Escape(matchData ? matchData->Name.value_or("") : ""));
    // Both banners go off first, since the popup is reused and the last battle's banner may still
    // be showing.
    SetShown(VictoryRectTransform, false);
    SetShown(DefeatRectTransform, false);
    std::int64_t myChange = 0;
    std::int64_t opponentChange = 0;
    if (battleData) {
        SetShown(battleData->Victory ? VictoryRectTransform : DefeatRectTransform, true);
        SetResultText(MyPlayerRatingText, std::to_string(battleData->MyNewRating));
        SetResultText(OpponentPlayerRatingText, std::to_string(battleData->OpponentNewRating));
        // One side is widened before the subtraction, so the difference is taken in 64 bits. Going
        // from 1500 to 1480 gives -20.
        myChange = static_cast<std::int64_t>(battleData->MyNewRating) - battleData->MyOldRating;
        opponentChange = static_cast<std::int64_t>(battleData->OpponentNewRating) - battleData->OpponentOldRating;
    }
    SetResultText(MyPlayerRatingDeltaText, ArenaFight::RatingChangeText(Clamped(myChange)));
    SetResultText(OpponentPlayerRatingDeltaText, ArenaFight::RatingChangeText(Clamped(opponentChange)));
}

void ArenaRewardMenu::Back()
{
    // Hiding comes before the callback; the other way round, a callback that shows the popup again
    // would have it hidden straight after.
    Hide();
    if (_callback) {
        // The callback may set the popup up again; run a copy.
        const Action callback = _callback;
        callback();
    }
}

}  // namespace Valdrenn
