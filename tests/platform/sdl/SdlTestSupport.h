/*
 * Gives the SDL tests their surroundings: dummy drivers, a folder that cleans up after itself,
 * platform options, pixel reading and a generated sound file. HeadlessOptions sets the driver
 * variables itself, so building a platform from its result is enough to get the order right.
 */
#pragma once
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace rd::test {

// SDL's drivers are chosen at SDL_Init: no display and no sound card are needed or touched.
inline void UseDummyDrivers()
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A fresh folder removed at the end of the test.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rd-sdl-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so pattern holds the real path
        // afterwards.
        path = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path() / "rd-sdl-fallback";
    }
    ~TempFolder()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // A copy would remove the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path path;
};

inline SdlPlatform::Options HeadlessOptions(const std::filesystem::path& folder, int w = 64, int h = 64)
{
    UseDummyDrivers();
    SdlPlatform::Options options;
    options.headless = true;
    options.width = w;
    options.height = h;
    options.dataFolder = folder;
    options.audio = false;
    return options;
}

inline SDL_Color PixelAt(const SDL_Surface* surface, int x, int y)
{
    // Rows are pitch bytes apart, which can be more than width times pixel size.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t value = 0;
    SDL_memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_Color c{0, 0, 0, 255};
    SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
    return c;
}

// A short mono 16-bit sine tone as a WAV file.
inline void WriteTone(const std::filesystem::path& file, float seconds)
{
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 36 remaining header bytes plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // 0.1 radian per sample at 22050 Hz gives about 351 Hz; 8000 stays well inside the 16-bit
    // range.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * SDL_sin(i * 0.1))));
}

} // namespace rd::test
