#pragma once

#include <filesystem>

namespace rd {

// The game's sounds and music, made from notes and envelopes rather than kept as recordings.
class SoundSynth {
public:
    // Writes every sound as "<name>.wav" into folder (made when missing); false when one cannot be written.
    static bool WriteAll(const std::filesystem::path& folder);
};

} // namespace rd
