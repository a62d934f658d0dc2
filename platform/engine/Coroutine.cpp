/*
 * Runs the engine's routines on one shared runner. Start wraps a routine in a record, gives it a
 * slot and steps it at once; while stepping, a routine that suspends has its wait noted in that
 * record. ResumeRoutines later steps the records whose wait is over, ResumeEndOfFrame those queued
 * for the frame's end, and Finish those awaiting a routine that has ended. Handles carry a slot
 * index and generation rather than an address, so they go stale when their routine ends. Stopping
 * marks a record ended first and frees its frames only when it is not executing.
 */
#include "platform/engine/Coroutine.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/RoutineStarts.h"
#include "platform/engine/Time.h"

namespace engine {

using detail::RoutineRecord;
using detail::WaitKind;

struct RoutineAccess {
    static Coroutine Make(std::uint32_t index, std::uint32_t generation)
    {
        Coroutine c;
        c._index = index;
        c._generation = generation;
        return c;
    }
    static std::uint32_t Index(const Coroutine& c) { return c._index; }
    static std::uint32_t Generation(const Coroutine& c) { return c._generation; }
};

namespace {

// The generation tells successive users of one slot apart. It starts at 1 and skips 0 when it
// wraps.
struct Slot {
    RoutineRecord* record = nullptr;
    std::uint32_t generation = 1;
};

// The routine runner's state. Records live from Start until the routine
// step after they ended (they are deleted there, never while a step runs).
struct Runner {
    std::vector<Slot> slots = std::vector<Slot>(1); // slot 0 is never used
    std::vector<std::uint32_t> freeSlots;
    std::vector<RoutineRecord*> records; // start order; ended ones until the next routine step
    std::vector<Coroutine> endOfFrame;
    std::vector<Coroutine> endOfFrameRunning;
    std::vector<RoutineRecord*> spareRecords; // deleted records kept for reuse
    // Records not yet finished: raised in Start, lowered in Finish. Ended records still in the
    // list do not count.
    int running = 0;
    std::uint64_t starts = 0;
    // While true, Start leaves ended records in the list for the step's own clean-up.
    bool inRoutineStep = false;
};

Runner& TheRunner()
{
    static Runner* runner = new Runner(); // never destroyed, like the world
    return *runner;
}

constexpr std::size_t kMaxSpareRecords = 1024;

RoutineRecord* NewRecord()
{
    Runner& runner = TheRunner();
    if (runner.spareRecords.empty()) {
        return new RoutineRecord();
    }
    RoutineRecord* record = runner.spareRecords.back();
    runner.spareRecords.pop_back();
    return record;
}

// Ends the record's life; it comes back blank from NewRecord.
void DeleteRecord(RoutineRecord* record)
{
    Runner& runner = TheRunner();
    if (runner.spareRecords.size() >= kMaxSpareRecords) {
        delete record;
        return;
    }
    // The buffer is moved out first because the blank record assigned below would otherwise
    // replace it, and each reuse would allocate again.
    std::vector<Coroutine> waiters = std::move(record->waiters);
    waiters.clear();
    *record = RoutineRecord();
    record->waiters = std::move(waiters); // keeps its buffer
    runner.spareRecords.push_back(record);
}

// Returns null for an empty, out-of-range or stale handle. For example, when the routine in slot
// 3, generation 1, ends, the slot moves to generation 2, so the old handle no longer matches even
// after another routine takes slot 3.
RoutineRecord* Lookup(const Coroutine& c)
{
    Runner& runner = TheRunner();
    const std::uint32_t index = RoutineAccess::Index(c);
    if (index == 0 || index >= runner.slots.size()) {
        return nullptr;
    }
    const Slot& slot = runner.slots[index];
    return slot.generation == RoutineAccess::Generation(c) ? slot.record : nullptr;
}

Coroutine AllocateSlot(RoutineRecord* record)
{
    Runner& runner = TheRunner();
    std::uint32_t index;
    if (!runner.freeSlots.empty()) {
        index = runner.freeSlots.back();
        runner.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(runner.slots.size());
        runner.slots.emplace_back();
    }
    // A reused slot already had its generation raised by Finish, so handles to its former routine
    // stay stale.
    runner.slots[index].record = record;
    return RoutineAccess::Make(index, runner.slots[index].generation);
}

void DestroyFrames(RoutineRecord& record)
{
    // The root is cleared before the destroy, since destructors in the frames may call back into
    // Stop; a second call then finds no root and destroys nothing twice.
    detail::RoutineHandle root = std::exchange(record.root, {});
    record.leaf = {};
    if (root) {
        root.destroy(); // nested routines go with the frames that await them
    }
}

// Marks the record ended: its handle stops naming it, the host's count
// drops, routines awaiting it are woken (at once when `wakeNow`, else in the
// next routine step).
void Finish(RoutineRecord& record, bool wakeNow);

// Runs the routine up to its next suspension or its end. The innermost frame (leaf) is resumed,
// while the outermost (root) decides whether the whole routine is done. The wait is reset
// beforehand because the code resumed here sets the next one.
void Step(RoutineRecord& record)
{
    record.executing = true;
    record.kind = WaitKind::None;
    record.custom = nullptr;
    record.leaf.resume();
    record.executing = false;
    if (record.root.done()) {
        // Copied out before the frames go, because the promise that holds it lives in the root
        // frame.
        std::exception_ptr error = record.root.promise().exception;
        DestroyFrames(record);
        if (error) {
            Debug::LogException(error);
        }
        Finish(record, true);
    } else if (record.finished) {
        DestroyFrames(record); // stopped during its own step
    }
}

void Finish(RoutineRecord& record, bool wakeNow)
{
    if (record.finished) {
        return;
    }
    // Set before anything else, so that a nested call for the same record returns at the top and
    // the counts drop once.
    record.finished = true;
    Runner& runner = TheRunner();
    const std::uint32_t index = RoutineAccess::Index(record.self);
    Slot& slot = runner.slots[index];
    slot.record = nullptr;
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    runner.freeSlots.push_back(index);
    --runner.running;
    if (record.host != nullptr) {
        --EngineAccess::RoutineCount(*record.host);
    }
    std::vector<Coroutine> waiters;
    waiters.swap(record.waiters);
    for (const Coroutine& handle : waiters) {
        RoutineRecord* waiter = Lookup(handle);
        // The waiter may have been stopped, or be waiting for something else by now; only one
        // still waiting for this very routine is woken.
        if (waiter == nullptr || waiter->finished || waiter->kind != WaitKind::Routine || !(waiter->awaited == record.self)) {
            continue;
        }
        if (wakeNow && !waiter->executing) {
            Step(*waiter);
        } else {
            // Left for the next ResumeRoutines, so that Stop runs no other routine's code inside
            // its caller.
            waiter->kind = WaitKind::Ready;
        }
    }
}

} // namespace

bool Coroutine::running() const
{
    RoutineRecord* record = Lookup(*this);
    return record != nullptr && !record->finished;
}

namespace detail {

// The deadline is absolute: a wait of 0.5 begun at game time 2.0 stores 2.5. The frame number is
// stored too, so even a wait of 0 lasts until a later frame.
void SuspendGameTime(RoutineRecord& record, double seconds)
{
    record.kind = WaitKind::GameTime;
    record.frame = CurrentFrame();
    record.until = Time::timeAsDouble() + seconds;
}

void SuspendRealTime(RoutineRecord& record, double seconds)
{
    record.kind = WaitKind::RealTime;
    record.frame = CurrentFrame();
    record.until = Time::realtimeSinceStartupAsDouble() + seconds;
}

void SuspendEndOfFrame(RoutineRecord& record)
{
    record.kind = WaitKind::EndOfFrame;
    record.frame = CurrentFrame();
    // Queued by handle, so an entry whose routine is stopped meanwhile is recognised and skipped.
    TheRunner().endOfFrame.push_back(record.self);
}

// Returns false, leaving the record unchanged, when there is nothing to wait for. A routine
// awaiting itself is refused because only its own end could wake it.
bool SuspendOnRoutine(RoutineRecord& record, const Coroutine& routine)
{
    RoutineRecord* target = Lookup(routine);
    if (target == nullptr || target->finished) {
        return false;
    }
    if (target == &record) {
        Debug::LogError("[Routine] a routine cannot wait for itself; it goes on at once.");
        return false;
    }
    record.kind = WaitKind::Routine;
    record.awaited = routine;
    record.frame = CurrentFrame();
    target->waiters.push_back(record.self);
    return true;
}

void ResumeRoutines()
{
    Runner& runner = TheRunner();
    runner.inRoutineStep = true;
    const std::int64_t frame = CurrentFrame();
    const double now = Time::timeAsDouble();
    const double real = Time::realtimeSinceStartupAsDouble();
    // Fixed here, so routines started during this step are not visited until the next one. The
    // list is read by index because such starts may move its storage.
    const std::size_t count = runner.records.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRecord& record = *runner.records[i];
        if (record.finished) {
            continue;
        }
        bool ready = false;
        switch (record.kind) {
        case WaitKind::NextFrame:
            ready = record.frame < frame;
            break;
        case WaitKind::GameTime:
            ready = record.frame < frame && now >= record.until;
            break;
        case WaitKind::RealTime:
            ready = record.frame < frame && real >= record.until;
            break;
        case WaitKind::Custom:
            if (record.frame < frame) {
                try {
                    ready = !record.custom->keepWaiting();
                } catch (...) {
                    Debug::LogException(std::current_exception());
                    // A condition that throws ends its routine; ready stays false, so the
                    // destroyed frames are not resumed.
                    Routines::Stop(record.self);
                }
            }
            break;
        case WaitKind::Ready:
            ready = true;
            break;
        // These are not resumed here: ResumeEndOfFrame and Finish handle the last two.
        case WaitKind::None:
        case WaitKind::EndOfFrame:
        case WaitKind::Routine:
            break;
        }
        if (ready) {
            Step(record);
        }
    }
    // Ended records go now; nothing refers to them by address any more.
    std::erase_if(runner.records, [](RoutineRecord* record) {
        // A record still executing is kept, since a Step further up the call stack reads it after
        // the resume returns.
        if (record->finished && !record->executing) {
            DeleteRecord(record);
            return true;
        }
        return false;
    });
    runner.inRoutineStep = false;
}

void ResumeEndOfFrame()
{
    Runner& runner = TheRunner();
    runner.endOfFrameRunning.clear();
    runner.endOfFrameRunning.swap(runner.endOfFrame);
    // Waits begun in this step land in endOfFrame: the next frame's end.
    for (const Coroutine& handle : runner.endOfFrameRunning) {
        RoutineRecord* record = Lookup(handle);
        // The routine may have ended since it queued; the handle check also covers a slot that was
        // given to another routine.
        if (record != nullptr && !record->finished && record->kind == WaitKind::EndOfFrame) {
            Step(*record);
        }
    }
    runner.endOfFrameRunning.clear();
}

void StopAllRoutines()
{
    Runner& runner = TheRunner();
    // Stopping may start or stop others (destructors in routine frames).
    for (int round = 0; round < 16 && runner.running > 0; ++round) {
        for (std::size_t i = 0; i < runner.records.size(); ++i) {
            if (!runner.records[i]->finished) {
                Routines::Stop(runner.records[i]->self);
            }
        }
    }
    std::erase_if(runner.records, [](RoutineRecord* record) {
        if (record->finished && !record->executing) {
            DeleteRecord(record);
            return true;
        }
        return false;
    });
    // Slots and their generations are kept, so handles from before stay stale afterwards.
    runner.endOfFrame.clear();
}

} // namespace detail

// Returns an empty handle when the routine is empty, its host cannot run it, or it ended in its
// first step. The record is fully registered before that step, because the routine may stop
// itself, start others or be awaited while it runs.
Coroutine Routines::Start(Component* host, Routine routine)
{
    VALDRENN_ASSERT_MAIN_THREAD("Routines::Start");
    if (!routine) {
        return {};
    }
    if (host != nullptr) {
        GameObject* object = host->gameObject();
        if (EngineAccess::IsDestroyed(*host) || object == nullptr || !object->activeInHierarchy()) {
            Debug::LogError(fmt::format("[StartCoroutine] cannot start a routine on '{}': the object is inactive or destroyed.",
                host->name()));
            return {};
        }
    }
    ++TheRunner().starts;
    RoutineRecord* record = NewRecord();
    record->root = record->leaf = routine.release();
    record->root.promise().record = record;
    record->host = host;
    record->self = AllocateSlot(record);
    Runner& runner = TheRunner();
    runner.records.push_back(record);
    ++runner.running;
    if (host != nullptr) {
        ++EngineAccess::RoutineCount(*host);
    }
    const Coroutine handle = record->self;
    Step(*record);
    if (!record->finished) {
        return handle;
    }
    // Ended in its first step, as most do: outside a routine step nothing
    // iterates the records by position, so the record goes back at once
    // instead of waiting for the next routine step.
    if (!runner.inRoutineStep && !record->executing && !runner.records.empty() && runner.records.back() == record) {
        runner.records.pop_back();
        DeleteRecord(record);
    }
    return Coroutine();
}

// Marks the routine ended before destroying its frames, so destructors there already see it as
// stopped. A routine that stops itself runs on to its next suspension, and Step then destroys the
// frames; a coroutine must not be destroyed while it runs.
void Routines::Stop(const Coroutine& routine)
{
    RoutineRecord* record = Lookup(routine);
    if (record == nullptr || record->finished) {
        return;
    }
    Finish(*record, false);
    if (!record->executing) {
        DestroyFrames(*record);
    }
}

void Routines::StopAll(Component* host)
{
    if (host == nullptr || EngineAccess::RoutineCount(*host) == 0) {
        return;
    }
    Runner& runner = TheRunner();
    // Stop leaves records in the list, and the host's falling count ends the search as soon as
    // none are left.
    for (std::size_t i = 0; i < runner.records.size() && EngineAccess::RoutineCount(*host) > 0; ++i) {
        RoutineRecord* record = runner.records[i];
        if (!record->finished && record->host == host) {
            Stop(record->self);
        }
    }
}

// The co_return makes this a coroutine; it ends in its first step.
Routine Routines::Nothing()
{
    co_return;
}

// Starts every routine on the caller's host, then waits for each in turn. With waits of 1, 3 and 2
// seconds it takes about 3, since all run side by side. An exception in one is logged by its own
// Step and does not reach this routine.
Routine Routines::WhenAll(std::vector<Routine> routines)
{
    RoutineRecord* self = co_await detail::CurrentRecordTag{};
    Component* host = self != nullptr ? self->host : nullptr;
    std::vector<Coroutine> handles;
    // Lives in this routine's frame, so stopping the outer routine destroys it and stops the
    // children as well. After a normal end the handles are stale and the stops do nothing.
    struct StopGuard {
        std::vector<Coroutine>& handles;
        ~StopGuard()
        {
            for (const Coroutine& handle : handles) {
                Routines::Stop(handle);
            }
        }
    } guard{handles};
    for (Routine& routine : routines) {
        Coroutine handle = Start(host, std::move(routine));
        if (handle) {
            handles.push_back(handle);
        }
    }
    for (const Coroutine& handle : handles) {
        co_await handle;
    }
}

int Routines::runningCount() { return TheRunner().running; }

// Counts accepted starts, including routines that ended in their first step; it does not fall when
// routines end.
std::uint64_t detail::RoutineStartCount() { return TheRunner().starts; }

} // namespace engine
