/*
 * Chooses sounds for the events of play without touching a device. Each event kind is mapped to an
 * effect or to none, and a batch of events becomes a list of effects with the places they sound
 * from, limited per effect. The file name of an effect is a separate lookup.
 */
#include "SoundEffects.h"

#include <array>

const char* SoundFileName(SoundEffect effect)
{
    switch (effect) {
    case SoundEffect::WallKnock:
        return "WallKnock.flac";
    case SoundEffect::PaddleKnock:
        return "PaddleKnock.flac";
    case SoundEffect::BlockKnock:
        return "BlockKnock.flac";
    case SoundEffect::BlockHit:
        return "BlockHit.flac";
    case SoundEffect::BlockBreak:
        return "BlockBreak.flac";
    case SoundEffect::Boom:
        return "Boom.flac";
    case SoundEffect::Launch:
        return "Launch.flac";
    case SoundEffect::Chime:
        return "Chime.flac";
    case SoundEffect::Splash:
        return "Splash.flac";
    case SoundEffect::RisingTune:
        return "RisingTune.flac";
    case SoundEffect::FallingTune:
        return "FallingTune.flac";
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // when a new effect has no case.
    return "";
}

std::optional<SoundEffect> SoundEffectOf(GameEventKind kind)
{
    switch (kind) {
    case GameEventKind::BallHitWall:
        return SoundEffect::WallKnock;
    case GameEventKind::BallHitPaddle:
        return SoundEffect::PaddleKnock;
    case GameEventKind::BallHitBlock:
        return SoundEffect::BlockKnock;
    case GameEventKind::BlockHit:
        return SoundEffect::BlockHit;
    case GameEventKind::BlockBroken:
        return SoundEffect::BlockBreak;
    case GameEventKind::Explosion:
        return SoundEffect::Boom;
    case GameEventKind::Launch:
        return SoundEffect::Launch;
    case GameEventKind::ExtraCaught:
        return SoundEffect::Chime;
    case GameEventKind::BallLost:
        return SoundEffect::Splash;
    case GameEventKind::LevelCleared:
        return SoundEffect::RisingTune;
    case GameEventKind::GameLost:
        return SoundEffect::FallingTune;
    case GameEventKind::LevelStarted:
        break;
    }
    return std::nullopt;
}

void ChooseSounds(const std::vector<GameEvent>& events, std::vector<SoundStart>& starts)
{
    // Drops the previous batch but keeps the vector's capacity.
    starts.clear();
    // Zeroed on each call, so the limit holds per batch. Effects index this array by value, and
    // its size comes from FallingTune, which must therefore stay the last enumerator.
    std::array<int, SoundEffectCount> started{};
    for (const GameEvent& event : events) {
        const std::optional<SoundEffect> effect = SoundEffectOf(event.kind);
        if (!effect) {
            continue;
        }
        int& count = started[static_cast<int>(*effect)];
        // The earliest events win: five broken blocks and one explosion give three BlockBreak
        // starts and one Boom, and the last two blocks add nothing.
        if (count < MaxStartsPerEffect) {
            count += 1;
            starts.push_back({*effect, event.place});
        }
    }
}
