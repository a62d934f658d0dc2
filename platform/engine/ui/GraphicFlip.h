// A mirror flag for the graphic on the same object: whether it is drawn
// flipped left to right or upside down (kept as data; nothing draws).
#pragma once

#include "platform/engine/Component.h"

namespace engine::ui {

class GraphicFlip final : public CopyableComponent<GraphicFlip> {
public:
    bool horizontal = false;
    bool vertical = false;
};

}  // namespace engine::ui
