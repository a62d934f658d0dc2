// RESTHelper: the process-wide REST endpoint settings and build flags.
#pragma once

#include "framework/RESTSettings.h"

namespace VelkoCore {

class RESTHelper {
public:
    // The one settings instance, created on first use. Main thread.
    static RESTSettings& Settings();

    // Whether the client runs as a development build with editor-style
    // diagnostics: answers are then logged (credentials masked) and the HTTP
    // client writes its debug lines. Off by default; tools and tests switch
    // it on (the HTTP client's debug lines then go to NETWORK).
    static bool IsEditor();
    static void SetIsEditor(bool isEditor);

    // True in builds without NDEBUG.
    static constexpr bool IsDebugBuild()
    {
#ifdef NDEBUG
        return false;
#else
        return true;
#endif
    }
};

} // namespace VelkoCore
