// vendaro_make_demo OUT.wav: synthesises the host's demo clip, a few seconds of music with crackle, the
// same bytes on every run. The music is a chord progression with an arpeggio over it, each note a
// decaying harmonic tone, in a small reverb; the crackle is a Poisson stream of short clicks of random
// sign and varying amplitude.

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr double kSeconds = 8.0;
constexpr std::uint32_t kSeed = 0x5EEDC1A5u;

constexpr double kBeatSeconds = 0.5;
constexpr int kBeatsPerChord = 4;
constexpr int kHarmonics = 8;
constexpr double kAttackSeconds = 0.004;
constexpr double kReleaseSeconds = 0.04;
constexpr double kMusicPeak = 0.5;

constexpr double kClicksPerSecond = 300.0;
constexpr double kQuietestClick = 0.02;
constexpr double kLoudestClick = 0.45;
constexpr int kLongestClick = 4; // samples
constexpr double kClickDecay = 0.5;

constexpr double kFullScale16 = 32767.0;

using Stereo = std::array<std::vector<double>, kChannels>;

// A uniform value in (0, 1) from the generator's raw output, which the standard fixes for a seed.
class Uniform
{
public:
    explicit Uniform(std::uint32_t seed) : m_generator(seed) {}
    double operator()() { return (double(m_generator()) + 0.5) / 4294967296.0; }

private:
    std::mt19937 m_generator;
};

struct Note
{
    double start;  // seconds
    double length; // seconds
    double midiNote;
    double level;
    double pan;   // 0 left, 1 right
    double decay; // per second, of the fundamental
};

double MidiToFrequency(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double Envelope(double t, double length, double decay)
{
    if (t < 0.0 || t >= length)
        return 0.0;
    const double attack = std::min(1.0, t / kAttackSeconds);
    const double release = std::min(1.0, (length - t) / kReleaseSeconds);
    return attack * release * std::exp(-decay * t);
}

void AddNote(Stereo& music, const Note& note, Uniform& uniform)
{
    const double frequency = MidiToFrequency(note.midiNote);
    const auto first = std::size_t(note.start * kSampleRate);
    const auto count = std::size_t(note.length * kSampleRate);
    const double left = std::cos(note.pan * std::numbers::pi / 2) * note.level;
    const double right = std::sin(note.pan * std::numbers::pi / 2) * note.level;
    for (int harmonic = 1; harmonic <= kHarmonics; ++harmonic) {
        const double partialFrequency = frequency * harmonic;
        if (partialFrequency > kSampleRate / 2.5)
            break;
        const double amplitude = 1.0 / std::pow(harmonic, 1.3);
        const double decay = note.decay * (1.0 + 0.5 * harmonic); // upper partials fade first
        const double phase = 2.0 * std::numbers::pi * uniform();
        for (std::size_t n = 0; n < count && first + n < music[0].size(); ++n) {
            const double t = double(n) / kSampleRate;
            const double tone = std::sin(2.0 * std::numbers::pi * partialFrequency * t + phase);
            const double value = amplitude * Envelope(t, note.length, decay) * tone;
            music[0][first + n] += left * value;
            music[1][first + n] += right * value;
        }
    }
}

// A minor, F, C, G: a low chord per bar and an arpeggio of eighth notes over it.
std::vector<Note> ComposeNotes()
{
    constexpr std::array<std::array<double, 3>, 4> kChords = {{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
    constexpr std::array<int, 8> kArpeggio = {0, 1, 2, 1, 0, 2, 1, 2};
    const double barSeconds = kBeatSeconds * kBeatsPerChord;
    std::vector<Note> notes;
    for (int bar = 0; bar * barSeconds < kSeconds; ++bar) {
        const auto& chord = kChords[std::size_t(bar) % kChords.size()];
        const double start = bar * barSeconds;
        notes.push_back({start, barSeconds, chord[0] - 12.0, 0.35, 0.5, 0.8});
        for (std::size_t i = 0; i < chord.size(); ++i)
            notes.push_back({start, barSeconds, chord[i], 0.12, 0.25 + 0.25 * double(i), 1.2});
        for (std::size_t step = 0; step < kArpeggio.size(); ++step) {
            const double noteStart = start + double(step) * kBeatSeconds / 2.0;
            const double pitch = chord[std::size_t(kArpeggio[step])] + 12.0;
            notes.push_back({noteStart, kBeatSeconds, pitch, 0.22, 0.3 + 0.05 * double(step), 4.0});
        }
    }
    return notes;
}

// A small Schroeder reverb per channel: four damped combs in parallel, then two all-passes.
class Reverb
{
public:
    explicit Reverb(int spread)
    {
        constexpr std::array<int, 4> kCombs = {1116, 1188, 1277, 1356};
        constexpr std::array<int, 2> kAllPasses = {556, 441};
        for (int length : kCombs)
            m_combs.push_back({std::vector<double>(std::size_t(length + spread)), 0, 0.0});
        for (int length : kAllPasses)
            m_allPasses.push_back({std::vector<double>(std::size_t(length + spread)), 0, 0.0});
    }

    double Process(double input)
    {
        constexpr double kFeedback = 0.8;
        constexpr double kDamping = 0.25;
        constexpr double kAllPassGain = 0.5;
        double sum = 0.0;
        for (Line& comb : m_combs) {
            const double delayed = comb.buffer[comb.position];
            comb.state = delayed * (1.0 - kDamping) + comb.state * kDamping;
            comb.buffer[comb.position] = input + comb.state * kFeedback;
            comb.position = (comb.position + 1) % comb.buffer.size();
            sum += delayed;
        }
        double output = sum / double(m_combs.size());
        for (Line& allPass : m_allPasses) {
            const double delayed = allPass.buffer[allPass.position];
            allPass.buffer[allPass.position] = output + delayed * kAllPassGain;
            allPass.position = (allPass.position + 1) % allPass.buffer.size();
            output = delayed - output * kAllPassGain;
        }
        return output;
    }

private:
    struct Line
    {
        std::vector<double> buffer;
        std::size_t position;
        double state;
    };

    std::vector<Line> m_combs;
    std::vector<Line> m_allPasses;
};

void AddReverb(Stereo& music)
{
    constexpr double kWet = 0.3;
    constexpr std::array<int, kChannels> kSpread = {0, 23};
    for (std::size_t channel = 0; channel < music.size(); ++channel) {
        Reverb reverb(kSpread[channel]);
        for (double& sample : music[channel])
            sample += kWet * reverb.Process(sample);
    }
}

void Normalise(Stereo& music, double peak)
{
    double largest = 0.0;
    for (const auto& channel : music) {
        for (double sample : channel)
            largest = std::max(largest, std::abs(sample));
    }
    if (largest == 0.0)
        return;
    for (auto& channel : music) {
        for (double& sample : channel)
            sample *= peak / largest;
    }
}

// Clicks at exponentially distributed intervals, log-uniform in amplitude, a few samples long.
void AddCrackle(Stereo& audio, Uniform& uniform)
{
    const std::size_t frames = audio[0].size();
    const double amplitudeRange = std::log(kLoudestClick / kQuietestClick);
    const auto nextInterval = [&uniform] { return -std::log(uniform()) / kClicksPerSecond; };
    for (double t = nextInterval(); t < kSeconds; t += nextInterval()) {
        const auto first = std::size_t(t * kSampleRate);
        const double sign = uniform() < 0.5 ? -1.0 : 1.0;
        const double amplitude = sign * kQuietestClick * std::exp(uniform() * amplitudeRange);
        const int length = 1 + int(uniform() * kLongestClick);
        for (auto& channel : audio) {
            const double channelAmplitude = amplitude * (0.6 + 0.4 * uniform());
            for (int n = 0; n < length && first + std::size_t(n) < frames; ++n)
                channel[first + std::size_t(n)] += channelAmplitude * std::pow(kClickDecay, n);
        }
    }
}

std::vector<short> Interleave16(const Stereo& audio)
{
    std::vector<short> samples;
    samples.reserve(audio[0].size() * kChannels);
    for (std::size_t n = 0; n < audio[0].size(); ++n) {
        for (const auto& channel : audio)
            samples.push_back(short(std::lrint(std::clamp(channel[n], -1.0, 1.0) * kFullScale16)));
    }
    return samples;
}

bool WriteWav(const char* path, const std::vector<short>& samples)
{
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "vendaro_make_demo: cannot write \"%s\": %s\n", path, sf_strerror(nullptr));
        return false;
    }
    const auto frames = sf_count_t(samples.size() / kChannels);
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    if (sf_close(file) != 0 || !written) {
        std::fprintf(stderr, "vendaro_make_demo: cannot write \"%s\"\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vendaro_make_demo OUT.wav\n");
        return 1;
    }
    Uniform uniform(kSeed);
    const auto frames = std::size_t(kSeconds * kSampleRate);
    Stereo audio{std::vector<double>(frames), std::vector<double>(frames)};
    for (const Note& note : ComposeNotes())
        AddNote(audio, note, uniform);
    AddReverb(audio);
    Normalise(audio, kMusicPeak);
    AddCrackle(audio, uniform);
    return WriteWav(argv[1], Interleave16(audio)) ? 0 : 1;
}
