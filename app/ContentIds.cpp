/*
 * Turns the small ids stored in content and save data into the records they name. A lookup
 * typically asks a runtime manager for its current record and searches a list there for the first
 * match; a missing manager, record or entry gives null, an empty value or 0 instead of an
 * exception. Some id types keep the record they found in a cache member that their const methods
 * fill, others search again on each call. Pointers usually lead to the shared design data itself,
 * so changing a result changes it for other holders, except where a clone is made.
 */
#include "app/ContentIds.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "app/GameDataManager.h"
#include "app/GameDataRecords.h"
#include "app/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "app/UnitGroupRecords.h"
#include "app/VelkoLocalizationId.h"
#include "dimensions/DimensionData.h"
#include "dimensions/UserDimensionSaveData.h"
#include "ui/LocalizationManager.h"
#include "ui/MusicManager.h"

#include <fmt/format.h>

#include <limits>
#include <string_view>
#include <vector>

namespace Valdrenn {

// Empty text has the hash 0 without reaching the serializer's hash function.
std::int32_t ContentIdTextHash(const std::string& text) {
    return text.empty() ? 0 : engine::serializer::Hash(text);
}

namespace {

GameDataManager* Manager() { return GameDataManager::RuntimeInstance(); }

// Calls the given member function on the runtime manager. Record is named by the caller, the
// accessor's type is deduced. Null can mean that there is no manager or that the manager has no
// such record, and callers treat both alike.
template <class Record, class Accessor>
std::shared_ptr<Record> CurrentRecord(Accessor accessor) {
    GameDataManager* manager = Manager();
    return manager ? (manager->*accessor)() : nullptr;
}

std::shared_ptr<GameManagerData> Configuration() {
    return CurrentRecord<GameManagerData>(&GameDataManager::GameManager);
}

// The first element of a list of shared records whose `key` member equals `value`.
template <class T, class List, class Key>
std::shared_ptr<T> FindShared(const List& list, Key T::*key, const Key& value) {
    // Null entries are skipped, and among duplicates the first one wins. The shared pointer is
    // returned as a copy, so the list itself may be a temporary.
    for (const auto& entry : list)
        if (entry && (*entry).*key == value) return entry;
    return nullptr;
}

// The first element of a list held by value inside `owner`, as a pointer
// that keeps `owner` (the design-data record) alive.
template <class T, class Owner, class Key>
std::shared_ptr<T> FindHeld(const std::shared_ptr<Owner>& owner, std::vector<T>& list, Key T::*key, const Key& value) {
    // The returned pointer shares the owner's reference count but points at the element. It keeps
    // the owner alive, yet it does not survive a change of the list that moves its elements, such
    // as growth of the vector.
    for (T& entry : list)
        if (entry.*key == value) return std::shared_ptr<T>(owner, &entry);
    return nullptr;
}

// A decimal integer with white space around it and an optional sign; none
// when the text is no number or out of range.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // The sign must stand directly before the digits: " -5 " gives -5, while "- 5" gives none,
    // because the inner space is not a digit.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches blank text as well as a lone sign.
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the 64-bit value from overflowing on long texts. The
        // limit is one above the largest 32-bit value so that "-2147483648" gets through;
        // "2147483648" without the sign passes here too and is refused after the loop.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Gives one part more than there are commas, empty parts included: "3,7" gives "3" and "7", "3,"
// gives "3" and an empty part. Even an empty text gives one part, so callers may use front()
// without a test. The parts are views into the given text, which must outlive them.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// The first pair of a rune list whose rune has `runeId`, or null.
const VelkoCore::VelkoPair<LevelUnlock, std::shared_ptr<RuneAbilityTalentAction>>* FindRunePair(
    const UnlockAbilities& unlocks, std::int32_t runeId) {
    // The result points into the list, so it is valid only while the list is left unchanged.
    for (const auto& pair : unlocks.Abilities)
        if (pair.Value && pair.Value->Id == runeId) return &pair;
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------ abilities ---

std::shared_ptr<BaseAbilityTalentAction> VelkoActiveAbilityId::GetData() const {
    // Id 0 stands for no ability and ends the lookup before any data is touched.
    if (AbilityId == 0) return nullptr;
    const auto tree = CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!tree) return nullptr;
    // Goes through the abilities of each group until one has the id. Nothing is cached, so a
    // replaced talent tree is picked up by the next call.
    for (const auto& pair : tree->ActiveAbilities)
        for (const auto& ability : pair.Value)
            if (ability && ability->AbilityId == AbilityId) return ability;
    return nullptr;
}

// Gives the caller an instance made by the shared ability's Clone for this unit, character and
// rune. It is null when the id resolves to nothing or when the clone is not a
// BaseAbilityTalentAction.
std::shared_ptr<BaseAbilityTalentAction> VelkoActiveAbilityId::GetDataClone(engine::Ref<Unit> unit,
                                                                            std::shared_ptr<CharacterData> characterData,
                                                                            std::optional<VelkoRuneId> rune) const {
    const std::shared_ptr<BaseAbilityTalentAction> ability = GetData();
    if (!ability) return nullptr;
    return std::dynamic_pointer_cast<BaseAbilityTalentAction>(
        ability->Clone(unit, std::move(characterData), std::move(rune)));
}

std::shared_ptr<IPassiveTalentAction> VelkoPassiveAbilityId::GetData() const {
    if (PassiveId == 0) return nullptr;
    const auto tree = CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!tree) return nullptr;
    // Same search as for active abilities, but the id is read through the interface's TalentId().
    for (const auto& pair : tree->PassiveAbilities)
        for (const auto& passive : pair.Value)
            if (passive && passive->TalentId() == PassiveId) return passive;
    return nullptr;
}

std::shared_ptr<IPassiveTalentAction> VelkoReferenceStatsId::GetData() const {
    // The id may change after a lookup. With a record for 12 in the cache and StatsId now 15, the
    // cache is dropped and the list is searched again.
    if (_cachedData && _cachedData->TalentId() != StatsId) _cachedData.reset();
    if (_cachedData) return _cachedData;
    const auto tree = CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!tree) return nullptr;
    for (const auto& passive : tree->ReferenceStatsPassives)
        if (passive && passive->TalentId() == StatsId) {
            // Only a hit is cached, so a lookup made before the data is loaded can succeed later.
            _cachedData = passive;
            return passive;
        }
    return nullptr;
}

// Finds the rune among the active abilities first, then among the passive ones, and links it to
// the ability that holds it. The cached rune is used only while its Id still matches RuneId, and
// the linking is not repeated then.
std::shared_ptr<RuneAbilityTalentAction> VelkoRuneId::GetData() const {
    if (RuneId == 0) return nullptr;
    if (_cachedRune && _cachedRune->Id == RuneId) return _cachedRune;
    const auto tree = CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!tree) return nullptr;

    for (const auto& [ability, unlocks] : tree->RuneActiveAbilities) {
        const auto* pair = FindRunePair(unlocks, RuneId);
        if (!pair) continue;
        // The first entry holding the rune decides, as its first pair does.
        _cachedRune = pair->Value;
        // Level and link are written into the shared rune record, not into a copy, so other
        // holders of this rune see them as well.
        _cachedRune->UnlockLevel = pair->Key;
        // The key is itself an id and is resolved here; the link is null if that ability is not
        // found.
        _cachedRune->LinkedAbility = ability.GetData();
        return _cachedRune;
    }
    // Reached only when no active ability holds the rune.
    for (const auto& [passive, unlocks] : tree->RunePassiveAbilities) {
        const auto* pair = FindRunePair(unlocks, RuneId);
        if (!pair) continue;
        _cachedRune = pair->Value;
        // The link takes a TalentAction, while the lookup gives the interface. The cast leaves the
        // link null for a passive that is not a TalentAction.
        _cachedRune->LinkedAbility = std::dynamic_pointer_cast<TalentAction>(passive.GetData());
        return _cachedRune;
    }
    return nullptr;
}

// -------------------------------------------------------- items, shop ---

std::shared_ptr<Blueprint> VelkoBlueprintId::GetData() const {
    // A filled cache is returned without comparing ids, so BlueprintId must stay the same once it
    // has been resolved. A miss stores null, and the next call searches again.
    if (_cachedData) return _cachedData;
    if (const auto craft = CurrentRecord<CraftManagerData>(&GameDataManager::CraftManager))
        _cachedData = FindShared(craft->AllBlueprints(), &Blueprint::InternalBlueprintId, BlueprintId);
    return _cachedData;
}

std::shared_ptr<PetData> VelkoPetId::GetData() const {
    // Works like the blueprint lookup: PetId has to stay fixed after the first hit, and a miss is
    // retried.
    if (_cachedData) return _cachedData;
    if (const auto shop = CurrentRecord<ShopUIData>(&GameDataManager::ShopUI))
        _cachedData = FindShared(shop->PetObjects, &PetData::PetId, PetId);
    return _cachedData;
}

std::shared_ptr<SkinData> VelkoSkinId::GetData() const {
    // The id is matched against SkinIndex. The value 0 is looked up like any other, as there is no
    // early return for it.
    if (_cachedData) return _cachedData;
    if (const auto shop = CurrentRecord<ShopUIData>(&GameDataManager::ShopUI))
        _cachedData = FindShared(shop->SkinObjects, &SkinData::SkinIndex, SkinId);
    return _cachedData;
}

// Returns the boost by value, so callers can change it without touching the design data. Id 0,
// missing configuration and an unknown id give a default-constructed boost, not an error.
XPBoostSaveData VelkoXpBoostId::GetData() const {
    if (XpBoostId == 0) return XPBoostSaveData{};
    const auto configuration = Configuration();
    if (!configuration || !configuration->Game) return XPBoostSaveData{};
    for (const XPBoostSaveData& boost : configuration->Game->ExperienceBoostDatas)
        if (boost.XpBoostId == XpBoostId) return boost;
    return XPBoostSaveData{};
}

// --------------------------------------------------------------- units ---

std::shared_ptr<UnitData> VelkoUnitId::GetData() const {
    // An empty guid is tested before the cache, so clearing the guid gives null even after an
    // earlier hit.
    if (UnitGuid.empty()) return nullptr;
    if (_cachedUnitData) return _cachedUnitData;
    const auto configuration = Configuration();
    if (!configuration || !configuration->Unit) return nullptr;
    const std::shared_ptr<GameManagerData::UnitGroup> group = configuration->Unit;
    for (auto& pair : group->UnitDataList)
        if (pair.Key == UnitGuid) {
            // The unit data lies by value inside the group's list. The pointer therefore shares
            // ownership of the group and keeps it alive for as long as the unit is in use.
            _cachedUnitData = std::shared_ptr<UnitData>(group, &pair.Value.Data);
            return _cachedUnitData;
        }
    return nullptr;
}

// Built from the guid alone, without looking at the design data. A returned reference therefore
// does not prove that GetData would find the unit.
std::optional<AssetReference> VelkoUnitId::GetAssetReference() const {
    if (UnitGuid.empty()) return std::nullopt;
    return AssetReference{UnitGuid};
}

std::shared_ptr<FactionGroup> VelkoFactionGroupId::GetData() const {
    if (_cached) return _cached;
    const auto configuration = Configuration();
    if (!configuration || !configuration->Unit || !configuration->Unit->FactionGroups) return nullptr;
    // The groups are held by value in the unit configuration, so the cached pointer keeps that
    // configuration alive. If nothing is found the cache stays null and the next call tries again.
    _cached = FindHeld(configuration->Unit, *configuration->Unit->FactionGroups, &FactionGroup::GroupId, GroupId);
    return _cached;
}

std::shared_ptr<FocusGroup> VelkoFocusGroupId::GetData() const {
    if (_cached) return _cached;
    const auto configuration = Configuration();
    if (!configuration || !configuration->Unit || !configuration->Unit->FocusGroups) return nullptr;
    // Same ownership as for faction groups: the unit configuration lives on through the cached
    // pointer.
    _cached = FindHeld(configuration->Unit, *configuration->Unit->FocusGroups, &FocusGroup::GroupId, GroupId);
    return _cached;
}

// ------------------------------------------------------- stages, world ---

std::shared_ptr<CollectTargetData> VelkoCollectId::GetData() const {
    // Id 0 means no target. Other ids are searched anew on each call, as nothing is cached.
    if (Id == 0) return nullptr;
    const auto level = CurrentRecord<LevelManagerData>(&GameDataManager::LevelManager);
    return level ? FindShared(level->CollectTargetData, &CollectTargetData::CollectId, Id) : nullptr;
}

std::shared_ptr<HordeData> VelkoHordeId::GetData() const {
    // As for collect targets, 0 means none and the search is not cached.
    if (Id == 0) return nullptr;
    const auto level = CurrentRecord<LevelManagerData>(&GameDataManager::LevelManager);
    return level ? FindShared(level->HordeData, &HordeData::HordeId, Id) : nullptr;
}

std::shared_ptr<RegionData> VelkoRegionId::GetData() const {
    const auto level = CurrentRecord<LevelManagerData>(&GameDataManager::LevelManager);
    if (!level) return nullptr;
    // find is used because operator[] would insert an empty entry for an unknown region. The
    // stored pointer can be null itself and is passed on as it is.
    const auto it = level->RegionData.find(RegionId);
    return it == level->RegionData.end() ? nullptr : it->second;
}

// Reads the part before the first comma: "3,7" gives 3. Text that is no number gives 0, so 0 can
// mean missing as well as a written 0.
std::int32_t VelkoQuestNodeId::RegionId() const {
    if (RegionNodeId.empty()) return 0;
    return ParseInteger(SplitAtCommas(RegionNodeId).front()).value_or(0);
}

// Reads the second part, 7 for "3,7", and ignores what follows a second comma.
std::int32_t VelkoQuestNodeId::NodeId() const {
    if (RegionNodeId.empty()) return 0;
    const auto parts = SplitAtCommas(RegionNodeId);
    return parts.size() < 2 ? 0 : ParseInteger(parts[1]).value_or(0);
}

// Stricter than RegionId() and NodeId(): there must be exactly two parts and both must be numbers.
// For "3,7,9" those methods give 3 and 7, but this one gives null.
std::shared_ptr<QuestNodeData> VelkoQuestNodeId::GetData() const {
    if (RegionNodeId.empty()) return nullptr;
    const auto parts = SplitAtCommas(RegionNodeId);
    if (parts.size() != 2) return nullptr;
    const auto region = ParseInteger(parts[0]);
    const auto node = ParseInteger(parts[1]);
    if (!region || !node) return nullptr;
    const auto level = CurrentRecord<LevelManagerData>(&GameDataManager::LevelManager);
    if (!level) return nullptr;
    const auto it = level->RegionData.find(*region);
    // A region can be present without a record or without a node list; both count as not found.
    if (it == level->RegionData.end() || !it->second || !it->second->QuestNodeDatas) return nullptr;
    return FindShared(*it->second->QuestNodeDatas, &QuestNodeData::QuestNodeIdentifier, *node);
}

// For "3,7" this gives "[region 3, node 7]"; parts that cannot be read appear as 0.
std::string VelkoQuestNodeId::ToString() const { return fmt::format("[region {0}, node {1}]", RegionId(), NodeId()); }

// ---------------------------------------------------------- dimensions ---

std::shared_ptr<Artifact> VelkoArtifactId::GetData() const {
    // Id 0 is tested before the cache. For other ids the cached artifact is returned without a
    // comparison, so the id must not change after the first hit.
    if (ArtifactId == 0) return nullptr;
    if (_cachedArtifact) return _cachedArtifact;
    if (const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager))
        _cachedArtifact = FindShared(dimensions->GetAllArtifacts(), &Artifact::ArtifactId, ArtifactId);
    return _cachedArtifact;
}

std::shared_ptr<DimensionBoss> VelkoDimensionBossId::GetData() const {
    // Id 0 means no boss; other ids are searched on each call.
    if (DimensionBossId == 0) return nullptr;
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    return dimensions ? FindShared(dimensions->DimensionBosses, &DimensionBoss::Id, DimensionBossId) : nullptr;
}

std::shared_ptr<DimensionStage> VelkoDimensionStageId::GetData() const {
    // Follows the same rule as the boss lookup, with 0 for no stage.
    if (DimensionStageId == 0) return nullptr;
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    return dimensions ? FindShared(dimensions->DimensionStages, &DimensionStage::Id, DimensionStageId) : nullptr;
}

// Hunters are matched by their name, so HunterId must equal HunterData::Name exactly.
std::shared_ptr<HunterData> VelkoHunterId::GetData() const {
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    return dimensions ? FindShared(dimensions->HunterDatas, &HunterData::Name, HunterId) : nullptr;
}

// Without save data from the caller the current dimension save is used. If there is none either,
// the result is null.
std::shared_ptr<HunterUpgradeData> VelkoHunterId::GetUpgradeData(std::shared_ptr<UserDimensionSaveData> saveData) const {
    if (!saveData)
        saveData = Subsystem<IDimensionSaveTable>().CurrentDimensionSaveData();
    return saveData ? saveData->GetHunterUpgradeData(*this) : nullptr;
}

std::shared_ptr<MapParameters> VelkoMapParametersId::GetData(const DimensionData* dimensionData) const {
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    if (!dimensions) return nullptr;
    // Groups are searched in order and the first set with the id wins; groups that are null or
    // have no list are passed over.
    for (const auto& group : dimensions->MapParameterGroups) {
        if (!group || !group->MapParameters) continue;
        const auto found = FindShared(*group->MapParameters, &MapParameters::Id, MapParametersId);
        if (!found) continue;
        // Each call hands out a new clone, and the roll is written through that clone. Without
        // dimension data the clone is returned as it was made.
        std::shared_ptr<MapParameters> copy = found->Clone();
        // A set without a main parameter has nothing to take the roll.
        if (dimensionData && copy->MainParameter) copy->MainParameter->RollValue = dimensionData->RollValue;
        return copy;
    }
    return nullptr;
}

std::shared_ptr<DimensionRewardSet> VelkoRewardSetId::GetData() const {
    if (RewardSetId == 0) return nullptr;
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    if (!dimensions) return nullptr;
    // The sets are grouped by rarity, but the search is by id alone, so an id used under two
    // rarities gives the set met first.
    for (const auto& [rarity, sets] : dimensions->DimensionDifficultyRewardSets)
        if (auto found = FindShared(sets, &DimensionRewardSet::Id, RewardSetId)) return found;
    return nullptr;
}

// --------------------------------------------------------------- audio ---

bool VelkoAudioId::IsValid(bool expensiveCheck) const {
    // The cheap test only rules out id 0, so true does not prove that the sound exists. With
    // expensiveCheck the audio list is searched as well.
    if (Id == 0) return false;
    return !expensiveCheck || GetAsset() != nullptr;
}

std::shared_ptr<VelkoAudio> VelkoAudioId::GetAsset() const {
    if (Id == 0) return nullptr;
    MusicManager* music = MusicManager::Instance();
    if (!music) return nullptr;
    // A linear search that is repeated on each call, which is the cost the flag of IsValid avoids.
    for (const auto& audio : music->Audios)
        if (audio && audio->UniqueId == Id) return audio;
    return nullptr;
}

// -------------------------------------------------------- localization ---

void VelkoLocalizationId::GetData(std::optional<VelkoLanguages> preferredLanguage, TextCallback textCallback,
                                  FontsCallback fontsCallback) const {
    // Without a localization manager neither callback is called, so callers must not rely on being
    // called back.
    if (LocalizationManager* manager = LocalizationManager::RuntimeInstance())
        manager->Evaluate(*this, preferredLanguage, std::move(textCallback), std::move(fontsCallback));
}

std::pair<std::string, std::vector<AssetReference>> VelkoLocalizationId::GetDataDirect(
    std::optional<VelkoLanguages> preferredLanguage) const {
    // Shared with the callbacks, which may run after this call returned (when
    // the packs load later) and must not write into a finished frame.
    auto result = std::make_shared<std::pair<std::string, std::vector<AssetReference>>>();
    GetData(
        preferredLanguage, [result](const std::string& text) { result->first = text; },
        [result](const std::vector<AssetReference>& fonts) { result->second = fonts; });
    // Returns a copy of what has arrived so far. If the callbacks run later, the caller gets empty
    // text and no fonts, and the late values do not reach it.
    return *result;
}

// Hashes only the id text, so ids with equal text have equal hashes.
std::int32_t VelkoLocalizationId::GetHashCode() const { return ContentIdTextHash(LocalizationId); }

}  // namespace Valdrenn
