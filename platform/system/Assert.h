// VALDRENN_ASSERT(condition, message): a contract check for programming
// errors (a precondition the calling code itself broke), never for bad
// input, server answers or data, which get their own error paths.
//
// A failed check writes "Assertion failed: <condition> (<file>:<line>):
// <message>" and then, by the failure mode:
// - Abort: to stderr, then std::abort(). The default of the Debug and the
//   sanitizer builds (VALDRENN_ASSERT_ABORTS); the test main sets it in
//   every build, so a broken contract fails its test.
// - LogAndContinue: to the log sink (the engine log once it is linked,
//   stderr before), and the caller goes on. The default of release builds,
//   where one broken contract should not end a player's session.
//
// `message` (anything a std::string_view takes) is evaluated only when the
// check fails. Any thread.
#pragma once

#include <string_view>

namespace engine::contracts {

enum class FailureMode { Abort, LogAndContinue };

FailureMode Mode();
void SetMode(FailureMode mode);

// Where LogAndContinue writes; null: stderr. Returns the previous sink.
using LogSink = void (*)(std::string_view text);
LogSink SetLogSink(LogSink sink);

// Reports one failed check (see above). Called by VALDRENN_ASSERT.
[[gnu::cold]] void Failed(const char* condition, std::string_view message, const char* file, int line);

// Sets the mode for a scope and puts the previous one back (tests).
class ModeScope {
public:
    explicit ModeScope(FailureMode mode) : _previous(Mode()) { SetMode(mode); }
    ~ModeScope() { SetMode(_previous); }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

private:
    FailureMode _previous;
};

} // namespace engine::contracts

#define VALDRENN_ASSERT(condition, message)                                                   \
    do {                                                                                      \
        if (!(condition)) [[unlikely]] {                                                      \
            ::engine::contracts::Failed(#condition, (message), __FILE__, __LINE__);           \
        }                                                                                     \
    } while (false)
