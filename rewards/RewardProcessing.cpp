// The claim road's processing: the expansion of a grant, the bonus and
// auto-sell rewards, and the claim of one concrete drop. Each drop kind
// expands and claims itself; nothing here names a kind beyond the item and
// blueprint reports to the quests and the chat.
#include "rewards/RewardClaimRoad.h"

#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"

#include "framework/Seam.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "framework/SeedRandom.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoTime.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/Artifact.h"
#include "items/records/ItemPrefabData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "progression/stages/Stage.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/DropClaim.h"
#include "rewards/GameSession.h"
#include "rewards/RewardServices.h"
#include "playerdata/LevelUnlock.h"
#include "webapi/Websocket/WSRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

using namespace RewardClaimRoad;

namespace {

// Builds a drop table from a plain rarity-to-weight map, so a table given in the settings can be
// drawn from like the configured one.
std::shared_ptr<VelkoCore::DropTable<Rarities>> TableOf(const std::map<Rarities, float>& weights)
{
    auto table = std::make_shared<VelkoCore::DropTable<Rarities>>();
    for (const auto& [rarity, weight] : weights) {
        table->Add(rarity, weight);
    }
    return table;
}

}  // namespace

// The rarity table of one processing run.
std::shared_ptr<VelkoCore::DropTable<Rarities>> RewardClaimRoad::RarityTableFor(const RewardClaimSettings& settings)
{
    // A table in the settings wins outright: it is returned before the magic find step, so its
    // weights are used exactly as given. An unset or empty one falls through to the configured
    // table.
    if (settings.RarityDropTable && !settings.RarityDropTable->empty()) {
        return TableOf(*settings.RarityDropTable);
    }
    const GameManagerData::ItemGroup* item = LiveItemGroup();
    std::shared_ptr<VelkoCore::DropTable<Rarities>> configured = item ? item->ItemRarityDropTable : nullptr;
    // With no item group or no configured table the result is an empty table, so callers never
    // receive null.
    if (!configured) {
        configured = std::make_shared<VelkoCore::DropTable<Rarities>>();
    }
    // Outside a game-over reward the shared configured table itself is handed out, not a copy, so
    // a caller must not change it.
    if (!settings.GameOverReward) {
        return configured;
    }
    // Until the save data is loaded, magic find counts as zero and the weights come out unchanged.
    const float magicFind = Save().DataLoaded() ? Save().GetMagicFind() : 0.0f;
    // The raised weights go into a new table. Changing the configured one in place would compound
    // the bonus with each run.
    auto table = std::make_shared<VelkoCore::DropTable<Rarities>>();
    for (const auto& entry : configured->Items) {
        double weight = entry->Weight;
        const Rarities rarity = entry->Object;
        // Only these three rarities gain weight. With a weight of 2 and a magic find of 0.5 the
        // bonus is 1 and the new weight 3, while the other rarities keep theirs and so lose share.
        if (rarity == Rarities::Epic || rarity == Rarities::Legendary || rarity == Rarities::Mythic) {
            const double bonus = weight * magicFind;
            if (magicFind > 0.0f) {
                engine::Debug::Log(engine::StringFormat("Magic find: {0} (Bonus Factor: {1} (increase: {2}))", weight,
                    magicFind, bonus));
            }
            weight += bonus;
        }
        table->Add(rarity, weight);
    }
    return table;
}

// Grants the bonus rewards when the player may claim them automatically, the unlock level is
// reached and the cooldown has passed. Does nothing without a user record.
void RewardClaimRoad::TryBonusRewards()
{
    const std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    if (!user) {
        return;
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    const std::int64_t now = ::VelkoTime::CurrentServerTime().Ticks();
    // A game group without an unlock level counts as unlocked.
    const bool unlocked = !game.BonusRewardsUnlockLevel || game.BonusRewardsUnlockLevel->IsUnlocked(nullptr, user.get());
    // Despite its name, BonusRewardLastClaimTicks holds the moment the next claim is allowed,
    // because GenerateBonusRewards stores the server time plus the cooldown. That is why it is
    // compared with the current time directly.
    if (RewardMenu::CanAutoClaimBonusRewards() && unlocked && now >= user->BonusRewardLastClaimTicks) {
        RewardMenu::GenerateBonusRewards(user.get());
    }
}

// Expands the input into concrete drops, reports them to chat and quests, then claims them one by
// one. The result is the expanded list when claiming is off or skipped, otherwise what the claims
// returned.
DropList RewardMenu::ProcessRewards(const RewardClaimSettings& settings, const DropList& inputRewards,
    bool allowClaimReward)
{
    VelkoCore::IRandomizer& source = settings.Source();
    const std::shared_ptr<VelkoCore::DropTable<Rarities>> rarities = RarityTableFor(settings);
    DropList output;
    // Each kind expands itself (items/IDropable.h).
    DropExpansion expansion{settings, source, rarities, output};
    for (const std::shared_ptr<IDropable>& input : inputRewards) {
        expansion.Expand(input);
    }
    // Runs before the announcements and claims so that the hero experience it appends goes through
    // both like any other drop. It copes with the null entries still in the list.
    ProcessHeroPetConvert(output);
    // Expand leaves a null for each null input, and the loop below dereferences every entry, so
    // the nulls have to go first.
    std::erase(output, nullptr);

    // Each kind adds what it announces (IDropable::AnnounceIn).
    GrantAnnouncement announcement;
    for (const std::shared_ptr<IDropable>& drop : output) {
        drop->AnnounceIn(announcement);
    }
    if (settings.BroadcastToChat) {
        if (GameManager* manager = GameManager::Instance()) {
            for (ItemData* item : announcement.MythicItems) {
                manager->SendItemDataPull(item, static_cast<int>(HalvaneWebAPIShared::Websocket::ItemPullType::Receive));
            }
            for (Blueprint* blueprint : announcement.MythicBlueprints) {
                manager->SendBlueprintPull(blueprint);
            }
        }
    }
    // All rarities travel in one quest message, whereas blueprints are reported below with one
    // message each.
    if (!announcement.ItemRarities.empty()) {
        SendStageObtainItemRarityDropQuest(announcement.ItemRarities, settings.GameOverReward);
    }
    for (std::int32_t i = 0; i < announcement.Blueprints; ++i) {
        SendSummonBlueprintQuest();
    }
    // Placed ahead of the allowClaimReward check, so it also runs when the drops are only expanded
    // and not claimed.
    AddStageExperience(settings, output);

    if (!allowClaimReward) {
        return output;
    }
    // Tested before SkipClaimReward, so a run that leaves its own drops unclaimed can still
    // trigger the bonus.
    if (settings.BonusReward) {
        TryBonusRewards();
    }
    if (settings.SkipClaimReward) {
        return output;
    }
    // Held by shared pointer because the session record receives the same list; the caller gets a
    // copy at the end.
    auto granted = std::make_shared<DropList>();
    for (const std::shared_ptr<IDropable>& drop : output) {
        DropList part = ClaimReward(settings, drop);
        granted->insert(granted->end(), part.begin(), part.end());
    }
    GameSession::Active().Record(
        std::make_shared<GameSession::RecordData>(GameSession::RecordType::Game, settings, granted));
    GameSession::Active().EndRecord();
    // Saved once after the whole list is claimed and recorded, rather than after each drop.
    Save().SaveDirtyData();
    return *granted;
}

// Adds up the hero experience the listed drops convert to and appends it as a single drop. Drops
// worth 50 and 120 add one entry of 170, and the drops themselves stay in the list. Without shop
// data nothing is added.
void RewardMenu::ProcessHeroPetConvert(DropList& rewards)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = data ? data->ShopUI() : nullptr;
    if (!shop) {
        return;
    }
    std::int64_t sum = 0;
    // A rarity missing from the conversion table is worth nothing.
    auto valueOf = [&](Rarities rarity) -> std::int64_t {
        const auto it = shop->SkinExperienceConvertByRarity.find(rarity);
        return it == shop->SkinExperienceConvertByRarity.end() ? 0 : it->second;
    };
    for (const std::shared_ptr<IDropable>& drop : rewards) {
        // Drops that return no rarity here, and null entries, take no part in the conversion.
        if (const std::optional<Rarities> rarity = drop ? drop->HeroConvertRarity() : std::nullopt) {
            sum += valueOf(*rarity);
        }
    }
    if (sum >= 1) {
        auto hero = std::make_shared<HeroXpDrop>();
        // The sum is kept in 64 bits and capped here, so a very large total cannot wrap when
        // stored in the 32-bit amount.
        hero->Amount = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
        hero->Type = HeroXpDrop::XpDropType::Fixed;
        hero->TargetSkin = VelkoSkinId(-1);
        rewards.push_back(std::move(hero));
    }
}

// True with at least one recorded receipt or with the pass unlocked; false without a user record.
bool RewardMenu::CanAutoClaimBonusRewards()
{
    const std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    // A missing receipt count is read as zero.
    if (user && user->BonusRewardsReceiptCountBeforeSlayerPass.value_or(0) >= 1) {
        return true;
    }
    return user && Save().HasPassUnlocked(true, user.get());
}

// Draws the bonus drops, shows them, claims them and starts the next cooldown. It checks neither
// unlock nor cooldown itself; TryBonusRewards does that before calling.
void RewardMenu::GenerateBonusRewards(UserDataSaveData* userData)
{
    // Holding the shared pointer for the whole function keeps the record alive while the raw
    // pointer below refers to it.
    std::shared_ptr<UserDataSaveData> live = Save().UserRecord();
    UserDataSaveData* user = userData ? userData : live.get();
    if (!user) {
        return;
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    VelkoCore::DropTable<std::shared_ptr<IDropable>> table;
    for (const auto& [drop, weight] : game.BonusRewards) {
        table.Add(drop, weight);
    }
    DropList drawn;
    // With no bonus rewards configured nothing is drawn, yet the cooldown is still set and stored
    // at the end.
    if (!table.Items.empty()) {
        drawn = VelkoCore::RandomizerExtensions::RandomItems(VelkoCore::StrongRandom::Default(), &table,
            game.BonusRewardAmount, game.BonusRewardAllowDuplicate);
    }
    DropList bonus;
    const GameManagerData::ItemGroup* itemGroup = LiveItemGroup();
    // May be null, in which case each drop's RollAsBonus receives a null rarity table.
    const IDropable::RarityTable bonusRarities = itemGroup ? itemGroup->BonusRewardItemRarityDropTable : nullptr;
    for (const std::shared_ptr<IDropable>& drop : drawn) {
        // Each drawn drop decides what it adds to the bonus list, so the list need not match the
        // draw one to one.
        if (drop) drop->RollAsBonus(bonus, bonusRarities, drop);
    }
    // The screen gets the entries before any of them is claimed.
    if (ScreenTakesGrantDetails()) {
        Subsystem<IRewardScreen>().ShowBonusRewards(bonus);
    }
    RewardClaimSettings bonusSettings;
    bonusSettings.BonusReward = true;
    for (const std::shared_ptr<IDropable>& drop : bonus) {
        // Claims directly instead of going through ProcessRewards, which would try the bonus
        // rewards again because BonusReward is set.
        ClaimReward(bonusSettings, drop);
    }
    // A cooldown that is not finite is taken as zero, which permits the next claim at once.
    const double cooldown = std::isfinite(game.BonusRewardCooldownInSeconds) ? game.BonusRewardCooldownInSeconds : 0.0;
    user->BonusRewardLastClaimTicks
        = (::VelkoTime::CurrentServerTime() + engine::TimeSpan::FromSeconds(cooldown)).Ticks();
    Save().StoreUserRecord();
}

// Totals the sale value of the items and returns one fixed drop per currency earned. With
// addToSaveData false it changes no balance and sends no quest message.
DropList RewardMenu::GetAutoSellRewards(const std::vector<std::shared_ptr<ItemData>>& sellItems, bool addToSaveData)
{
    IRewardServices& services = Subsystem<IRewardServices>();
    std::int64_t gold = 0;
    std::int64_t scrap = 0;
    std::int64_t powerCore = 0;
    auto whole = [](float value) -> std::int64_t {
        // Truncated; a non-finite curve value adds nothing.
        return std::isfinite(value) ? static_cast<std::int64_t>(std::clamp(value, -2.0e9f, 2.0e9f)) : 0;
    };
    for (const std::shared_ptr<ItemData>& item : sellItems) {
        if (!item) continue;
        gold += services.ItemSellPrice(*item);
        // Fractions are cut per item, not on the total: two items worth 1.6 scrap each give 2, not
        // 3.
        scrap += whole(services.SellScrap(item->Rarity, item->ItemLevel));
        powerCore += whole(services.SellPowerCore(item->Rarity, item->ItemLevel));
    }
    // Totals are summed in 64 bits; a negative one becomes 0 and an oversized one the largest
    // 32-bit value.
    auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
    };
    if (addToSaveData && Save().UserRecord()) {
        Save().Gold().Add(clamp32(gold));
        Save().Scrap().Add(clamp32(scrap));
        Save().PowerCore().Add(clamp32(powerCore));
    }
    DropList result;
    auto make = [&](std::shared_ptr<Currency> currency, std::int64_t amount) {
        // A currency that earned nothing gets no entry, so the result holds between zero and three
        // drops.
        if (amount <= 0) return;
        currency->Type = Currency::DropType::Fixed;
        currency->Value = clamp32(amount);
        currency->CustomTag = "Auto Sell";
        if (addToSaveData) {
            SendObtainCurrencyQuest(*currency, ObtainLocations::SellItem, currency->Value);
        }
        result.push_back(std::move(currency));
    };
    make(std::make_shared<Gold>(), gold);
    make(std::make_shared<Scrap>(), scrap);
    make(std::make_shared<PowerCore>(), powerCore);
    return result;
}

// --------------------------------------------------------------- granting

DropList RewardMenu::ClaimReward(const RewardClaimSettings& settings, const std::shared_ptr<IDropable>& obj)
{
    // A null drop claims nothing and fires no event.
    if (!obj) {
        return {};
    }
    PlayerSaveData& save = Save();
    // The kind claims itself (items/IDropable.h).
    DropClaim claim{settings, save, Subsystem<IRewardServices>()};
    // The drop is passed along with the call as a shared pointer, so its kind can share ownership
    // of itself.
    obj->Claim(claim, obj);
    // The flags are read after Claim because the kind sets them while claiming. Experience and
    // sold items are not visualized, and neither is a drop outside a game-over or bonus reward.
    if (!claim.Experience && !claim.Sold && (settings.GameOverReward || settings.BonusReward)) {
        claim.Visualize(obj);
    }
    // Fires for sold and experience drops too. A drop claimed through ClaimNested during Claim
    // fires its own event before the one containing it.
    save.RewardClaimEvent().Invoke(*obj);
    // Result is a member of a local object, so without the explicit move it would be copied.
    return std::move(claim.Result);
}

// ------------------------------------------------------------ drop contexts

std::shared_ptr<Currency> FixedAtItsAmount(const Currency& currency)
{
    std::shared_ptr<Currency> copy = currency.Clone();
    if (!copy) {
        return nullptr;
    }
    // An amount already rolled is kept. Otherwise the value is taken from the copy, which leaves
    // the caller's currency untouched.
    const std::int32_t amount = currency.Rolled() ? currency.Value : copy->GetValue();
    copy->Value = amount;
    // Together with clearing the table and the range, this leaves the copy nothing to roll from,
    // so the amount stays put.
    copy->Type = Currency::DropType::Fixed;
    copy->RollDropTable = nullptr;
    copy->MinMaxValue = {0, 0};
    return copy;
}

// Gives no value when there is no level manager, no loaded map or no current stage.
std::optional<VelkoDimensionStageId> DropExpansion::CurrentDimensionStage() const
{
    LevelManager* level = LevelManager::Instance();
    const Map* map = level ? level->CurrentMap.get() : nullptr;
    if (!map || !map->CurrentStage) {
        return std::nullopt;
    }
    return map->CurrentStage->DimensionStageId;
}

// May attach an artifact to a freshly dropped item. The mode, stage and chance checks come first,
// and the item stays unchanged if one of them fails or no artifact is picked.
void DropExpansion::RollArtifactOnItem(ItemData& item) const
{
    if (!Settings.GameOverReward) {
        return;
    }
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<DimensionManagerData> design = data ? data->DimensionManager() : nullptr;
    // Settings without a game mode are treated as Story.
    const GameMode mode = Settings.GameMode.value_or(GameMode::Story);
    if (!design
        || std::find(design->ArtifactOnItemGameModes.begin(), design->ArtifactOnItemGameModes.end(), mode)
            == design->ArtifactOnItemGameModes.end()) {
        return;
    }
    // A current stage is required in each allowed mode, although only Dungeon compares it with the
    // artifact's location.
    const std::optional<VelkoDimensionStageId> stage = CurrentDimensionStage();
    if (!stage) {
        return;
    }
    // Both the chance and the pick use this generator, not the Source of the expansion, so they
    // take no numbers from it.
    VelkoCore::IRandomizer& strong = VelkoCore::StrongRandom::Default();
    // With a chance of 0.25, a draw of 0.2 goes on and a draw of 0.6 ends here.
    if (strong.NextDouble() > static_cast<double>(design->ArtifactDungeonRollChance)) {
        return;
    }
    const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab();
    VelkoCore::DropTable<std::shared_ptr<Artifact>> candidates;
    for (const std::shared_ptr<Artifact>& artifact : design->GetAllArtifacts()) {
        // In Dungeon mode an artifact qualifies only on its own stage; in other modes the location
        // is ignored.
        if (!artifact || (mode == GameMode::Dungeon && !(artifact->ArtifactDropLocation == *stage))) {
            continue;
        }
        // An artifact without an item type list fits any item. With a list, the item needs a
        // prefab whose type is on it.
        if (artifact->AvailableItemItems
            && (!prefab
                || std::find(artifact->AvailableItemItems->begin(), artifact->AvailableItemItems->end(), prefab->ItemType)
                    == artifact->AvailableItemItems->end())) {
            continue;
        }
        candidates.Add(artifact, artifact->DropWeight);
    }
    const std::shared_ptr<Artifact> picked = VelkoCore::RandomizerExtensions::RandomItem(strong, &candidates);
    if (!picked) {
        return;
    }
    item.ArtifactLinkId = picked->ArtifactId;
    // 1 to MaxPoints + 1 applications.
    item.AmountApplyArtifact = picked->ArtifactEffect ? 1 + strong.Next(0, picked->ArtifactEffect->MaxPoints() + 1) : 1;
}

void DropExpansion::Expand(const std::shared_ptr<IDropable>& input)
{
    // The null is kept as a placeholder in the output; ProcessRewards removes it after the
    // expansion.
    if (!input) {
        Output.push_back(nullptr);
        return;
    }
    input->ExpandInto(*this, input);
}

bool DropClaim::ScreenTakesGrantDetails() const { return RewardClaimRoad::ScreenTakesGrantDetails(); }

bool DropClaim::SellsOnReceipt(const ItemData& item) const
{
    return AutoSellEligible(Settings, item, Services.HasAutoSellGreyTalent(), Services.HasAutoSellRareTalent());
}

bool DropClaim::AddMail(const std::optional<std::string>& name, const IDropable::DropList& drops) const
{
    return RewardClaimRoad::AddMail(name, Settings.Source(), drops);
}

// Runs the full claim of an inner drop under the same settings, including its visualization and
// event. The result is returned, not added to this claim's Result, so the calling kind has to
// merge it.
IDropable::DropList DropClaim::ClaimNested(const std::shared_ptr<IDropable>& drop) const
{
    return RewardMenu::ClaimReward(Settings, drop);
}

void DropClaim::Visualize(const std::shared_ptr<IDropable>& drop) const
{
    // The hook is optional; without it the missing battle flow is reported and the claim carries
    // on.
    if (const auto& visualize = PlayerRulesHooks::Current().VisualizeReward) {
        visualize(drop);
    } else {
        VelkoCore::SeamNotBuilt("PlayerRulesHooks::VisualizeReward", "the battle flow (the automatic battle screen)");
    }
}

namespace RewardClaimRoad {

void SendObtainCurrencyQuest(const Currency& target, ObtainLocations location, std::int32_t amount)
{
    Valdrenn::ObtainCurrencyQuest message;
    // The message carries its own clone, so the currency passed in is not shared with it.
    message.Target = target.Clone();
    // Converts by number, so both enums must keep the same values: SellItem is sent as 4.
    message.Locations = static_cast<Valdrenn::ObtainCurrencyQuest::ObtainLocations>(location);
    message.TargetValue = amount;
    QuestManager::SendQuestMessage(message, true);
}

void SendStageObtainItemRarityDropQuest(const std::vector<Rarities>& targets, bool fromMission)
{
    Valdrenn::StageObtainItemRarityDropQuest message;
    message.Targets = targets;
    message.FromMission = fromMission;
    QuestManager::SendQuestMessage(message, true);
}

// Sent by name with no count attached, which is why ProcessRewards calls it once per blueprint.
void SendSummonBlueprintQuest() { QuestManager::SendQuestMessage("SummonBlueprintQuest", true); }

}  // namespace RewardClaimRoad

}  // namespace Valdrenn
