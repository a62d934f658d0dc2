/*
 * Runs path searches and grid updates from queues: StartPath and StartFleePath store a request
 * with an unfinished Path, and a later Update fills that same Path object and then calls back.
 * Enabled instances register in a static list whose front is the active one.
 */
#include "platform/navigation/AstarPath.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {
std::vector<Ref<AstarPath>>& Instances()
{
    static std::vector<Ref<AstarPath>> instances;
    return instances;
}
} // namespace

void AstarPath::Scan()
{
    _graph.Scan();
    OnPostScan().Invoke(this);
}

Event<AstarPath*>& AstarPath::OnPostScan()
{
    static Event<AstarPath*> event;
    return event;
}

AstarPath* AstarPath::active()
{
    auto& list = Instances();
    // Entries whose component is gone read null and are removed first, so the front is a live
    // instance.
    std::erase_if(list, [](const Ref<AstarPath>& ref) { return ref.get() == nullptr; });
    return list.empty() ? nullptr : list.front().get();
}

void AstarPath::OnEnable() { Instances().emplace_back(this); }

void AstarPath::OnDisable()
{
    std::erase_if(Instances(), [this](const Ref<AstarPath>& ref) { return ref.get() == nullptr || ref.get() == this; });
}

std::shared_ptr<Path> AstarPath::StartPath(const glm::vec3& start, const glm::vec3& end, OnPathDelegate callback)
{
    auto path = std::make_shared<Path>();
    path->originalStartPoint = start;
    path->originalEndPoint = end;
    _requests.push_back({path, std::move(callback), Time::frameCount(), false, 0.0f});
    return path;
}

std::shared_ptr<Path> AstarPath::StartFleePath(const glm::vec3& start, const glm::vec3& avoid, float length,
    OnPathDelegate callback)
{
    auto path = std::make_shared<Path>();
    path->originalStartPoint = start;
    // For a flee request the end point holds the place to avoid, which Update passes to
    // FindFleePath.
    path->originalEndPoint = avoid;
    _requests.push_back({path, std::move(callback), Time::frameCount(), true, length});
    return path;
}

void AstarPath::UpdateGraphs(const Bounds& bounds) { _updates.push_back(bounds); }

void AstarPath::FlushGraphUpdates()
{
    std::vector<Bounds> updates;
    // The swap empties _updates before the work starts, so each queued box is applied once.
    updates.swap(_updates);
    for (const Bounds& bounds : updates) {
        _graph.UpdateArea(bounds);
    }
}

void AstarPath::Update()
{
    FlushGraphUpdates();
    // Requests are queued in frame order, so the loop can stop at the first one from this frame:
    // with requests from frames 4, 4 and 5, frame 5 runs two.
    const int frame = Time::frameCount();
    // Requests made in this frame wait for the next one; callbacks may queue more.
    while (!_requests.empty() && _requests.front().frame < frame) {
        Request request = std::move(_requests.front());
        // Popped before the search, so pendingRequests no longer counts this request when its
        // callback runs.
        _requests.pop_front();
        std::shared_ptr<Path> result = request.flee
            ? _graph.FindFleePath(request.path->originalStartPoint, request.path->originalEndPoint, request.fleeLength)
            : _graph.FindPath(request.path->originalStartPoint, request.path->originalEndPoint);
        *request.path = std::move(*result);
        // Set after the result is moved in, because that assignment overwrites the whole Path the
        // caller holds.
        request.path->_done = true;
        if (request.callback) {
            try {
                request.callback(*request.path);
            } catch (...) {
                // A callback that throws is logged, and the remaining requests still run.
                Debug::LogException(std::current_exception());
            }
        }
    }
}

} // namespace engine
