// Dev server HTTP handling: the input is sent as raw bytes over one loopback
// connection to a running dev server with its patch paths, then the write
// side is closed and the answer read. "$SSID" and "$TOKEN" in the input
// become the credentials of a live session, so signed-in paths are reached.
// The server must survive every input: the next connection must be served.
#include "fuzz/FuzzSupport.h"
#include "devserver/DevServer.h"
#include "devserver/routes/PatchRoutes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

struct Server {
    devserver::DevServer server;
    devserver::PatchRoutes patch{server};
    devserver::SessionTicket ticket = server.IssueSession(1);
};

Server* TheServer = nullptr;

void ReplaceAll(std::string& text, std::string_view from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Sends the bytes, closes the write side and reads until the server closes
// or stays silent for `silenceMs`. None when no connection could be made.
std::optional<std::string> Exchange(std::uint16_t port, const std::string& request, int silenceMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    // Each connection comes from another loopback source address. The
    // client closes first, so every connection leaves a waiting port behind
    // on its source address; from one address, two connections per input
    // use up the ephemeral ports within a minute, and connections then fail
    // as if the server had died.
    static std::uint32_t source = 0;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F000000u | (1u + source++ % 0xFFFFu));  // 127.0.0.1 – 127.0.255.255
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[16384];
    pollfd waiting{fd, POLLIN, 0};
    while (::poll(&waiting, 1, silenceMs) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        if (answer.size() < 4096) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Prepare();
    TheServer = new Server();  // lives for the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string request(fuzz::Text(data, size));
    ReplaceAll(request, "$SSID", TheServer->ticket.Session);
    ReplaceAll(request, "$TOKEN", TheServer->ticket.Token);
    const std::uint16_t port = TheServer->server.Port();
    // The input's answer may never come (a body that never arrives): two
    // seconds of silence end it. The probe must be answered; it gets longer,
    // since one io thread serves every connection and a loaded machine (or a
    // sanitizer build) can hold it up.
    fuzz::Check(Exchange(port, request, 2000).has_value(), "the server accepts a connection");
    const std::optional<std::string> after =
        Exchange(port, "GET /v2/game/time HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 15000);
    if (!after || !after->starts_with("HTTP/1.1 200"))
        std::fprintf(stderr, "probe answer: %s\n", after ? after->substr(0, 300).c_str() : "(no connection)");
    fuzz::Check(after && after->starts_with("HTTP/1.1 200"), "the server still answers after the input");
    return 0;
}
