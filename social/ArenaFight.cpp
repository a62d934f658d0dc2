/*
 * Holds the arena state that outlives a single call, dresses a hero in a fetched build and
 * requests the arena's lists and builds from the server. The accessors return references to
 * long-lived storage, so an assignment through them is seen by later callers. A build that arrives
 * through GetOpponentBuild has its items completed in place by PrepareOpponentItems, and
 * SetHeroData then copies it onto a unit. That order matters, because SetHeroData takes the items
 * as it finds them and fills in no defaults.
 */
#include "social/ArenaFight.h"

#include "battle/GameOverHelper.h"
#include "combat/units/Unit.h"
#include "framework/RESTGet.h"
#include "framework/VelkoTime.h"
#include "rewards/RewardClaimSettings.h"
#include "screens/hero/ClassPick.h"
#include "screens/hero/SkillLoadoutData.h"

#include <fmt/format.h>

#include <cstdlib>

namespace Valdrenn {

namespace {

// A default item as an opponent wears it: obtained now, with a fresh
// instance id, its data updated.
ItemData PreparedCopy(const ItemData& item)
{
    // The clone is stamped rather than the source, so the loadout's own item keeps its time and id
    // for the next opponent.
    std::shared_ptr<ItemData> copy = item.Clone();
    copy->ObtainedAt = ::VelkoTime::CurrentServerTime();
    copy->UniqueInstanceId = SharedSeedRandom()->Next(0, 2147483647);
    copy->UpdateItemData(true);
    return *copy;
}

// Rebuilds the snapshot's entries as the key and value pairs UpdateItemData takes; a record with
// no spent list gives an empty one.
ItemData::SpentUtilities PlainUtilities(const std::optional<PlayerSnapshot::SpentList>& spent)
{
    ItemData::SpentUtilities plain;
    if (spent) {
        for (const auto& entry : *spent) plain.emplace_back(entry.Key, entry.Value);
    }
    return plain;
}

}  // namespace

std::shared_ptr<UserArenaDB>& ArenaFight::Data()
{
    // Starts as null on the first call, so callers must expect null until a row has been assigned.
    static std::shared_ptr<UserArenaDB> data;
    return data;
}

std::shared_ptr<UserArenaDB>& ArenaFight::FullData()
{
    static std::shared_ptr<UserArenaDB> data;
    return data;
}

std::optional<ArenaBattleData>& ArenaFight::ArenaBattleData() { return GameOverHelper::ArenaFight(); }

PlayerSnapshot::PlainItemMap ArenaFight::PrepareOpponentItems(UserArenaDB& data)
{
    std::optional<PlayerSnapshot::ItemMap> items = data.GetEquippedItems();
    // Without a map the record stays untouched and no defaults are added, unlike a map that exists
    // but holds nothing.
    if (!items) return {};
    const SkillLoadoutData* pistol = ClassPick::LoadoutOf(WeaponTypes::Pistol);
    bool empty = true;
    // Stays true for a map with no entries and for one whose slots are all unset; a single worn
    // item makes it false and keeps the loadout out.
    for (const auto& [slot, item] : *items) empty = empty && !item;
    if (empty && pistol) {
        for (const auto& [slot, item] : pistol->StartingItemLoadout) (*items)[slot] = PreparedCopy(item);
    }
    const auto body = items->find(ItemTypes::Body);
    // Looked up after the fill above, so a Body that came from the loadout is found here and not
    // replaced. A build with only a weapon keeps it and gains just the Body.
    if ((body == items->end() || !body->second) && pistol) {
        const auto defaultBody = pistol->StartingItemLoadout.find(ItemTypes::Body);
        if (defaultBody != pistol->StartingItemLoadout.end()) (*items)[ItemTypes::Body] = PreparedCopy(defaultBody->second);
    }
    const ItemData::SpentUtilities utilities = PlainUtilities(data.GetUtils());
    PlayerSnapshot::PlainItemMap shown;
    for (auto& [slot, item] : *items) {
        // Unset slots are left out of the result but remain in the map stored back into the
        // record.
        if (!item) continue;
        item->SetFallbackItemType(slot);
        // Runs after the fallback type is set and before the copy below, so the returned item and
        // the stored one carry the same updated data.
        item->UpdateItemData(true, utilities);
        shown.emplace(slot, *item);
    }
    // The battle fights with what the popup shows.
    data.EquippedItems = std::move(items);
    return shown;
}

void ArenaFight::SetHeroData(Unit& hero, const std::shared_ptr<UserArenaDB>& data)
{
    if (!data) return;
    // An existing CharacterData is reused, so fields not assigned below keep their values; the
    // override containers are cleared or replaced to drop an earlier build.
    if (!hero.CharacterData) hero.CharacterData = std::make_shared<CharacterData>();
    CharacterData& build = *hero.CharacterData;
    build.OverrideEquippedItems.clear();
    if (const auto items = data->GetEquippedItems()) {
        for (const auto& [slot, item] : *items) {
            // The hero gets its own ItemData object, so replacing an item in the record later does
            // not swap what the hero wears.
            if (item) build.OverrideEquippedItems[slot] = std::make_shared<ItemData>(*item);
        }
    }
    build.OverrideSelectedActiveSkills = data->GetActiveSkills().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedPassiveSkills = data->GetPassiveSkills().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedActiveRunes = data->GetActiveRunes().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedPassiveRunes = data->GetPassiveRunes().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedSkin = data->GetSelectedSkin();
    build.OverrideSelectedPet = data->GetSelectedPet();
    const auto& skin = data->GetSelectedSkinData();
    const auto& pet = data->GetSelectedPetData();
    build.OverrideSelectedSkinData = skin ? std::make_shared<UserSkinData>(*skin) : nullptr;
    build.OverrideSelectedPetData = pet ? std::make_shared<UserPetData>(*pet) : nullptr;
    build.OverrideSpentUtilities.clear();
    if (const auto utilities = data->GetUtils()) {
        for (const auto& entry : *utilities) {
            // With entries of 3, 0 and 2 points, only those with 3 and 2 are passed on.
            if (entry.Value > 0) build.OverrideSpentUtilities.push_back(entry);
        }
    }
    build.CharacterName = data->Name;
    hero.Level = data->Level;
    hero.ParagonLevel = data->ParagonLevel;
    hero.ParagonAttributes = data->GetParagonAttributes().value_or(PlayerSnapshot::ParagonMap{});
    hero.AttributeType = skin ? skin->GetSelectedAttribute() : UnitAttributeType::Neutral;
    // The skin record carries no focus groups.
    hero.AttributeFocuses.clear();
}

std::string ArenaFight::RatingChangeText(std::int32_t change)
{
    if (change >= 0) return fmt::format("(<color=#1bb544ff>+{0}</color>)", change);
    // Widened to 64 bits before taking the absolute value, since -2147483648 has no positive
    // 32-bit counterpart. The minus sign comes from the text, so -15 gives "-15" and not "--15".
    return fmt::format("(<color=#ed1515ff>-{0}</color>)", std::abs(static_cast<std::int64_t>(change)));
}

engine::Routine ArenaCalls::GetOpponents(bool refresh, OpponentsCallback done)
{
    // Shared between the routine and the response callback; it starts empty and stays so unless
    // the callback stores a list.
    auto answer = std::make_shared<std::optional<UserArenaOpponentsDB>>();
    VelkoCore::RESTParams query;
    if (refresh) query.push_back({std::string("refresh"), std::string("1")});
    VelkoCore::RESTGet<UserArenaOpponentsDB> get("v2/user/arena/opponentV2", query,
        [answer](std::optional<UserArenaOpponentsDB> list) { *answer = std::move(list); });
    co_yield get;
    // Runs once the yielded request is over and moves the result out, so the callback owns the
    // list.
    if (done) done(std::move(*answer));
}

engine::Routine ArenaCalls::GetHistory(bool defense, std::int32_t accountId, HistoryCallback done)
{
    using Rows = std::vector<ArenaBattleResultDB>;
    auto answer = std::make_shared<std::optional<Rows>>();
    VelkoCore::RESTGet<Rows> get(
        fmt::format("v2/user/arena/history/{0}/{1}", defense ? "defense" : "attack", accountId), {},
        [answer](std::optional<Rows> rows) { *answer = std::move(rows); });
    co_yield get;
    if (done) done(std::move(*answer));
}

engine::Routine ArenaCalls::GetLeaderboards(RankingCallback done)
{
    using Rows = std::vector<UserArenaDB>;
    auto answer = std::make_shared<std::optional<Rows>>();
    VelkoCore::RESTGet<Rows> get("v2/user/arena/leaderboards", {},
        [answer](std::optional<Rows> rows) { *answer = std::move(rows); });
    co_yield get;
    if (done) done(std::move(*answer));
}

engine::Routine ArenaCalls::GetOpponentBuild(std::int32_t userId, BuildCallback done)
{
    // The outer pointer is the box shared with the response callback, the inner one is the build
    // itself; the inner stays null when nothing was parsed.
    auto answer = std::make_shared<std::shared_ptr<UserArenaDB>>();
    VelkoCore::RESTGet<UserArenaDB> get(fmt::format("v2/user/arena/opponentV5/{0}", userId), {},
        [answer](std::optional<UserArenaDB> build) {
            if (build) *answer = std::make_shared<UserArenaDB>(std::move(*build));
        });
    co_yield get;
    if (done) done(std::move(*answer));
}

}  // namespace Valdrenn
