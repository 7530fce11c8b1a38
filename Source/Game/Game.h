#pragma once
// The central object of the game core: one instance owns the scene and the rules
// that span entities. Construct it only once an OpenGL context with GLEW
// initialised is current; it must also be destroyed while that context exists.

#include "MouseState.h"

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Init();
    void Update(float dt);
    void Draw();
    void ProcessMouse(MouseState state);
    bool IsGameOver() const;

    int cameraMode = 0;
    int score = 0;
    int level = 0;
    int balls = 5;

private:
    bool gameOver = true;
};
