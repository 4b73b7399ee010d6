/*
 * Checks how a ParticleSystem emits, ages and reports that it is alive, with frames of 0.1 s so
 * that the counts can be worked out by hand. Where fields have to be set before play begins, the
 * object is switched off first, because enabling it starts the system.
 */
#include "core/GameObject.h"
#include "core/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace rd {
namespace {

class ParticleSystemTest : public EngineFixture {};

TEST_F(ParticleSystemTest, EmitsForItsDurationAndIsAliveUntilTheLastParticleFades)
{
    platform.frameTime = 0.1f;
    GameObject* o = GameObject::Create("fx");
    o->SetActive(false);
    auto* system = o->AddComponent<ParticleSystem>();
    system->burst = 2;
    system->rate = 10;
    system->duration = 0.3f;
    system->lifetime = 0.5f;
    system->maxParticles = 3;
    o->SetActive(true);
    EXPECT_TRUE(system->isEmitting());
    EXPECT_EQ(system->particles().size(), 2u);
    Frames(3);
    // Three frames of 0.1 s use up the duration. The burst of 2 and one particle per frame would
    // make more than 3, so the cap decides.
    EXPECT_FALSE(system->isEmitting());
    EXPECT_EQ(system->particles().size(), 3u) << "capped at maxParticles";
    EXPECT_TRUE(system->IsAlive());
    Frames(5);
    // Eight frames are 0.8 s: 0.3 s of emission plus a lifetime of 0.5 s, the longest a particle
    // can last.
    EXPECT_TRUE(system->particles().empty());
    EXPECT_FALSE(system->IsAlive());

    // Hiding clears it; showing plays it again.
    o->SetActive(false);
    EXPECT_FALSE(system->IsAlive());
    o->SetActive(true);
    EXPECT_TRUE(system->IsAlive());
}

TEST_F(ParticleSystemTest, ATimeScaleOfZeroHoldsTheParticlesStill)
{
    platform.frameTime = 0.1f;
    float scale = 1;
    GameObject* o = GameObject::Create("fx");
    o->SetActive(false);
    auto* system = o->AddComponent<ParticleSystem>();
    system->rate = 10;
    system->duration = 1;
    system->timeScale = [&scale] { return scale; };
    o->SetActive(true);
    Frames(2);
    ASSERT_EQ(system->particles().size(), 2u);
    // A copy, to compare with after the held frames.
    ParticleSystem::Particle first = system->particles()[0];
    scale = 0;
    Frames(5);
    EXPECT_EQ(system->particles().size(), 2u) << "no emission";
    EXPECT_EQ(system->particles()[0].age, first.age);
    EXPECT_EQ(system->particles()[0].position, first.position);
    scale = 1;
    Frames(1);
    EXPECT_EQ(system->particles().size(), 3u);
}

TEST_F(ParticleSystemTest, AliveCountsTheSystemsBelowOnlyWhenAsked)
{
    GameObject* o = GameObject::Create("fx");
    o->SetActive(false);
    o->AddComponent<ParticleSystem>()->playOnEnable = false;
    auto* parent = o->GetComponent<ParticleSystem>();
    // The holder has no system of its own, so the search must go deeper than the direct children.
    GameObject* child = GameObject::Create("sparks", GameObject::Create("holder", o));
    child->AddComponent<ParticleSystem>()->loop = true;
    o->SetActive(true);
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive(true));
    child->SetActive(false);
    EXPECT_FALSE(parent->IsAlive(true));
}

} // namespace
} // namespace rd
