// The defaults of IPlayerRuleServices: the game's own answers, and the
// slots that wait for a subsystem not built yet.
#include "playerdata/PlayerRuleServices.h"

#include "social/ChatChannels.h"

#include "abilities/talents/UtilityTalents.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "online/AnalyticsManager.h"
#include "online/VelkoLoginHelper.h"
#include "platform/media/Audio.h"
#include "rewards/RewardMenu.h"
#include "screens/shop/ShopProductData.h"
#include "webapi/Dto/User.h"

namespace Valdrenn {

std::int32_t IPlayerRuleServices::RepeatCountTalentAmount()
{
    std::int32_t amount = 0;
    const TalentAction reader;  // no build: the player's own spent points
    for (const auto& talent : reader.GetAllUserUtility<IncreaseGPSAmountTalentAction>()) {
        // Clears the talent's cache before the read below, so that points spent since an earlier
        // call are counted.
        talent->ClearCache();
        amount += talent->GetValueInt(talent->Amount, 0);
    }
    return amount;
}


void IPlayerRuleServices::ClaimProductRewards(ShopProductData& product, Action claimed, Action inventoryFull)
{
    // Both actions are handed over to the claim, which decides which of them runs; nothing here
    // calls them.
    RewardMenu::TryClaimReward(product, RewardMenu::ClaimType::Default, std::move(claimed), std::move(inventoryFull));
}

void IPlayerRuleServices::AddReceipt()
{
    // Raises the count on the signed-in user object in memory and does not store it here. Without
    // a signed-in user the purchase goes uncounted.
    if (const std::shared_ptr<VelkoLoginHelper::User>& user = VelkoLoginHelper::SignedInUser()) ++user->ReceiptCount;
}

void IPlayerRuleServices::SetSoundPaused(bool paused) { engine::AudioListener::SetPause(paused); }

void IPlayerRuleServices::SubmitAnalyticsEvent(const std::string& name)
{
    // Passes no parameter map at all, whereas SubmitParameterEvent with an empty list passes an
    // empty object.
    AnalyticsManager::SubmitEvent(name, std::nullopt);
}

void IPlayerRuleServices::SubmitParameterEvent(const std::string& name, const AnalyticsParameters& parameters)
{
    AnalyticsManager::Parameters map = AnalyticsManager::Parameters::object();
    // The pairs are applied in list order, so where a name repeats, the later pair is applied
    // last.
    for (const auto& [key, value] : parameters) AnalyticsManager::AddOrReplace(map, key, value);
    AnalyticsManager::SubmitEvent(name, std::move(map));
}

void IPlayerRuleServices::SubmitCurrencyEvent(const std::string& name, const AnalyticsParameters& parameters,
    const std::vector<std::type_index>& currencyTypes)
{
    AnalyticsManager::Parameters map = AnalyticsManager::Parameters::object();
    for (const auto& [key, value] : parameters) AnalyticsManager::AddOrReplace(map, key, value);
    // The balances are not looked up here; the kinds travel on beside the map, which holds just
    // the caller's own pairs.
    AnalyticsManager::SubmitEvent(name, std::move(map), currencyTypes);
}

void IPlayerRuleServices::GenerateSquadChannel(std::int32_t squadId)
{
    ChatChannels::Instance().GenerateSquadChannel(squadId);
}

std::int32_t IPlayerRuleServices::StoryChapterCount()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    // A missing manager and a missing level record both end here as a null `levels` and give 0.
    return levels ? static_cast<std::int32_t>(levels->Chapters.size()) : 0;
}

namespace {

// Depth first through the entries and their nested lists.
const StageSelectData* FirstArenaEntry(const std::vector<std::shared_ptr<StageSelectData>>& entries)
{
    // Each entry is tested itself, then its SubData, then its SubDatas, before the next sibling
    // gets a turn. For a list of A, whose SubDatas hold arena X, followed by arena Y, the result
    // is X. Null entries are skipped. The returned pointer is borrowed from the list, so the
    // caller must keep the owning record alive while using it.
    for (const std::shared_ptr<StageSelectData>& entry : entries) {
        if (!entry) {
            continue;
        }
        if (entry->StageType == StageSelectType::Arena) {
            return entry.get();
        }
        // SubData is judged by its own type alone; the descent goes through SubDatas.
        if (entry->SubData && entry->SubData->StageType == StageSelectType::Arena) {
            return entry->SubData.get();
        }
        if (entry->SubDatas) {
            // A null result means this branch held no arena, and the loop goes on with the next
            // entry.
            if (const StageSelectData* nested = FirstArenaEntry(*entry->SubDatas)) {
                return nested;
            }
        }
    }
    return nullptr;
}

}  // namespace

std::optional<LevelUnlock> IPlayerRuleServices::ArenaStageUnlock()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    // Holding `levels` for the whole method keeps the entry that `arena` points to alive until its
    // rule has been copied out.
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    if (!levels || !levels->StageSelectDatas) {
        return std::nullopt;
    }
    const StageSelectData* arena = FirstArenaEntry(*levels->StageSelectDatas);
    // An empty optional means there is no arena entry. That differs from a rule of kind None,
    // which means an arena that is open once the data has loaded.
    return arena != nullptr ? std::optional<LevelUnlock>(arena->LevelUnlock) : std::nullopt;
}

}  // namespace Valdrenn
