// The dev server when the process has no descriptor left for a new
// connection: connections that arrive meanwhile wait in the listen queue and
// are answered once descriptors free up, and the server keeps accepting.
#include "devserver/DevServer.h"
#include "devserver/testing/DevServerFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {
namespace {

constexpr std::string_view kTimeRequest = "GET /v2/game/time HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";

// One raw client connection. The socket is made on construction, so that it
// can be made before the descriptors run out and connected after.
class RawClient {
public:
    RawClient() : _fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        timeval timeout{10, 0};
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawClient()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Valid() const { return _fd >= 0; }

    // Connects and sends the request. The handshake completes in the
    // kernel's listen queue whether or not the server can accept.
    bool Send(std::uint16_t port, std::string_view bytes)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return false;
        return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Whether anything (bytes or a close) arrives within `ms`.
    bool AnswersWithin(int ms)
    {
        pollfd waiting{_fd, POLLIN, 0};
        return ::poll(&waiting, 1, ms) > 0;
    }

    // The status of the answer read until the server closes (at most 10 s
    // of silence); 0 when none came.
    int Status()
    {
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text.starts_with("HTTP/1.1 ") && text.size() >= 12 ? std::atoi(text.substr(9, 3).c_str()) : 0;
    }

private:
    int _fd;
};

// Takes every descriptor the process may still open: the soft limit is
// lowered to a little above the highest open descriptor and the rest is
// filled. Release (or the destructor) closes them and restores the limit.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp()
    {
        ::getrlimit(RLIMIT_NOFILE, &_saved);
        int highest = 2;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
        rlimit lowered = _saved;
        lowered.rlim_cur = static_cast<rlim_t>(highest) + 16;
        if (lowered.rlim_cur > _saved.rlim_cur || ::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
            return;
        _lowered = true;
        for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
            _held.push_back(fd);
    }
    ~DescriptorsUsedUp() { Release(); }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

    // Whether the process is now out of descriptors.
    bool Holding() const
    {
        const int probe = ::open("/dev/null", O_RDONLY);
        if (probe >= 0)
            ::close(probe);
        return _lowered && !_held.empty() && probe < 0;
    }

    void Release()
    {
        for (const int fd : _held)
            ::close(fd);
        _held.clear();
        if (_lowered)
            ::setrlimit(RLIMIT_NOFILE, &_saved);
        _lowered = false;
    }

private:
    rlimit _saved{};
    bool _lowered = false;
    std::vector<int> _held;
};

class AcceptTest : public testing::DevServerFixture {
protected:
    // Waits until the server's accept loop is parked. Its first accept
    // attempt reserves the lowest free descriptor number for an instant in
    // the kernel even when no connection waits; racing the fill below, that
    // number would be skipped and freed again, leaving the server one
    // descriptor. A call that runs on the io thread returns after that
    // attempt, since the loop was queued first.
    void ServerParked() { Server().SetRefuseConnections(false); }
};

TEST_F(AcceptTest, ConnectionsQueuedWhileDescriptorsAreUsedUpAreAnsweredOnceTheyFree)
{
    RawClient first;
    RawClient second;
    ASSERT_TRUE(first.Valid() && second.Valid());
    ServerParked();
    DescriptorsUsedUp descriptors;
    ASSERT_TRUE(descriptors.Holding()) << "the test could not use up the descriptors";
    ASSERT_TRUE(first.Send(Server().Port(), kTimeRequest));
    ASSERT_TRUE(second.Send(Server().Port(), kTimeRequest));
    // The server has no descriptor to take the connections with.
    EXPECT_FALSE(first.AnswersWithin(300));
    descriptors.Release();
    EXPECT_EQ(first.Status(), 200);
    EXPECT_EQ(second.Status(), 200);
    RawClient later;
    ASSERT_TRUE(later.Send(Server().Port(), kTimeRequest));
    EXPECT_EQ(later.Status(), 200) << "the server keeps accepting";
}

TEST_F(AcceptTest, RefusingWhileAcceptsFailEndsTheRetriesAndListeningAgainServes)
{
    {
        RawClient waiting;
        ASSERT_TRUE(waiting.Valid());
        ServerParked();
        DescriptorsUsedUp descriptors;
        ASSERT_TRUE(descriptors.Holding()) << "the test could not use up the descriptors";
        ASSERT_TRUE(waiting.Send(Server().Port(), kTimeRequest));
        EXPECT_FALSE(waiting.AnswersWithin(300));
        // Closing the listening socket drops the queued connection unanswered.
        Server().SetRefuseConnections(true);
        descriptors.Release();
        EXPECT_EQ(waiting.Status(), 0);
    }
    Server().SetRefuseConnections(false);
    for (int i = 0; i < 3; ++i) {
        RawClient client;
        ASSERT_TRUE(client.Send(Server().Port(), kTimeRequest));
        EXPECT_EQ(client.Status(), 200) << "request " << i;
    }
}

} // namespace
} // namespace devserver
