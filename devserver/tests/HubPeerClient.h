// A hub connection as the dev server's hub tests drive it: records in,
// messages out, over a real WebSocket on loopback.
#pragma once

#include "platform/net/HubProtocol.h"
#include "platform/net/WebSocketClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace devserver::testing {

using namespace std::chrono_literals;
namespace hub = engine::net::hub;

// One hub connection as a test drives it: records in, messages out.
class HubPeerClient {
public:
    void Connect(const std::string& base, const engine::net::RequestHeaders& headers, std::string_view query = "")
    {
        std::string url = base + "/hub";
        if (!query.empty()) url += "?" + std::string(query);
        ws.Connect(url, headers, 10s);
    }
    void Open(const std::string& base, const std::string& token)
    {
        Connect(base, {{"Authorization", "Bearer " + token}});
        ws.Send(hub::EncodeHandshakeRequest({"json", 1}));
        const auto answer = NextRecord();
        ASSERT_TRUE(answer);
        EXPECT_EQ(hub::ParseHandshakeResponse(*answer), std::nullopt);
    }
    std::optional<std::string> NextRecord()
    {
        for (;;) {
            if (auto r = frames.Next()) return r;
            const auto message = ws.Read(10s);
            if (!message) return std::nullopt;
            frames.Append(*message);
        }
    }
    // The next message that is not a ping; none once the server closed.
    std::optional<hub::HubMessage> Next()
    {
        while (auto record = NextRecord()) {
            auto m = hub::ParseMessage(*record);
            if (m.type != hub::MessageType::Ping) return m;
        }
        return std::nullopt;
    }
    // The next invocation of `target`, skipping completions and other calls.
    hub::HubMessage Expect(const std::string& target)
    {
        while (auto m = Next())
            if (m->type == hub::MessageType::Invocation && m->target == target) return *m;
        ADD_FAILURE() << "connection ended before " << target;
        return {};
    }
    hub::HubMessage Completion()
    {
        while (auto m = Next())
            if (m->type == hub::MessageType::Completion) return *m;
        ADD_FAILURE() << "connection ended before a completion";
        return {};
    }
    void Invoke(const std::string& target, std::vector<std::string> args, std::string id = "1")
    {
        ws.Send(hub::EncodeMessage(hub::Invocation(target, std::move(args), id)));
    }
    // The error of the server's close message, after which the socket closes.
    std::optional<std::string> CloseError()
    {
        while (auto m = Next())
            if (m->type == hub::MessageType::Close) return m->error.value_or("");
        return std::nullopt;
    }

    engine::net::WebSocketClient ws;
    hub::HubFrameReader frames;
};

inline nlohmann::json Arg(const std::string& argumentJson) { return nlohmann::json::parse(hub::ReadString(argumentJson)); }

}  // namespace devserver::testing
