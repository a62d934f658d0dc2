// BountyEntry: one contract slot row of the contract board. It draws the
// slot's state (pass lock, cooldown countdown, accept or renew button, the
// held contract with its rewards, claim and resign buttons), refreshes its
// countdown once a second, and runs the slot's life cycle through the slot
// rules (BountySlots): the draw with its turn animation (on the game
// manager, so it outlives the screen), the paid cooldown skip, resign and
// claim. The board is told of an accepted and of a completed contract
// through its two callbacks. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "progression/quests/QuestRecords.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
class Image;
} // namespace engine::ui

namespace Valdrenn {

class RewardPanelEntry;
class ShopProductData;
struct UserDataSaveData;

class BountyEntry final : public engine::CopyableComponent<BountyEntry> {
public:
    static constexpr const char* PassLockedTitle = "Uh oh...";
    static constexpr const char* PassLockedText = "Ziduze vuro is required to unlock this bounty slot.";

    engine::Ref<engine::ui::Button> ContractButton;            // "ContractButton"
    engine::Ref<engine::ui::Button> ResignButton;              // "ResignButton"
    engine::Ref<engine::ui::Button> ClaimButton;               // "ClaimButton"
    engine::Ref<engine::GameObject> ForwardImageGameObject;    // "ContractButton/Forward"
    engine::Ref<engine::GameObject> ContractDescriptionPanel;  // "DescriptionPanel"
    engine::Ref<engine::ui::TextLabel> ContractDescriptionText; // "DescriptionPanel/Text"
    engine::Ref<engine::ui::TextLabel> ContractButtonText;     // "ContractButton/Text"
    engine::Ref<engine::ui::TextLabel> ContractTimeText;       // "TimeText"
    engine::Ref<engine::ui::Image> BackgroundImage;            // "Background"
    engine::Ref<engine::ui::Image> BorderImage;                // "Border"
    engine::Prefab RewardPanelEntryPrefab;
    engine::Ref<engine::Transform> RewardPanelContentTransform; // "Rewards"
    engine::Ref<engine::GameObject> Particles;                 // "Particles"
    engine::Ref<engine::GameObject> SlayerPassRoot;            // "PassLock"

    std::string _renewContractText = "Renew Contract";
    std::string _acceptContractText = "Accept";
    float RotationSpeedTo = 0.5f;
    float RotationSpeedBack = 0.25f;
    float _timePassed = 0.0f;
    std::optional<BountyData> _bountyData;
    std::int32_t _index = 0;
    std::vector<engine::Ref<RewardPanelEntry>> _rewards;

    // The board's dialogue steps.
    std::function<void()> AcceptContract;
    std::function<void()> CompleteContract;

    void Awake() override;
    void Update() override;

    void SetData(const UserDataSaveData& user, std::int32_t index);
    void BountyClicked();
    void ClaimBounty();
    void ResignBounty();
    void Refresh(const std::shared_ptr<ShopProductData>& product, bool drawAtOnce);
    void UpdateTimeText();
    void UpdateButtonText();
    void UpdateBountyVisuals();

    // "Next Contract \n hh:mm:ss" (whole days dropped) before `refreshTicks`,
    // "Contract available!" from then on.
    static std::string TimeText(std::int64_t refreshTicks, const engine::DateTime& serverNow);

private:
    void Reload();
    void StartDraw();
    static engine::Routine Open(engine::Ref<BountyEntry> self);
    static engine::Routine Turn(engine::Ref<BountyEntry> self, float toY, float seconds);
    WidgetSubscriptions _subscriptions;
};

engine::Prefab BountyEntryTemplate();

} // namespace Valdrenn
