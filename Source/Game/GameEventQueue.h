#pragma once
// What happens in play that a player may hear or see: the rules record each event
// with its kind and where in the world it happened while they run, and whoever
// cares (the sound, the overlay's moments) reads them afterwards in its own time.
// Nothing in the world calls a device; there is one stream of events, kept by the
// `Game`.

#include "Geometry.h"

#include <vector>

enum class GameEventKind {
    BallHitWall, // or anything else that is neither paddle nor block: another ball, a bonus item
    BallHitPaddle,
    BallHitBlock,
    BlockHit,    // a normal block took a hit and stands
    BlockBroken, // a normal block took its last hit
    Explosion,
    Launch,      // a launcher block released its ball or bonus item
    ExtraCaught, // a bonus item ran into the paddle
    BallLost,
    LevelStarted,
    LevelCleared,
    GameLost, // announced in the update in which the last ball is lost
};

struct GameEvent {
    GameEventKind kind = GameEventKind::BallHitWall;
    Vector3 place; // world units
};

// Events in the order they happened, until a reader takes them.
class GameEventQueue {
public:
    void Announce(GameEventKind kind, Vector3 place);
    // Hands every pending event to the reader, oldest first, and empties the queue.
    // The two vectors trade their storage, so steady play allocates nothing.
    void TakeAll(std::vector<GameEvent>& taken);
    // Drops pending events once more have piled up than any reader would take in
    // one update: a game that nobody listens to (a test, a benchmark, a front end
    // without sound) must not grow without bound.
    void ForgetUnread();

private:
    std::vector<GameEvent> pending;
};
