#pragma once
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/Random.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace rd {

// Every test starts from a fresh engine on the headless backend, a reseeded random source and an
// empty log.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Debug::Clear();
        Debug::SetEcho(false);
        engine = std::make_unique<Engine>(platform);
        Random::InitState(1);
    }
    void TearDown() override { engine.reset(); }

    // Runs frames of the platform's fixed frame time.
    void Frames(int count) { engine->RunFrames(count); }

    HeadlessPlatform platform;
    std::unique_ptr<Engine> engine;
};

} // namespace rd
