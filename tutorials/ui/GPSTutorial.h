// GPSTutorial: the hub tutorial the defeat screen queues (not after a
// surrender). It sends the player back from the defeat screen to the stage
// selection, opens a replayable stage (the second-to-last of the rows whose
// every node offers an available stage that is not a story stage; the only
// one when there is one) and has the player switch on its repeat toggle
// (switched off first when it is on). The scroll views it holds still
// scroll again when it ends or is stopped. Its script reaches the defeat,
// stage-selection and automatic-battle screens, so it lives with the
// screens. Main thread only.
#pragma once

#include "platform/engine/Ref.h"
#include "tutorials/Tutorial.h"

#include <vector>

namespace Valdrenn {

class StageListEntry;

class GPSTutorial final : public MenuTutorial {
public:
    // The menu tutorials' test, no automatic battle active, the game-over
    // screen open and the hub's automatic-battle button's feature lock open
    // (false without such a lock).
    bool CanTrigger() const override;
    engine::Routine StartTutorial() override;

    // The row the tutorial picks among `rows`; none when no row qualifies.
    static StageListEntry* ReplayableRow(const std::vector<engine::Ref<StageListEntry>>& rows);
};
BOOST_DESCRIBE_STRUCT(GPSTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in GPSTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GPSTutorial)
