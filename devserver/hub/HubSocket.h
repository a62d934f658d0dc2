// The hub's WebSocket connection, handed over by the connection loop when a
// request for "/hub" asks for an upgrade.
#pragma once

#include "devserver/ConnectionIo.h"

namespace devserver::hub {

class HubService;

// Whether the request asks for a WebSocket upgrade.
bool IsUpgrade(const http::request<http::string_body>& request);

// Checks the bearer token (header or "access_token" query), answering 401
// before the upgrade when it names no session; then upgrades, reads the
// handshake and serves the hub until either side closes.
// `stopping` is the server's stop mark: a connection ended by the stop
// leaves without telling the others.
asio::awaitable<void> ServeHub(DevServer& server, HubService& service, asio::io_context& io, const bool& stopping,
                               beast::tcp_stream& stream, http::request<http::string_body> request,
                               const Request& parsed);

} // namespace devserver::hub
