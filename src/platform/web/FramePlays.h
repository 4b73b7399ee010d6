#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace rd {

// The sounds started in this frame, so that each starts once a frame: a storm of hits at speed X3
// asks for the same sound dozens of times in one frame, which sounds no different from once but
// costs the browser a source and a connection each. Room for a few different sounds; past it every
// play goes through.
class FramePlays {
public:
    // Whether the sound of this name is the first of its name this frame (and notes it).
    bool First(std::string_view name);
    void NextFrame() { count = 0; }

private:
    static constexpr std::size_t kRoom = 16;
    std::array<std::size_t, kRoom> hashes{};
    std::size_t count = 0;
};

} // namespace rd
