/*
 * Holds one table of content entries and serves loads, instances, scenes and scripted downloads
 * from it. A request returns a pending handle or takes a callback and queues a job, which does the
 * work after one or more routine steps. Jobs queued back to back may share a routine; scene loads
 * and downloads run in routines of their own. Loaded objects are shared and counted: a load adds a
 * reference, a release gives one back, and the last one ends the object. Instances hold no
 * reference and are recorded by id, so that a release can recognise them.
 */
#include "platform/engine/assets/AssetCatalog.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/RoutineStarts.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetReference.h"

namespace engine {

namespace {

constexpr const char* kLocalBundle = "builtin";
constexpr const char* kMainLocator = "AddressablesMainContentCatalog";

// The kind decides which of the three makers is filled: a template has a prefab, an asset a
// factory, a scene a builder. The other two stay empty, so the kind has to be checked before one
// is used.
struct Entry {
    enum class Kind { Template, Asset, Scene };
    Kind kind = Kind::Asset;
    std::string guid;
    std::string address;
    std::string bundle;
    Prefab prefab;
    AssetCatalog::AssetFactory factory;
    std::function<void(Scene)> sceneBuilder;
    const std::string& primaryKey() const { return address.empty() ? guid : address; }
};

// A bundle counts towards a download only while it is remote and not cached. An entry that names
// an unregistered bundle creates one with these defaults, which is local and costs nothing.
struct Bundle {
    std::int64_t bytes = 0;
    bool remote = false;
    bool cached = false;
};

// One loaded entry, shared by all its loads.
struct Loaded {
    // Owned here, while a template object belongs to its scene and is only referred to. Dropping
    // the record ends an asset by itself; a template needs an explicit destroy.
    std::unique_ptr<Asset> asset;   // an asset entry
    Ref<GameObject> templateObject; // a template entry (scene-owned)
    int refs = 0;
    std::vector<std::weak_ptr<detail::OperationState>> loads;
    Object* object() const { return asset ? static_cast<Object*>(asset.get()) : templateObject.get(); }
};

// The instances the catalog made, by instance id: open addressing with
// linear probing and no tombstones, so that recording an instance allocates
// nothing once the table has grown to the number held.
class InstanceTable {
public:
    // Records `object` under `id`, replacing what was there.
    void Set(int id, Ref<GameObject> object)
    {
        // Keeps the table at most half full, which leaves Place an empty slot to stop at. The size
        // stays a power of two, as the masks need: the first insert makes 64 slots, and with 32
        // entries held the next Set gives (32 + 1) * 2 = 66 > 64 and doubles it to 128.
        if ((_count + 1) * 2 > _slots.size()) {
            Rehash(std::max<std::size_t>(64, _slots.size() * 2));
        }
        Slot& slot = _slots[Place(id)];
        if (!slot.used) {
            slot.used = true;
            slot.id = id;
            ++_count;
        }
        slot.object = object;
    }
    // The object recorded under `id`, or null.
    const Ref<GameObject>* Find(int id) const
    {
        // Before the first Set there are no slots, and the mask made from a size of 0 would send
        // Place out of range.
        if (_count == 0) {
            return nullptr;
        }
        const Slot& slot = _slots[Place(id)];
        return slot.used ? &slot.object : nullptr;
    }
    void Erase(int id)
    {
        if (_count == 0) {
            return;
        }
        std::size_t hole = Place(id);
        if (!_slots[hole].used) {
            return;
        }
        // Entries after the hole that probed past it move back into it.
        const std::size_t mask = _slots.size() - 1;
        // Without this a lookup would stop at the new gap and miss entries behind it. An entry may
        // move when its home is not after the hole: with the hole at 3 and the next entry at 4,
        // home 3 gives distances 1 >= 1 and it moves, home 4 gives 0 >= 1 and it stays. The mask
        // keeps the distances right across the table's end.
        for (std::size_t next = (hole + 1) & mask; _slots[next].used; next = (next + 1) & mask) {
            const std::size_t home = Home(_slots[next].id);
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                _slots[hole] = std::move(_slots[next]);
                hole = next;
            }
        }
        _slots[hole] = Slot{};
        --_count;
    }
    // Drops the entries whose object is gone.
    void EraseDead()
    {
        // Moving the survivors into a fresh table of the same size rebuilds the probe chains,
        // which emptying single slots would break.
        std::vector<Slot> old;
        old.swap(_slots);
        _slots.resize(old.size());
        _count = 0;
        for (Slot& slot : old) {
            if (slot.used && slot.object) {
                Slot& into = _slots[Place(slot.id)];
                into = std::move(slot);
                ++_count;
            }
        }
    }
    std::size_t size() const { return _count; }

private:
    struct Slot {
        bool used = false;
        int id = 0;
        Ref<GameObject> object;
    };
    std::size_t Home(int id) const
    {
        // The unsigned product wraps, so negative ids work too. The multiplier is odd, which keeps
        // the low bits distinct: any 64 consecutive ids have 64 different homes in a table of 64.
        return (static_cast<std::uint32_t>(id) * 2654435769u) & (_slots.size() - 1);
    }
    // The slot holding `id`, or the empty slot where it would go.
    std::size_t Place(int id) const
    {
        const std::size_t mask = _slots.size() - 1;
        std::size_t i = Home(id);
        while (_slots[i].used && _slots[i].id != id) {
            i = (i + 1) & mask;
        }
        return i;
    }
    void Rehash(std::size_t size)
    {
        std::vector<Slot> old;
        old.swap(_slots);
        _slots.resize(size);
        for (Slot& slot : old) {
            if (slot.used) {
                _slots[Place(slot.id)] = std::move(slot);
            }
        }
    }
    std::vector<Slot> _slots;
    std::size_t _count = 0;
};

// The maps `entries` and `order` hold the same GUIDs: Register adds to both and Clear empties
// both, which lets the listings use at() without a check. References to map elements stay valid
// while other elements are added.
struct CatalogState {
    std::map<std::string, Entry, std::less<>> entries; // by GUID
    std::vector<std::string> order;                   // GUIDs in registration order
    std::map<std::string, std::string, std::less<>> addresses;
    std::map<std::string, Bundle, std::less<>> bundles;
    std::map<std::string, Loaded, std::less<>> loaded; // by GUID
    InstanceTable instances;
    Ref<GameObject> templateHolder;
    CatalogScript script;
    CatalogCounters counters;
};

CatalogState& S()
{
    static CatalogState* state = new CatalogState(); // outlives static destruction
    return *state;
}

Entry* FindEntry(std::string_view key)
{
    CatalogState& s = S();
    // GUIDs go first, so a key that is one entry's GUID and another's address finds the GUID's
    // entry.
    if (auto it = s.entries.find(key); it != s.entries.end()) {
        return &it->second;
    }
    if (auto it = s.addresses.find(key); it != s.addresses.end()) {
        if (auto e = s.entries.find(it->second); e != s.entries.end()) {
            return &e->second;
        }
    }
    return nullptr;
}

ResourceLocation LocationOf(const Entry& entry)
{
    const Bundle* bundle = nullptr;
    if (auto it = S().bundles.find(entry.bundle); it != S().bundles.end()) {
        bundle = &it->second;
    }
    ResourceLocation location;
    location.PrimaryKey = entry.primaryKey();
    location.Bundle = entry.bundle;
    // For a local bundle the doubled braces print as single ones: the key 'hero' in the bundle
    // 'builtin' becomes {LocalContent}/builtin/hero. An unregistered bundle counts as local.
    location.InternalId = (bundle != nullptr && bundle->remote)
        ? fmt::format("https://content.valdrenn.local/{}/{}", entry.bundle, location.PrimaryKey)
        : fmt::format("{{LocalContent}}/{}/{}", entry.bundle, location.PrimaryKey);
    location.DependencyHashCode = static_cast<int>(std::hash<std::string>{}(entry.bundle) & 0x7fffffff);
    return location;
}

// Sums the bundles still to be fetched: of a remote one with 300 bytes, a cached remote one with
// 500 and a local one with 200, only the 300 count. Unknown names add nothing, and the set counts
// a bundle once however many entries share it.
std::int64_t PendingBytes(const std::set<std::string, std::less<>>& bundleNames)
{
    std::int64_t total = 0;
    for (const std::string& name : bundleNames) {
        auto it = S().bundles.find(name);
        if (it != S().bundles.end() && it->second.remote && !it->second.cached) {
            total += it->second.bytes;
        }
    }
    return total;
}

// Lets a pending operation's completion callbacks go when the job that was
// to complete it is dropped unrun (every routine stops at shutdown): the
// operation can no longer complete, and its callbacks often hold what holds
// the operation (an asset reference keeps its own load's handle), a cycle
// nothing else would break.
void DropCallbacksOf(const std::weak_ptr<detail::OperationState>& operation)
{
    if (const std::shared_ptr<detail::OperationState> state = operation.lock(); state && !state->done) {
        // Moved out first, so that the callbacks die with the list already empty, whatever their
        // destructors reach. The lock in `state` keeps the operation alive until they are gone.
        const std::vector<std::function<void()>> dropped = std::move(state->completed);
        state->completed.clear();
    }
}

// What an instantiation needs when its job runs.
struct InstanceOrder {
    std::string key;
    Ref<Transform> parent;
    // Tells a parent that was destroyed in the meantime from one never asked for; the Ref alone
    // reads as none in both cases.
    bool hadParent = false;
    bool fail = false;
    std::function<void(GameObject&)> place;
};

// Builds the instance an order asks for; null with the reason. `released`
// (may be empty) says whether the caller's handle was let go.
GameObject* BuildInstance(const InstanceOrder& order, const std::function<bool()>& released, std::string& error);

// One scheduled completion: an action, or an instantiation that hands its
// instance (null on failure) to `done` (kept in place, which spares each
// instantiation of the handle-free form a closure on the heap).
struct DueJob {
    std::function<void()> action;
    // Used only to let the callbacks go when the job is dropped unrun; the handle-free form leaves
    // it empty. The action completes the operation and holds its own strong reference, so the work
    // goes on even when the caller drops the handle.
    std::weak_ptr<detail::OperationState> operation;
    InstanceOrder order;
    std::function<void(GameObject*)> done;
    bool isOrder = false;

    void Run()
    {
        if (!isOrder) {
            action();
            return;
        }
        std::string error;
        GameObject* instance = BuildInstance(order, {}, error);
        if (done) {
            done(instance);
        }
    }
    // What the job holds goes as its routine's frame would have gone.
    void Clear()
    {
        action = nullptr;
        operation.reset();
        order = InstanceOrder();
        done = nullptr;
    }
};

struct DueJobs;

// The batch still taking jobs (null: none), and the job list of the last
// batch that ended, kept for the next one so that a large batch does not
// grow its list again every frame.
struct DueJobsState {
    // Not owned: the batch's routine holds the batch, and ~DueJobs clears this pointer, so that it
    // never dangles.
    DueJobs* open = nullptr;
    std::vector<DueJob> spare;
};

DueJobsState& Batches()
{
    static DueJobsState* state = new DueJobsState(); // outlives static destruction
    return *state;
}

// Jobs that one routine runs back to back: jobs scheduled in one frame, with
// one latency, with no routine started between them. Each would otherwise
// have had a routine of its own, and those routines would have stood next to
// each other in the resume order, so running them in one routine keeps every
// job's place among all routines (a routine per job cost more than the job).
struct DueJobs {
    std::vector<DueJob> jobs;
    std::size_t next = 0; // jobs before it ran (or are running)
    std::int64_t frame = 0;
    int latency = 1;
    // Set after the start, so that it counts the batch's own routine. An equal count later means
    // that no other routine has started since.
    std::uint64_t startsAfterOwn = 0; // RoutineStartCount() once its routine started
    bool running = false;

    DueJobs() { jobs.swap(Batches().spare); }
    DueJobs(const DueJobs&) = delete;
    DueJobs& operator=(const DueJobs&) = delete;

    // Dropped unrun (routines stopped): each job left lets its callbacks go,
    // in order, as its own routine's end would have.
    ~DueJobs()
    {
        for (; next < jobs.size(); ++next) {
            DropCallbacksOf(jobs[next].operation);
            jobs[next].Clear();
        }
        DueJobsState& batches = Batches();
        if (batches.open == this) {
            batches.open = nullptr;
        }
        // The swap keeps the larger of the two lists. A list grown beyond 4096 jobs is freed
        // instead, so that one huge batch does not hold its memory for good.
        constexpr std::size_t kSpareJobs = 4096;
        if (jobs.capacity() <= kSpareJobs && jobs.capacity() > batches.spare.capacity()) {
            jobs.clear();
            batches.spare.swap(jobs);
        }
    }
};

// The shared_ptr is taken by value, so the coroutine frame owns the batch. When the routine is
// stopped and its frame goes, ~DueJobs deals with the jobs left. A reference would dangle after
// the first suspension.
Routine RunDueJobs(std::shared_ptr<DueJobs> batch)
{
    for (int i = 0; i < batch->latency; ++i) {
        co_yield nullptr;
    }
    detail::RoutineRecord* self = co_await detail::CurrentRecordTag{};
    // Closes the batch to EnqueueWith. Otherwise a job that schedules another could append to
    // `jobs` and reallocate it while `job` below still refers into it.
    batch->running = true;
    // A job that schedules more puts them in a new batch. A job's exception
    // is logged after its state went, as a routine's would be, and the jobs
    // after it still run. A job that stops every routine (shutdown) stops
    // the jobs after it too, as it would have stopped their routines.
    while (batch->next < batch->jobs.size() && !self->finished) {
        DueJob& job = batch->jobs[batch->next++];
        std::exception_ptr error;
        try {
            job.Run();
        } catch (...) {
            error = std::current_exception();
        }
        job.Clear();
        if (error) {
            Debug::LogException(error);
        }
    }
}

// Adds a job that runs in the routine step `latencyFrames` frames from now,
// made in its place by `fill(job)` (a fill that throws adds nothing).
template <class Fill>
void EnqueueWith(Fill&& fill)
{
    // At least one step, so that nothing completes inside the call that scheduled it and the
    // caller has time to add callbacks to its handle.
    const int latency = std::max(1, S().script.latencyFrames);
    const std::int64_t frame = detail::CurrentFrame();
    DueJobsState& batches = Batches();
    // Joins the open batch only when a routine started now would come right after it. Take jobs A
    // and B, then a routine R, then job C: A and B share a batch, R raises the start count, and C
    // opens a new batch, so the order A, B, R, C holds.
    if (DueJobs* open = batches.open; open != nullptr && !open->running && open->frame == frame
        && open->latency == latency && open->startsAfterOwn == detail::RoutineStartCount()) {
        try {
            fill(open->jobs.emplace_back());
        } catch (...) {
            open->jobs.pop_back();
            throw;
        }
        return;
    }
    auto batch = std::make_shared<DueJobs>();
    batch->frame = frame;
    batch->latency = latency;
    fill(batch->jobs.emplace_back());
    // Published only after fill succeeded; a throw before this destroys the new batch and leaves
    // the previous one open.
    batches.open = batch.get();
    Routines::StartFree(RunDueJobs(batch));
    batch->startsAfterOwn = detail::RoutineStartCount();
}

void Enqueue(DueJob job)
{
    EnqueueWith([&job](DueJob& slot) { slot = std::move(job); });
}

// Runs `action`, which completes `operation`, in the routine step
// `latencyFrames` frames from now.
void Schedule(std::weak_ptr<detail::OperationState> operation, std::function<void()> action)
{
    DueJob job;
    job.action = std::move(action);
    job.operation = std::move(operation);
    Enqueue(std::move(job));
}

template <class T>
void Fail(const std::shared_ptr<detail::TypedOperationState<T>>& state, std::string error)
{
    // Set before Complete, so that whoever is told of the failure can read the reason.
    state->error = std::move(error);
    state->Complete(AsyncOperationStatus::Failed);
}

void GiveBack(const std::string& guid)
{
    CatalogState& s = S();
    auto it = s.loaded.find(guid);
    if (it == s.loaded.end()) {
        return;
    }
    // Counts every release, not every object that ends. With two loads of one entry the first
    // release takes refs from 2 to 1 and returns; the second reaches 0 and goes on.
    ++s.counters.assetsReleased;
    if (--it->second.refs > 0) {
        return;
    }
    // The record leaves the map before its object dies, so that hooks run by the destruction find
    // the entry unloaded, not half gone. An asset ends when `gone` leaves scope.
    Loaded gone = std::move(it->second);
    s.loaded.erase(it);
    if (GameObject* object = gone.templateObject.get()) {
        Object::DestroyImmediate(object);
    }
}

GameObject& TemplateHolder()
{
    CatalogState& s = S();
    // The Ref reads as none once the holder was destroyed, and a new one is made then. The holder
    // is inactive before anything is put under it, which keeps every template below it inactive in
    // the hierarchy.
    if (!s.templateHolder) {
        GameObject* holder = GameObject::Create("AssetCatalogTemplates");
        holder->SetHideFlags(HideFlags::HideAndDontSave);
        holder->SetActive(false);
        Object::DontDestroyOnLoad(holder);
        s.templateHolder = Ref<GameObject>(holder);
    }
    return *s.templateHolder;
}

// The shared object of an entry, made when missing (or gone with an engine
// reset). Null when it cannot be made.
Loaded* Acquire(const Entry& entry)
{
    CatalogState& s = S();
    Loaded& loaded = s.loaded[entry.guid];
    if (loaded.object() == nullptr) {
        if (entry.kind == Entry::Kind::Template) {
            loaded.templateObject = Ref<GameObject>(Object::Instantiate(entry.prefab, TemplateHolder().transform()));
        } else if (entry.factory) {
            CallHook([&] { loaded.asset = entry.factory(); });
        }
    }
    if (loaded.object() == nullptr) {
        // A record whose object went with an engine reset may still be counted by older handles.
        // Their releases must find it, so just an unused record is removed.
        if (loaded.refs == 0) {
            s.loaded.erase(entry.guid);
        }
        return nullptr;
    }
    return &loaded;
}

void Register(Entry entry)
{
    CatalogState& s = S();
    if (entry.bundle.empty()) {
        entry.bundle = kLocalBundle;
    }
    // Registering a GUID again replaces its entry but keeps its place in the order. The old
    // address goes first, or it would still lead to the entry after a change of address.
    if (auto old = s.entries.find(entry.guid); old != s.entries.end()) {
        if (!old->second.address.empty()) {
            s.addresses.erase(old->second.address);
        }
    } else {
        s.order.push_back(entry.guid);
    }
    if (!entry.address.empty()) {
        s.addresses[entry.address] = entry.guid;
    }
    // Does nothing for a bundle that exists, so RegisterBundle may come before or after the
    // entries that use it.
    s.bundles.try_emplace(entry.bundle);
    std::string guid = entry.guid;
    s.entries[guid] = std::move(entry);
}

GameObject* BuildInstance(const InstanceOrder& order, const std::function<bool()>& released, std::string& error)
{
    const Entry* entry = FindEntry(order.key);
    // A scripted failure, a missing key and an entry of another kind give the same error. The key
    // is looked up here, not at the call, so an entry registered in between is found.
    if (order.fail || entry == nullptr || entry->kind != Entry::Kind::Template) {
        error = fmt::format("no template under the key '{}'", order.key);
        return nullptr;
    }
    if (released && released()) {
        error = "the handle was released before the instance was made";
        return nullptr;
    }
    if (order.hadParent && !order.parent) {
        error = fmt::format("the parent of '{}' was destroyed before the instance was made", order.key);
        return nullptr;
    }
    // Built from the prefab, not from a loaded template, so it takes no reference and needs no
    // load first.
    GameObject* instance = Object::Instantiate(entry->prefab, order.parent.get());
    if (instance == nullptr) {
        error = fmt::format("the template '{}' could not be built", order.key);
        return nullptr;
    }
    if (order.place) {
        order.place(*instance);
    }
    // Recorded before the caller gets the instance, so that its callback may release it right
    // there.
    S().instances.Set(instance->GetInstanceID(), Ref<GameObject>(instance));
    return instance;
}

// Fills `order` (a fresh one) for an instance of `key` under `parent`, counted.
void FillOrder(InstanceOrder& order, std::string_view key, Transform* parent, std::function<void(GameObject&)> place)
{
    CatalogState& s = S();
    // Counted at the request, so failed and dropped instantiations are in the number too. The key
    // is copied below, since the caller's view need not live until the job runs.
    ++s.counters.instantiations;
    order.key.assign(key);
    order.parent = Ref<Transform>(parent);
    order.hadParent = parent != nullptr;
    // Decided now: adding the key to failingKeys later does not touch this order.
    order.fail = !s.script.failingKeys.empty() && s.script.failingKeys.contains(key);
    order.place = std::move(place);
}

InstanceOrder OrderInstance(std::string_view key, Transform* parent, std::function<void(GameObject&)> place)
{
    InstanceOrder order;
    FillOrder(order, key, parent, std::move(place));
    return order;
}

// Builds an instance of `key` under `parent` in the routine step
// `latencyFrames` from now and hands it to `finish`, or null with the reason.
// `released` says whether the caller's handle was let go.
template <class Finish>
void ScheduleInstance(std::string_view key, Transform* parent, std::function<void(GameObject&)> place,
    std::weak_ptr<detail::OperationState> operation, std::function<bool()> released, Finish finish)
{
    Schedule(std::move(operation), [order = OrderInstance(key, parent, std::move(place)), released = std::move(released),
                                       finish = std::move(finish)] {
        std::string error;
        GameObject* instance = BuildInstance(order, released, error);
        finish(instance, std::move(error));
    });
}

AsyncOperationHandle<Ref<GameObject>> Instantiate(std::string_view key, Transform* parent,
    std::function<void(GameObject&)> place)
{
    auto handle = AsyncOperationHandle<Ref<GameObject>>::Make();
    ScheduleInstance(key, parent, std::move(place), handle.shared(),
        [state = handle.shared()] { return state->released; },
        [state = handle.shared()](GameObject* instance, std::string error) {
            if (instance == nullptr) {
                Fail(state, std::move(error));
                return;
            }
            state->result = Ref<GameObject>(instance);
            state->Complete(AsyncOperationStatus::Succeeded);
        });
    return handle;
}

// The handle-free form: `done` gets the instance or null.
void InstantiateThen(std::string_view key, Transform* parent, std::function<void(GameObject&)> place,
    AssetCatalog::InstanceCallback done)
{
    EnqueueWith([&](DueJob& job) {
        FillOrder(job.order, key, parent, std::move(place));
        job.done = std::move(done);
        job.isOrder = true;
    });
}

// The arguments are copies, since the coroutine outlives the call that starts it. With
// activationFrames 2 the operation completes while the scene is marked not loaded, and the mark is
// set two steps later; with 0 the mark is not lowered at all.
Routine LoadSceneRoutine(std::shared_ptr<detail::TypedOperationState<SceneInstance>> state, std::string name,
    LoadSceneMode mode, int activationFrames)
{
    for (int i = 0, n = std::max(1, S().script.latencyFrames); i < n; ++i) {
        co_yield nullptr;
    }
    if (!SceneManager::LoadScene(name, mode)) {
        Fail(state, fmt::format("the scene '{}' could not be loaded", name));
        co_return;
    }
    co_yield nullptr; // the engine loads it at the end of the frame
    Scene scene;
    // Searched from the back: when several scenes share the name, the one with the highest index
    // is taken.
    for (int i = SceneManager::sceneCount() - 1; i >= 0; --i) {
        if (SceneManager::GetSceneAt(i).name() == name) {
            scene = SceneManager::GetSceneAt(i);
            break;
        }
    }
    if (!scene.IsValid()) {
        Fail(state, fmt::format("the scene '{}' went away while loading", name));
        co_return;
    }
    if (activationFrames > 0) {
        EngineAccess::FindScene(scene.handle())->loaded = false;
    }
    state->result = SceneInstance{scene};
    state->Complete(AsyncOperationStatus::Succeeded);
    for (int i = 0; i < activationFrames; ++i) {
        co_yield nullptr;
    }
    // Looked up again, because the scene may have been unloaded during the wait.
    if (SceneData* data = EngineAccess::FindScene(scene.handle())) {
        data->loaded = true;
    }
}

Routine DownloadRoutine(std::shared_ptr<detail::TypedOperationState<bool>> state,
    std::set<std::string, std::less<>> bundles, std::int64_t total)
{
    const CatalogScript& script = S().script;
    // The rate and the latency are fixed when the routine starts, while downloadFails is read at
    // the end and can still be changed on the way.
    const std::int64_t perFrame = script.downloadBytesPerFrame;
    const int latency = std::max(1, script.latencyFrames);
    state->download = DownloadStatus{total, 0, false};
    // Ends once both the latency and the bytes are through. With 250 bytes at 100 per frame and
    // latency 1 the progress reads 100, 200, 250 and the third step ends it; at latency 5 it waits
    // for the fifth. A rate of 0 or less skips the counting, so the latency alone decides.
    for (int frames = 1;; ++frames) {
        co_yield nullptr;
        if (perFrame > 0) {
            state->download.DownloadedBytes = std::min(total, state->download.DownloadedBytes + perFrame);
        }
        if (frames >= latency && (perFrame <= 0 || state->download.DownloadedBytes >= total)) {
            break;
        }
    }
    if (S().script.downloadFails) {
        Fail(state, "the content download failed");
        co_return;
    }
    // Marked only after full success, so a failed download leaves its bundles to be fetched again
    // and size queries unchanged.
    for (const std::string& name : bundles) {
        if (auto it = S().bundles.find(name); it != S().bundles.end()) {
            it->second.cached = true;
        }
    }
    state->download.DownloadedBytes = total;
    state->result = true;
    state->Complete(AsyncOperationStatus::Succeeded);
}

AsyncOperationHandle<std::int64_t> SizeOf(std::set<std::string, std::less<>> bundles, bool fail, std::string what)
{
    ++S().counters.sizeQueries;
    auto handle = AsyncOperationHandle<std::int64_t>::Make();
    // The set of bundles is fixed at the call, but their bytes are summed when the job runs, so a
    // download that finishes in between lowers the answer.
    Schedule(handle.shared(), [state = handle.shared(), bundles = std::move(bundles), fail, what = std::move(what)] {
        if (fail) {
            Fail(state, fmt::format("the download size of {} is unknown", what));
            return;
        }
        state->result = PendingBytes(bundles);
        state->Complete(AsyncOperationStatus::Succeeded);
    });
    return handle;
}

} // namespace

// ---- content ----

void AssetCatalog::RegisterTemplate(std::string guid, std::string address, Prefab prefab, std::string bundle)
{
    Entry entry;
    entry.kind = Entry::Kind::Template;
    entry.guid = std::move(guid);
    entry.address = std::move(address);
    entry.bundle = std::move(bundle);
    entry.prefab = std::move(prefab);
    Register(std::move(entry));
}

void AssetCatalog::RegisterAsset(std::string guid, std::string address, AssetFactory factory, std::string bundle)
{
    Entry entry;
    entry.kind = Entry::Kind::Asset;
    entry.guid = std::move(guid);
    entry.address = std::move(address);
    entry.bundle = std::move(bundle);
    entry.factory = std::move(factory);
    Register(std::move(entry));
}

void AssetCatalog::RegisterScene(std::string guid, std::string address, std::function<void(Scene)> builder,
    std::string bundle)
{
    Entry entry;
    entry.kind = Entry::Kind::Scene;
    entry.guid = std::move(guid);
    entry.address = std::move(address);
    entry.bundle = std::move(bundle);
    entry.sceneBuilder = std::move(builder);
    Register(std::move(entry));
}

void AssetCatalog::RegisterBundle(std::string name, std::int64_t bytes, bool remote)
{
    Bundle& bundle = S().bundles[std::move(name)];
    bundle.bytes = bytes;
    bundle.remote = remote;
}

bool AssetCatalog::Contains(std::string_view key) { return FindEntry(key) != nullptr; }

void AssetCatalog::Clear()
{
    CatalogState& s = S();
    std::map<std::string, Loaded, std::less<>> loaded;
    // Swapped out first, so that hooks run while the templates are destroyed find nothing loaded.
    // The assets die with the local map, after the state was reset.
    loaded.swap(s.loaded);
    for (auto& [guid, entry] : loaded) {
        if (GameObject* object = entry.templateObject.get()) {
            Object::DestroyImmediate(object);
        }
    }
    if (GameObject* holder = s.templateHolder.get()) {
        Object::DestroyImmediate(holder);
    }
    // Script and counters go back to their defaults as well, in place, so references from script()
    // and counters() stay usable. Instances are forgotten but not destroyed, and ReleaseInstance
    // refuses them from then on. Jobs already queued still run and look their entries up in the
    // new state.
    s = CatalogState{};
}

CatalogScript& AssetCatalog::script() { return S().script; }
CatalogCounters& AssetCatalog::counters() { return S().counters; }

// ---- start-up and remote content ----

AsyncOperationHandle<bool> AssetCatalog::InitializeAsync()
{
    CatalogState& s = S();
    ++s.counters.initializeStarts;
    // There are two ways to fail: with initializeThrows 2 the first two calls throw and the third
    // goes on, while initializeFails, read when the job runs, fails through the handle. Throwing
    // calls count in initializeStarts too.
    if (s.script.initializeThrows > 0) {
        --s.script.initializeThrows;
        throw std::runtime_error("the asset catalog could not start its initialisation");
    }
    auto handle = AsyncOperationHandle<bool>::Make();
    Schedule(handle.shared(), [state = handle.shared()] {
        if (S().script.initializeFails) {
            Fail(state, "the asset catalog failed to initialise");
            return;
        }
        if (!PlayerPrefs::HasKey("AddressablesRuntimeDataPath")) {
            PlayerPrefs::SetString("AddressablesRuntimeDataPath", "{LocalContent}/aa");
        }
        state->result = true;
        state->Complete(AsyncOperationStatus::Succeeded);
    });
    return handle;
}

std::vector<ResourceLocator> AssetCatalog::ResourceLocators()
{
    ResourceLocator main{kMainLocator, {}};
    for (const std::string& guid : S().order) {
        const Entry& entry = S().entries.at(guid);
        main.Keys.push_back(entry.guid);
        if (!entry.address.empty()) {
            main.Keys.push_back(entry.address);
        }
    }
    return {std::move(main)};
}

AsyncOperationHandle<std::vector<ResourceLocation>> AssetCatalog::LoadResourceLocationsAsync(
    const std::vector<std::string>& keys)
{
    auto handle = AsyncOperationHandle<std::vector<ResourceLocation>>::Make();
    // The set drops repeated keys. The result follows the registration order, not that of the
    // keys, and an entry named by both GUID and address appears once. Unknown keys are skipped, so
    // the operation can succeed with an empty list.
    std::set<std::string, std::less<>> wanted(keys.begin(), keys.end());
    Schedule(handle.shared(), [state = handle.shared(), wanted = std::move(wanted)] {
        for (const std::string& guid : S().order) {
            const Entry& entry = S().entries.at(guid);
            if (wanted.contains(entry.guid) || (!entry.address.empty() && wanted.contains(entry.address))) {
                state->result.push_back(LocationOf(entry));
            }
        }
        state->Complete(AsyncOperationStatus::Succeeded);
    });
    return handle;
}

AsyncOperationHandle<std::vector<std::string>> AssetCatalog::CheckForCatalogUpdates()
{
    ++S().counters.checkForUpdates;
    auto handle = AsyncOperationHandle<std::vector<std::string>>::Make();
    Schedule(handle.shared(), [state = handle.shared()] {
        if (S().script.checkForUpdatesFails) {
            Fail(state, "the catalog update check failed");
            return;
        }
        state->result = S().script.catalogsWithUpdates;
        state->Complete(AsyncOperationStatus::Succeeded);
    });
    return handle;
}

AsyncOperationHandle<std::vector<ResourceLocator>> AssetCatalog::UpdateCatalogs(std::vector<std::string> catalogIds)
{
    ++S().counters.updateCatalogs;
    auto handle = AsyncOperationHandle<std::vector<ResourceLocator>>::Make();
    Schedule(handle.shared(), [state = handle.shared(), ids = std::move(catalogIds)] {
        if (S().script.updateCatalogsFails) {
            Fail(state, "the catalog update failed");
            return;
        }
        const std::vector<std::string> keys = ResourceLocators().front().Keys;
        for (const std::string& id : ids) {
            state->result.push_back(ResourceLocator{id, keys});
        }
        // The updates count as applied, whatever ids were passed, so the next check reports none
        // until the script lists new ones. A failed update returns above and keeps them.
        S().script.catalogsWithUpdates.clear();
        state->Complete(AsyncOperationStatus::Succeeded);
    });
    return handle;
}

AsyncOperationHandle<std::int64_t> AssetCatalog::GetDownloadSizeAsync(std::string key)
{
    const Entry* entry = FindEntry(key);
    std::set<std::string, std::less<>> bundles;
    if (entry != nullptr) {
        bundles.insert(entry->bundle);
    }
    // An unknown key fails here, while the overload for several keys skips it.
    const bool fail = entry == nullptr || S().script.failingSizeKeys.contains(key);
    return SizeOf(std::move(bundles), fail, "'" + key + "'");
}

AsyncOperationHandle<std::int64_t> AssetCatalog::GetDownloadSizeAsync(const std::vector<std::string>& keys)
{
    std::set<std::string, std::less<>> bundles;
    for (const std::string& key : keys) {
        if (const Entry* entry = FindEntry(key)) {
            bundles.insert(entry->bundle);
        }
    }
    return SizeOf(std::move(bundles), S().script.totalSizeFails, fmt::format("{} keys", keys.size()));
}

AsyncOperationHandle<std::int64_t> AssetCatalog::GetDownloadSizeAsync(const std::vector<ResourceLocation>& locations)
{
    std::set<std::string, std::less<>> bundles;
    for (const ResourceLocation& location : locations) {
        bundles.insert(location.Bundle);
    }
    // A list of one fails by its key, a longer or empty one by totalSizeFails. The key compared is
    // the primary key, so an entry with an address has to be listed by that, not by its GUID.
    bool fail = S().script.totalSizeFails;
    std::string what = fmt::format("{} locations", locations.size());
    if (locations.size() == 1) {
        fail = S().script.failingSizeKeys.contains(locations.front().PrimaryKey);
        what = "'" + locations.front().PrimaryKey + "'";
    }
    return SizeOf(std::move(bundles), fail, std::move(what));
}

AsyncOperationHandle<bool> AssetCatalog::DownloadDependenciesAsync(const std::vector<ResourceLocation>& locations)
{
    ++S().counters.downloads;
    std::set<std::string, std::less<>> bundles;
    for (const ResourceLocation& location : locations) {
        bundles.insert(location.Bundle);
    }
    auto handle = AsyncOperationHandle<bool>::Make();
    const std::int64_t total = PendingBytes(bundles);
    Routines::StartFree(DownloadRoutine(handle.shared(), std::move(bundles), total));
    return handle;
}

AsyncOperationHandle<bool> AssetCatalog::DownloadDependenciesAsync(std::string key)
{
    std::vector<ResourceLocation> locations;
    // An unknown key leaves the list empty: a download of 0 bytes, which still goes through the
    // wait and the scripted failure.
    if (const Entry* entry = FindEntry(key)) {
        locations.push_back(LocationOf(*entry));
    }
    return DownloadDependenciesAsync(locations);
}

bool AssetCatalog::IsBundleCached(std::string_view bundle)
{
    auto it = S().bundles.find(bundle);
    return it != S().bundles.end() && it->second.cached;
}

// ---- loading ----

AssetHandle AssetCatalog::LoadAssetAsync(std::string_view key, const std::type_info& type,
    std::function<bool(Object*)> isType)
{
    CatalogState& s = S();
    ++s.counters.loads;
    auto handle = AssetHandle::Make();
    const bool fail = s.script.failingKeys.contains(key);
    Schedule(handle.shared(), [state = handle.shared(), k = std::string(key), typeName = std::string(type.name()), fail,
                 isType = std::move(isType)] {
        const Entry* entry = FindEntry(k);
        if (fail || entry == nullptr || entry->kind == Entry::Kind::Scene) {
            Fail(state, fmt::format("nothing to load under the key '{}'", k));
            return;
        }
        if (state->released) {
            Fail(state, "the handle was released before the load completed");
            return;
        }
        Loaded* loaded = Acquire(*entry);
        if (loaded == nullptr || !isType(loaded->object())) {
            // A record that nobody else holds goes when the type does not match; one in use keeps
            // its object and its count.
            if (loaded != nullptr && loaded->refs == 0) {
                S().loaded.erase(entry->guid);
            }
            Fail(state, fmt::format("the entry '{}' is not a {}", k, typeName));
            return;
        }
        // Count, list entry and release hook are in place before Complete, so that a callback may
        // release the handle at once. The hook keeps a copy of the GUID, not the entry, which may
        // be replaced or gone by then.
        ++loaded->refs;
        loaded->loads.push_back(state);
        state->result = Ref<Object>(loaded->object());
        state->onRelease = [guid = entry->guid] { GiveBack(guid); };
        state->Complete(AsyncOperationStatus::Succeeded);
    });
    return handle;
}

namespace {

std::function<void(GameObject&)> PlaceInWorldSpace(Transform* parent, bool instantiateInWorldSpace)
{
    if (!instantiateInWorldSpace || parent == nullptr) {
        return {};
    }
    // Takes the local values the prefab came with as world values. Under an unrotated, unscaled
    // parent at x = 10, an instance with local x = 1 would stand at 11; SetPosition puts it at 1,
    // so its local x becomes -9. The scale is left alone.
    return [](GameObject& instance) {
        Transform* t = instance.transform();
        const glm::vec3 position = t->localPosition();
        const glm::quat rotation = t->localRotation();
        t->SetPosition(position);
        t->SetRotation(rotation);
    };
}

std::function<void(GameObject&)> PlaceAt(const glm::vec3& position, const glm::quat& rotation)
{
    return [position, rotation](GameObject& instance) {
        instance.transform()->SetPosition(position);
        instance.transform()->SetRotation(rotation);
    };
}

} // namespace

AsyncOperationHandle<Ref<GameObject>> AssetCatalog::InstantiateAsync(std::string_view key, Transform* parent,
    bool instantiateInWorldSpace)
{
    return Instantiate(key, parent, PlaceInWorldSpace(parent, instantiateInWorldSpace));
}

AsyncOperationHandle<Ref<GameObject>> AssetCatalog::InstantiateAsync(std::string_view key, const glm::vec3& position,
    const glm::quat& rotation, Transform* parent)
{
    return Instantiate(key, parent, PlaceAt(position, rotation));
}

void AssetCatalog::InstantiateAsync(std::string_view key, Transform* parent, bool instantiateInWorldSpace,
    InstanceCallback done)
{
    InstantiateThen(key, parent, PlaceInWorldSpace(parent, instantiateInWorldSpace), std::move(done));
}

void AssetCatalog::InstantiateAsync(std::string_view key, const glm::vec3& position, const glm::quat& rotation,
    Transform* parent, InstanceCallback done)
{
    InstantiateThen(key, parent, PlaceAt(position, rotation), std::move(done));
}

bool AssetCatalog::ReleaseInstance(GameObject* instance)
{
    if (instance == nullptr) {
        return false;
    }
    CatalogState& s = S();
    const Ref<GameObject>* made = s.instances.Find(instance->GetInstanceID());
    // The id alone is not enough: the record must still refer to this very object.
    if (made == nullptr || made->get() != instance) {
        return false;
    }
    // Taken out before the destroy, so a second release of the instance returns false.
    s.instances.Erase(instance->GetInstanceID());
    ++s.counters.instancesReleased;
    Object::Destroy(instance);
    return true;
}

bool AssetCatalog::Release(Object* asset)
{
    if (asset == nullptr) {
        return false;
    }
    // One call gives back one load, the oldest with an unreleased live handle first; an asset
    // loaded three times needs three calls.
    for (auto& [guid, loaded] : S().loaded) {
        if (loaded.object() != asset) {
            continue;
        }
        for (auto& weak : loaded.loads) {
            if (auto state = weak.lock(); state && !state->released) {
                state->Release(); // may erase `loaded`
                return true;
            }
        }
        // Loads whose handles are gone: give one back directly.
        if (loaded.refs > 0) {
            std::erase_if(loaded.loads, [](const auto& weak) { return weak.expired(); });
            // GiveBack may erase the record whose key `guid` refers to, so it gets a copy.
            std::string key = guid;
            GiveBack(key);
            return true;
        }
        return false;
    }
    return false;
}

int AssetCatalog::LoadCount(std::string_view key)
{
    const Entry* entry = FindEntry(key);
    if (entry == nullptr) {
        return 0;
    }
    auto it = S().loaded.find(entry->guid);
    return it == S().loaded.end() ? 0 : it->second.refs;
}

int AssetCatalog::liveInstanceCount()
{
    // Instances destroyed without ReleaseInstance are still recorded, so the count needs this
    // sweep first.
    S().instances.EraseDead();
    return static_cast<int>(S().instances.size());
}

// ---- scenes ----

AsyncOperationHandle<SceneInstance> AssetCatalog::LoadSceneAsync(std::string_view key, LoadSceneMode mode,
    bool activateOnLoad, int priority)
{
    (void)activateOnLoad;
    (void)priority;
    auto handle = AsyncOperationHandle<SceneInstance>::Make();
    const Entry* entry = FindEntry(key);
    if (entry == nullptr || entry->kind != Entry::Kind::Scene || S().script.failingKeys.contains(key)) {
        Schedule(handle.shared(), [state = handle.shared(), k = std::string(key)] {
            Fail(state, fmt::format("no scene under the key '{}'", k));
        });
        return handle;
    }
    const std::string name = entry->primaryKey();
    // Registered under the primary key, the name that LoadSceneRoutine then loads and searches by.
    SceneManager::RegisterScene(name, entry->sceneBuilder);
    Routines::StartFree(LoadSceneRoutine(handle.shared(), name, mode, S().script.sceneActivationFrames));
    return handle;
}

AsyncOperationHandle<SceneInstance> AssetCatalog::UnloadSceneAsync(const SceneInstance& instance)
{
    auto handle = AsyncOperationHandle<SceneInstance>::Make();
    Schedule(handle.shared(), [state = handle.shared(), scene = instance.scene] {
        SceneData* data = EngineAccess::FindScene(scene.handle());
        World& world = TheWorld();
        auto it = std::find_if(world.scenes.begin(), world.scenes.end(),
            [&](const auto& loaded) { return loaded.get() == data; });
        if (S().script.unloadSceneFails || data == nullptr || it == world.scenes.end()) {
            Fail(state, "the scene cannot be unloaded");
            return;
        }
        // Destroying an object changes the list, so the front is read afresh; the guard ends the
        // loop after 1000000 rounds even if hooks keep adding roots.
        for (int guard = 0; !data->roots.empty() && guard < 1000000; ++guard) {
            EngineAccess::DestroyGameObjectNow(*data->roots.front());
        }
        world.scenes.erase(it);
        if (world.activeScene == scene.handle()) {
            world.activeScene = world.scenes.empty() ? 0 : world.scenes.front()->handle;
        }
        state->result = SceneInstance{scene};
        state->Complete(AsyncOperationStatus::Succeeded);
    });
    return handle;
}

bool Caching::ClearCache()
{
    for (auto& [name, bundle] : S().bundles) {
        bundle.cached = false;
    }
    return true;
}

// ---- AssetReference ----

AssetHandle AssetReference::LoadAssetAsync(const std::type_info& type, std::function<bool(Object*)> isType)
{
    // A reference holds one load at a time: a second call logs an error and returns the handle it
    // has, with no new load counted, so one ReleaseAsset still balances it.
    if (_operation.IsValid()) {
        Debug::LogError(fmt::format(
            "[AssetReference] '{}' already holds a load; release it with ReleaseAsset before loading again.", _guid));
        return _operation;
    }
    _operation = AssetCatalog::LoadAssetAsync(_guid, type, std::move(isType));
    return _operation;
}

void AssetReference::ReleaseAsset()
{
    if (_operation.IsValid()) {
        _operation.Release();
    }
    _operation = AssetHandle();
}

} // namespace engine
