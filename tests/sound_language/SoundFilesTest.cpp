/*
 * Reads the packaged sound files and checks their loudness and, for music, how they begin and end.
 * Each name is resolved to a path through the resources, decoded into samples and measured by its
 * peak, the largest magnitude in a range.
 */
#include "content/GameContent.h"
#include "core/Resources.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rd {
namespace {

// The samples of a generated sound: 16-bit mono PCM at 22050 Hz, as the generator writes it.
std::vector<std::int16_t> ReadSamples(const std::filesystem::path& file)
{
    // An empty result stands for a file that is missing, too short or in another format; the
    // caller asserts on it.
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Joins two bytes, low one first: 0x22 then 0x56 gives 0x5622, or 22050. The unsigned casts
    // keep a byte of 0x80 or more from being sign-extended.
    auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8); };
    // The size test comes first, since the later ones read inside the 44-byte header: format at
    // 20, channels at 22, bits per sample at 34.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || u16(20) != 1 || u16(22) != 1 || u16(34) != 16)
        return {};
    // An odd last byte is dropped: 47 bytes give (47 - 44) / 2 = 1 sample. The copy below takes
    // the bytes as they lie, so the host must be little-endian like the file.
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

class SoundFilesTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameContent::Register();
    }
};

// Every sound the game plays is packaged, audible and never at full scale; the music loops fade
// to silence at both ends, so that the seam of a loop cannot click.
TEST_F(SoundFilesTest, EverySoundIsThereAudibleAndUnclippedAndTheLoopsMeetAtSilence)
{
    struct Case {
        const char* name;
        bool loop;
    };
    const Case cases[] = {{"click", false},  {"comb", false},    {"hit", false},  {"summon", false},
                          {"upgrade", false}, {"clear", false},   {"boss", false}, {"gameover", false},
                          {"lobby", true},    {"battle", true}};
    constexpr int kRate = 22050;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::filesystem::path> file = Resources::SoundPath(std::string("Sounds/") + c.name);
        ASSERT_TRUE(file);
        std::vector<std::int16_t> samples = ReadSamples(*file);
        ASSERT_FALSE(samples.empty()) << "16-bit mono PCM";
        // Computed as int because the lowest sample, -32768, has a magnitude that 16 bits cannot
        // hold.
        auto magnitude = [](std::int16_t s) { return std::abs(static_cast<int>(s)); };
        auto peakOf = [&](auto from, auto to) {
            int peak = 0;
            for (auto it = from; it != to; ++it)
                peak = std::max(peak, magnitude(*it));
            return peak;
        };
        int peak = peakOf(samples.begin(), samples.end());
        // The bounds let through peaks from 8192 to 31128.
        EXPECT_GT(peak, 0.25 * 32767) << "audible";
        EXPECT_LT(peak, 0.95 * 32767) << "room below full scale";
        if (!c.loop)
            continue;
        EXPECT_GE(samples.size(), 4u * kRate) << "long enough not to tire";
        EXPECT_EQ(samples.front(), 0);
        // The last 220 samples, about 10 ms, may reach 327 at most; the first 22, about 1 ms, may
        // reach 1638.
        EXPECT_LE(peakOf(samples.end() - kRate / 100, samples.end()), 0.01 * 32767) << "the end fades out";
        EXPECT_LE(peakOf(samples.begin(), samples.begin() + kRate / 1000), 0.05 * 32767) << "the start fades in";
    }
}

} // namespace
} // namespace rd
