/*
 * Turns a level-up request into rows of stats and rewards and fades them in one by one.
 * ShowLevelUpMenu stores the request, raises _request, rebuilds animateEntries and starts
 * FadeSequence, which walks that same list. StatsAcross supplies the two sets of numbers, either
 * from HeroStatsAtLevel or from the cached hero template; if the template arrives late,
 * LoadTemplate replays the stored request. The counter ties the parts together: a fade that wakes
 * under an older number stops, because the rows it was started for are gone.
 */
#include "screens/hero/ui/LevelUpMenu.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/records/AbilityIds.h"
#include "app/GameManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/CoroutineExtensions.h"
#include "items/AbilityDrops.h"
#include "items/Currency.h"
#include "items/IDropableExtensions.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "combat/hero/Hero.h"
#include "screens/hero/PlayerHeroBuild.h"
#include "tutorials/ui/ClickSkillSlotTutorial.h"
#include "tutorials/TutorialManager.h"
#include "ui/audio/MusicManager.h"

#include <cmath>
#include <limits>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// An unset label is skipped, so rows and screens work with some of their text references left
// empty.
void SetLabelText(const Ref<eui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

// Builds the format from the digit count: roundBy 1 gives "{0:F1}", which writes 12.34 as "12.3".
std::string Fixed(std::int32_t roundBy, float value)
{
    return engine::StringFormat("{0:F" + std::to_string(roundBy) + "}", value);
}

}  // namespace

// --------------------------------------------------------------------- rows

void LevelUpBaseEntry::SetLabel(const std::string& key)
{
    // Key keeps the plain name apart from the drawn text. UpdateLabel redraws from it and StatRow
    // finds rows by it, so it must not carry layout additions such as a second line.
    Key = key;
    SetLabelText(LabelText, key);
}

void LevelUpBaseEntry::UpdateLabel() { SetLabelText(LabelText, Key); }

// Starts the sound and the fade together. Without a FadeGroup the routine ends at once, and the
// sequence moves on to the next row.
engine::Routine LevelUpBaseEntry::Animate()
{
    if (MusicManager* music = MusicManager::Instance()) music->PlayAudio(CharacterStatEntryAudio);
    if (FadeGroup) co_yield VelkoCore::CoroutineExtensions::FadeIn(FadeGroup.get(), AnimationDuration);
}

// Runs from Awake and again from SetValue, so a row can be filled whether or not Awake has run.
// Repeated calls return early once the tooltip found belongs to this row's own object.
void LevelUpStatEntry::EnsureCreated()
{
    // A copied row's reference names the original's tooltip: find its own.
    if (_created && _tooltip && _tooltip->gameObject() == gameObject()) return;
    // Only the first creation makes the row transparent. A later SetValue on a row that has
    // already faded in must not hide it again.
    if (!_created && FadeGroup) FadeGroup->SetAlpha(0);
    _created = true;
    if (engine::GameObject* object = gameObject()) {
        eui::HoverTooltip* tooltip = object->GetComponent<eui::HoverTooltip>();
        if (tooltip == nullptr) {
            tooltip = object->AddComponent<eui::HoverTooltip>();
            // A tooltip added here stays off until SetValue finds a difference and has a text for
            // it.
            if (tooltip != nullptr) tooltip->SetEnabled(false);
        }
        _tooltip = engine::Ref<eui::HoverTooltip>(tooltip);
    }
}

// Draws the current value, the change towards previewValue, the bar and the tooltip. The preview
// comes before the current value in the parameter list; swapping them turns a gain into a loss.
void LevelUpStatEntry::SetValue(std::int32_t roundBy, const std::string& affix, float previewValue, float currentValue)
{
    EnsureCreated();
    // The main value is drawn without its sign, so -5 reads as 5. The sign of the change is judged
    // separately from the difference below.
    SetLabelText(ValueText, Fixed(roundBy, std::fabs(currentValue)) + affix);
    const float difference = previewValue - currentValue;
    const eui::Color colour = GetColor(difference);
    if (ValueIncreaseText) ValueIncreaseText->SetColor(colour);
    if (ProgressBarColorImage) ProgressBarColorImage->SetColor(colour);
    // The bar shows the smaller value as a share of the larger one: 100 now and 125 at the new
    // level fill it to 0.8.
    if (ProgressBar) VelkoCore::CoroutineExtensions::ProgressBarLerpValue(ProgressBar.get(), 0.5f, GetFillBar(previewValue, Value(currentValue)));
    // The same 0.001 threshold as in GetColor, so the neutral colour and the disabled tooltip go
    // together.
    if (std::fabs(difference) < 0.001f) {
        if (_tooltip) _tooltip->SetEnabled(false);
        SetLabelText(ValueIncreaseText, "+<color=#e32d2dff>" + Fixed(roundBy, 0) + affix + "</color>");
    } else {
        const std::string label = LabelText ? LabelText->text() : Key;
        const std::string text = "<b>" + label + (difference > 0 ? "</b> is increased by <color=#00ff00ff>" : "</b> is decreased by <color=#e32d2dff>") +
                      Fixed(roundBy, difference) + affix + "</color>";
        SetLabelText(ValueIncreaseText, (difference > 0 ? "+<color=#00ff00ff>" : "+<color=#e32d2dff>") + Fixed(roundBy, difference) + affix + "</color>");
        if (eui::HoverTooltip* tooltip = _tooltip.get()) {
            tooltip->leftText = text;
            tooltip->SetEnabled(true);
        }
    }
    // Comes last because the stat row's UpdateLabel measures ValueText, which has to hold its new
    // text by then.
    UpdateLabel();
}

// Maps a change to Up, Down or Neutral. SetValue passes a float difference; kinds without a
// direction, text and the empty value, come out Neutral.
eui::Color LevelUpStatEntry::GetColor(const Value& value) const
{
    return std::visit(
        [this](const auto& v) -> eui::Color {
            using T = std::decay_t<decltype(v)>;
            // Floats get a tolerance, so rounding noise such as 0.0004 counts as no change.
            // Integers below are compared exactly.
            if constexpr (std::is_same_v<T, float>) {
                if (std::fabs(v) < 0.001f) return Neutral;
                return v > 0 ? Up : Down;
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                if (v == 0) return Neutral;
                return v >= 1 ? Up : Down;
            } else if constexpr (std::is_same_v<T, glm::ivec2>) {
                if (v.x == 0 && v.y == 0) return Neutral;
                // One rising component is enough for Up: (3, -5) is Up, while (0, -5) is Down.
                return v.x > 0 || v.y > 0 ? Up : Down;
            } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>) {
                float length = 0;
                for (int i = 0; i < T::length(); ++i) length += v[i] * v[i];
                // Compares the squared length, so the limit of 1e-10 stands for a length of
                // 0.00001.
                if (length < 1e-10f) return Neutral;
                return v.x > 0 || v.y > 0 ? Up : Down;  // z is not looked at
            } else {
                return Neutral;
            }
        },
        value);
}

// Returns how much of the bar to fill. The order of the two values does not matter, and whatever
// cannot be compared gives a full bar: a missing second value, two different kinds, or text.
float LevelUpStatEntry::GetFillBar(const Value& value1, const std::optional<Value>& value2)
{
    if (!value2) return 1.0f;
    const auto ratio = [](double a, double b) -> float {
        const double low = std::min(a, b), high = std::max(a, b);
        // Guards the division: two zero values give an empty bar instead of a NaN.
        return high == 0 ? 0.0f : static_cast<float>(low / high);
    };
    // Reduces a value to one number, adding up the components of a vector. (30, 10) against (50,
    // 30) is 40 against 80 and fills half the bar. Adding in double also keeps large integer
    // components from overflowing.
    const auto sum = [](const Value& v) -> std::optional<double> {
        if (const auto* f = std::get_if<float>(&v)) return *f;
        if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
        if (const auto* p = std::get_if<glm::ivec2>(&v)) return double(p->x) + p->y;
        if (const auto* p = std::get_if<glm::vec2>(&v)) return double(p->x) + p->y;
        if (const auto* p = std::get_if<glm::vec3>(&v)) return double(p->x) + p->y + p->z;
        return std::nullopt;
    };
    // Checked before the sums, so an integer 5 and a float 10 give a full bar and not 0.5.
    if (value1.index() != value2->index()) return 1.0f;
    const auto a = sum(value1), b = sum(*value2);
    return a && b ? ratio(*a, *b) : 1.0f;
}

void LevelUpStatEntry::UpdateLabel()
{
    // A value that wrapped to two lines gets a label of two lines.
    const bool twoLines = ValueText && ValueText->preferredHeight >= 50;
    SetLabelText(LabelText, twoLines ? Key + "\n " : Key);
}

void LevelUpMenuRewardEntry::Awake()
{
    // Starts invisible; Animate brings the row in when its turn comes.
    if (FadeGroup) FadeGroup->SetAlpha(0);
}

bool LevelUpMenuRewardEntry::SetData(const std::shared_ptr<IDropable>& drop)
{
    if (RewardPanelEntry* panel = RewardPanelEntryRef.get()) panel->SetData(drop, true);
    const auto describe = [this](const std::string& text) {
        if (DescriptionText) {
            DescriptionText->SetText(text);
            DescriptionText->gameObject()->SetActive(true);
        }
    };
    // Hidden first, so a row that is filled again does not keep the description of its previous
    // drop. Only a note with a description turns it back on.
    if (DescriptionText) DescriptionText->gameObject()->SetActive(false);
    // An empty drop leaves a blank label and does not count as a new ability.
    if (!drop) {
        SetLabel(std::string());
        return false;
    }
    // A new ability writes its note; any other reward its label.
    if (const std::optional<NewAbilityNote> note = drop->NewAbility()) {
        SetLabel(note->Label);
        if (note->Description) describe(*note->Description);
        return true;
    }
    SetLabel(drop->LevelUpLabel());
    return false;
}

// ------------------------------------------------------------------ screen

void LevelUpMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    if (RewardsRoot) RewardsRoot->SetActive(false);
    if (StatsRoot) StatsRoot->SetActive(false);
    // The click handlers hold a Ref and look the menu up on each click, so they do nothing once it
    // yields no menu.
    const Ref<LevelUpMenu> self(this);
    if (BackButton) {
        _subscriptions.Add(BackButton->onClick.Subscribe([self] {
            if (LevelUpMenu* menu = self.get()) menu->BackClicked();
        }));
    }
    if (ManageSkillButton) {
        _subscriptions.Add(ManageSkillButton->onClick.Subscribe([self] {
            if (LevelUpMenu* menu = self.get()) menu->ManageSkill();
        }));
    }
}

void LevelUpMenu::OnDestroy()
{
    // The subscriptions are replaced by an empty set before the base class does its own teardown.
    _subscriptions = WidgetSubscriptions{};
    UIMenu::OnDestroy();
}

void LevelUpMenu::Show()
{
    UIMenu::Show();
    ClearEntries();
    // The template is needed only when no HeroStatsAtLevel is set. The flag keeps a second Show
    // from starting another load while the first is still running.
    if (!CachedHeroPrefab && !HeroStatsAtLevel && !_loadingTemplate) {
        _loadingTemplate = true;
        // Prefers the game manager as host and falls back to this screen. LoadTemplate is static
        // and takes a Ref because the menu may be gone by the time the load finishes.
        engine::Component* host = GameManager::Instance();
        engine::Routines::Start(host != nullptr ? host : this, LoadTemplate(Ref<LevelUpMenu>(this)));
    }
}

engine::Routine LevelUpMenu::LoadTemplate(Ref<LevelUpMenu> self)
{
    return LoadHeroTemplate([self](Hero* hero) {
        LevelUpMenu* menu = self.get();
        if (menu == nullptr) return;
        // Reset before the null check, so after a failed load the next Show can try again.
        menu->_loadingTemplate = false;
        if (hero == nullptr) return;  // no replay: the screen keeps what it drew
        menu->CachedHeroPrefab = Ref<Hero>(hero);
        // The request that arrived before the template, drawn again.
        if (menu->IsOpen() && menu->_request > 0) {
            // Copied because ShowLevelUpMenu assigns its argument to _rewards; the list passed in
            // stays separate from the member being written.
            const std::vector<std::shared_ptr<IDropable>> rewards = menu->_rewards;
            menu->ShowLevelUpMenu(menu->_isParagon, menu->_fromLevel, menu->_toLevel, rewards);
        }
    });
}

// Yields both sets of stats or none, so callers never compare against half a result.
// HeroStatsAtLevel takes precedence over the template.
std::optional<std::pair<UnitStatsData, UnitStatsData>> LevelUpMenu::StatsAcross(std::int32_t fromLevel, std::int32_t toLevel)
{
    if (!PlayerSaveData::Instance().DataLoaded()) return std::nullopt;
    if (HeroStatsAtLevel) {
        const std::optional<UnitStatsData> current = HeroStatsAtLevel(fromLevel);
        const std::optional<UnitStatsData> preview = current ? HeroStatsAtLevel(toLevel) : std::nullopt;
        if (!current || !preview) return std::nullopt;
        return std::pair{*current, *preview};
    }
    Hero* hero = CachedHeroPrefab.get();
    if (hero == nullptr) return std::nullopt;
    // Dressed once before both computations, so the two results differ by level alone. The
    // template is shared and changed in place; it keeps toLevel afterwards, which is harmless here
    // because each call sets Level anew before computing.
    DressAsPlayerHero(*hero, PlayerWornGear());
    hero->Level = fromLevel;
    const UnitStatsData current = ComputeHeroStats(*hero);
    hero->Level = toLevel;
    const UnitStatsData preview = ComputeHeroStats(*hero);
    return std::pair{current, preview};
}

void LevelUpMenu::ClearEntries()
{
    for (const Ref<LevelUpBaseEntry>& row : animateEntries) {
        // Destroyed immediately, not at the end of the frame, because ShowLevelUpMenu fills the
        // same parents with new rows in the same call.
        if (row) engine::Object::DestroyImmediate(row->gameObject());
    }
    animateEntries.clear();
}

// Returns the row already carrying this label or creates one, so drawing the comparison again
// updates rows instead of doubling them. Returns null when the prefab yields no stat row; the
// caller then skips that stat.
LevelUpStatEntry* LevelUpMenu::StatRow(const std::string& label)
{
    for (const Ref<LevelUpBaseEntry>& row : animateEntries) {
        if (row && row->Key == label) return dynamic_cast<LevelUpStatEntry*>(row.get());
    }
    engine::GameObject* object = engine::Object::Instantiate(CharacterStatPrefab, LeftCharacterStatContentRectTransform.get());
    auto* row = object != nullptr ? object->GetComponent<LevelUpStatEntry>() : nullptr;
    if (row == nullptr) return nullptr;
    row->SetLabel(label);
    animateEntries.push_back(Ref<LevelUpBaseEntry>(row));
    return row;
}

void LevelUpMenu::DrawStatComparison(const UnitStatsData& current, const UnitStatsData& preview)
{
    struct Row {
        const char* label;
        float now, then;
        const char* affix;
        bool always;
    };
    // The order here is the order of the rows and of their fade. Rows marked always are drawn even
    // when unchanged. CriticalChance is a fraction and is scaled for display, 0.25 to 25; the
    // bonus percentages are used as they are.
    const Row rows[] = {
        {"Damage", current.DamagePerSecond(), preview.DamagePerSecond(), "", true},
        {"Toughness", current.EffectiveHealth(), preview.EffectiveHealth(), "", true},
        {"Health", current.MaxHealth, preview.MaxHealth, "", false},
        {"Health Regen", current.HealthRegen, preview.HealthRegen, "/s", false},
        {"Armor", current.Armor, preview.Armor, "", false},
        {"Shield", current.MaxShield, preview.MaxShield, "", false},
        {"Energy", current.MaxEnergy, preview.MaxEnergy, "", false},
        {"Energy Regen", current.EnergyRegen, preview.EnergyRegen, "", false},
        {"Fire Rate", current.FireRateBonusPercentage, preview.FireRateBonusPercentage, "%", false},
        {"Crit Rate", current.CriticalChance * 100, preview.CriticalChance * 100, "%", false},
        {"Crit DMG", current.CriticalDamageBonusPercentage, preview.CriticalDamageBonusPercentage, "%", false},
        {"Movement Speed", current.MovementSpeedBonusPercentage, preview.MovementSpeedBonusPercentage, "%", false},
    };
    for (const Row& row : rows) {
        // "Changed" is any difference at all.
        if (!row.always && !(std::fabs(row.then - row.now) > std::numeric_limits<float>::denorm_min())) continue;
        // The new value goes first, as SetValue expects, with one decimal.
        if (LevelUpStatEntry* entry = StatRow(row.label)) entry->SetValue(1, row.affix, row.then, row.now);
    }
}

void LevelUpMenu::VisualizeLevelUpMenu(const std::optional<std::vector<std::int32_t>>& levelUps,
                                       const std::optional<std::vector<std::int32_t>>& paragonLevelUps)
{
    RewardMenuScreen::StartShowLevelUpReward(levelUps.value_or(std::vector<std::int32_t>{}),
                                             paragonLevelUps.value_or(std::vector<std::int32_t>{}));
}

void LevelUpMenu::ShowLevelUpMenu(bool isParagon, std::int32_t fromLevel, std::int32_t toLevel,
                                  const std::vector<std::shared_ptr<IDropable>>& rewards)
{
    _isParagon = isParagon;
    _fromLevel = fromLevel;
    _toLevel = toLevel;
    _rewards = rewards;
    // Raised before anything is rebuilt, so a fade still waiting from an earlier request ends at
    // its next step instead of animating the new rows.
    ++_request;
    // Show may start the template load, so it has to come before the stats are asked for. It is
    // skipped on an open screen, as in a replay.
    if (!IsOpen()) Show();
    ClearEntries();
    if (!isParagon) {
        const auto stats = StatsAcross(fromLevel, toLevel);
        // Leaves before the rewards are drawn and before a fade starts; the stored request lets
        // LoadTemplate run the whole method again.
        if (!stats) return;  // drawn once the hero's stats can be computed
        SetLabelText(LevelText, engine::StringFormat("Level {0} > {1}", fromLevel, toLevel));
        DrawStatComparison(stats->first, stats->second);
    }
    if (StatsRoot) StatsRoot->SetActive(!isParagon);
    bool newAbility = false;
    bool anyReward = false;
    for (const std::shared_ptr<IDropable>& reward : rewards) {
        if (!reward) continue;
        engine::GameObject* object = engine::Object::Instantiate(LevelUpRewardPanelEntryPrefab, RewardPanelContentRectTransform.get());
        auto* row = object != nullptr ? object->GetComponent<LevelUpMenuRewardEntry>() : nullptr;
        if (row == nullptr) continue;
        // SetData stands on the left of the || on purpose: the other way round, the first new
        // ability would short-circuit the call and leave later rows undrawn.
        newAbility = row->SetData(reward) || newAbility;
        animateEntries.push_back(Ref<LevelUpBaseEntry>(row));
        anyReward = true;
    }
    // On exactly when a reward row was added: a paragon level-up with
    // rewards stays open.
    if (RewardsRoot) RewardsRoot->SetActive(anyReward);
    // Both buttons stay hidden until FadeSequence has gone through the rows.
    if (BackButton) BackButton->gameObject()->SetActive(false);
    if (ManageSkillButton) ManageSkillButton->gameObject()->SetActive(false);
    engine::Component* host = GameManager::Instance();
    if (host == nullptr) host = this;
    engine::Routines::Start(host, FadeSequence(Ref<LevelUpMenu>(this), _request, newAbility));
    const bool statsShown = StatsRoot && StatsRoot->activeSelf();
    const bool rewardsShown = RewardsRoot && RewardsRoot->activeSelf();
    // With neither area on there is nothing to show, as for a paragon level-up without reward
    // rows, and the screen closes again.
    if (!statsShown && !rewardsShown) Hide();
}

// Static, with the menu looked up again after every wait, since it can be destroyed or given a new
// request in between. Rows that have vanished are skipped.
engine::Routine LevelUpMenu::FadeSequence(Ref<LevelUpMenu> self, std::uint64_t request, bool showManageSkill)
{
    if (!self) co_return;
    co_yield engine::WaitForSeconds(self->StartAnimationDelay);
    for (std::size_t i = 0;; ++i) {
        LevelUpMenu* menu = self.get();
        // A newer request destroyed these rows: this sequence ends.
        if (menu == nullptr || menu->_request != request) co_return;
        // Leaving the loop here means the request was just checked and nothing has waited since,
        // so the buttons below belong to the right request.
        if (i >= menu->animateEntries.size()) break;
        if (LevelUpBaseEntry* row = menu->animateEntries[i].get()) co_yield row->Animate();
    }
    LevelUpMenu* menu = self.get();
    if (menu == nullptr) co_return;
    if (showManageSkill && menu->ManageSkillButton) menu->ManageSkillButton->gameObject()->SetActive(true);
    if (menu->BackButton) menu->BackButton->gameObject()->SetActive(true);
}

void LevelUpMenu::BackClicked() { Hide(); }

// Closes the screen first, so it goes away even when no tutorial can be started. Only the first
// skill-slot tutorial among the hub tutorials is started.
void LevelUpMenu::ManageSkill()
{
    Hide();
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TutorialManagerData> tutorials = data != nullptr ? data->TutorialManager() : nullptr;
    TutorialManager* manager = TutorialManager::Instance();
    if (!tutorials || manager == nullptr) return;
    for (const std::shared_ptr<Tutorial>& tutorial : tutorials->HubTutorials) {
        if (std::dynamic_pointer_cast<ClickSkillSlotTutorial>(tutorial)) {
            manager->StartTutorial(tutorial);
            return;
        }
    }
}

}  // namespace Valdrenn
