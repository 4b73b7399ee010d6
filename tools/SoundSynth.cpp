// Synthesises the game's sounds and its two music loops as 16-bit mono WAV files, so that no binary
// asset is kept in the repository: at build time for the desktop, and in the browser for the web
// build, where making them costs less than sending them.
#include "SoundSynth.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace rd {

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

// A soft tone with a few overtones.
double Tone(double f, double t) { return std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t) + 0.1 * std::sin(kTau * 3 * f * t); }

// Frequency of a note, in semitones from A4 (440 Hz).
double Pitch(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }

// One note of a tune: start and length in seconds, pitch in semitones from A4, loudness.
struct Note {
    double start;
    double length;
    int pitch;
    double amplitude;
};

// Notes laid over each other. Every note fades to nothing before its end, so a tune that loops
// meets its own start at silence and the seam cannot click.
std::vector<float> Tune(double seconds, const std::vector<Note>& notes, double decay)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (const Note& n : notes) {
        auto first = static_cast<std::size_t>(n.start * kRate);
        auto count = static_cast<std::size_t>(n.length * kRate);
        double f = Pitch(n.pitch);
        for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            double release = std::fmin(1.0, (n.length - t) / 0.03);
            samples[first + i] += static_cast<float>(n.amplitude * Envelope(t, 0.008, decay) * release * Tone(f, t));
        }
    }
    return samples;
}

// Steps of a beat long, one pitch each, starting at the given beat.
void AddLine(std::vector<Note>& notes, double beat, double from, const std::vector<int>& pitches, double amplitude,
             double length = 0.9)
{
    for (std::size_t i = 0; i < pitches.size(); ++i)
        notes.push_back({(from + static_cast<double>(i)) * beat, length * beat, pitches[i], amplitude});
}

// The lobby's loop: slow broken chords, eight bars of calm.
std::vector<float> LobbyLoop()
{
    constexpr double beat = 0.5;
    const std::vector<std::vector<int>> chords{{-9, -5, -2, 3}, {-12, -7, -3, 0}, {-16, -9, -4, 0}, {-14, -7, -2, 2}};
    std::vector<Note> notes;
    for (std::size_t bar = 0; bar < 8; ++bar) {
        const std::vector<int>& chord = chords[bar % chords.size()];
        double at = static_cast<double>(bar) * 4;
        notes.push_back({at * beat, 3.8 * beat, chord[0] - 12, 0.22});
        AddLine(notes, beat, at, {chord[1], chord[2], chord[3], chord[2]}, 0.12);
    }
    return Tune(32 * beat, notes, 0.5);
}

// The battle's loop: a driving bass with a short figure over it, four bars.
std::vector<float> BattleLoop()
{
    constexpr double beat = 0.25;
    const std::vector<int> roots{-21, -21, -17, -19};
    const std::vector<std::vector<int>> figures{{3, 7, 10, 7}, {3, 7, 12, 10}, {7, 10, 14, 10}, {5, 9, 12, 14}};
    std::vector<Note> notes;
    for (std::size_t bar = 0; bar < roots.size(); ++bar) {
        double at = static_cast<double>(bar) * 8;
        for (int step = 0; step < 8; ++step)
            notes.push_back({(at + step) * beat, 0.6 * beat, roots[bar] + (step % 2 == 1 ? 12 : 0), 0.25});
        AddLine(notes, 2 * beat, at / 2, figures[bar], 0.12, 0.7);
    }
    return Tune(32 * beat, notes, 0.12);
}
} // namespace

bool SoundSynth::WriteAll(const std::filesystem::path& folder)
{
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
    // A quick rising blip for a summon.
    auto summon = Make(0.14, [](double t) {
        return 0.45 * Envelope(t, 0.004, 0.04) * std::fmin(1.0, (0.14 - t) / 0.02) * std::sin(kTau * (500 + 1800 * t) * t);
    });
    // Three rising notes for an upgrade.
    auto upgrade = Tune(0.3, {{0, 0.1, 3, 0.3}, {0.08, 0.1, 7, 0.3}, {0.16, 0.14, 10, 0.3}}, 0.06);
    // A short fanfare for a cleared stage.
    auto clear = Tune(0.7, {{0, 0.12, 3, 0.28}, {0.1, 0.12, 7, 0.28}, {0.2, 0.12, 10, 0.28}, {0.3, 0.4, 15, 0.3}}, 0.15);
    // Two low booms under a growl for a boss.
    auto boss = Make(0.9, [](double t) {
        double boom = Envelope(t < 0.35 ? t : t - 0.35, 0.005, 0.12) * std::sin(kTau * (70 - 30 * t) * t);
        double growl = 0.3 * Envelope(t, 0.05, 0.3) * std::sin(kTau * 110 * t + 2 * std::sin(kTau * 7 * t));
        return 0.6 * (boom + growl) * std::fmin(1.0, (0.9 - t) / 0.05);
    });
    // Three falling notes for a lost run.
    auto gameover = Tune(1.2, {{0, 0.3, 0, 0.3}, {0.28, 0.3, -4, 0.3}, {0.56, 0.64, -9, 0.32}}, 0.3);
    auto lobby = LobbyLoop();
    auto battle = BattleLoop();
    const std::pair<const char*, const std::vector<float>*> files[] = {
        {"click", &click},     {"comb", &comb},   {"hit", &hit},           {"summon", &summon}, {"upgrade", &upgrade},
        {"clear", &clear},     {"boss", &boss},   {"gameover", &gameover}, {"lobby", &lobby},   {"battle", &battle},
    };
    bool ok = true;
    for (auto [name, samples] : files)
        ok = ok && WriteWav(folder / (std::string(name) + ".wav"), *samples);
    return ok;
}

} // namespace rd
