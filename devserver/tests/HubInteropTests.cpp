// The reference JavaScript client of the hub protocol, run under Node as a
// child process, against the dev server's hub, exchanging a chat message with
// a C++ client. `make test` installs Node and the pinned package.
#include "devserver/DevServer.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/net/HubProtocol.h"
#include "platform/net/WebSocketClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace devserver {
namespace {

using namespace std::chrono_literals;
namespace hub = engine::net::hub;

// The test lets a C++ client and a Node child process meet in the same hub and follows the
// conversation from the C++ side. The child is given the server's address but no token, and
// development sessions are switched on for this fixture. The C++ client joins first, answers the
// child's chat line and stops when the child leaves; the child's output and exit status are
// checked last.
class HubInteropTest : public testing::DevServerFixture {
protected:
    DevServerOptions Options() const override
    {
        DevServerOptions options;
        options.DevSessions = true;
        return options;
    }
};

TEST_F(HubInteropTest, ReferenceClientTalksWithTheHubAndTheCppClient)
{
    const std::filesystem::path folder = devserver::PatchRoutes::DefaultFolder().parent_path().parent_path() / "devserver/tests/hub-interop";
    if (std::system("command -v node >/dev/null 2>&1") != 0 || !std::filesystem::exists(folder / "node_modules/@microsoft/signalr"))
        GTEST_SKIP() << "node or the hub client package is missing (make test installs them)";

    // Names come from this table, so it has to be filled before either client connects; the checks
    // below look for "Node77".
    Server().Db().Execute("INSERT INTO player_names(user_id, name) VALUES(77, 'Node77'), (1, 'Cpp1')");
    engine::net::WebSocketClient ws;
    ws.Connect(BaseUrl() + "/hub", {{"Authorization", "Bearer " + SignIn(1).Token}}, 10s);
    ws.Send(hub::EncodeHandshakeRequest({"json", 1}));
    hub::HubFrameReader frames;
    // Returns buffered records before reading again, since one WebSocket message can hold several
    // and a record can span more than one.
    auto next = [&]() -> std::optional<hub::HubMessage> {
        for (;;) {
            if (auto r = frames.Next()) return hub::ParseMessage(*r);
            const auto m = ws.Read(20s);
            if (!m) return std::nullopt;
            frames.Append(*m);
        }
    };
    {
        const auto m = ws.Read(10s);
        ASSERT_TRUE(m);
        frames.Append(*m);
        const auto hello = frames.Next();
        ASSERT_TRUE(hello);
        // No value means the handshake was accepted. Records that came in the same message stay in
        // `frames` for `next`.
        ASSERT_EQ(hub::ParseHandshakeResponse(*hello), std::nullopt);
    }

    std::string output;
    int status = -1;
    const std::string command = "node '" + (folder / "interop.mjs").string() + "' '" + BaseUrl() + "' 2>&1";
    // The child is read on its own thread because its script and the loop below wait for each
    // other's messages. `output` and `status` belong to this thread until the join.
    std::thread child([&] {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return;
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) output += line;
        status = ::pclose(pipe);
    });

    bool sawNodeOnline = false, sawNodeChat = false;
    while (auto m = next()) {
        if (m->type != hub::MessageType::Invocation) continue;
        if (m->target == "AddPlayer" && hub::ReadString(m->arguments[1]) == "Node77") sawNodeOnline = true;
        if (m->target == "SendChatMessage") {
            const auto entry = nlohmann::json::parse(hub::ReadString(m->arguments[0]));
            if (entry["chat_data"]["message"] == "from-node" && entry["sender"] == "Node77") {
                sawNodeChat = true;
                // The reply is sent once the child's line has been seen, so the child is known to
                // be connected by then.
                ws.Send(hub::EncodeMessage(hub::Invocation("ClientSendChatMessage",
                    {hub::JsonString("client-chat"), hub::JsonString(R"({"chat_data":{"message":"from-cpp","role":0}})")}, "1")));
            }
        }
        // The child's departure ends the loop; without it the loop would wait on a quiet
        // connection.
        if (m->target == "RemovePlayer" && hub::ReadString(m->arguments[1]) == "Node77") break;
    }
    // The join must come before the checks: only then are `status` and `output` complete and free
    // of a race.
    child.join();
    EXPECT_TRUE(sawNodeOnline);
    EXPECT_TRUE(sawNodeChat);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("node-ok"), std::string::npos) << output;
}

} // namespace
} // namespace devserver
