#include "tutorials/TutorialManager.h"

namespace Valdrenn {

void TutorialManager::StopActiveTutorial()
{
    ActiveTutorial.reset();
}

}  // namespace Valdrenn
