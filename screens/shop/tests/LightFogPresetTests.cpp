// The light and fog mood: applied at once, blended frame by frame with the
// fog switch at the end, captured and restored exactly, and one blend per
// light so that a restore made during a blend wins.
#include "screens/shop/summon/LightFogPreset.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/Renderers.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Valdrenn::testing {
namespace {

class LightFogPresetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        light = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
        light->color = {1, 1, 1, 1};
        light->intensity = 1.0f;
        light->transform()->SetLocalEulerAngles({50, -30, 0});
        engine::RenderSettings::fog() = false;
        engine::RenderSettings::fogColor() = {0.5f, 0.5f, 0.5f, 1};
        engine::RenderSettings::fogDensity() = 0.01f;
        mood.MainColor = {1.0f, 0.2f, 0.0f, 1.0f};
        mood.MainIntensity = 3.0f;
        mood.MainRotation = {10, 90, 0};
        mood.MainFogEnabled = true;
        mood.MainFogColor = {0.1f, 0.0f, 0.3f, 1.0f};
        mood.MainFogDensity = 0.2f;
    }
    void ExpectAt(const LightFogPreset& p)
    {
        EXPECT_EQ(light->color, glm::vec4(p.MainColor.r, p.MainColor.g, p.MainColor.b, p.MainColor.a));
        EXPECT_EQ(light->intensity, p.MainIntensity);
        const glm::vec3 e = light->transform()->localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(std::fmod(e[i] - p.MainRotation[i] + 720.0f, 360.0f), 0.0f, 1e-3f) << i;
        }
        EXPECT_EQ(engine::RenderSettings::fog(), p.MainFogEnabled);
        EXPECT_EQ(engine::RenderSettings::fogDensity(), p.MainFogDensity);
    }

    engine::ScopedEngine engine;
    engine::Light* light = nullptr;
    LightFogPreset mood;
};

TEST_F(LightFogPresetTest, AppliesAtOnceForNoBlendTimeAndNothingWithoutALight)
{
    for (const float time : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(time);
        SetUp();
        mood.Apply(light, time);
        ExpectAt(mood);
        EXPECT_EQ(RunningLightBlendCount(), 0);
    }
    engine::RenderSettings::fog() = false;
    mood.Apply(nullptr, 0.0f);
    EXPECT_FALSE(engine::RenderSettings::fog());  // the fog is not touched either
}

TEST_F(LightFogPresetTest, ABlendMovesEveryFrameAndSwitchesTheFogAtItsEnd)
{
    mood.Apply(light, 0.5f);  // 30 frames of 1/60 s
    EXPECT_EQ(RunningLightBlendCount(), 1);
    int frames = 0;
    float lastIntensity = light->intensity;
    while (RunningLightBlendCount() > 0 && frames < 100) {
        EXPECT_FALSE(engine::RenderSettings::fog());
        engine.Step();
        ++frames;
        EXPECT_GE(light->intensity, lastIntensity);
        lastIntensity = light->intensity;
    }
    EXPECT_NEAR(frames, 31, 2);
    ExpectAt(mood);
}

TEST_F(LightFogPresetTest, ACapturedPresetRestoresExactlyAndWinsOverARunningBlend)
{
    const LightFogPreset original = LightFogPreset::FromLight(*light);
    EXPECT_EQ(original.MainIntensity, 1.0f);
    EXPECT_FALSE(original.MainFogEnabled);
    mood.Apply(light, 1.0f);
    engine.StepFrames(20);
    EXPECT_GT(light->intensity, 1.0f);
    original.Apply(light, 0.0f);  // the screen closes mid-blend
    EXPECT_EQ(RunningLightBlendCount(), 0);
    engine.StepFrames(90);
    ExpectAt(original);
    // Colours, intensity and fog come back exactly; the rotation as the
    // node keeps it (a quaternion), to float precision.
    LightFogPreset again = LightFogPreset::FromLight(*light);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(again.MainRotation[i], original.MainRotation[i], 1e-4f);
    again.MainRotation = original.MainRotation;
    EXPECT_EQ(again, original);

    // A second blend replaces the first; a destroyed light ends its blend.
    mood.Apply(light, 1.0f);
    original.Apply(light, 0.25f);
    EXPECT_EQ(RunningLightBlendCount(), 1);
    engine.StepFrames(30);
    ExpectAt(original);
    mood.Apply(light, 1.0f);
    engine::Object::Destroy(light->gameObject());
    engine.StepFrames(3);
    EXPECT_EQ(RunningLightBlendCount(), 0);
}

TEST_F(LightFogPresetTest, ReadsBackFromJson)
{
    const auto back = engine::serializer::FromJson<LightFogPreset>(engine::serializer::ToJson(mood));
    EXPECT_EQ(back, mood);
}

}  // namespace
}  // namespace Valdrenn::testing
