#include "playerdata/PlayerRulesHooks.h"

namespace Valdrenn {

PlayerRulesHooks& PlayerRulesHooks::Current()
{
    static PlayerRulesHooks hooks;
    return hooks;
}

}  // namespace Valdrenn
