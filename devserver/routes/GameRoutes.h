// The game-manager paths of the dev server: A/B test groups ("v2/mt"), log
// upload ("api/v1/game/submit_log"), the liveness poll ("api/v1/game/poll",
// answers "1") and squad progression
// ("v2/user/squad/update_progression"). All are protected by the session
// and token check.
#pragma once

#include <optional>
#include <string>

namespace devserver {

class DevServer;

namespace routes {

// Creates the tables these paths use and registers the paths. Called once by
// the server's constructor.
void RegisterGameManagerRoutes(DevServer& server);

// Test set-up: the server answers "v2/mt" for `groupId` with this test row
// (several calls add several rows).
void AddMultivariateTest(DevServer& server, int groupId, int testId, int min, int max, double addPercentage);

// Test set-up: the liveness poll answers `answer` instead of "1"; none
// restores "1". Transport failures go through DevServer::InjectFault.
void SetPollAnswer(DevServer& server, std::optional<std::string> answer);

} // namespace routes
} // namespace devserver
