// IRESTRequestLoadingOverlay: what the engine manager needs of the request
// overlay component. RequestCount and Blocked are plain stored values;
// OnStartRequest blocks input (and shows the overlay after its delay),
// OnRequestFinished hides and unblocks it. Main thread only.
#pragma once

namespace VelkoCore {

class IRESTRequestLoadingOverlay {
public:
    virtual ~IRESTRequestLoadingOverlay() = default;
    virtual int RequestCount() const = 0;
    virtual void SetRequestCount(int count) = 0;
    virtual bool Blocked() const = 0;
    virtual void OnStartRequest() = 0;
    virtual void OnRequestFinished() = 0;
};

} // namespace VelkoCore
