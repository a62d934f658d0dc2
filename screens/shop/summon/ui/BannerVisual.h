// BannerVisual: one summon banner of the summon screen. It shows the
// banner's current reward, the player's progress towards it and the time
// left in the banner period; it records a new period in the player's user
// record (resetting the progress when the design asks for it) and fades in
// and out with the screen. A banner without a reward hides its content.
// Main thread only.
#pragma once

#include "framework/VelkoPair.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine::ui {
class CanvasGroup;
class Image;
class TextLabel;
}  // namespace engine::ui
namespace engine {
class GameObject;
}

namespace Valdrenn {

class IDropable;
class RewardPanelEntry;

class BannerVisual final : public engine::CopyableComponent<BannerVisual> {
public:
    engine::Ref<engine::ui::CanvasGroup> CanvasGroup;
    engine::Ref<RewardPanelEntry> BannerRewardPanelEntry;
    engine::Ref<engine::ui::TextLabel> BannerTimeLeftText;
    engine::Ref<engine::ui::TextLabel> BannerValueText;
    engine::Ref<engine::ui::Image> BannerValueFillImage;
    engine::Ref<engine::ui::TextLabel> BannerTitleText;
    engine::Ref<engine::GameObject> BannerRoot;
    std::optional<engine::DateTime> BannerResetDate;
    // The reward (Key) and the banner points it needs (Value).
    std::optional<VelkoCore::VelkoPair<std::shared_ptr<IDropable>, std::int32_t>> BannerReward;
    float FadeInTime = 1.0f;
    float FadeOutTime = 1.0f;
    std::int32_t Index = 0;
    bool DoUpdateBanner = false;
    bool Visible = false;
    bool TestUpdate = false;
    std::int32_t ExtraSeconds = 0;

    // Refreshes the banner for banner index `index` and shows or hides it.
    void SetBannerData(std::int32_t index, bool show);
    void Update() override;

    std::int32_t BannerWeekIndex() const { return _bannerWeekIndex; }

private:
    void UpdateTimeLeft();

    std::int32_t _bannerWeekIndex = 0;
    float _bannerTimeLeft = 0.0f;
};

}  // namespace Valdrenn
