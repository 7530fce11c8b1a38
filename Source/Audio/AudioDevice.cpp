/*
 * Plays decoded sounds at places in the world through OpenAL. The context is made on an open
 * device and becomes current, after which buffers and sources can be made. Starting a sound ties a
 * buffer to one source of a fixed pool, searched in rotation. OpenAL holds the state of each
 * source, so the pool asks for it whenever it matters and itself remembers only the peaks and
 * where the next search begins.
 */
#include "AudioDevice.h"

#include "Exception.h"
#include "SoundFile.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Each sound is heard at full loudness up to this distance from the listener and
// fades gently beyond it, so the whole field stays audible from every camera.
constexpr ALfloat FullLoudnessDistance = 20.0f; // world units
// With the clamped inverse model the gain beyond 20 units is 20 / (20 + 0.5 * (distance - 20)), so
// a sound 60 units away is heard at half loudness.
constexpr ALfloat Rolloff = 0.5f;               // half OpenAL's natural fade with distance

[[noreturn]] void ThrowSoundFailure(const std::string& what)
{
    BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(what));
}

ALint StateOf(ALuint source)
{
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

} // namespace

AudioDevice::AudioDevice() : device(alcOpenDevice(nullptr))
{
    if (device == nullptr) {
        ThrowSoundFailure("no audio device could be opened");
    }
}

AudioDevice::~AudioDevice()
{
    alcCloseDevice(device);
}

AudioContext::AudioContext(const AudioDevice& device) : context(alcCreateContext(device.Handle(), nullptr))
{
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        // The destructor does not run when a constructor throws, so a context that could not be
        // made current has to be destroyed here.
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        ThrowSoundFailure("the audio device gave no context to play in");
    }
    // The model is a setting of the current context, so it comes after the context is made
    // current. Clamping keeps sounds nearer than the reference distance from growing louder than
    // their samples, which PeakSum relies on.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

AudioContext::~AudioContext()
{
    // A context should not be current when it is destroyed, so it is released first.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
}

SoundBuffer::SoundBuffer(const DecodedSound& sound)
{
    int loudest = 0;
    for (const int16_t sample : sound.samples) {
        // Widened to int because the magnitude of -32768 does not fit 16 bits; that sample gives a
        // peak of exactly 1.
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    peak = static_cast<float>(loudest) / 32768.0f;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so the decoded sound need not outlive this call. The size is in
    // bytes, not samples.
    alBufferData(buffer, AL_FORMAT_MONO16, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(sound.samples[0])), sound.sampleRate);
}

SoundBuffer::~SoundBuffer()
{
    alDeleteBuffers(1, &buffer);
}

SourcePool::SourcePool()
{
    alGenSources(static_cast<ALsizei>(sources.size()), sources.data());
    for (const ALuint source : sources) {
        alSourcef(source, AL_REFERENCE_DISTANCE, FullLoudnessDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, Rolloff);
    }
}

SourcePool::~SourcePool()
{
    alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
    alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
}

void SourcePool::Start(const SoundBuffer& buffer, Vector3 place)
{
    // Sources are taken in turn, so when none is free the next in turn is the one
    // that started longest ago.
    std::size_t chosen = next;
    // Paused sources count as taken. With next at 14, sources 14 and 15 busy and 0 free, the third
    // step picks (14 + 2) % 16 = 0, and next becomes 1.
    for (std::size_t step = 0; step < sources.size(); ++step) {
        const std::size_t candidate = (next + step) % sources.size();
        const ALint state = StateOf(sources[candidate]);
        if (state == AL_INITIAL || state == AL_STOPPED) {
            chosen = candidate;
            break;
        }
    }
    next = (chosen + 1) % sources.size();
    // A source takes a new buffer only when it is not playing.
    const ALuint source = sources[chosen];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer.Name()));
    peaks[chosen] = buffer.Peak();
    alSource3f(source, AL_POSITION, place.x, place.y, place.z);
    alSourcePlay(source);
}

void SourcePool::Pause()
{
    for (const ALuint source : sources) {
        if (StateOf(source) == AL_PLAYING) {
            alSourcePause(source);
        }
    }
}

void SourcePool::Resume()
{
    for (const ALuint source : sources) {
        // Playing a stopped source would start its sound again from the beginning, so only paused
        // ones are played on.
        if (StateOf(source) == AL_PAUSED) {
            alSourcePlay(source);
        }
    }
}

std::size_t SourcePool::CountInState(ALint state) const
{
    std::size_t count = 0;
    for (const ALuint source : sources) {
        count += StateOf(source) == state ? 1 : 0;
    }
    return count;
}

float SourcePool::PeakSum() const
{
    float sum = 0.0f;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const ALint state = StateOf(sources[i]);
        // A finished sound's peak stays in the array, so the state decides whether it counts.
        // Peaks of 0.5 and 0.75 sum to 1.25: the result can exceed full scale.
        if (state == AL_PLAYING || state == AL_PAUSED) {
            sum += peaks[i];
        }
    }
    return sum;
}

void SourcePool::Stop()
{
    alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
}
