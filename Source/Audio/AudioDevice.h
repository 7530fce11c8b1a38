#pragma once
// The OpenAL Soft objects behind the sound, each owned by one object that makes
// it in its constructor and releases it in its destructor. OpenAL mixes on its
// own thread; these calls only hand it work. Buffers and sources belong to the
// context that was current when they were made, so a `SoundBuffer` or a
// `SourcePool` must be destroyed before its `AudioContext`, and that before its
// `AudioDevice`.

#include "Geometry.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstddef>

struct DecodedSound;

// The default output device. Throws the game's Exception when there is none.
class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    ALCdevice* Handle() const { return device; }

private:
    ALCdevice* device = nullptr;
};

// A context on the device, current for as long as it exists. Throws the game's
// Exception when the device refuses one.
class AudioContext {
public:
    explicit AudioContext(const AudioDevice& device);
    ~AudioContext();
    AudioContext(const AudioContext&) = delete;
    AudioContext& operator=(const AudioContext&) = delete;

private:
    ALCcontext* context = nullptr;
};

// One effect's samples, handed to OpenAL once.
class SoundBuffer {
public:
    explicit SoundBuffer(const DecodedSound& sound);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    ALuint Name() const { return buffer; }
    // The loudest sample, of full scale.
    float Peak() const { return peak; }

private:
    ALuint buffer = 0;
    float peak = 0.0f;
};

// A fixed set of sources made at the start, so playing a sound allocates
// nothing. A sound takes a free source, or else the one that started longest ago.
class SourcePool {
public:
    static constexpr std::size_t Size = 16; // sounds heard at once

    SourcePool();
    ~SourcePool();
    SourcePool(const SourcePool&) = delete;
    SourcePool& operator=(const SourcePool&) = delete;

    void Start(const SoundBuffer& buffer, Vector3 place);
    // Pauses what is playing; Resume plays on exactly what was paused.
    void Pause();
    void Resume();
    void Stop();
    // How many sources are in the state: AL_PLAYING, AL_PAUSED, AL_STOPPED or AL_INITIAL.
    std::size_t CountInState(ALint state) const;
    // Each source's OpenAL name, to read what it plays and where.
    const std::array<ALuint, Size>& Names() const { return sources; }
    // The sum of the peaks of what is playing or paused, of full scale: the
    // loudest the mix can get at a listener gain of 1, as no source is heard
    // louder than its samples.
    float PeakSum() const;

private:
    std::array<ALuint, Size> sources{};
    std::array<float, Size> peaks{}; // of each source's buffer
    std::size_t next = 0;            // where the search for a free source begins
};
