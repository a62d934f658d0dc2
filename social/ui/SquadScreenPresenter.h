// SquadScreenPresenter: the squad screen's answer to ISquadScreens, installed
// from client/. A refresh redraws the squad screen when it exists, or else
// only fetches the squad record again so the next show draws it fresh.
// Main thread only.
#pragma once

#include "social/SquadScreens.h"

namespace Valdrenn {

class SquadScreenPresenter final : public ISquadScreens {
public:
    engine::Routine RefreshView(bool fromCache) override;
};

}  // namespace Valdrenn
