// Whether the engine log has anyone to tell: for callers that build costly
// log texts, so that a message nobody would see costs no formatting.
#pragma once

namespace engine {

// Whether a message written now from this thread would reach anyone: the
// console, a log capture, a threaded listener or, on the main thread, a
// main-thread listener (from another thread a message is queued for those,
// so it counts as heard). Debug drops a message nobody hears unformatted.
// Any thread.
bool IsLogHeard();

} // namespace engine
