// The arena's resident rivals: accounts the server keeps so that the arena
// of a new server lists opponents before other players have set up their
// defence. Each is an account nobody can sign in to (no device or provider
// id) with its own name, a saved user table (its level) and inventory table
// (one weapon body of the built-in design data, equipped in the loadout
// that defends it), and a rating. To the arena paths they are players like
// any other: listed, fought, rated and ranked.
//
// The first rival also leaves a line in the global chat channel
// (kRivalChatLine), so that a new server's chat shows another player.
//
// The server seeds them when DevServerOptions::ArenaRivals is set, once per
// data folder (a folder that has them, or had them, is left as it is).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

class DevServer;

namespace routes {

struct ArenaRival {
    const char* Name;
    std::int32_t Rating;
    std::int32_t Level;
};

inline constexpr const char* kRivalChatLine = "Anyone else stuck on the Saltmarsh docks? The bell keeps ringing.";

// The rivals a server seeds, in account order.
const std::vector<ArenaRival>& ArenaRivals();

// Seeds the rivals unless this data folder has had them; their account ids
// (empty when they were seeded before).
std::vector<std::int64_t> SeedArenaRivals(DevServer& server);

}  // namespace routes
}  // namespace devserver
