#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace rd {

// The game's own mix of everything that sounds now into one output of 16-bit stereo frames: the
// one-shot plays and a looping music. The voices are summed with headroom, and a limiter holds the
// sum under full scale, so that a storm of overlapping hits gets quieter instead of clipping. The
// clips' frames stay with the caller for as long as they may play.
class SoundMixer {
public:
    static constexpr int kChannels = 2;
    // Plays at once; when every voice is busy the oldest play gives way.
    static constexpr std::size_t kVoices = 16;
    // The share of full scale the voices' sum is taken at before the limiter.
    static constexpr float kHeadroom = 0.8f;
    // The loudest sample the mix writes, as a share of full scale (about -1 dB).
    static constexpr float kCeiling = 0.89f;

    // Output frames per second (the limiter lets go at a rate in time, not in frames).
    explicit SoundMixer(int rate);

    // Plays a clip of interleaved stereo frames once at a gain of 0 to 1.
    void Play(const std::int16_t* frames, std::size_t count, float gain);
    // Loops a clip as the music at a gain of 0 to 1, in place of the music before.
    void PlayLoop(const std::int16_t* frames, std::size_t count, float gain);
    void StopLoop();
    // Replaces out with the next frames of the mix (count stereo frames).
    void Mix(std::int16_t* out, std::size_t count);

    // One-shot plays not yet at their end.
    int Playing() const;
    // Whether a music loop plays.
    bool Looping() const { return music.frames != nullptr; }

private:
    struct Voice {
        const std::int16_t* frames = nullptr;
        std::size_t count = 0;
        std::size_t position = 0;
        float gain = 0;
        std::uint64_t started = 0;
    };

    // Adds the voice's next frame into left and right; false when the voice reached its end.
    static bool Add(Voice& voice, float& left, float& right);

    std::array<Voice, kVoices> voices{};
    Voice music;
    std::uint64_t plays = 0;
    // The limiter's gain now, and the share of the way back to 1 it recovers each frame.
    float limit = 1;
    float release;
};

} // namespace rd
