#include "SoundPlayer.h"

#include "AudioDevice.h"
#include "Exception.h"
#include "GameEventQueue.h"
#include "Listener.h"
#include "PlayerSettings.h"
#include "SoundEffects.h"
#include "SoundFile.h"

#include <boost/exception/get_error_info.hpp>

#include <array>
#include <iostream>

namespace {

// The loudest the mix may get, of full scale (-1 dBFS): the listener's gain is
// lowered while the sounds playing at once could add up beyond it, and comes
// back as they end, so that a chain of explosions is never clipped.
constexpr float MixCeiling = 0.89f;

// What went wrong, in one line: the game's own message with its detail, or what
// any other exception says.
std::string ReasonOf(const std::exception& exception)
{
    const std::string* message = boost::get_error_info<ErrorMessage>(exception);
    if (message == nullptr) {
        return exception.what();
    }
    const std::string* detail = boost::get_error_info<ErrorDetail>(exception);
    return detail != nullptr ? *message + ": " + *detail : *message;
}

// The listener's gain that the volume asks for, lowered while the sounds at
// hand, peakSum of full scale together, would pass the ceiling.
void ApplyGain(int volume, bool muted, float peakSum)
{
    float gain = ListenerGain(volume, muted);
    if (gain * peakSum > MixCeiling) {
        gain = MixCeiling / peakSum;
    }
    alListenerf(AL_GAIN, gain);
}

} // namespace

// Members are destroyed in reverse order: the sources and buffers go while their
// context is still current, the context before its device.
struct SoundPlayer::Playback {
    AudioDevice device;
    AudioContext context{device};
    std::array<std::unique_ptr<SoundBuffer>, SoundEffectCount> buffers; // empty for a file that failed
    SourcePool sources;
    std::vector<SoundStart> starts; // kept between updates to spare the allocation
};

SoundPlayer::SoundPlayer(const PlayerSettings& settings, const std::string& soundsFolder)
    : wanted(settings.sound), volume(settings.soundVolume)
{
    if (!wanted) {
        return;
    }
    try {
        playback = std::make_unique<Playback>();
    } catch (const std::exception& exception) {
        std::cout << "Sound is off: " << ReasonOf(exception) << std::endl;
        return;
    }
    playback->starts.reserve(static_cast<std::size_t>(SoundEffectCount * MaxStartsPerEffect));
    for (int effect = 0; effect < SoundEffectCount; ++effect) {
        const std::string path = soundsFolder + SoundFileName(static_cast<SoundEffect>(effect));
        try {
            playback->buffers[effect] = std::make_unique<SoundBuffer>(ReadSoundFile(path));
        } catch (const std::exception& exception) {
            std::cout << "Sound left out: " << path << ": " << ReasonOf(exception) << std::endl;
        }
    }
    SetMuted(false);
}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::IsWanted() const
{
    return wanted;
}

bool SoundPlayer::HasDevice() const
{
    return playback != nullptr;
}

void SoundPlayer::Play(const std::vector<GameEvent>& events)
{
    if (!playback || events.empty()) {
        return;
    }
    ChooseSounds(events, playback->starts);
    // The gain is lowered before the new sounds start, for all of them as if
    // they were added to what plays, so that not even their first samples clip;
    // once they play it is set for what really plays.
    float coming = playback->sources.PeakSum();
    for (const SoundStart& start : playback->starts) {
        const std::unique_ptr<SoundBuffer>& buffer = playback->buffers[static_cast<int>(start.effect)];
        coming += buffer ? buffer->Peak() : 0.0f;
    }
    ApplyGain(volume, muted, coming);
    for (const SoundStart& start : playback->starts) {
        const std::unique_ptr<SoundBuffer>& buffer = playback->buffers[static_cast<int>(start.effect)];
        if (buffer) {
            playback->sources.Start(*buffer, start.place);
        }
    }
    ApplyGain(volume, muted, playback->sources.PeakSum());
}

void SoundPlayer::FollowCamera(const float modelView[16])
{
    if (!wanted) {
        return;
    }
    const std::optional<Listener> camera = ListenerFromModelView(modelView);
    givenListener = camera;
    if (!playback || !camera) {
        return;
    }
    const Listener& listener = *camera;
    const ALfloat orientation[6] = {listener.forward.x, listener.forward.y, listener.forward.z,
                                    listener.up.x,      listener.up.y,      listener.up.z};
    alListener3f(AL_POSITION, listener.position.x, listener.position.y, listener.position.z);
    alListenerfv(AL_ORIENTATION, orientation);
    // Once a frame: the gain comes back as the sounds that lowered it end.
    ApplyGain(volume, muted, playback->sources.PeakSum());
}

const std::optional<Listener>& SoundPlayer::GivenListener() const
{
    return givenListener;
}

void SoundPlayer::SetPaused(bool value)
{
    if (value == paused) {
        return;
    }
    paused = value;
    if (!playback) {
        return;
    }
    if (paused) {
        playback->sources.Pause();
    } else {
        playback->sources.Resume();
    }
}

void SoundPlayer::StopAll()
{
    if (playback) {
        playback->sources.Stop();
    }
}

void SoundPlayer::SetMuted(bool value)
{
    muted = value;
    if (playback) {
        ApplyGain(volume, muted, playback->sources.PeakSum());
    }
}

void SoundPlayer::SetVolume(int percent)
{
    volume = percent;
    if (playback) {
        ApplyGain(volume, muted, playback->sources.PeakSum());
    }
}

bool SoundPlayer::IsPaused() const
{
    return paused;
}

bool SoundPlayer::IsMuted() const
{
    return muted;
}
