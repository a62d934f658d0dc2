// AppleAuthenticationManager: the Sign in with Apple service object. The
// stand-in queues callbacks that tests script (RaiseCredentialsRevoked) and
// delivers them when the owner pumps Update on the main thread; it never
// reaches a network.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine::services {

class AppleAuthenticationManager {
public:
    using RevokedCallback = std::function<void(const std::string& result)>;

    void SetCredentialsRevokedCallback(RevokedCallback callback) { _revoked = std::move(callback); }
    // Queues a revoked-credentials notice (delivered by the next Update).
    void RaiseCredentialsRevoked(std::string result) { _pendingRevoked.push_back(std::move(result)); }
    // Delivers the queued callbacks.
    void Update()
    {
        std::vector<std::string> pending;
        pending.swap(_pendingRevoked);
        ++_updates;
        for (const std::string& r : pending) {
            if (_revoked) {
                _revoked(r);
            }
        }
    }
    int UpdateCount() const { return _updates; }

private:
    RevokedCallback _revoked;
    std::vector<std::string> _pendingRevoked;
    int _updates = 0;
};

} // namespace engine::services
