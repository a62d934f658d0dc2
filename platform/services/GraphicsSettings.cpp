/*
 * Stores the given graphics and screen values in static members as they come, without checking
 * them or applying them to a device.
 */
#include "platform/services/GraphicsSettings.h"

namespace engine::services {

void GraphicsSettings::SetQualityLevel(int level, bool applyExpensiveChanges)
{
    (void)applyExpensiveChanges;
    QualityLevel = level;
}

void GraphicsSettings::SetResolution(int width, int height, bool fullScreen)
{
    ScreenWidth = width;
    ScreenHeight = height;
    FullScreen = fullScreen;
}

// These values repeat the initialisers in the header, so a default must be changed in both places.
void GraphicsSettings::Reset()
{
    QualityNames = {"Low", "Medium", "High", "Ultra"};
    QualityLevel = 2;
    AntiAliasing = 0;
    VSyncCount = 1;
    TargetFrameRate = -1;
    RenderFrameInterval = 1;
    RefreshRate = 60;
    SystemMemorySize = 4096;
    ScreenWidth = 1920;
    ScreenHeight = 1080;
    FullScreen = true;
    SleepTimeout = 0;
    MasterVolume = 1.0f;
    RenderScale.reset();
    FramePacingCalls.clear();
}

} // namespace engine::services
