// GameTicketSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "framework/VelkoPair.h"
#include "items/Currency.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

// Tickets, arena, stage costs and summons.
struct GameTicketSettings {
    // event tickets of a new account
    std::int32_t NewAccountStartEventTicket = 5;
    // arena tickets of a new account
    std::int32_t NewAccountStartArenaTicket = 5;
    // most event tickets held
    std::int32_t MaxEventTickets = 5;
    // seconds per regenerated event ticket
    std::int32_t EventTicketInSeconds = 3600;
    // seconds per regenerated arena ticket
    std::int32_t ArenaTicketInSeconds = 3600;
    // minutes named in the arena message when tickets are short ("Not enough Arena Ticket to start a battle.\nYou
    // gain 1 Arena Ticket every {0} minutes.")
    std::int32_t MinutesPerArenaTicket = 60;
    // most arena tickets held
    std::int32_t MaxArenaTickets = 10;
    // arena damage multiplier tiers (threshold, multiplier), sorted by threshold when the record loads
    std::vector<VelkoCore::VelkoPair<float, float>> ArenaDamageMultiplierPairs{VelkoCore::VelkoPair<float, float>(0.0f, 1.0f)};
    // entry cost of a story stage by difficulty index; the last entry serves higher indices
    std::optional<std::vector<std::shared_ptr<Currency>>> ScenarioStageCurrencyCosts;
    // base number of automatic repeat battles
    std::int32_t GPSMaxRepeatCount = 10;
    // cost of a dimension summon by summon kind (empty when the design data has none)
    std::map<SummonTypes, std::shared_ptr<Currency>> SummonPortalCost;
    // advert-paid summons per day
    std::int32_t DailySummonAdWatchAmount = 0;
    // advert-paid summons per week
    std::int32_t WeeklySummonAdWatchAmount = 0;
    // free summons per week
    std::int32_t WeeklySummonAmount = 0;
};
BOOST_DESCRIBE_STRUCT(GameTicketSettings, (), (NewAccountStartEventTicket, NewAccountStartArenaTicket, MaxEventTickets, EventTicketInSeconds, ArenaTicketInSeconds, MinutesPerArenaTicket, MaxArenaTickets, ArenaDamageMultiplierPairs, ScenarioStageCurrencyCosts, GPSMaxRepeatCount, SummonPortalCost, DailySummonAdWatchAmount, WeeklySummonAdWatchAmount, WeeklySummonAmount))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameTicketSettings)
