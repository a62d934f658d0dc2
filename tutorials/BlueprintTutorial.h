// BlueprintTutorial: the tutorial of the summon keys that leads on to
// crafting. It holds the rewards its tutorial summon gives in place of a
// chest roll. Its step script is not built yet: it never starts through a
// trigger test (CanTrigger is false), and run directly it plays the common
// opening only and then completes.
#pragma once

#include "items/IDropable.h"
#include "tutorials/Tutorial.h"

#include <memory>
#include <vector>

namespace Valdrenn {

class BlueprintTutorial final : public MenuTutorial {
public:
    // What the summon screen's open button gives during this tutorial.
    std::vector<std::shared_ptr<IDropable>> SummonItems;

    bool CanTrigger() const override { return false; }
};
BOOST_DESCRIBE_STRUCT(BlueprintTutorial, (MenuTutorial), (SummonItems))

}  // namespace Valdrenn

// Type tables built once, in BlueprintTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::BlueprintTutorial)
