// Synthesises the game's short sounds as 16-bit mono WAV files, so that no binary asset is kept in
// the repository. Usage: rd_soundgen OUTPUT_FOLDER
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 22050;
constexpr double kTau = 2 * std::numbers::pi;

void Put16(std::ofstream& out, std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples)
{
    std::ofstream out(file, std::ios::binary);
    if (!out)
        return false;
    auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    for (float s : samples) {
        float c = std::fmax(-1.0f, std::fmin(1.0f, s));
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(c * 32767.0f)));
    }
    return static_cast<bool>(out);
}

// A sound of the given length: each sample from a function of time in seconds.
std::vector<float> Make(double seconds, const std::function<double(double)>& wave)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(wave(static_cast<double>(i) / kRate));
    return samples;
}

double Envelope(double t, double attack, double decay) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); }
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rd_soundgen OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    // A short bright tick for buttons.
    auto click = Make(0.06, [](double t) { return 0.6 * Envelope(t, 0.002, 0.012) * std::sin(kTau * 1800 * t); });
    // A rising two-note chime for a merge.
    auto comb = Make(0.35, [](double t) {
        double f = t < 0.12 ? 660 : 990;
        return 0.35 * Envelope(t < 0.12 ? t : t - 0.12, 0.005, 0.09) * (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t));
    });
    // A dull thump for a hit.
    auto hit = Make(0.08, [](double t) {
        double f = 220 - 900 * t;
        return 0.7 * Envelope(t, 0.001, 0.02) * std::sin(kTau * f * t);
    });
    bool ok = WriteWav(folder / "click.wav", click) && WriteWav(folder / "comb.wav", comb) && WriteWav(folder / "hit.wav", hit);
    if (!ok) {
        std::fprintf(stderr, "rd_soundgen: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
