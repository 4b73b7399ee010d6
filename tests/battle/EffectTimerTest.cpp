/*
 * Steps the engine in frames of known length and checks in which frame timed effect components
 * hide, destroy, fade or finish. EngineFixture is enough for the components that run by
 * themselves; the TweenTime test needs PlayFixture, because it changes the game speed on a
 * battle's board. Times are counted in frames, so the frame time has to match the numbers
 * expected. Where an object may be destroyed, a Ref is asked first and the plain pointer is used
 * only while the Ref still holds.
 */
#include "battle/ActiveTimer.h"
#include "battle/AutoDestroryParticle.h"
#include "battle/AutoLightOff.h"
#include "battle/DontDestroy.h"
#include "battle/FxDisable.h"
#include "battle/TweenTime.h"
#include "core/Light.h"
#include "core/ParticleSystem.h"
#include "core/SceneManager.h"
#include "core/TweenRotation.h"
#include "support/PlayFixture.h"

#include <cmath>
#include <functional>

namespace rd {
namespace {

class EffectTimerTest : public EngineFixture {};

TEST_F(EffectTimerTest, HidingTimersCountFromTheLatestActivation)
{
    // {component adder, seconds shown}
    const std::vector<std::pair<std::function<void(GameObject&)>, int>> table{
        {[](GameObject& o) { o.AddComponent<ActiveTimer>()->effectTime = 0.5f; }, 5},
        {[](GameObject& o) { o.AddComponent<ActiveTimer>()->effectTime = 1.5f; }, 15},
        {[](GameObject& o) { o.AddComponent<FxDisable>(); }, 10},
    };
    // At a tenth of a second a frame, the table's 5, 15 and 10 are frames: 0.5 s, 1.5 s and, for
    // FxDisable as it comes, one second.
    platform.frameTime = 0.1f;
    for (const auto& [add, frames] : table) {
        GameObject* o = GameObject::Create("fx");
        add(*o);
        Frames(3);
        // Three frames of the wait are already used up. Had the first wait gone on, the 0.5 s
        // timer would hide the object two frames from here, before the four frames checked next
        // are over.
        o->SetActive(false);
        o->SetActive(true);
        // The first wait was abandoned: what counts is the second activation.
        Frames(frames - 1);
        EXPECT_TRUE(o->activeSelf()) << frames;
        Frames(1);
        EXPECT_FALSE(o->activeSelf()) << frames;
        o->SetActive(true);
        Frames(frames);
        EXPECT_FALSE(o->activeSelf()) << "and again after a reuse, " << frames;
    }
}

TEST_F(EffectTimerTest, AutoDestroryParticleWaitsForTheParticlesOfItsChildren)
{
    platform.frameTime = 0.1f;
    for (bool destroy : {false, true}) {
        GameObject* o = GameObject::Create("burst");
        // Hidden while it is put together, so the particle system has its settings before the
        // object is first shown.
        o->SetActive(false);
        o->AddComponent<AutoDestroryParticle>()->destroy = destroy;
        auto* system = GameObject::Create("particles", o)->AddComponent<ParticleSystem>();
        system->burst = 3;
        system->rate = 0;
        system->duration = 0.1f;
        system->lifetime = 0.3f;
        Ref<GameObject> ref(o);
        // A destroyed object cannot be shown again, so only the hiding variant gets a second use,
        // which checks that it starts over.
        for (int use = 0; use < (destroy ? 1 : 2); ++use) {
            o->SetActive(true);
            int diedAt = 0, goneAt = 0;
            for (int frame = 1; frame <= 20 && !goneAt; ++frame) {
                Frames(1);
                // The Ref is tested before the system is touched, since the system goes with its
                // object; diedAt keeps the first frame without live particles.
                if (!diedAt && ref && !system->IsAlive())
                    diedAt = frame;
                if (!ref || !o->activeSelf())
                    goneAt = frame;
            }
            ASSERT_GT(diedAt, 0);
            ASSERT_GT(goneAt, 0);
            // Five frames of 0.1 s make the half second.
            EXPECT_LE(goneAt - diedAt, 5) << "within half a second of dying out";
            EXPECT_EQ(static_cast<bool>(ref), !destroy);
        }
    }
}

TEST_F(EffectTimerTest, AutoLightOffFadesInTwelveStepsAndRestoresWhenHidden)
{
    GameObject* o = GameObject::Create("flash");
    o->SetActive(false);
    auto* light = o->AddComponent<Light>();
    light->intensity = 0.7f;
    auto* fade = o->AddComponent<AutoLightOff>();
    fade->targetValue = 0.1f;
    fade->destroy = false;
    o->SetActive(true);

    std::vector<float> steps;
    std::vector<int> stepFrames;
    // Read after the activation, so only changes made during the frames count as steps.
    float last = light->intensity;
    for (int frame = 1; frame <= 180; ++frame) {
        Frames(1);
        if (light->intensity != last) {
            steps.push_back(light->intensity);
            stepFrames.push_back(frame);
            last = light->intensity;
        }
    }
    ASSERT_GE(steps.size(), 12u);
    // Twelve additions of 1/60 may round to just under 0.2, which leaves a tiny remainder for a
    // thirteenth step.
    EXPECT_LE(steps.size(), 13u);
    // Each step closes the fraction elapsed / 0.2 of what is left, from the constant start of 1.
    float current = 1;
    float elapsed = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Elapsed grows by one frame a step, although the steps are six frames apart. The
        // fractions are therefore 1/12, 2/12 and so on: from 1 towards 0.1 the first step gives
        // 0.925, the second 0.7875, and the twelfth closes the whole gap.
        elapsed += 1.0f / 60.0f;
        current = current + (0.1f - current) * std::min(1.0f, elapsed / 0.2f);
        EXPECT_NEAR(steps[i], current, 1e-5f) << "step " << i;
        if (i > 0) {
            EXPECT_NEAR(stepFrames[i] - stepFrames[i - 1], 6, 1) << "a tenth of a second apart";
        }
    }
    EXPECT_FLOAT_EQ(steps.back(), 0.1f);
    EXPECT_TRUE(o->activeSelf());

    // With destroy on, the object goes at the end of its fade.
    GameObject* gone = GameObject::Create("gone");
    gone->AddComponent<Light>();
    gone->AddComponent<AutoLightOff>();
    Ref<GameObject> goneRef(gone);
    // Twelve steps of six frames take about 72 frames, so the object must still exist after 60 and
    // be gone after 90.
    Frames(60);
    EXPECT_TRUE(goneRef);
    Frames(30);
    EXPECT_FALSE(goneRef);

    // Hidden in mid-fade: the intensity it had before the fade comes back.
    GameObject* kept = GameObject::Create("kept");
    auto* keptLight = kept->AddComponent<Light>();
    keptLight->intensity = 0.7f;
    kept->AddComponent<AutoLightOff>();
    // The fade starts from 1, not from 0.7, so its first steps are brighter than the light was.
    // With a target of 0.1 the third step, about 0.616, is the first below 0.7, and 20 frames are
    // enough to reach it.
    Frames(20);
    ASSERT_LT(keptLight->intensity, 0.7f);
    kept->SetActive(false);
    EXPECT_FLOAT_EQ(keptLight->intensity, 0.7f);
}

TEST_F(EffectTimerTest, DontDestroyKeepsItsObjectAcrossASceneLoad)
{
    SceneManager::RegisterScene("Scenes/next", [] {});
    Ref<GameObject> kept(GameObject::Create("kept"));
    kept->AddComponent<DontDestroy>();
    GameObject* child = GameObject::Create("child", kept.Get());
    Ref<GameObject> childRef(child);
    // The control: without it the test would also pass if the scene load destroyed nothing.
    Ref<GameObject> other(GameObject::Create("other"));
    SceneManager::LoadScene("Scenes/next");
    Frames(2);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(other);
}

class TweenTimeTest : public PlayFixture {};

TEST_F(TweenTimeTest, TheRotationFollowsTheGameSpeed)
{
    platform.frameTime = 0.1f;
    StartBattle();
    // {game speed, frames a 1.5-second turn takes}
    for (auto [speed, frames] : std::vector<std::pair<int, int>>{{1, 15}, {3, 5}}) {
        board().SetGameTime(speed);
        GameObject* o = GameObject::Create("ring");
        // The duration is set while the object is hidden and before TweenTime joins it, so the 1.5
        // s is there to be read.
        o->SetActive(false);
        auto* spin = o->AddComponent<TweenRotation>();
        spin->to = {0, 360, 0};
        spin->duration = 1.5f;
        auto* follow = o->AddComponent<TweenTime>();
        o->SetActive(true);
        // The unscaled duration is kept apart, whatever the game speed: at speed 3 the turn takes
        // 0.5 s, five frames, while duTime stays 1.5.
        EXPECT_FLOAT_EQ(follow->duTime, 1.5f);
        Frames(frames - 1);
        EXPECT_TRUE(spin->enabled()) << "speed " << speed;
        Frames(1);
        EXPECT_FALSE(spin->enabled()) << "speed " << speed;
    }
}

} // namespace
} // namespace rd
