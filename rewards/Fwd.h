// Forward declarations of the types of the reward claim (rewards/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

namespace Valdrenn {

class GameSession;
class IRewardScreen;
class IRewardServices;
struct RewardClaimSettings;
class RewardMenu;

}  // namespace Valdrenn
