// Season pass rules: the tier from the pass points, the highest tier of the
// active season, adding points, the unlock test and the season reset with
// its draw of the golden track's pet and skins.
#include "playerdata/PlayerSaveData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/SubsystemSeams.h"
#include "framework/DropTable.h"
#include "framework/SeedRandom.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

using Json = engine::serializer::Json;
using Candidates = std::vector<std::pair<std::int32_t, float>>;

// One normalised roll of the shared seeded source over the candidates (id,
// weight). The roll is made even when nothing can win, so that the draws
// that follow come in the same order whatever the design data holds; none
// when no candidate won (an empty list, or no positive weight).
std::optional<std::int32_t> DrawOne(const Candidates& candidates)
{
    VelkoCore::DropTable<std::optional<std::int32_t>> table;
    for (const auto& [id, weight] : candidates) {
        table.Add(std::optional<std::int32_t>(id), static_cast<double>(weight));
    }
    const std::vector<std::optional<std::int32_t>> drawn =
        VelkoCore::RandomizerExtensions::RandomItems(VelkoCore::SeedRandom::Default(), &table, 1, false);
    return drawn.empty() ? std::nullopt : drawn.front();
}

// The pass-eligible entries never pulled, or, when there are none, those
// pulled; (id, weight) in design order.
template <class Entry, class IdOf, class Keep>
Candidates PassCandidates(const std::vector<std::shared_ptr<Entry>>& entries, IdOf idOf, Keep keep)
{
    Candidates fresh;
    Candidates pulled;
    for (const std::shared_ptr<Entry>& entry : entries) {
        if (!entry || !entry->CanRandomizeForSlayerPass || !keep(*entry)) {
            continue;
        }
        (entry->GetPullAmount() == 0 ? fresh : pulled).emplace_back(idOf(*entry), entry->SlayerPassDropWeight);
    }
    return fresh.empty() ? pulled : fresh;
}

Json Reference(std::int32_t id)
{
    Json reference = Json::object();
    reference["id"] = id;
    return reference;
}

void KeepFirst(Json& list, std::size_t count)
{
    while (list.size() > count) {
        list.erase(list.size() - 1);
    }
}

}  // namespace

std::int32_t PlayerSaveData::MaxSeasonTier(const UserDataSaveData* data) const
{
    (void)data;
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    if (!season) {
        return 0;
    }
    return std::max(static_cast<std::int32_t>(season->GoldenPassRewards.size()) - 1,
        static_cast<std::int32_t>(season->FreePassRewards.size()) - 1);
}

std::int32_t PlayerSaveData::GetCurrentPassLevel(const UserDataSaveData* data) const
{
    const std::shared_ptr<UserDataSaveData> live = UserRecord();
    const UserDataSaveData* record = data != nullptr ? data : live.get();
    if (record == nullptr) {
        return 0;
    }
    std::int32_t per = 0;
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<QuestManagerData> quests = manager->QuestManager()) {
            per = quests->RequiredPassPointsPerReward;
        }
    }
    if (per == 0) {
        per = 1;
    }
    // Single precision, as the tier rule is stated.
    const float tier = std::floor(static_cast<float>(record->SlayerPassProgression) / static_cast<float>(per));
    if (!std::isfinite(tier) || tier < 0.0f) {
        return 0;
    }
    const std::int32_t max = MaxSeasonTier(record);
    return tier >= static_cast<float>(max) ? max : static_cast<std::int32_t>(tier);
}

void PlayerSaveData::AddPassExperience(std::int32_t xpGain)
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    if (!record) {
        return;
    }
    record->SlayerPassProgression += xpGain;
    StoreUserRecord();
    PassExperienceUpdateEvent.Invoke(record->SlayerPassProgression);
}

bool PlayerSaveData::HasPassUnlocked(bool hasPassUnlockedAnyTime, const UserDataSaveData* data) const
{
    const std::shared_ptr<UserDataSaveData> live = UserRecord();
    const UserDataSaveData* record = data != nullptr ? data : live.get();
    if (record == nullptr) {
        return false;
    }
    if (hasPassUnlockedAnyTime && record->SlayerPassUnlockedAnyTime) {
        return true;
    }
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    if (!season) {
        return false;
    }
    return record->SlayerPassUnlocked && record->SlayerPassSeason == season->Season;
}

void PlayerSaveData::ResetSlayerPass(std::int32_t newSeason, bool passUnlocked)
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    if (!record) {
        return;
    }
    FillSlayerPassReset(*record, newSeason, passUnlocked);
    StoreUserRecord();
    SaveDirtyData();
}

void PlayerSaveData::FillSlayerPassReset(UserDataSaveData& record, std::int32_t newSeason, bool passUnlocked)
{
    record.SlayerPassSeason = newSeason;
    record.SlayerPassUnlocked = passUnlocked;
    record.SlayerPassProgression = 0;
    record.SlayerPassCollectedFreeRewards = std::vector<std::int32_t>{};
    record.SlayerPassCollectedGoldRewards = std::vector<std::int32_t>{};
    Json draw = Json::object();
    draw["SlayerPassSeasonTarget"] = newSeason;
    draw["RandomPets"] = Json::array();
    draw["RandomSkins"] = Json::array();

    std::shared_ptr<ShopUIData> shop;
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        shop = manager->ShopUI();
    }
    const ShopUIData none;
    const ShopUIData& design = shop ? *shop : none;
    // Pet, then the legendary skin, then the mythic skin: one roll each.
    const std::optional<std::int32_t> pet = DrawOne(PassCandidates(
        design.PetObjects, [](const PetData& p) { return p.PetId; }, [](const PetData&) { return true; }));
    if (pet) {
        draw["RandomPets"].push_back(Reference(*pet));
    }
    KeepFirst(draw["RandomPets"], 3);
    for (const Rarities rarity : {Rarities::Legendary, Rarities::Mythic}) {
        const std::optional<std::int32_t> skin = DrawOne(PassCandidates(
            design.SkinObjects, [](const SkinData& s) { return s.SkinIndex; },
            [rarity](const SkinData& s) { return s.Rarity == rarity; }));
        if (skin) {
            draw["RandomSkins"].push_back(Reference(*skin));
        }
    }
    KeepFirst(draw["RandomSkins"], 3);
    record.SlayerPassRandomData = std::move(draw);
}

}  // namespace Valdrenn
