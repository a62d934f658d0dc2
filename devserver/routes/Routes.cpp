/*
 * Fills a server's route table in one pass and picks the folder the design-data paths read from.
 * RegisterRoutes calls the Register function of each route group first, since these also set up
 * the database tables, then prepares the player summaries that read those tables, then adds the
 * patch paths. The development session path comes last and only when the options ask for it. The
 * handlers defined here hold a reference to the server, so the server must outlive its routes.
 */
#include "devserver/routes/Routes.h"

#include "devserver/DevServer.h"
#include "devserver/hub/HubService.h"
#include "devserver/routes/AccountRoutes.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/GameRoutes.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/LoginRoutes.h"
#include "devserver/routes/MailboxRoutes.h"
#include "devserver/routes/Params.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/routes/PlayerBuilds.h"
#include "devserver/routes/PlayerSummaries.h"
#include "devserver/routes/ProfileRoutes.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/UserDataRoutes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace devserver::routes {

namespace {

// The clock is read inside the handler, so a request gets the server's time at that moment and not
// the time of registration.
void RegisterTime(DevServer& server)
{
    server.Route(
        "GET", "v2/game/time",
        [&server](const Request&) {
            nlohmann::ordered_json body;
            body["server_time"] = FormatIsoUtc(server.Now());
            return Response::Json(body);
        },
        RouteOptions{Access::Public, Compression::None});
}

// Issues a session as sign-in would. Public by nature: whoever reaches it
// signs in, which is why it exists only on request.
void RegisterDevSessions(DevServer& server)
{
    server.Route(
        "POST", std::string(kDevSessionPath),
        [&server](const Request& request) {
            const std::optional<std::string> id = request.Param("user_id");
            // A request without "user_id" signs in as player 1, while a given text that ParseInt
            // turns down leaves this empty and is answered with 400.
            const std::optional<std::int64_t> userId = id ? ParseInt(*id) : std::optional<std::int64_t>(1);
            // The accepted range is 1 to 2147483647: 0 and 2147483648 are both refused.
            if (!userId || *userId <= 0 || *userId > INT32_MAX)
                return Response::Envelope(400, "user_id must be a positive 32-bit integer.");
            const SessionTicket ticket = server.IssueSession(*userId);
            nlohmann::ordered_json body;
            body["ssid"] = ticket.Session;
            body["token"] = ticket.Token;
            body["user_id"] = ticket.UserId;
            body["role"] = "user";
            return Response::Json(body);
        },
        RouteOptions{Access::Public, Compression::None});
}

} // namespace

// An empty path gives the built-in folder, a path with a gamedata folder inside gives that inner
// folder, and another path is returned as it came, without a check that it exists.
std::filesystem::path GameDataFolder(const std::filesystem::path& given)
{
    if (given.empty())
        return PatchRoutes::DefaultFolder();
    // The error_code form of is_directory does not throw: a path that cannot be read counts as
    // having no gamedata folder.
    std::error_code ec;
    if (std::filesystem::is_directory(given / "gamedata", ec))
        return given / "gamedata";
    return given;
}

void RegisterRoutes(DevServer& server, const RouteTableOptions& options)
{
    // PreparePlayerSummaries below works on tables that these calls create, so a new route group
    // with tables of its own belongs in this block, above it.
    RegisterTime(server);
    RegisterLoginRoutes(server);
    RegisterAccountRoutes(server);
    RegisterGameManagerRoutes(server);
    RegisterUserDataRoutes(server);
    RegisterSocialRoutes(server);
    RegisterProfileRoutes(server);
    RegisterMailboxRoutes(server);
    RegisterArenaRoutes(server);
    RegisterLeaderboardRoutes(server);
    hub::RegisterHubRoutes(server);
    // Once every table exists: the summaries (and boards) of saves made
    // without them.
    PreparePlayerSummaries(server.Db());
    // The routes keep the patch state alive; this handle may go.
    PatchRoutes patch(server, GameDataFolder(options.GameDataDir));
    if (options.DevSessions)
        RegisterDevSessions(server);
}

} // namespace devserver::routes
