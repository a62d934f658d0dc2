// RewardPanelEntry: the tile that shows one grantable thing (a drop) on the
// reward screen and on every other screen that lists rewards.
//
// SetData draws the drop by its kind: border in the rarity colour, amount
// or count range, the power-level badge and upgrade marker of items, the
// particle decorations of legendary and mythic drops, the type text of
// chat colours and hunter upgrades. Random generators are drawn by one
// visible part (TryDrawHelperDropable); VisualizeRewards turns a list of
// drops into tiles, expanding generators into their visible parts.
// ShowEntryAnimation reveals a tile with the design data's timings of its
// rarity (UIManagerData::RewardPanelAnimationTimings) and plays the reveal
// sound chosen by rarity.
//
// The tile finds its parts by child name at its one-time set-up (a copy of
// a template keeps no references into the template). It holds the drop by
// reference. Its reveal routine runs on the game manager's object and ends
// without touching anything once the tile is destroyed. Main thread only.
#pragma once

#include "items/DropData.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/slots/VelkoSlot.h"
#include "ui/widgets/WidgetSubscriptions.h"
#include "items/Fwd.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class TextLabel;
}

namespace Valdrenn {

class RewardPanelEntry final : public engine::CopyableComponent<RewardPanelEntry, VelkoSlot<RewardPanelEntry, IDropable>> {
public:
    using DropList = std::vector<std::shared_ptr<IDropable>>;

    // ---- parts (found by child name at set-up) ----
    engine::Ref<engine::ui::TextLabel> QuestionMarkText;  // "QuestionMark" (may be absent)
    engine::Ref<engine::ui::TextLabel> UpArrowText;       // "UpArrow"
    engine::Ref<engine::ui::TextLabel> ItemTypeText;      // "ItemType"
    engine::Ref<engine::ui::TextLabel> AmountText;        // "Amount"
    engine::Ref<engine::ui::Image> BorderImage;           // "Border"
    engine::Ref<engine::GameObject> BlueprintShineRoot;   // "BlueprintShine"
    engine::Ref<engine::GameObject> EpicParticle;         // "EpicParticle"
    engine::Ref<engine::GameObject> LegendaryParticle;    // "LegendaryParticle"
    engine::Ref<engine::GameObject> MythicParticle;       // "MythicParticle"
    engine::Ref<engine::GameObject> RewardLockedRectTransform;     // "Locked"
    engine::Ref<engine::GameObject> RewardClaimedRectTransform;    // "Claimed"
    engine::Ref<engine::GameObject> RewardClaimableRectTransform;  // "Claimable"
    engine::Ref<engine::GameObject> AutoSellRectTransform;         // "AutoSell"
    engine::Ref<engine::GameObject> IsNewObjectRectTransform;      // "IsNew"
    engine::Ref<engine::ui::Image> PowerLevelBorderImage;  // "PowerLevel/Border"
    engine::Ref<engine::GameObject> PowerLevelRoot;        // "PowerLevel"
    engine::Ref<engine::ui::TextLabel> PowerLevelText;     // "PowerLevel/Text"
    engine::Ref<engine::GameObject> IsUpgradeIcon;         // "IsUpgrade"
    engine::Ref<engine::GameObject> PassiveSlot;           // "PassiveSlot"

    // ---- template values ----
    Color DefaultCurrencyTextColor = Color::white();
    Color NotEnoughGoldCurrencyTextColor{1.0f, 0.0f, 0.0f, 1.0f};
    // Reveal sounds; shared by the copies of a template.
    std::shared_ptr<engine::AudioClip> RewardAudio;
    std::shared_ptr<engine::AudioClip> MutatedAudio;
    std::shared_ptr<engine::AudioClip> LegendaryAudio;
    std::shared_ptr<engine::AudioClip> MythicAudio;

    // ---- run-time state ----
    // Count range (x lower, y upper) of a drawn drop description.
    glm::ivec2 DropCount{0, 0};
    bool IsRevealed = false;
    bool ShowToolTip = false;
    bool EnableGlow = false;
    bool HideAmountText = false;
    bool HideIsNew = false;
    bool ShowCurrentCurrencyAndTarget = false;
    // Whether the shine effect was played for the current drawing (the
    // headless stand-in for the shine and dissolve effects).
    bool ShinePlayed = false;

    void Awake() override;

    // Draws a drop; nothing once the tile is destroyed. Generators are
    // drawn revealed whatever `revealed` says. An unknown currency amount
    // type is logged and leaves the amount text hidden.
    void SetData(std::shared_ptr<IDropable> obj, bool revealed);
    // Draws a random-item description with a count range.
    void SetData(std::shared_ptr<DropData> dropData, glm::ivec2 minMaxDrop, bool revealed);
    // Draws a random generator by one visible part; false when `entry` is
    // no generator.
    bool TryDrawHelperDropable(const std::shared_ptr<IDropable>& entry);
    // Random blueprints have no look yet: a warning, nothing drawn.
    void SetDataBlueprint();

    // The tiles of `rewards` built from `prefab` under `parent` (the caller
    // owns them); a missing drop gives an empty element in its place.
    static std::vector<RewardPanelEntry*> VisualizeRewards(const DropList& rewards, const engine::Prefab& prefab,
        engine::Transform* parent);

    // Opacity 1 or 0, interactable and blocking per `on`, on the first
    // group fader of the tile or its children.
    void SetCanvasGroupState(bool on);
    // The auto-sell marker (never hidden again).
    void SetAutoSell();
    void SetRewardClaimed(bool claimed);
    void SetRewardLocked(bool locked);
    void SetRewardClaimable(bool claimable);

    // Reveal: visible, scaled 0.8 -> 1.2 -> 1.0 by the rarity's timings,
    // sound, then the third timing's wait. Start it on the game manager's
    // object and wait for it.
    static engine::Routine ShowEntryAnimation(engine::Ref<RewardPanelEntry> entry);

    // The registered type name of a drop's exact kind ("Gold"); empty for
    // an unregistered kind.
    static std::string KindName(const IDropable& drop);
    // The rarity key of the reveal timings.
    static Rarities AnimationRarity(IDropable* drop);
    // The drawing's texts and markers, for screens and tests.
    bool AmountShown() const;
    std::string AmountString() const;
    std::string ItemTypeString() const;
    bool PowerLevelShown() const;
    bool UpgradeShown() const;
    bool AutoSellShown() const;
    bool IsNewShown() const;
    Color BorderColor() const;

protected:
    // The hover tooltip with the drop's texts (added on first use); items
    // get none, they are inspected by a tap.
    void OnTooltip(bool show) override;

private:
    // How the tile draws one kind of drop, found by IDropable::DrawKind()
    // (RewardPanelKinds.cpp holds the table). A kind without an entry shows
    // its icon only.
    enum class HelperDrawn { No, Drawn, Hidden };
    struct TileSink {
        std::function<RewardPanelEntry*()> Make;
        std::function<void(RewardPanelEntry*)> Append;
    };
    struct KindDrawing {
        // Draws the kind's parts after the icon and the reset.
        void (*Draw)(RewardPanelEntry& tile, IDropable& drop) = nullptr;
        // The rarity key of the reveal timings; none: Rarities::None.
        Rarities (*Rarity)(IDropable& drop) = nullptr;
        // The reveal sound follows the rarity (items and blueprints).
        bool RarityAudio = false;
        // A generator: drawn by one visible part (TryDrawHelperDropable),
        // and made into the tiles of its visible parts (VisualizeRewards).
        HelperDrawn (*DrawHelper)(RewardPanelEntry& tile, IDropable& drop) = nullptr;
        void (*Tiles)(IDropable& drop, const TileSink& sink) = nullptr;
    };
    static const KindDrawing* DrawingOf(IDropable* drop);

    void SetBorder(Rarities rarity);
    void SetAmount(const std::string& text);
    void SetTypeText(const std::string& text);
    void Setup();
    void HandleOnClick(RewardPanelEntry* tile);
    void ResetParts();
    void DrawCurrency(Currency& currency);
    void RarityEffects(Rarities rarity);

    bool _didAwake = false;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
