// User-interface effects as state only: a renderer would read these values;
// the headless engine keeps them for screens and tests.
//  - UIGradient: a colour gradient with an offset that screens animate.
//  - UIGrayscale: a greyscale effect switched on and off (locked buttons).
//  - UIShine, UIDissolve: effects driven by one 0..1 factor, with a play
//    count for the shine sweep.
//  - UIParticle: a particle effect inside the interface; Play and Stop are
//    recorded.
//  - Outline: an outline around a graphic, with its colour and offset.
// Main thread only.
#pragma once

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/ui/UIElements.h"

namespace engine::ui {

class UIGradient final : public CopyableComponent<UIGradient> {
public:
    Color color1 = Color::white();
    Color color2 = Color::white();
    float rotation = 0.0f;
    float offset = 0.0f;
};

class Outline final : public CopyableComponent<Outline> {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};
};

class UIGrayscale final : public CopyableComponent<UIGrayscale> {
public:
    // 0: full colour, 1: fully grey.
    float effectFactor = 1.0f;
};

class UIShine final : public CopyableComponent<UIShine> {
public:
    float effectFactor = 0.0f;
    float duration = 1.0f;
    int plays = 0;
    void Play() { ++plays; }
};

class UIDissolve final : public CopyableComponent<UIDissolve> {
public:
    float effectFactor() const { return _factor; }
    void SetEffectFactor(float value) { _factor = std::clamp(value, 0.0f, 1.0f); }

private:
    float _factor = 0.0f;
};

class UIParticle final : public CopyableComponent<UIParticle> {
public:
    bool isPlaying() const { return _playing; }
    int plays() const { return _plays; }
    void Play()
    {
        _playing = true;
        ++_plays;
    }
    void Stop() { _playing = false; }

private:
    bool _playing = false;
    int _plays = 0;
};

} // namespace engine::ui
