#include "core/SoundMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace rd {
namespace {

constexpr int kRate = 44100;

// A stereo clip shaped like the game's "hit": a dull thump of 80 ms that starts at 0.7 of full scale.
std::vector<std::int16_t> Thump()
{
    std::vector<std::int16_t> frames;
    for (int i = 0; i < kRate * 8 / 100; ++i) {
        double t = static_cast<double>(i) / kRate;
        double s = 0.7 * std::exp(-t / 0.02) * std::sin(2 * std::numbers::pi * (220 - 900 * t) * t);
        auto v = static_cast<std::int16_t>(std::lround(s * 32767));
        frames.push_back(v);
        frames.push_back(v);
    }
    return frames;
}

std::size_t Frames(const std::vector<std::int16_t>& clip) { return clip.size() / SoundMixer::kChannels; }

bool FullScale(std::int16_t s) { return s >= 32767 || s <= -32767; }

// A busy battle at speed 3: every frame a voice-full of hits lands at once, at the volume of the
// game's hits, over the looping music, with now and then a merge at full volume. Summed plainly,
// even with the mix's headroom, one frame's hits alone go past full scale; the mix never reaches it.
TEST(SoundMixerTest, ABusyBattlesOverlappingHitsNeverReachFullScale)
{
    const std::vector<std::int16_t> hit = Thump();
    const std::size_t length = Frames(hit);
    constexpr std::size_t kFrame = kRate / 60;
    constexpr float kHitGain = 0.125f;

    double plainPeak = 0;
    for (std::int16_t s : hit)
        plainPeak = std::max(plainPeak, std::fabs(static_cast<double>(s) * kHitGain * SoundMixer::kVoices * SoundMixer::kHeadroom));
    ASSERT_GT(plainPeak, 32767) << "the fixture is busy enough to clip a plain sum";

    SoundMixer mixer(kRate);
    mixer.PlayLoop(hit.data(), length, 0.25f);
    std::vector<std::int16_t> out(kFrame * SoundMixer::kChannels);
    std::size_t samples = 0, clipped = 0;
    int loudest = 0;
    for (int frame = 0; frame < 180; ++frame) {
        for (std::size_t v = 0; v < SoundMixer::kVoices; ++v)
            mixer.Play(hit.data(), length, v == 0 && frame % 30 == 0 ? 1.0f : kHitGain);
        EXPECT_EQ(mixer.Playing(), static_cast<int>(SoundMixer::kVoices));
        mixer.Mix(out.data(), kFrame);
        for (std::int16_t s : out) {
            ++samples;
            clipped += FullScale(s);
            loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        }
    }
    EXPECT_EQ(clipped, 0u) << "of " << samples << " samples";
    EXPECT_LE(loudest, std::lround(SoundMixer::kCeiling * 32768));
    EXPECT_GT(loudest, 0.6 * 32768) << "limited, not silenced";
}

// Under the ceiling the limiter stays out of the way, and it gives back what it took once the
// storm has passed.
TEST(SoundMixerTest, AQuietPlayPassesUnchangedAlsoAfterALoudOne)
{
    const std::vector<std::int16_t> hit = Thump();
    std::vector<std::int16_t> out(hit.size());
    auto expectPlain = [&](const char* when) {
        SCOPED_TRACE(when);
        for (std::size_t i = 0; i < hit.size(); ++i)
            ASSERT_LE(std::abs(out[i] - std::lround(hit[i] * 0.125 * SoundMixer::kHeadroom)), 1) << "sample " << i;
    };
    SoundMixer mixer(kRate);
    mixer.Play(hit.data(), Frames(hit), 0.125f);
    mixer.Mix(out.data(), Frames(hit));
    expectPlain("alone");

    for (std::size_t v = 0; v < SoundMixer::kVoices; ++v)
        mixer.Play(hit.data(), Frames(hit), 1.0f);
    mixer.Mix(out.data(), Frames(hit));
    std::vector<std::int16_t> silence(2 * kRate * SoundMixer::kChannels);
    mixer.Mix(silence.data(), 2 * kRate);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](std::int16_t s) { return s == 0; }));
    mixer.Play(hit.data(), Frames(hit), 0.125f);
    mixer.Mix(out.data(), Frames(hit));
    expectPlain("two seconds after the storm");
}

TEST(SoundMixerTest, VoicesEndLoopsWrapAndTheOldestPlayGivesWay)
{
    const std::vector<std::int16_t> tone{1000, 1000, 2000, 2000, 3000, 3000, 4000, 4000};
    SoundMixer mixer(kRate);
    // Nothing to play, or nothing to hear: skipped.
    const float nan = std::nanf("");
    mixer.Play(nullptr, 4, 1);
    mixer.Play(tone.data(), 0, 1);
    for (float gain : {0.0f, -1.0f, nan})
        mixer.Play(tone.data(), 4, gain);
    EXPECT_EQ(mixer.Playing(), 0);

    mixer.PlayLoop(tone.data(), 4, 1);
    mixer.Play(tone.data(), 2, 2.0f);
    std::vector<std::int16_t> out(10 * SoundMixer::kChannels);
    mixer.Mix(out.data(), 10);
    EXPECT_EQ(mixer.Playing(), 0) << "the one-shot play ended";
    EXPECT_TRUE(mixer.Looping());
    auto at = [&](std::size_t frame) { return static_cast<float>(out[frame * SoundMixer::kChannels]); };
    EXPECT_NEAR(at(0), 2 * 1000 * SoundMixer::kHeadroom, 1) << "a gain above 1 is held at 1";
    EXPECT_NEAR(at(4), at(8), 1) << "the loop starts over";
    EXPECT_NEAR(at(4), 1000 * SoundMixer::kHeadroom, 1);
    mixer.StopLoop();
    EXPECT_FALSE(mixer.Looping());

    // The loud play came first, so it is the one that gives way to the last quiet one.
    const std::vector<std::int16_t> quiet(8, 0);
    mixer.Play(tone.data(), 4, 1);
    for (std::size_t v = 0; v < SoundMixer::kVoices; ++v)
        mixer.Play(quiet.data(), 4, 1);
    EXPECT_EQ(mixer.Playing(), static_cast<int>(SoundMixer::kVoices));
    mixer.Mix(out.data(), 1);
    EXPECT_EQ(out[0], 0);
}

} // namespace
} // namespace rd
