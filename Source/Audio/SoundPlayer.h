#pragma once
// The game's sound as a front end sees it: after each update it hands over the
// events of play, every frame the camera's listener, and it tells of pause, a
// new game and the player's mute. The player opens the default audio device,
// reads every effect of "Resources/Sounds/" and plays each event's effect where
// it happened, from a fixed pool of sources.
//
// Sound never ends or stops a game. Without a device the player says once on
// standard output that sound is off and why, and every call does nothing; a
// missing or damaged file is named once and its effect stays silent. With the
// player's sound setting off, no audio call is made at all.

#include "Listener.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct GameEvent;
struct PlayerSettings;

class SoundPlayer {
public:
    // soundsFolder ends with a slash.
    SoundPlayer(const PlayerSettings& settings, const std::string& soundsFolder);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Whether the player's setting asks for sound; a missing device does not change it.
    bool IsWanted() const;
    // Whether a device plays the sound.
    bool HasDevice() const;
    // Starts the effects of one update's events, at most three of each effect.
    void Play(const std::vector<GameEvent>& events);
    // Places the listener at the camera of a model-view matrix that holds the
    // camera alone, as it stands right after the game has drawn its frame.
    void FollowCamera(const float modelView[16]);
    // The listener of the matrix last given, with or without a device: what the
    // front ends hand over can be checked where no sound is heard.
    const std::optional<Listener>& GivenListener() const;
    // Pausing pauses what is playing; resuming plays on what was paused.
    void SetPaused(bool paused);
    bool IsPaused() const;
    // Silences what is playing, for a new game.
    void StopAll();
    void SetMuted(bool muted);
    // The loudness in percent, from the next sound on and for what is playing.
    void SetVolume(int percent);
    bool IsMuted() const;

private:
    struct Playback;

    bool wanted = false;
    int volume = 0; // percent
    bool muted = false;
    bool paused = false;
    std::optional<Listener> givenListener;
    std::unique_ptr<Playback> playback; // empty while there is nothing to play on
};
