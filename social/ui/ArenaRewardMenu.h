// ArenaRewardMenu: the result popup of a ranked arena battle: both players'
// names (shown literally), their new ratings with the change in the
// rating-change form, and the victory or defeat banner. Back hides it and
// runs the callback of the last SetData once per press. Widgets are found
// by child name (ArenaTemplates.cpp). Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "social/PlayerSnapshots.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

struct ArenaBattleData;

class ArenaRewardMenu final : public engine::CopyableComponent<ArenaRewardMenu, UIMenu> {
public:
    using Action = std::function<void()>;

    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::TextLabel> MyPlayerText;                 // "MyPlayerText"
    engine::Ref<engine::ui::TextLabel> OpponentPlayerText;           // "OpponentPlayerText"
    engine::Ref<engine::ui::TextLabel> MyPlayerRatingText;           // "MyPlayerRatingText"
    engine::Ref<engine::ui::TextLabel> OpponentPlayerRatingText;     // "OpponentPlayerRatingText"
    engine::Ref<engine::ui::TextLabel> MyPlayerRatingDeltaText;      // "MyPlayerRatingDeltaText"
    engine::Ref<engine::ui::TextLabel> OpponentPlayerRatingDeltaText;// "OpponentPlayerRatingDeltaText"
    engine::Ref<engine::GameObject> VictoryRectTransform;            // "Victory"
    engine::Ref<engine::GameObject> DefeatRectTransform;             // "Defeat"
    engine::Ref<engine::ui::Button> BackButton;                      // "BackButton"

    // The result popup of the loaded screens, or none.
    static ArenaRewardMenu* Current();

    void AddressablesAwake() override;
    void OnDestroy() override;

    // Fills the popup: my name from the signed-in account, the opponent's
    // from `matchData`; with `battleData` the banner, both new ratings and
    // their changes; without it the ratings keep their texts and both
    // changes read 0.
    void SetData(const std::shared_ptr<UserArenaDB>& matchData, const std::optional<ArenaBattleData>& battleData,
        Action callback);
    // The Back button: Hide, then the callback when there is one.
    void Back();

private:
    Action _callback;
    WidgetSubscriptions _subscriptions;
};

// The popup's template ("UI/ArenaRewardMenu", GUID "ui-ArenaRewardMenu").
engine::Prefab ArenaRewardMenuTemplate();
// Registers the fight popup's and the result popup's templates and answers
// their references for UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterArenaPopupTemplates();

}  // namespace Valdrenn
