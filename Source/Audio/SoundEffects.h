#pragma once
// Which sound answers which event of play, and how many may start at once. The
// choice needs no device, so it is the same whether the sound is heard or not.
// A dynamite chain breaks many blocks in one tick; each effect starts at most
// `MaxStartsPerEffect` times per batch of events, so the chain is heard as a
// few blasts, not as a wall of noise.

#include "GameEventQueue.h"

#include <optional>
#include <vector>

enum class SoundEffect {
    WallKnock,   // a ball off a wall, another ball or a bonus item
    PaddleKnock, // lower than the wall's
    BlockKnock,  // higher than the wall's
    BlockHit,
    BlockBreak,
    Boom,
    Launch,
    Chime,
    Splash,
    RisingTune,
    FallingTune,
};
inline constexpr int SoundEffectCount = static_cast<int>(SoundEffect::FallingTune) + 1;

inline constexpr int MaxStartsPerEffect = 3; // per batch of events, that is per update

// The file of each effect in the sounds folder, "Resources/Sounds/".
const char* SoundFileName(SoundEffect effect);

// The effect of an event, or none for an event that is only seen (a level starting).
std::optional<SoundEffect> SoundEffectOf(GameEventKind kind);

struct SoundStart {
    SoundEffect effect = SoundEffect::WallKnock;
    Vector3 place; // world units
};

// The sounds that one update's events start, in the events' order, each effect
// at most MaxStartsPerEffect times. Reuses the storage of starts.
void ChooseSounds(const std::vector<GameEvent>& events, std::vector<SoundStart>& starts);
