// GraphicsSettings: the engine's device-side graphics, screen and audio
// values as plain data (the headless engine draws nothing). Code that applies
// settings writes here; tests read and preset the values. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine::services {

struct FramePacingCall {
    int rate = 0;
};

class GraphicsSettings {
public:
    // Quality levels by index and the current one.
    static inline std::vector<std::string> QualityNames{"Low", "Medium", "High", "Ultra"};
    static inline int QualityLevel = 2;
    static void SetQualityLevel(int level, bool applyExpensiveChanges);

    static inline int AntiAliasing = 0;
    static inline int VSyncCount = 1;
    static inline int TargetFrameRate = -1;
    // The engine renders every RenderFrameInterval-th frame.
    static inline int RenderFrameInterval = 1;
    // The display's refresh rate in Hz.
    static inline int RefreshRate = 60;
    // System memory in MB.
    static inline int SystemMemorySize = 4096;

    // Screen size and the last resolution set.
    static inline int ScreenWidth = 1920;
    static inline int ScreenHeight = 1080;
    static inline bool FullScreen = true;
    static void SetResolution(int width, int height, bool fullScreen);

    // -1 = never sleep.
    static constexpr int NeverSleep = -1;
    static inline int SleepTimeout = 0;

    // The render pipeline's render scale; none when the active pipeline
    // has no such setting.
    static inline std::optional<float> RenderScale;

    // The master listener volume.
    static inline float MasterVolume = 1.0f;

    // Frame-pacing library calls, in order.
    static inline std::vector<FramePacingCall> FramePacingCalls;
    static void ApplyFramePacing(int rate) { FramePacingCalls.push_back({rate}); }

    // Restores the defaults above (tests).
    static void Reset();
};

} // namespace engine::services
