// Stand-ins of the services that privacy consent switches and of the crash
// reporter: they keep the state the game set; tests read it.
#pragma once

#include <string>

namespace engine::services {

class AdPrivacy {
public:
    static inline bool ConsentGranted = false;
    static void SetConsent(bool granted) { ConsentGranted = granted; }
};

class Analytics {
public:
    static inline bool PerformanceReporting = false;
    static inline bool DeviceStatistics = false;
    static inline bool AnalyticsEnabled = false;
    static inline int InitializationResumes = 0;
    // Resumes the held-back initialisation; answers the result's name.
    static std::string ResumeInitialization()
    {
        ++InitializationResumes;
        return "Success";
    }
};

class CrashReporter {
public:
    static inline int LogBufferSize = 10;
};

class SystemBrowser {
public:
    static inline std::string LastOpenedUrl;
    static void OpenURL(std::string url) { LastOpenedUrl = std::move(url); }
};

} // namespace engine::services
