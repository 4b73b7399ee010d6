/*
 * Sums the one-shot voices and the music into 16-bit stereo. Play and PlayLoop only fill a voice,
 * where null frames mean free; Mix then draws a frame from each through Add, scales the sum and
 * limits it. Positions and the limiter's gain persist between Mix calls, so output can be pulled
 * in blocks of differing sizes.
 */
#include "core/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace rd {

namespace {
constexpr float kFullScale = 32768.0f;
// How quickly the limiter gives back the loudness it took, as a time constant in seconds.
constexpr float kReleaseSeconds = 0.15f;
} // namespace

// At 48000 frames a second this is 1 - exp(-1 / 7200), about 0.00014; a rate below 1 counts as 1,
// which avoids a zero divisor.
SoundMixer::SoundMixer(int rate) : release(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(rate, 1))))) {}

void SoundMixer::Play(const std::int16_t* frames, std::size_t count, float gain)
{
    // The negated test also turns away a NaN gain.
    if (!frames || count == 0 || !(gain > 0))
        return;
    auto free = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return v.frames == nullptr; });
    if (free == voices.end())
        free = std::min_element(voices.begin(), voices.end(),
                                [](const Voice& a, const Voice& b) { return a.started < b.started; });
    *free = {frames, count, 0, std::min(gain, 1.0f), ++plays};
}

void SoundMixer::PlayLoop(const std::int16_t* frames, std::size_t count, float gain)
{
    // Unlike in Play, an unusable clip or gain silences what was playing.
    if (!frames || count == 0 || !(gain > 0)) {
        StopLoop();
        return;
    }
    music = {frames, count, 0, std::min(gain, 1.0f), 0};
}

void SoundMixer::StopLoop() { music = {}; }

bool SoundMixer::Add(Voice& voice, float& left, float& right)
{
    // Needs position < count: empty clips are refused, and Mix clears or rewinds a voice once this
    // returns false.
    const std::int16_t* frame = voice.frames + voice.position * kChannels;
    left += static_cast<float>(frame[0]) * voice.gain;
    right += static_cast<float>(frame[1]) * voice.gain;
    return ++voice.position < voice.count;
}

void SoundMixer::Mix(std::int16_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        float left = 0, right = 0;
        for (Voice& voice : voices)
            if (voice.frames && !Add(voice, left, right))
                voice = {};
        if (music.frames && !Add(music, left, right))
            music.position = 0;
        left *= kHeadroom / kFullScale;
        right *= kHeadroom / kFullScale;
        // The gain drops at once to what keeps this frame under the ceiling, and comes back slowly.
        float peak = std::max(std::fabs(left), std::fabs(right));
        // Two full-scale voices at gain 1 peak at 1.6, so limit falls from 1 to about 0.56; output
        // stays within 29164, which fits 16 bits.
        if (peak * limit > kCeiling)
            limit = kCeiling / peak;
        out[i * kChannels] = static_cast<std::int16_t>(std::lround(left * limit * kFullScale));
        out[i * kChannels + 1] = static_cast<std::int16_t>(std::lround(right * limit * kFullScale));
        limit += (1.0f - limit) * release;
    }
}

int SoundMixer::Playing() const
{
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.frames != nullptr; }));
}

} // namespace rd
