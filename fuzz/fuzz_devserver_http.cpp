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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

// libFuzzer's timer signal (SIGALRM every few seconds, for -timeout)
// interrupts blocking socket calls in this thread. An interrupted call is
// retried; taken as the end of the answer, it made a server that was about
// to answer look as if it had closed the connection unanswered.
bool Interrupted(ssize_t result)
{
    return result < 0 && errno == EINTR;
}

// Connects; an interrupted connect goes on in the kernel, so its outcome is
// awaited rather than the call repeated.
bool Connect(int fd, const sockaddr_in& address)
{
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return true;
    }
    if (errno != EINTR) {
        return false;
    }
    pollfd writable{fd, POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&writable, 1, 15000);
    } while (Interrupted(ready));
    int error = 0;
    socklen_t length = sizeof error;
    return ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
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
    if (!Connect(fd, address)) {
        ::close(fd);
        return std::nullopt;
    }
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (Interrupted(n)) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[16384];
    pollfd waiting{fd, POLLIN, 0};
    using Clock = std::chrono::steady_clock;
    // Silence counts from the last bytes received, across interruptions.
    auto silentUntil = Clock::now() + std::chrono::milliseconds(silenceMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(silentUntil - Clock::now()).count();
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (Interrupted(ready)) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (Interrupted(n)) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        if (answer.size() < 4096) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        silentUntil = Clock::now() + std::chrono::milliseconds(silenceMs);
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
    const auto probed = std::chrono::steady_clock::now();
    const std::optional<std::string> after =
        Exchange(port, "GET /v2/game/time HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 15000);
    if (!after || !after->starts_with("HTTP/1.1 200")) {
        // How long the probe waited and how many descriptors the process
        // holds tell a silent server from one that has run out of them.
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - probed);
        std::error_code ec;
        std::size_t descriptors = 0;
        for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
            ++descriptors;
        std::fprintf(stderr, "probe answer after %lld ms, %zu open descriptors: %s\n",
                     static_cast<long long>(waited.count()), descriptors,
                     after ? after->substr(0, 300).c_str() : "(no connection)");
    }
    fuzz::Check(after && after->starts_with("HTTP/1.1 200"), "the server still answers after the input");
    return 0;
}
