// The reward claim's services answered by the client's screens.
#pragma once

namespace Valdrenn {

// Installs the client's IRewardServices (kept for the process).
void BindRewardServices();

} // namespace Valdrenn
