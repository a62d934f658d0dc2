// IDimensionScreens: what the dimension rules ask of the dimension screens,
// installed by client/ once those screens exist. Until then the default
// shows nothing and logs once that the screens are not built. Tests install
// a recording double with VelkoCore::ScopedSeam. Main thread only.
#pragma once

namespace Valdrenn {

struct DimensionData;

class IDimensionScreens {
public:
    static constexpr const char* WaitsFor = "the dimension screens";
    virtual ~IDimensionScreens() = default;
    // The dimension popup (ShowDimensionPopupMenu) for `dimension`.
    virtual void ShowDimensionPopupMenu(const DimensionData& dimension);
};

}  // namespace Valdrenn
