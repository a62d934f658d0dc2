// The personalised golden track, season alignment, the claim rule, the
// unclaimed count and the progress inside a tier.
#include "progression/pass/PassRules.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "items/PetSkinDrops.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// Supplies the divisor for ProgressInTier, so it must not be 0. Missing game data and a design
// value of 0 both end up as 1.
std::int32_t PointsPerTier()
{
    std::int32_t per = 0;
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<QuestManagerData> quests = manager->QuestManager()) {
            per = quests->RequiredPassPointsPerReward;
        }
    }
    return per == 0 ? 1 : per;
}

// An absent list means that nothing has been collected yet.
bool Collected(const std::optional<std::vector<std::int32_t>>& list, std::int32_t index)
{
    return list && std::find(list->begin(), list->end(), index) != list->end();
}

}  // namespace

// Draws made for another season are ignored, so a leftover record cannot alter this season's
// track. The result has the same length and the same empty slots as the design list, because drops
// are only swapped in place.
std::vector<std::shared_ptr<IDropable>> PassSeason::GetGoldenPassRewards(const SlayerPassRandomData* randomData) const
{
    if (randomData == nullptr || randomData->SlayerPassSeasonTarget != Season) {
        return GoldenPassRewards;
    }
    std::vector<std::shared_ptr<IDropable>> rewards = GoldenPassRewards;
    std::size_t skins = 0;
    std::size_t pets = 0;
    for (std::shared_ptr<IDropable>& drop : rewards) {
        const std::optional<CosmeticRef> cosmetic = drop ? drop->Cosmetic() : std::nullopt;
        if (!cosmetic) continue;
        if (cosmetic->Kind == CosmeticKind::Skin) {
            // The counter advances even when no usable draw exists, which keeps later drops paired
            // with their own draw. For skin, pet, skin with one drawn skin and one drawn pet, the
            // first skin and the pet are replaced and the second skin stays as designed.
            const std::size_t k = skins++;
            if (k < randomData->RandomSkins.size() && randomData->RandomSkins[k].GetData()) {
                // A new drop is created because the copied vector still shares its drop objects
                // with the design list. Editing the existing object would change the season's own
                // data.
                auto replaced = std::make_shared<SkinDrop>();
                replaced->SkinIdNew = VelkoSkinId(randomData->RandomSkins[k].GetData()->SkinIndex);
                drop = std::move(replaced);
            }
        } else {
            const std::size_t k = pets++;
            if (k < randomData->RandomPets.size() && randomData->RandomPets[k].GetData()) {
                auto replaced = std::make_shared<PetDrop>();
                replaced->PetId = randomData->RandomPets[k].PetId;
                drop = std::move(replaced);
            }
        }
    }
    return rewards;
}

// Season 0 stands for no pass in the user record. With 4 stored and 5 active the pass is reset to
// 5, with 4 stored and none active it is reset to 0, and with 0 stored and none active nothing
// happens.
bool PassRules::AlignSeason()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) {
        return false;
    }
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    if (season && season->Season != user->SlayerPassSeason) {
        save.ResetSlayerPass(season->Season, false);
        return true;
    }
    if (!season && user->SlayerPassSeason != 0) {
        save.ResetSlayerPass(0, false);
        return true;
    }
    return false;
}

// An absent or non-object value gives no draws without a log line, while an object that fails to
// decode is logged first. GetGoldenPassRewards then receives null and returns the design list, so
// damaged draws do not block claims.
std::optional<SlayerPassRandomData> PassRules::RandomData(const UserDataSaveData& user)
{
    if (!user.SlayerPassRandomData || !user.SlayerPassRandomData->is_object()) {
        return std::nullopt;
    }
    try {
        return engine::serializer::FromJson<SlayerPassRandomData>(*user.SlayerPassRandomData);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "[SlayerPass] user \"sprd\": {} does not decode ({}); the golden track stays as designed",
            user.SlayerPassRandomData->dump(), error.what()));
        return std::nullopt;
    }
}

bool PassRules::IsClaimable(const UserDataSaveData& user, PassTrack track, std::int32_t index)
{
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    // The index is tested for being negative here, before the casts to size_t below, where a
    // negative value would turn into a huge one. The current tier itself counts as reached.
    if (!season || index < 0 || index > PlayerSaveData::Instance().GetCurrentPassLevel(&user)) {
        return false;
    }
    if (track == PassTrack::Golden && !user.SlayerPassUnlocked) {
        return false;
    }
    const std::optional<SlayerPassRandomData> draws = track == PassTrack::Golden ? RandomData(user) : std::nullopt;
    const std::vector<std::shared_ptr<IDropable>> rewards = track == PassTrack::Golden
        ? season->GetGoldenPassRewards(draws ? &*draws : nullptr)
        : season->FreePassRewards;
    // The player's tier can lie beyond the end of the list, and a slot can be empty.
    // PassClaims::Claim relies on this test when it indexes the same track and grants the drop.
    if (static_cast<std::size_t>(index) >= rewards.size() || !rewards[static_cast<std::size_t>(index)]) {
        return false;
    }
    return !Collected(track == PassTrack::Golden ? user.SlayerPassCollectedGoldRewards : user.SlayerPassCollectedFreeRewards,
        index);
}

// At tier 3, with free slots A, B, none, C and index 1 collected, index 2 is empty and index 3
// counts, so the free track contributes 1.
std::int32_t PassRules::UnclaimedCount(const UserDataSaveData& user)
{
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    if (!season) {
        return 0;
    }
    const std::int32_t tier = PlayerSaveData::Instance().GetCurrentPassLevel(&user);
    const auto count = [&](const std::vector<std::shared_ptr<IDropable>>& rewards,
                           const std::optional<std::vector<std::int32_t>>& collected) {
        std::int32_t n = 0;
        for (std::int32_t i = 1; i <= tier && static_cast<std::size_t>(i) < rewards.size(); ++i) {
            if (rewards[static_cast<std::size_t>(i)] && !Collected(collected, i)) {
                ++n;
            }
        }
        return n;
    };
    std::int32_t total = count(season->FreePassRewards, user.SlayerPassCollectedFreeRewards);
    if (user.SlayerPassUnlocked) {
        // The design list is enough here. Personalising the golden track swaps drops but does not
        // add, remove or empty slots, so the count is the same without decoding the draws.
        total += count(season->GoldenPassRewards, user.SlayerPassCollectedGoldRewards);
    }
    return total;
}

// With 100 points per tier, 250 points leave a remainder of 50 and give 0.5. The top tier is
// answered first, because there the remainder could show a partly filled or empty bar.
float PassRules::ProgressInTier(const UserDataSaveData& user)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (save.GetCurrentPassLevel(&user) >= save.MaxSeasonTier(&user)) {
        return 1.0f;
    }
    const std::int32_t per = PointsPerTier();
    return static_cast<float>(user.SlayerPassProgression % per) / static_cast<float>(per);
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::SlayerPassRandomData, Valdrenn::PassSeason)
