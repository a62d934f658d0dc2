/*
 * Keeps the screen and pointer values in two function-local statics that the setters write and the
 * getters read back. Button edges are stored as the number of the frame that reports them, so
 * nothing has to be cleared between frames. SetMouseButton stamps the next frame, and
 * GetMouseButtonUp and GetMouseButtonDown compare the stamp with the current one.
 */
#include "platform/engine/ui/Screen.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <array>
#include <optional>

namespace engine {

namespace {
struct ScreenState {
    int width = 1920;
    int height = 1080;
    // Empty until set, so the default area follows later size changes.
    std::optional<ui::Rect> safeArea;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};
ScreenState& ScreenData()
{
    static ScreenState state;
    return state;
}

struct InputState {
    std::array<bool, 3> buttons{};
    int touches = 0;
    glm::vec2 position{0.0f};
    // Frame in which each button's last release is reported; -1: none.
    std::array<int, 3> releaseFrames{-1, -1, -1};
    std::array<int, 3> pressFrames{-1, -1, -1};
    glm::vec2 pressPosition{0.0f};
};
InputState& InputData()
{
    static InputState state;
    return state;
}
} // namespace

int Screen::width() { return ScreenData().width; }
int Screen::height() { return ScreenData().height; }
void Screen::SetSize(int width, int height)
{
    ScreenData().width = std::max(width, 0);
    ScreenData().height = std::max(height, 0);
}
ui::Rect Screen::safeArea()
{
    const ScreenState& s = ScreenData();
    return s.safeArea.value_or(ui::Rect{0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)});
}
void Screen::SetSafeArea(const ui::Rect& area) { ScreenData().safeArea = area; }
ScreenOrientation Screen::orientation() { return ScreenData().orientation; }
void Screen::SetOrientation(ScreenOrientation value) { ScreenData().orientation = value; }
void Screen::Reset() { ScreenData() = ScreenState{}; }

bool Input::GetMouseButton(int button)
{
    return button >= 0 && button < 3 && InputData().buttons[static_cast<std::size_t>(button)];
}
void Input::SetMouseButton(int button, bool held)
{
    if (button >= 0 && button < 3) {
        InputState& state = InputData();
        const auto index = static_cast<std::size_t>(button);
        // Only a change of state stamps a frame, so repeating the same value does not move the
        // stamp. A release fed during frame 7 is stamped 8, and GetMouseButtonUp is true during
        // frame 8 only.
        if (state.buttons[index] && !held) {
            state.releaseFrames[index] = Time::frameCount() + 1;
        }
        if (!state.buttons[index] && held) {
            state.pressFrames[index] = Time::frameCount() + 1;
            // Takes the position held at this moment, so SetMousePosition has to come before the
            // press.
            if (index == 0) state.pressPosition = state.position;
        }
        state.buttons[index] = held;
    }
}
bool Input::GetMouseButtonUp(int button)
{
    // The range check comes first because it guards the array index; a button outside 0 to 2 reads
    // as not released.
    return button >= 0 && button < 3 && InputData().releaseFrames[static_cast<std::size_t>(button)] == Time::frameCount();
}
bool Input::GetMouseButtonDown(int button)
{
    return button >= 0 && button < 3 && InputData().pressFrames[static_cast<std::size_t>(button)] == Time::frameCount();
}
int Input::touchCount() { return InputData().touches; }
void Input::SetTouchCount(int count) { InputData().touches = std::max(count, 0); }
glm::vec2 Input::mousePosition() { return InputData().position; }
glm::vec2 Input::pressPosition() { return InputData().pressPosition; }
void Input::SetMousePosition(glm::vec2 position) { InputData().position = position; }
void Input::Reset() { InputData() = InputState{}; }

} // namespace engine
