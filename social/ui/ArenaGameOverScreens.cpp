#include "social/ui/ArenaGameOverScreens.h"

#include "battle/records/ArenaBattleData.h"
#include "battle/ui/GameOverMenu.h"
#include "social/ArenaFight.h"
#include "social/ui/ArenaRewardMenu.h"

namespace Valdrenn {

void ArenaGameOverScreens::ShowArenaResult(const ArenaBattleData& result, Action closed)
{
    ArenaRewardMenu* popup = ArenaRewardMenu::Current();
    if (popup == nullptr) {
        IGameOverScreens::ShowArenaResult(result, std::move(closed));
        return;
    }
    if (GameOverMenu* screen = GameOverMenu::Current()) screen->Hide();
    popup->Show();
    popup->SetData(ArenaFight::FullData(), result, std::move(closed));
}

}  // namespace Valdrenn
