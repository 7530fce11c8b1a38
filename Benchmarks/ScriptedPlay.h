#pragma once
// Scripted play for the benchmarks: one level of a real `Game` with a fixed number
// of balls in flight and particle effects running: at least one block hit's sparks
// and, optionally, the smoke and fires of a dynamite explosion, set off again as
// soon as its smoke has cleared. Between measured frames or ticks `TopUp` keeps it
// so: a ball on its way out past the paddle is sent up the field again (no ball is
// lost, so none has to be built during the measurements), finished effects are
// replaced and a cleared level is built again. The game is not owned and must
// outlive this; balls are built here, so the game's OpenGL context must be current.

class Game;

class ScriptedPlay {
public:
    ScriptedPlay(Game& game, int level, int ballCount, bool explosions);

    // Builds the level afresh, with the balls at their starting places and new effects.
    void Restart();
    // Cheap unless it has to build the level, a ball (a shader and a cube map) or an
    // effect; keep it out of the measured time all the same.
    void TopUp();

private:
    void AddBall(int index);
    void SendBallsUpTheField();

    Game& game;
    int level;
    int ballCount;
    bool explosions;
};
