// The screens as the application core reaches them (IGameScreens): the
// menu manager and its screens. Installed by the client's first scene.
// Main thread only.
#pragma once

#include "app/SubsystemSeams.h"

namespace Valdrenn {

class UIGameScreens final : public IGameScreens {
public:
    // The inventory screen exists and is open.
    bool InventoryOpen() override;
    void CloseAll() override;
    void Logout() override;
    void ShowTitleScreen() override;
    void ShowNotification(const std::string& text, float seconds) override;
    // The automatic-repeat screen's run, whether it is open, and its camera.
    bool AutoBattleActive() override;
    bool AutoBattleScreenOpen() override;
    GameCamera* AutoBattleRepeatCamera() override;
};

} // namespace Valdrenn
