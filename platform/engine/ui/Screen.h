// The device screen and the pointer as settable data.
//  - Screen: size in pixels, safe area and orientation. Tests and the
//    client set them. A minimised window or a device that has not reported
//    its size yet reads 0, as on a device: rules that divide by the
//    height check it first.
//  - Input: whether the primary mouse button is held and how many touches
//    are on the screen, and the pointer position. The hit test
//    (EventSystem.h) keeps these current while it simulates presses. A
//    release (held, then set free) is reported by GetMouseButtonUp during
//    the next frame only, a press by GetMouseButtonDown: presses and
//    releases are fed between frames.
// Main thread only.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/ui/UIElements.h"

namespace engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

class Screen {
public:
    static int width();
    static int height();
    // Width and height below 0 are raised to 0.
    static void SetSize(int width, int height);
    // The safe area; the whole screen unless set.
    static ui::Rect safeArea();
    static void SetSafeArea(const ui::Rect& area);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation value);
    // 1920 x 1080, landscape, no safe-area inset.
    static void Reset();
};

class Input {
public:
    static bool GetMouseButton(int button);
    static void SetMouseButton(int button, bool held);
    // The button was released just before the current frame.
    static bool GetMouseButtonUp(int button);
    // The button was pressed just before the current frame.
    static bool GetMouseButtonDown(int button);
    static int touchCount();
    static void SetTouchCount(int count);
    static glm::vec2 mousePosition();
    // Where the primary button was last pressed.
    static glm::vec2 pressPosition();
    static void SetMousePosition(glm::vec2 position);
    static void Reset();
};

} // namespace engine
