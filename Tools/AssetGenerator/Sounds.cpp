#include "Sounds.h"

#include "Noise.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

constexpr int SampleRate = 22050; // samples per second: the effects hold nothing above 10 kHz
constexpr float Pi = 3.14159265f;
constexpr float Peak = 0.9f;     // of full scale, after normalising
constexpr float EndFade = 0.01f; // seconds, so no effect ends in a click

using Wave = std::vector<float>;

Wave Silence(float seconds)
{
    return Wave(static_cast<std::size_t>(seconds * SampleRate), 0.0f);
}

// How loud a sound is t seconds after its start: a linear rise over attack
// seconds, then an exponential fall by decay per second.
float Envelope(float t, float attack, float decay)
{
    const float rise = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
    return rise * std::exp(-decay * t);
}

struct Tone {
    float start = 0.0f;  // seconds
    float from = 440.0f; // Hz at the start
    float to = 440.0f;   // Hz at the end of the wave, gliding evenly in pitch
    float amplitude = 1.0f;
    float decay = 5.0f;    // per second
    float attack = 0.002f; // seconds
};

void Add(Wave& wave, const Tone& tone)
{
    const std::size_t first = static_cast<std::size_t>(tone.start * SampleRate);
    const float length = static_cast<float>(wave.size() - first) / SampleRate;
    float phase = 0.0f;
    for (std::size_t i = first; i < wave.size(); ++i) {
        const float t = static_cast<float>(i - first) / SampleRate;
        const float frequency = tone.from * std::pow(tone.to / tone.from, t / length);
        phase += 2.0f * Pi * frequency / SampleRate;
        wave[i] += tone.amplitude * Envelope(t, tone.attack, tone.decay) * std::sin(phase);
    }
}

struct Noise {
    float start = 0.0f;  // seconds
    float length = 1.0f; // seconds
    float amplitude = 1.0f;
    float decay = 10.0f;    // per second
    float attack = 0.001f;  // seconds
    float smoothing = 1.0f; // share of each new sample passed by a one-pole low-pass: 1 is white, small is dull
    uint32_t seed = 1;
};

void Add(Wave& wave, const Noise& noise)
{
    Random random(noise.seed);
    const std::size_t first = static_cast<std::size_t>(noise.start * SampleRate);
    const std::size_t last = std::min(wave.size(), first + static_cast<std::size_t>(noise.length * SampleRate));
    float filtered = 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / SampleRate;
        filtered += noise.smoothing * (random.Uniform(-1.0f, 1.0f) - filtered);
        wave[i] += noise.amplitude * Envelope(t, noise.attack, noise.decay) * filtered;
    }
}

// A note of a tune: a tone with two softer overtones, as a small mallet instrument.
void AddNote(Wave& wave, float start, float frequency, float decay, float glide = 1.0f)
{
    const float overtones[] = {1.0f, 2.0f, 3.0f};
    const float loudness[] = {1.0f, 0.35f, 0.12f};
    for (int i = 0; i < 3; ++i) {
        Add(wave, Tone{start, frequency * overtones[i], frequency * overtones[i] * glide, loudness[i],
                       decay * (1.0f + i), 0.005f});
    }
}

// A hollow knock: a short tone with an inharmonic partial over a click of noise.
Wave Knock(float frequency, float seconds, uint32_t seed)
{
    Wave wave = Silence(seconds);
    Add(wave, Tone{0.0f, frequency, frequency * 0.97f, 1.0f, 35.0f, 0.001f});
    Add(wave, Tone{0.0f, frequency * 2.76f, frequency * 2.7f, 0.35f, 70.0f, 0.001f});
    Add(wave, Noise{0.0f, 0.02f, 0.6f, 250.0f, 0.0005f, 0.5f, seed});
    return wave;
}

Wave BlockHit()
{
    Wave wave = Silence(0.35f);
    Add(wave, Tone{0.0f, 1250.0f, 1240.0f, 1.0f, 14.0f, 0.001f});
    Add(wave, Tone{0.0f, 1870.0f, 1860.0f, 0.6f, 18.0f, 0.001f});
    Add(wave, Tone{0.0f, 2980.0f, 2970.0f, 0.35f, 26.0f, 0.001f});
    Add(wave, Noise{0.0f, 0.03f, 0.7f, 150.0f, 0.0005f, 0.8f, 11});
    return wave;
}

// Stone crumbling: a dull thud under a spray of short gritty bursts that thin out.
Wave BlockBreak()
{
    Wave wave = Silence(0.7f);
    Add(wave, Tone{0.0f, 140.0f, 90.0f, 0.9f, 12.0f, 0.002f});
    Random random(21);
    for (uint32_t grain = 0; grain < 40; ++grain) {
        const float start = 0.45f * std::pow(random.Uniform(0.0f, 1.0f), 1.5f);
        const float amplitude = 0.8f * (1.0f - start / 0.5f);
        Add(wave, Noise{start, 0.05f, amplitude, 80.0f, 0.001f, random.Uniform(0.2f, 0.6f), 100 + grain});
    }
    return wave;
}

// A blast: a crack of bright noise and a long, dull rumble over a falling low tone.
Wave Boom()
{
    Wave wave = Silence(1.4f);
    Add(wave, Tone{0.0f, 85.0f, 30.0f, 1.0f, 3.0f, 0.004f});
    Add(wave, Noise{0.0f, 1.4f, 2.5f, 3.2f, 0.006f, 0.03f, 31});
    Add(wave, Noise{0.0f, 0.08f, 0.5f, 40.0f, 0.001f, 0.7f, 32});
    return wave;
}

// A spring let go: a quick upward sweep with a rattle.
Wave Launch()
{
    Wave wave = Silence(0.45f);
    Add(wave, Tone{0.0f, 220.0f, 1200.0f, 0.8f, 6.0f, 0.01f});
    Add(wave, Tone{0.0f, 330.0f, 1800.0f, 0.3f, 9.0f, 0.01f});
    Add(wave, Noise{0.0f, 0.12f, 0.3f, 25.0f, 0.002f, 0.4f, 41});
    return wave;
}

// Two high bell notes a fifth apart.
Wave Chime()
{
    Wave wave = Silence(0.9f);
    for (const float start : {0.0f, 0.11f}) {
        const float frequency = start == 0.0f ? 1318.5f : 1975.5f; // E6, then B6
        Add(wave, Tone{start, frequency, frequency, 1.0f, 5.0f, 0.002f});
        Add(wave, Tone{start, frequency * 2.4f, frequency * 2.4f, 0.3f, 9.0f, 0.002f});
    }
    return wave;
}

// Water thrown up and falling back: a swelling hiss with a few rising bubbles.
Wave Splash()
{
    Wave wave = Silence(1.0f);
    Add(wave, Noise{0.0f, 1.0f, 1.0f, 4.5f, 0.04f, 0.35f, 51});
    Add(wave, Noise{0.0f, 0.15f, 0.6f, 20.0f, 0.003f, 0.9f, 52});
    Random random(53);
    for (int bubble = 0; bubble < 8; ++bubble) {
        const float start = random.Uniform(0.1f, 0.7f);
        const float frequency = random.Uniform(350.0f, 700.0f);
        Add(wave, Tone{start, frequency, frequency * 1.8f, 0.25f, 30.0f, 0.003f});
    }
    return wave;
}

Wave RisingTune()
{
    Wave wave = Silence(1.2f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        AddNote(wave, 0.16f * i, notes[i], i == 3 ? 3.0f : 6.0f);
    }
    return wave;
}

Wave FallingTune()
{
    Wave wave = Silence(1.45f);
    const float notes[] = {392.0f, 329.63f, 261.63f, 196.0f}; // G4 E4 C4 G3
    for (int i = 0; i < 4; ++i) {
        AddNote(wave, 0.26f * i, notes[i], 4.0f, i == 3 ? 0.94f : 1.0f);
    }
    return wave;
}

// Scales the wave to a common peak and fades out its last moment.
void Finish(Wave& wave)
{
    float largest = 0.0f;
    for (const float sample : wave) {
        largest = std::max(largest, std::fabs(sample));
    }
    const std::size_t fade = static_cast<std::size_t>(EndFade * SampleRate);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const std::size_t left = wave.size() - i;
        const float fadeOut = left < fade ? static_cast<float>(left) / fade : 1.0f;
        wave[i] *= Peak / largest * fadeOut;
    }
}

void WriteFlac(const std::string& path, Wave wave)
{
    Finish(wave);
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    }
    const sf_count_t written = sf_writef_float(file, wave.data(), static_cast<sf_count_t>(wave.size()));
    sf_close(file);
    if (written != static_cast<sf_count_t>(wave.size())) {
        throw std::runtime_error("cannot write all of " + path);
    }
}

} // namespace

void WriteSounds(const std::string& resourcesFolder)
{
    const std::string folder = resourcesFolder + "/Sounds/";
    WriteFlac(folder + "WallKnock.flac", Knock(620.0f, 0.15f, 1));
    WriteFlac(folder + "PaddleKnock.flac", Knock(310.0f, 0.2f, 2));
    WriteFlac(folder + "BlockKnock.flac", Knock(1040.0f, 0.12f, 3));
    WriteFlac(folder + "BlockHit.flac", BlockHit());
    WriteFlac(folder + "BlockBreak.flac", BlockBreak());
    WriteFlac(folder + "Boom.flac", Boom());
    WriteFlac(folder + "Launch.flac", Launch());
    WriteFlac(folder + "Chime.flac", Chime());
    WriteFlac(folder + "Splash.flac", Splash());
    WriteFlac(folder + "RisingTune.flac", RisingTune());
    WriteFlac(folder + "FallingTune.flac", FallingTune());
}
