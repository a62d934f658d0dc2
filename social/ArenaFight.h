// What an arena fight carries between the fight popup and the battle: the
// list row the popup was opened for (Data), the opponent's full build the
// battle spawns (FullData), the start answer of the current ranked fight
// (ArenaBattleData, the battle's own store that the end of battle posts),
// the dressing of a spawned hero in a build (SetHeroData), the opponent's
// items as the popup shows them and the battle fights with them, and the
// result popup's rating-change text. The arena's server calls are the
// routines of ArenaCalls. Main thread only.
#pragma once

#include "battle/records/ArenaBattleData.h"
#include "platform/engine/Coroutine.h"
#include "social/ArenaRecords.h"
#include "social/PlayerSnapshots.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class Unit;

class ArenaFight {
public:
    // The row the popup shows and the full build of the last answer (the
    // later answer wins); both stay set after the popup closes.
    static std::shared_ptr<UserArenaDB>& Data();
    static std::shared_ptr<UserArenaDB>& FullData();
    // The start answer of the current ranked fight; none for practice or
    // when the start failed.
    static std::optional<Valdrenn::ArenaBattleData>& ArenaBattleData();

    // Dresses `hero` in the build: items, skills and runes, skin and pet
    // (with their records), the spent utility points above 0, the name, the
    // levels and paragon points, and the skin's attribute (Neutral without a
    // skin record). Nothing without a build.
    static void SetHeroData(Unit& hero, const std::shared_ptr<UserArenaDB>& data);

    // The opponent's items by slot as the popup shows them and the battle
    // fights with them: the build's items; with none, the default pistol
    // loadout's items, and without a Body the loadout's Body (each a copy
    // obtained now with a fresh instance id of the shared seeded source);
    // every item's fallback type set to its slot and its data updated with
    // the build's spent utilities. The map is stored back into the record.
    // Empty when the record has no item map at all.
    static PlayerSnapshot::PlainItemMap PrepareOpponentItems(UserArenaDB& data);

    // What a fight start tells the popup: whether its Fight button may be
    // pressed again, and that the stage has loaded (the popup hides).
    struct StartHooks {
        std::function<void(bool)> SetFightInteractable;
        std::function<void()> Loaded;
    };
    // The title, text and button of the popup a ranked fight without a
    // ticket shows; its button opens the shop on the arena tickets.
    static constexpr const char* NoTicketTitle = "Insufficient funds";
    static std::string NoTicketText();

    // Starts a fight against `userId` (none: no row; practice needs none).
    // A ranked fight needs a ticket (else the popup above and false). The
    // routine on the game manager: a map that cannot load now gives the
    // level manager's popup; a ranked fight posts its start and stops on a
    // failed or empty answer (no ticket spent, the button stays disabled),
    // then puts the regeneration mark at the start time when the tickets
    // were at their maximum, spends one ticket and saves; both report
    // "arena_fight"; the arena stage's first Gold drop is set to ten times
    // the story stage level; the stage loads in arena mode. A practice
    // start that stops early clears the practice mark, so the next ranked
    // fight pays and reports.
    static bool Fight(std::optional<std::int32_t> userId, StartHooks hooks = {});
    // The practice fight against `accountId`'s defence build: sets the
    // practice mark, fetches the build into FullData and, when it came,
    // starts the fight; a build that does not come clears the mark.
    static engine::Routine PracticeFight(std::int32_t accountId, StartHooks hooks = {});

    // "(<color=#1bb544ff>+15</color>)" for a change of 0 or more,
    // "(<color=#ed1515ff>-15</color>)" below 0.
    static std::string RatingChangeText(std::int32_t change);
};

// The arena's server calls as routines; each callback gets the answer, or
// none when the request failed (the framework shows its "Error" popup) or
// the answer could not be read. The answers live outside the routine's
// frame, so a routine stopped early never writes into a gone frame.
class ArenaCalls {
public:
    using OpponentsCallback = std::function<void(std::optional<UserArenaOpponentsDB>)>;
    using HistoryCallback = std::function<void(std::optional<std::vector<ArenaBattleResultDB>>)>;
    using RankingCallback = std::function<void(std::optional<std::vector<UserArenaDB>>)>;
    using BuildCallback = std::function<void(std::shared_ptr<UserArenaDB>)>;

    // "v2/user/arena/opponentV2"; "refresh" = "1" only when a new list is
    // asked for.
    static engine::Routine GetOpponents(bool refresh, OpponentsCallback done);
    // "v2/user/arena/history/defense/{accountId}" or ".../attack/{accountId}".
    static engine::Routine GetHistory(bool defense, std::int32_t accountId, HistoryCallback done);
    // "v2/user/arena/leaderboards".
    static engine::Routine GetLeaderboards(RankingCallback done);
    // "v2/user/arena/opponentV5/{userId}"; none also for an empty answer.
    static engine::Routine GetOpponentBuild(std::int32_t userId, BuildCallback done);
};

}  // namespace Valdrenn
