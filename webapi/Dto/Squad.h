// The squad records: a squad (server table "squad") with its data and
// members, and the player's squad row (table "user_squad"). Members marked
// "answers only" are filled by the server for answers and never stored.
#pragma once

#include "webapi/Dto/IDatabaseObject.h"
#include "webapi/Dto/RecordTables.h"
#include "webapi/Dto/VelkoBaseUserData.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace HalvaneWebAPIShared::Dto {

struct Squad : IDatabaseObject {
    // The squad's progression and emblem.
    struct SquadData {
        // Declared, so that `std::optional<SquadData>` below knows it can be
        // made before this enclosing class is complete (clang asks early).
        SquadData() {}
        std::int32_t Progression = 0;  // "pr"
        std::int32_t Emblem = 0;       // "emb": emblem index
        BOOST_DESCRIBE_CLASS(SquadData, (), (Progression, Emblem), (), ())
    };

    // One member entry. Other subsystems build entries of their own (the
    // player's own entry in squad lists) from the default constructor.
    struct SquadMember {
        std::int32_t UserId = 0;                          // "user_id"
        std::optional<std::string> PlayerName;            // "player_name"
        std::optional<std::int32_t> Level;                // "lvl"
        std::optional<std::int32_t> ParagonLevel;         // "plvl"
        std::int32_t SlayerPassSeason = 0;                // "sps"
        std::optional<bool> SlayerPassUnlocked;           // "spu"
        std::optional<bool> SlayerPassUnlockedAnyTime;    // "spu_a"
        engine::DateTime LastOnlineTime;                  // "last_online_time"

        // Every member equal; optionals both absent or both present and
        // equal; the time as the same instant whatever its kind.
        bool operator==(const SquadMember& other) const;
        // UserId, then hash * 397 ^ each further member's hash (absent or
        // none: 0; flag: 1 or 0; integer: itself; text: the text hash; time:
        // the xor of its ticks' low and high 32 bits).
        std::int32_t GetHashCode() const;
        BOOST_DESCRIBE_CLASS(SquadMember, (), (UserId, PlayerName, Level, ParagonLevel, SlayerPassSeason,
            SlayerPassUnlocked, SlayerPassUnlockedAnyTime, LastOnlineTime), (), ())
    };

    std::int32_t id = 0;                                        // key
    std::int32_t squad_leader = 0;                              // user id of the leader
    std::optional<SquadData> squad_data;
    std::optional<std::string> invite_list;
    engine::DateTime created_at;
    engine::DateTime updated_at;
    std::int32_t squad_rank = 0;                                // answers only
    std::optional<std::vector<std::string>> squad_names;        // "names", answers only
    std::optional<std::vector<SquadMember>> squad_member;       // answers only
};
BOOST_DESCRIBE_STRUCT(Squad, (IDatabaseObject), (id, squad_leader, squad_data, invite_list, created_at, updated_at,
    squad_rank, squad_names, squad_member))
void DescribeMarks(engine::serializer::Marks<Squad>& m);
void DescribeMarks(engine::serializer::Marks<Squad::SquadData>& m);
void DescribeMarks(engine::serializer::Marks<Squad::SquadMember>& m);

// The player's squad row.
struct UserSquad : VelkoBaseUserData {
    std::optional<std::int32_t> squad_id;                 // the player's squad, absent without one
    std::optional<std::int32_t> auto_find;
    std::optional<Squad> squad_info;                      // answers only: the player's squad
    std::optional<std::vector<Squad>> invite_list;        // answers only: squads that invited the player
};
BOOST_DESCRIBE_STRUCT(UserSquad, (VelkoBaseUserData), (squad_id, auto_find, squad_info, invite_list))
void DescribeMarks(engine::serializer::Marks<UserSquad>& m);

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::Squad)
HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::Squad::SquadMember)
HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::UserSquad)
