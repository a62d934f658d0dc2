// A road's wait for the player's pending saves (the stage road waits for
// them before it reports): every dirty table is asked to save, then the
// road waits until no table is dirty,
// no save runs and the signed-in player's pending-change journal is empty,
// for a bounded wall-clock time (the frames may run without waiting).
// Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"

#include <memory>
#include <string>

namespace Valdrenn {

struct PendingSaves {
    // Tables whose record holds a change not yet posted.
    int dirtyTables = 0;
    // A save is starting, posting or merged into a follow-up.
    bool saving = false;
    // Entries of the signed-in player's pending-change journal.
    int journalEntries = 0;

    bool None() const { return dirtyTables == 0 && !saving && journalEntries == 0; }
    // "2 tables unsaved, a save running, 1 journal entry left".
    std::string Describe() const;
};

// What is pending now (nothing before the player's data has loaded).
PendingSaves ReadPendingSaves();

struct PendingSavesWait {
    // True once nothing was pending; false when the wait gave up.
    bool settled = false;
    // What was still pending when the wait ended.
    PendingSaves left;
};

// Asks for a save and waits until nothing is pending, asking again while a
// table is dirty and no save runs (at most every half second), for at most
// `seconds` of wall-clock time. Giving up logs a warning naming what is left.
// Without loaded player data, or while saving is not allowed, it ends at
// once (settled when nothing is pending).
engine::Routine WaitForPendingSaves(double seconds, std::shared_ptr<PendingSavesWait> result);

}  // namespace Valdrenn
