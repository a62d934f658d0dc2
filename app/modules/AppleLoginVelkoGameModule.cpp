/*
 * Creates the sign-in service at initialisation, drives it from the update and, on revoked
 * credentials, removes the stored user id, logs out and then tells the event's subscribers.
 */
#include "app/modules/AppleLoginVelkoGameModule.h"

#include "app/GameManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

namespace Valdrenn {

void AppleLoginVelkoGameModule::InitializeModule()
{
    AppleAuthenticationManager = std::make_unique<engine::services::AppleAuthenticationManager>();
    AppleAuthenticationManager->SetCredentialsRevokedCallback(
        [this](const std::string& result) { OnCredentialsRevoked(result); });
}

void AppleLoginVelkoGameModule::Update()
{
    if (AppleAuthenticationManager) {
        AppleAuthenticationManager->Update();
    }
}

void AppleLoginVelkoGameModule::OnCredentialsRevoked(const std::string& result)
{
    engine::Debug::Log("Received revoked callback " + result);
    engine::PlayerPrefs::DeleteKey("AppleUserId");
    // Only the logout depends on loaded save data; the stored id is removed and the event fires
    // either way.
    if (GameManager::SaveDataLoaded()) {
        if (GameManager* manager = GameManager::Instance()) {
            manager->Logout();
        }
    }
    CredentialRevokedEvent.Invoke(result);
}

}  // namespace Valdrenn
