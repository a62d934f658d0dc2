// The hub's answers installed at start-up: the daily reward screen behind
// the hub's login call point and the return to the hub after a battle load
// that failed. Main thread only.
#pragma once

namespace Valdrenn {

void BindHubScreens();

} // namespace Valdrenn
