// AppleLoginVelkoGameModule: owns the Sign in with Apple service object,
// pumps it every frame (so its callbacks run on the main thread) and handles
// revoked credentials.
#pragma once

#include "app/VelkoGameModule.h"
#include "platform/engine/Event.h"
#include "platform/services/AppleAuthentication.h"

#include <memory>
#include <string>

namespace Valdrenn {

class AppleLoginVelkoGameModule final : public VelkoGameModule<AppleLoginVelkoGameModule>, public IGameModuleUpdate {
public:
    // None until initialisation.
    std::unique_ptr<engine::services::AppleAuthenticationManager> AppleAuthenticationManager;
    engine::Event<const std::string&> CredentialRevokedEvent;

    void InitializeModule() override;
    void Update() override;

private:
    void OnCredentialsRevoked(const std::string& result);
};

}  // namespace Valdrenn
