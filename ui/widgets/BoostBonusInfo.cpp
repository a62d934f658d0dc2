/*
 * Fills three bonus badges: the offline reward, the experience boost timer and the squad bonus.
 * UpdateBoostBonus refreshes a badge's text and shows or hides its game object, while a button
 * click wired up in Awake leads to ShowExpBonusInfo, which opens a popup or, for the offline
 * reward, claims it. Figures are read again at each refresh from the live configuration, the user
 * record, the server time and the widget services. The offline badge and its claim use the same
 * elapsed time and count rule, and a claim stores the new claim time before it hands the drops to
 * the reward menu.
 */
#include "ui/widgets/BoostBonusInfo.h"

#include "app/gamedata/GameDataAccessors.h"
#include "app/GameManager.h"
#include "framework/AddressablesExtensions.h"
#include "framework/DropTable.h"
#include "framework/Logger.h"
#include "framework/StrongRandom.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/GameHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/widgets/WidgetSeams.h"

#include <cmath>

namespace Valdrenn {

namespace {

IWidgetServices& Services() { return VelkoCore::Seam<IWidgetServices>::Get(); }

// The result can be null; callers then return early or fall back to zero values.
std::shared_ptr<GameManagerData::GameGroup> Game() { return GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>(); }

// A float truncated toward zero; a value that is not finite counts as 0.
std::int32_t Truncate(float value)
{
    // The clamp comes before the cast because converting a float outside the integer's range is
    // undefined in C++. 3e9 becomes 2000000000 and -1.7 becomes -1.
    return std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(value, -2.0e9f, 2.0e9f)) : 0;
}
// Rounds up before truncating, so 2.1 gives 3; an infinite value stays infinite through ceil and
// ends as 0.
std::int32_t Ceiling(float value) { return Truncate(std::ceil(value)); }

// Whole minutes of a span (toward zero).
std::int64_t WholeMinutes(engine::TimeSpan span) { return span.Ticks() / engine::TimeSpan::TicksPerMinute; }

}  // namespace

void BoostBonusInfo::Awake()
{
    // The button is optional: without one the badge still updates but has no click. The
    // subscription goes into _click because its lambda holds this widget.
    if (auto* button = GetComponent<engine::ui::Button>()) {
        _button = engine::Ref<engine::ui::Button>(button);
        _click.Add(button->onClick.Subscribe([this] { ShowExpBonusInfo(); }));
    }
}

// ------------------------------------------------------------------ AFK ---

engine::TimeSpan AfkBoostBonusInfo::Elapsed()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // Without a user the last claim counts as tick zero, so the span comes out very long, not
    // zero.
    const engine::DateTime last(user ? user->AfkRewardsLastClaimTicks : 0, engine::DateTimeKind::Utc);
    return VelkoTime::CurrentServerTime() - last;
}

std::int32_t AfkBoostBonusInfo::RewardCount(engine::TimeSpan elapsed)
{
    const auto game = Game();
    if (!game || !game->OfflineProgressionItemLimitAnimationCurve) return 0;
    // The pass raises the count by a share, not by a fixed number. A curve value of 10 with an
    // increase of 0.25 gives 12.5, and the cut at the end makes that 12.
    const float factor = Services().HasPassUnlocked() ? 1.0f + game->OfflineProgressionItemIncreaseFactorSlayerPass : 1.0f;
    const float minutes = static_cast<float>(elapsed.TotalMinutes());
    return Truncate(game->OfflineProgressionItemLimitAnimationCurve->Evaluate(minutes) * factor);
}

void AfkBoostBonusInfo::WriteDueMoment(engine::TimeSpan elapsed)
{
    const auto game = Game();
    const std::int64_t target = game ? game->OfflineProgressionScheduleTargetTimeInMinutes : 0;
    // The moment is now plus the minutes still missing: a target of 600 with 90 minutes elapsed
    // lies 510 minutes ahead. Once more time has passed than the target asks for, it lies in the
    // past.
    const engine::DateTime due = VelkoTime::CurrentServerTime().AddMinutes(static_cast<double>(target - WholeMinutes(elapsed)));
    // Kept as text because a tick count needs 64 bits.
    engine::PlayerPrefs::SetString(NotificationKey, std::to_string(due.Ticks()));
}

void AfkBoostBonusInfo::UpdateBoostBonus()
{
    // Until the data is loaded, the text and the visibility stay as they are, since the claim time
    // would not be the player's own.
    if (!PlayerSaveData::Instance().DataLoaded()) return;
    const auto game = Game();
    const engine::TimeSpan elapsed = Elapsed();
    const std::int32_t count = RewardCount(elapsed);
    const float factor = Services().HasPassUnlocked() && game ? 1.0f + game->OfflineProgressionItemIncreaseFactorSlayerPass : 1.0f;
    // The conditional produces a temporary, and binding it to a const reference keeps it alive
    // until the method ends.
    const auto& curve = game ? game->OfflineProgressionItemLimitAnimationCurve : nullptr;
    // The value of the last key serves as the maximum, which fits a curve that reaches its top at
    // the end. A last value of 20 with a factor of 1.25 shows as 25.
    const std::int32_t maximum = curve && !curve->keys.empty() ? Truncate(curve->keys.back().value * factor) : 0;
    if (RewardAmountText) RewardAmountText->SetText(engine::StringFormat("{0}/{1}", count, maximum));
    // Nothing to claim yet: the due moment is written again from the current elapsed time and the
    // badge hides, unless TestMode keeps it on screen.
    if (count < 1) {
        WriteDueMoment(elapsed);
        gameObject()->SetActive(TestMode);
    } else {
        gameObject()->SetActive(true);
    }
}

// Returns the rested experience to add for a span, limited by the room left under the cap. With a
// requirement of 1000 and a level factor of 0.5 the cap is 500; a fill time of 512 minutes and a
// span of 128 give 125. With 450 already stored, 75 of that is overflow and 50 remains.
std::int32_t AfkBoostBonusInfo::CalculateRestedExperience(engine::TimeSpan span)
{
    const auto game = Game();
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!game || !user) return 0;
    const std::int64_t minutes = WholeMinutes(span);
    // Two lower bounds: the configured start, and one full minute even when that start is zero or
    // negative.
    if (minutes < 1 || minutes < game->XpRestedStartAfterMinute) return 0;
    // No fill time in the design data: nothing accrues (rather than an
    // infinite gain).
    if (game->XpRestedAfkRewardInMinutes <= 0) return 0;
    // From the maximum level on, the paragon level is what the requirement is looked up with,
    // since the normal level no longer describes the next step.
    const std::int32_t requirement
        = GameHelper::GetXpRequirement(user->Level >= game->MaxLevel ? user->ParagonLevel : user->Level);
    const float levelFactor = game->XpRestedAfkRewardLevelFactor
        + (Services().HasPassUnlocked() ? game->XpRestedAfkExtraRewardSlayerPass : 0.0f);
    // Single precision, as the rule was written.
    const std::int32_t cap = Ceiling(levelFactor * static_cast<float>(requirement));
    const std::int32_t gain = Ceiling(
        (1.0f / static_cast<float>(game->XpRestedAfkRewardInMinutes)) * static_cast<float>(minutes) * static_cast<float>(cap));
    // The sum is made in 64 bits so that a large stored amount cannot wrap. When more than the cap
    // is stored already, the result turns negative: 600 stored in the example above gives -100,
    // which the caller's test for at least 1 filters out.
    const std::int64_t overflow = std::max<std::int64_t>(0, static_cast<std::int64_t>(user->RestedExperience) + gain - cap);
    return static_cast<std::int32_t>(gain - overflow);
}

// Claims the offline reward. The checks come first and leave the record untouched when they fail;
// after them the claim time is stored, the drops are put together and the reward menu takes over.
void AfkBoostBonusInfo::ShowExpBonusInfo()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const auto game = Game();
    if (!user || !game) return;
    const engine::DateTime now = VelkoTime::CurrentServerTime();
    engine::TimeSpan elapsed = Elapsed();
    // The span is TestModeAddSeconds with its sign reversed, so -3600 stands for one hour elapsed.
    if (TestMode) elapsed = now - now.AddSeconds(TestModeAddSeconds);
    VelkoCore::Logger::Core().Log("Last claimed time is " + VelkoCore::TimespanExtensions::ToReadableString(elapsed) + " ago.");
    const std::int32_t count = TestMode ? TestModeRewardCount : RewardCount(elapsed);
    if (count < 1) {
        gameObject()->SetActive(false);
        return;
    }
    // The claim road refuses a grant while the player's data is not loaded;
    // the claim time then stays, so the reward is not lost.
    if (!save.DataLoaded()) {
        VelkoCore::Logger::Core().LogWarning(
            "The offline reward was not claimed: the player's data is not loaded. Claim it after sign-in.");
        return;
    }
    // Worked out before a drop is granted, because the result depends on the rested experience
    // already stored.
    const std::int32_t rested = CalculateRestedExperience(elapsed);
    // The new claim time is stored before the drops are rolled, so a second click measures from
    // this claim and not from the one before.
    user->AfkRewardsLastClaimTicks = now.Ticks();
    save.StoreUserRecord();
    WriteDueMoment(elapsed);
    VelkoCore::Logger::Core().Log(engine::StringFormat("Claiming {0} rewards ({1} hours)", count, elapsed.TotalHours()));

    std::vector<std::shared_ptr<IDropable>> drops;
    if (game->OfflineProgressionDropTable) {
        drops = VelkoCore::RandomizerExtensions::RandomItems(VelkoCore::StrongRandom::Default(),
            game->OfflineProgressionDropTable.get(), count, true);
    }
    if (game->OfflineProgressionAddGold) {
        // The stage level counts from zero, hence the + 1. With 10 gold per item level and stage
        // level 4 this is 50; a multiplier of 0.5 and 12 rewards then make 300.
        const std::int32_t perStage = Services().StageCompleteGoldPerItemLevel() * (user->CurrentStageLevel + 1);
        auto gold = std::make_shared<Gold>(Ceiling(
            game->OfflineProgressionAddGoldMultiplier * static_cast<float>(perStage) * static_cast<float>(count)));
        gold->Type = Currency::DropType::Fixed;
        // Put at the front so that gold leads the list, ahead of the items rolled above.
        drops.insert(drops.begin(), gold);
    }
    const auto items = GameDataManager::LiveConfigGroup<GameManagerData::ItemGroup>();
    // Taken by reference so that a returned copy replaces the drop in the list; a null result
    // keeps the drop as it was rolled. Without an item configuration the whole pass is skipped.
    for (std::shared_ptr<IDropable>& drop : drops) {
        if (!items) break;
        if (!drop) continue;
        // Item generators roll on the offline-reward rarities.
        if (std::shared_ptr<IDropable> copy = drop->WithItemRarities(items->AfkRewardItemRarityDropTable)) drop = copy;
    }
    // Added after the rarity pass, so the rested experience does not go through it and ends up
    // last in the list.
    if (rested >= 1) {
        auto restedDrop = std::make_shared<RestedXpDrop>();
        restedDrop->Amount = rested;
        drops.push_back(restedDrop);
    }
    // The callbacks may run after this widget is gone, so they hold an engine reference and test
    // it before use, and do not capture this.
    const engine::Ref<engine::GameObject> self(gameObject());
    auto hide = [self] {
        if (self) self->SetActive(false);
    };
    // The same callback is passed twice, so the badge hides whichever of the two the menu calls.
    RewardMenu::TryClaimReward(ClaimSettings(), drops, hide, hide);
}

RewardClaimSettings AfkBoostBonusInfo::ClaimSettings()
{
    // The global settings are copied into a local, so the changes below apply to this claim alone.
    RewardClaimSettings settings = RewardClaimSettings::Global();
    settings.Title = "AFK Reward";
    settings.CanClaimExperienceBoost = true;
    settings.HideInventoryButton = true;
    settings.ApplyAutoSellTalent = true;
    return settings;
}

// ------------------------------------------------------------------- XP ---

std::string XpBoostBonusInfo::TimeText(engine::TimeSpan remaining)
{
    // Below one day the text is a clock such as 05:30:00. From one day on only the whole days
    // count, so a day and 23 hours reads "1 Day".
    if (remaining.Days() < 1) return remaining.ToString("hh\\:mm\\:ss");
    return engine::StringFormat("{0} {1}", remaining.Days(), remaining.Days() == 1 ? "Day" : "Days");
}

void XpBoostBonusInfo::UpdateBoostBonus()
{
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    // MinValue is the mark for a boost without a running time. It hides the text here and stops
    // the countdown in Update.
    _remainingTime = game->GetExperienceBoostRemainingTime(EventBonus);
    if (BoostValueText) {
        if (_remainingTime == engine::TimeSpan::MinValue()) {
            BoostValueText->gameObject()->SetActive(false);
        } else {
            BoostValueText->gameObject()->SetActive(true);
            BoostValueText->SetText(TimeText(_remainingTime));
        }
    }
    // The first countdown step is due a full second after this refresh, so the fresh value stays
    // visible for that long.
    if (_remainingTime != engine::TimeSpan::MinValue()) _nextUpdateTime = engine::Time::time() + 1.0f;
    // Visibility follows the multiplier and not the timer: a boost without an end time shows the
    // badge with its text hidden, while a multiplier of exactly 1 hides the badge.
    gameObject()->SetActive(game->GetExperienceBoostMultiplier(EventBonus, !EventBonus, false) > 1.0f);
}

void XpBoostBonusInfo::Update()
{
    // Counts down locally, one second per step, without asking the game manager again. The next
    // UpdateBoostBonus replaces the value with a freshly read one.
    if (_remainingTime == engine::TimeSpan::MinValue() || engine::Time::time() < _nextUpdateTime) return;
    _remainingTime = _remainingTime - engine::TimeSpan::FromSeconds(1.0);
    if (BoostValueText) BoostValueText->SetText(TimeText(_remainingTime));
    _nextUpdateTime = engine::Time::time() + 1.0f;
}

// Builds one line per active boost. An event badge lists the server-wide windows and the weekend;
// any other badge lists the player's own boosts from the user record.
std::string XpBoostBonusInfo::BonusDescription() const
{
    const auto game = Game();
    const engine::DateTime now = VelkoTime::CurrentServerTime();
    std::vector<std::string> lines;
    if (game && EventBonus) {
        for (const auto& boost : game->ExperienceBoostDates) {
            // The key is a time window, and a window that does not contain the present is skipped.
            // Values are fractions, so 0.5 prints as +50%.
            if (!boost.Key.InBetween(now)) continue;
            lines.push_back(engine::StringFormat("Server Boost +{0:F0}% [{1}]", boost.Value * 100.0f,
                VelkoCore::TimespanExtensions::ToReadableStringShort(boost.Key.GetTimeEnd() - now, false)));
        }
        if (game->ExperienceBoostWeekend > 0.0f && GameManager::WeekendWindow(now).InBetween(now)) {
            lines.push_back(engine::StringFormat("Weekend Server Boost +{0:F0}%", game->ExperienceBoostWeekend * 100.0f));
        }
    } else if (game) {
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        if (user && user->PlayerExperienceBoosts) {
            for (const XPBoostPlayerData& boost : *user->PlayerExperienceBoosts) {
                const engine::DateTime end(boost.XpBoostEndTicks, engine::DateTimeKind::Utc);
                // The player's entry holds an id and an end time, while the name comes from the
                // configuration. An entry whose id is not found there or whose end has passed gets
                // no line.
                const auto definition = std::find_if(game->ExperienceBoostDatas.begin(), game->ExperienceBoostDatas.end(),
                    [&](const XPBoostSaveData& data) { return data.XpBoostId == boost.XpBoostId; });
                if (definition == game->ExperienceBoostDatas.end() || end <= now) continue;
                lines.push_back(definition->XpBoostName + " ["
                    + VelkoCore::TimespanExtensions::ToReadableStringShort(end - now, false) + "]");
            }
        }
    }
    // Also the answer when there is no configuration or no user, since both leave the list empty.
    if (lines.empty()) return "No EXP Bonus active!";
    std::string text;
    // The line break goes in front of every line but the first, so the text does not end with one.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

void XpBoostBonusInfo::ShowExpBonusInfo()
{
    ModalPopupMenu::ShowOkModal(std::string("EXP Bonuses"), BonusDescription(), std::string("Ok"), [] {});
}

// ---------------------------------------------------------------- squad ---

bool SquadBoostBonusInfo::LoadEmblem(std::int32_t id)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<UIManagerData> record = data ? data->UIManager() : nullptr;
    bool loaded = false;
    if (record) {
        const auto sprite = record->SquadEmblemsSprites.find(id);
        // An unknown id and an entry with an invalid key are treated alike: no sprite is set and
        // the caller falls back to the default emblem.
        if (sprite != record->SquadEmblemsSprites.end() && sprite->second.RuntimeKeyIsValid()) {
            if (EmblemIcon) {
                VelkoCore::AddressablesExtensions::SetSprite(
                    std::make_shared<engine::AssetReferenceSprite>(sprite->second.AssetGUID), EmblemIcon.get());
            }
            // Remembered even when there is no icon to draw on, so UpdateBoostBonus does not load
            // the same emblem at each refresh.
            LastEmbledId = id;
            loaded = true;
        }
    }
    // The tint is set whether or not a sprite was found. An id without a colour entry gets white,
    // which also clears the tint of the emblem shown before.
    if (EmblemIcon) {
        engine::ui::Color tint = engine::ui::Color::white();
        if (record) {
            const auto color = record->SquadEmblemsColors.find(id);
            if (color != record->SquadEmblemsColors.end()) {
                tint = {color->second.r, color->second.g, color->second.b, color->second.a};
            }
        }
        EmblemIcon->SetColor(tint);
    }
    return loaded;
}

void SquadBoostBonusInfo::UpdateBoostBonus()
{
    const float total = Services().GetTotalSquadBonus();
    // Nearest integer, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4).
    const float rounded = std::isfinite(total) ? std::nearbyint(total) : 0.0f;
    // The value is whole by now, so truncating it only changes its type: a total of 12.5 was
    // rounded to 12 and shows as 12%.
    if (BoostValueText) BoostValueText->SetText(engine::StringFormat("{0}%", Truncate(rounded)));
    const std::optional<std::int32_t> emblem = Services().SquadEmblem();
    // An emblem is loaded only when its id differs from the last one. If that fails, emblem 0 is
    // used and remembered, even when it cannot be loaded either. An unknown id 99 therefore
    // differs from the stored 0 and is tried again at the next refresh.
    if (emblem && *emblem != LastEmbledId && !LoadEmblem(*emblem)) {
        LoadEmblem(0);
        LastEmbledId = 0;
    }
    // The emblem decides about visibility, not the bonus: with an emblem the badge shows even at
    // 0%, and without one it hides.
    gameObject()->SetActive(emblem.has_value());
}

std::string SquadBoostBonusInfo::BonusDescription()
{
    const auto game = Game();
    const float total = Services().GetTotalSquadBonus();
    // The service gives this as a fraction, 0.05 for 5%, whereas the total and the rates per pass
    // are printed as they come.
    const float progression = Services().SquadProgressionBonus() * 100.0f;
    // These four are configured rates per pass, not sums for this squad, and read 0 without a
    // configuration.
    const float offlineFree = game ? game->OfflineBonusPerFreePass : 0.0f;
    const float onlineFree = game ? game->OnlineBonusPerFreePass : 0.0f;
    const float offlineGolden = game ? game->OfflineBonusPerGoldenPass : 0.0f;
    const float onlineGolden = game ? game->OnlineBonusPerGoldenPass : 0.0f;
    std::string text;
    // Green marks a total above zero; zero or less is written in white. The progression line at
    // the end follows the same rule.
    text += engine::StringFormat("<size=52>Squad EXP & Magic Find Bonus: <color={0}>{1:F0}</color>%</size>\n",
        total > 0.0f ? "green" : "white", total);
    text += engine::StringFormat(
        "<pos=-10%><size=32>* <color=red>Offline</color> Bonus Per <color=#d4be00>Free Pass</color>: {0:F0}%</size></pos>\n",
        offlineFree);
    text += engine::StringFormat(
        "<pos=-10%><size=32>* <color=green>Online</color> Bonus Per <color=#d4be00>Free Pass</color>: {0:F0}%</size></pos>\n",
        onlineFree);
    text += engine::StringFormat(
        "<pos=-7.5%><size=32>* <color=red>Offline</color> Bonus Per <color=#d4be00>Ziduze Vuro</color>: {0:F0}%</size></pos>\n",
        offlineGolden);
    text += engine::StringFormat(
        "<pos=-6.4%><size=32>* <color=green>Online</color> Bonus Per <color=#d4be00>Ziduze Vuro</color>: {0:F0}%</size></pos>\n\n",
        onlineGolden);
    text += engine::StringFormat(
        "<pos=-5.5%><size=32>* Bonus from <color=#d4be00>Squad Progression</color>: <color={0}>{1:F0}</color>%</size></pos>",
        progression > 0.0f ? "green" : "white", progression);
    return text;
}

void SquadBoostBonusInfo::ShowExpBonusInfo()
{
    ModalPopupMenu::ShowOkModal(std::string("Squad Bonus"), BonusDescription(), std::string("Ok"), [] {});
}

}  // namespace Valdrenn
