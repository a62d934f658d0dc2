// The badge kinds whose answers live with the hub's screens: the summon
// and base buttons (the hub's blueprint lock and the keys, points spent),
// the timed events' claimable tiers, the contract board (a finished
// contract, a subscription reward, a pass reward) and the chat. Registered
// once by client/ through GameNotification::SetKindRule; each answers at
// once. The predicates are public for tests. Main thread only.
#pragma once

#include <string>

namespace Valdrenn {

// The hub's blueprint button is open: the hub exists and its button has no
// lock or an open one.
bool HubBlueprintOpen();
bool BlueprintSummonBadge();
bool BaseBadge();
// `data`: an event id; empty or not a number: any active event.
bool GameEventBadge(const std::string& data);
bool BountyBadge();
bool ChatBadge(const std::string& channel);

void RegisterHubBadgeRules();

}  // namespace Valdrenn
