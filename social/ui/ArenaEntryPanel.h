// ArenaEntryPanel: one row of the arena screen, in five forms: an opponent
// or ranking row (name shown literally, rating, rank, Fight when allowed),
// a fight-history row (the other player, the signed rating change, win or
// lose colour, how long ago), a rating-reward row (title, reward icons,
// claim or claimed) and a weekly reward bracket. The row's background is
// its own image. Fight opens the fight popup for the row's player; claim
// records the threshold and grants the rewards through the claim road.
// Widgets are found by child name (ArenaScreenTemplates.cpp). Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Color.h"
#include "social/ArenaRecords.h"
#include "social/PlayerSnapshots.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class IDropable;

class ArenaEntryPanel final : public engine::CopyableComponent<ArenaEntryPanel> {
public:
    using DropList = std::vector<std::shared_ptr<IDropable>>;

    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::TextLabel> PlayerNameText;  // "PlayerNameText"
    engine::Ref<engine::ui::TextLabel> RatingText;      // "Rating/RatingText"
    engine::Ref<engine::GameObject> RatingRoot;         // "Rating"
    engine::Ref<engine::ui::TextLabel> RankText;        // "Rank/RankText", may be absent
    engine::Ref<engine::GameObject> RankRoot;           // "Rank", may be absent
    engine::Ref<engine::ui::TextLabel> AttackTime;      // "AttackTime"
    engine::Ref<engine::ui::Button> FightButton;        // "FightButton", may be absent
    engine::Ref<engine::ui::Button> ClaimRewardButton;  // "ClaimRewardButton", may be absent
    engine::Ref<engine::ui::TextLabel> ClaimedText;     // "ClaimedText"
    engine::Ref<engine::GameObject> Expander;           // "Expander"
    engine::Ref<engine::ui::Image> Background;          // the row's own image

    // ---- template values ----
    engine::ui::Color RewardEntryTooLowEloColor{0.4f, 0.4f, 0.4f, 1.0f};
    engine::ui::Color RewardEntryCanClaimColor{0.2f, 0.7f, 0.3f, 1.0f};
    engine::ui::Color RewardEntryClaimedColor{0.6f, 0.6f, 0.2f, 1.0f};
    engine::ui::Color WinColor{0.1f, 0.6f, 0.2f, 1.0f};
    engine::ui::Color LoseColor{0.7f, 0.1f, 0.1f, 1.0f};
    glm::vec2 EntrySize{120.0f, 120.0f};
    engine::Prefab RewardEntryPrefab;
    float WeeklyEntryHeight = 180.0f;
    float RankSize = 230.0f;

    // The player of an opponent or ranking row.
    std::shared_ptr<UserArenaDB> Data;

    // Finds the widgets and wires the buttons; once.
    void Awake() override;

    void SetEntry(std::shared_ptr<UserArenaDB> entry, bool canFightPlayer);
    void SetEntry(const ArenaBattleResultDB& battleResult, bool defending);
    void SetEntry(bool currentEntry, std::int32_t elo, bool hasClaimed, const DropList& drops);
    void SetWeeklyEntry(std::int32_t playerRank, std::int32_t currentValue, std::int32_t nextValue,
        const DropList& drops, const std::vector<std::int32_t>& ratingOrdered);

    // The Fight button: the fight popup for Data; the arena screen hides.
    void Fight();
    // The claim button; nothing without rewards.
    void ClaimReward();

    // The title a weekly bracket shows.
    static std::string WeeklyTitle(std::int32_t playerRank, std::int32_t currentValue, std::int32_t nextValue,
        const std::vector<std::int32_t>& ratingOrdered);
    // The reward icons the last reward form made.
    std::size_t RewardIcons() const { return _icons.size(); }

private:
    void Hide(const engine::Ref<engine::GameObject>& object);
    template <class W>
    void HideWidget(const engine::Ref<W>& widget);
    void SetBackground(const engine::ui::Color& color);
    void ShowRewards(const DropList& drops);
    void MoveToEnd(engine::GameObject* object);
    void ShowClaimed();
    void SetHeight(float height);

    DropList _rewards;
    std::int32_t _arenaRewardElo = 0;
    std::vector<engine::Ref<engine::GameObject>> _icons;
    WidgetSubscriptions _subscriptions;
    bool _awake = false;
};

}  // namespace Valdrenn
