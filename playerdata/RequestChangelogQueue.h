// The journal removal of the worker-thread save, beside RequestChangelog's
// own queued write (kept out of RequestChangelog.h, which most of the game
// includes).
#pragma once

#include "playerdata/RequestChangelog.h"

#include <memory>

namespace Valdrenn {

// RequestChangelog::Remove with the text made and written on a worker: the
// list loses the entry at once; the store holds the list without it once
// the write is ready (or stored by the caller). Main thread. Throws as
// Remove does. Until the write is in the store a process that dies keeps
// the entry, which the next sign-in drops because the server holds its save.
std::shared_ptr<RequestChangelog::QueuedWrite> RemoveQueued(const RequestChangelog& entry);

}  // namespace Valdrenn
