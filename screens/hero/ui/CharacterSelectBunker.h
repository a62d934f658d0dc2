// CharacterSelectBunker: the hub's hero-pick area, a component of the hub
// city holding the area's overview camera. The hero picker (CharacterPickerUI)
// frames its models with their own close-up cameras and does not use it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class VirtualCamera;
}  // namespace engine

namespace Valdrenn {

class CharacterSelectBunker final : public engine::CopyableComponent<CharacterSelectBunker, engine::Component> {
public:
    // The overview of the hero-pick area; none when the scene has none.
    engine::Ref<engine::VirtualCamera> OverviewCamera;
};

}  // namespace Valdrenn
