// LevelUpMenu: celebrates gained hero and paragon levels. A hero level-up
// shows "Level {from} > {to}" and the hero's stats at both levels side by
// side; every level-up lists its rewards. The rows fade in one after the
// other after StartAnimationDelay, each with its sound; then the back
// button shows, and the manage-skill button when a new skill, passive or
// rune is among the rewards (it closes the screen and starts the
// skill-slot tutorial). The rewards area is on exactly when a reward row
// was added, so a paragon level-up with rewards stays open.
// Main thread only; the fade runs on the game manager.
#pragma once

#include "combat/records/UnitStatsData.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Color.h"
#include "platform/engine/ui/Tooltip.h"
#include "app/records/VelkoAudioId.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class TextLabel;
}

namespace Valdrenn {

class Hero;
class IDropable;
class RewardPanelEntry;


class LevelUpBaseEntry : public engine::Component {
public:
    float AnimationDuration = 1.0f;
    VelkoAudioId CharacterStatEntryAudio;
    engine::Ref<engine::ui::CanvasGroup> FadeGroup;
    engine::Ref<engine::ui::TextLabel> LabelText;
    std::string Key;

    void SetLabel(const std::string& key);
    virtual void UpdateLabel();
    engine::Routine Animate();

protected:
    LevelUpBaseEntry() = default;
    LevelUpBaseEntry(const LevelUpBaseEntry&) = default;
};

class LevelUpStatEntry final : public engine::CopyableComponent<LevelUpStatEntry, LevelUpBaseEntry> {
public:
    // The kinds of value GetColor and GetFillBar tell apart.
    using Value = std::variant<std::monostate, float, std::int32_t, glm::ivec2, glm::vec2, glm::vec3, std::string>;

    engine::Ref<engine::ui::TextLabel> ValueText, ValueIncreaseText;
    engine::Ref<engine::ui::Image> ProgressBar, ProgressBarColorImage;
    engine::ui::Color Up{0, 1, 0, 1}, Down{1, 0, 0, 1}, Neutral{1, 1, 1, 1};
    // The row's hover tooltip (added when the row is created): it names the
    // change and is enabled only while the two values differ.
    engine::ui::HoverTooltip* Tooltip() const { return _tooltip.get(); }

    void Awake() override { EnsureCreated(); }
    void SetValue(std::int32_t roundBy, const std::string& affix, float previewValue, float currentValue);
    engine::ui::Color GetColor(const Value& value) const;
    static float GetFillBar(const Value& value1, const std::optional<Value>& value2);
    void UpdateLabel() override;

private:
    void EnsureCreated();
    engine::Ref<engine::ui::HoverTooltip> _tooltip;
    bool _created = false;
};

class LevelUpMenuRewardEntry final : public engine::CopyableComponent<LevelUpMenuRewardEntry, LevelUpBaseEntry> {
public:
    engine::Ref<RewardPanelEntry> RewardPanelEntryRef;
    engine::Ref<engine::ui::TextLabel> DescriptionText;

    void Awake() override;
    // Draws the drop; returns whether it is a new skill, passive or rune.
    bool SetData(const std::shared_ptr<IDropable>& drop);
};

class LevelUpMenu final : public engine::CopyableComponent<LevelUpMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> BackButton, ManageSkillButton;
    engine::Ref<engine::ui::TextLabel> LevelText;
    engine::Ref<engine::GameObject> StatsRoot, RewardsRoot;
    engine::Ref<engine::Transform> LeftCharacterStatContentRectTransform, RewardPanelContentRectTransform;
    engine::Prefab CharacterStatPrefab, LevelUpRewardPanelEntryPrefab;
    float StartAnimationDelay = 1.0f;

    void AddressablesAwake() override;
    void Show() override;
    void OnDestroy() override;

    void ShowLevelUpMenu(bool isParagon, std::int32_t fromLevel, std::int32_t toLevel,
                         const std::vector<std::shared_ptr<IDropable>>& rewards);
    // Starts the reward claim's level-up routine on the game manager
    // (RewardMenuScreen::ShowLevelUpReward) with copies of both lists of
    // gained levels; a missing list counts as empty. The road every gain of
    // levels takes to this screen.
    static void VisualizeLevelUpMenu(const std::optional<std::vector<std::int32_t>>& levelUps,
                                     const std::optional<std::vector<std::int32_t>>& paragonLevelUps);
    // The stat rows of a hero level-up from the stats at the old level and
    // at the new one.
    void DrawStatComparison(const UnitStatsData& current, const UnitStatsData& preview);
    void BackClicked();
    void ManageSkill();

    const std::vector<engine::Ref<LevelUpBaseEntry>>& AnimateEntries() const { return animateEntries; }
    // Computes the hero's stats at a level. Unset, the stats are the hero
    // template's (CachedHeroPrefab) dressed in the player's build; while
    // the template is not loaded a hero level-up draws no stat rows, and
    // the request is drawn again when it arrives.
    std::function<std::optional<UnitStatsData>(std::int32_t level)> HeroStatsAtLevel;
    // The hero template, loaded once when the screen first shows; only
    // for stat computation, never shown.
    engine::Ref<Hero> CachedHeroPrefab;

private:
    void ClearEntries();
    // The stats at `fromLevel` and at `toLevel`; none without a source.
    std::optional<std::pair<UnitStatsData, UnitStatsData>> StatsAcross(std::int32_t fromLevel, std::int32_t toLevel);
    static engine::Routine LoadTemplate(engine::Ref<LevelUpMenu> self);
    LevelUpStatEntry* StatRow(const std::string& label);
    static engine::Routine FadeSequence(engine::Ref<LevelUpMenu> self, std::uint64_t request, bool showManageSkill);

    std::vector<engine::Ref<LevelUpBaseEntry>> animateEntries;
    bool _isParagon = false;
    std::int32_t _fromLevel = 0, _toLevel = 0;
    std::vector<std::shared_ptr<IDropable>> _rewards;
    std::uint64_t _request = 0;
    bool _loadingTemplate = false;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
