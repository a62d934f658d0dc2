// The hub's row of small bonus buttons. Each BoostBonusInfo is a button with
// a value text that the hub refreshes (UpdateBoostBonus) and that explains
// itself when tapped (ShowExpBonusInfo):
//  - AfkBoostBonusInfo: the offline reward chest: how many reward items have
//    piled up since the last claim; a tap claims them with rested
//    experience.
//  - XpBoostBonusInfo: an experience boost (the event and server boosts, or
//    the player's own): the time left, counting down every second; a tap
//    lists the active boosts.
//  - SquadBoostBonusInfo: the squad bonus and emblem; a tap breaks the
//    bonus down.
// Percentages print through the platform's invariant number formatting
// ("F0" rounds an exact half to the even neighbour, as every number text of
// the client does). Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/TimeSpan.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <string>

namespace engine::ui {
class Button;
}

namespace Valdrenn {

struct RewardClaimSettings;


class BoostBonusInfo : public engine::Component {
public:
    engine::Ref<engine::ui::TextLabel> BoostValueText;

    virtual void UpdateBoostBonus() = 0;
    virtual void ShowExpBonusInfo() = 0;
    // Wires the tap to ShowExpBonusInfo when the object has a button.
    void Awake() override;

protected:
    BoostBonusInfo() = default;
    BoostBonusInfo(const BoostBonusInfo& other) : engine::Component(other), BoostValueText(other.BoostValueText) {}
    engine::Ref<engine::ui::Button> _button;

private:
    WidgetSubscriptions _click;
};

class AfkBoostBonusInfo final : public engine::CopyableComponent<AfkBoostBonusInfo, BoostBonusInfo> {
public:
    static constexpr const char* NotificationKey = "notification.category.afk_reward";

    bool TestMode = false;
    std::int32_t TestModeRewardCount = 0;
    std::int32_t TestModeAddSeconds = 0;
    engine::Ref<engine::ui::TextLabel> RewardAmountText;

    void UpdateBoostBonus() override;
    void ShowExpBonusInfo() override;

    // Reward items for the time since the last claim (the design curve at
    // the minutes, times the pass factor, truncated).
    static std::int32_t RewardCount(engine::TimeSpan elapsed);
    // Rested experience earned over `span`, less what would overflow the
    // cap; 0 or less when nothing is earned.
    static std::int32_t CalculateRestedExperience(engine::TimeSpan span);
    // The settings the offline reward is claimed with: title "AFK Reward",
    // the default claim, the shared seeded source, experience boosts,
    // hidden inventory button and the auto-sell talent on, nothing else.
    static RewardClaimSettings ClaimSettings();

private:
    static engine::TimeSpan Elapsed();
    static void WriteDueMoment(engine::TimeSpan elapsed);
};

class XpBoostBonusInfo final : public engine::CopyableComponent<XpBoostBonusInfo, BoostBonusInfo> {
public:
    bool EventBonus = false;

    void UpdateBoostBonus() override;
    void ShowExpBonusInfo() override;
    void Update() override;

    // "hh:mm:ss" below one day, else "1 Day" / "n Days".
    static std::string TimeText(engine::TimeSpan remaining);
    // The lines the tap shows ("No EXP Bonus active!" without any).
    std::string BonusDescription() const;
    engine::TimeSpan RemainingTime() const { return _remainingTime; }

private:
    engine::TimeSpan _remainingTime = engine::TimeSpan::MinValue();
    float _nextUpdateTime = 0.0f;
};

class SquadBoostBonusInfo final : public engine::CopyableComponent<SquadBoostBonusInfo, BoostBonusInfo> {
public:
    engine::Ref<engine::ui::Image> EmblemIcon;
    std::int32_t LastEmbledId = 0;

    void UpdateBoostBonus() override;
    void ShowExpBonusInfo() override;
    // The six-line breakdown the tap shows.
    static std::string BonusDescription();

private:
    bool LoadEmblem(std::int32_t id);
};

}  // namespace Valdrenn
