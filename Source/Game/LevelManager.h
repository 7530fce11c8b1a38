#pragma once
// Turns a level number into the complete entity list of that level: the blocks of
// one of five built-in layouts (chosen by the number modulo 5, so levels repeat
// endlessly) and the frame of paddle, walls and loose zones. Each cell of a row of
// text becomes one block. The caller owns what it gets, launcher payloads included.

#include <list>
#include <string>

class Entity;
class Game;

class LevelManager {
public:
    explicit LevelManager(Game* game);

    // An empty list for a negative level.
    std::list<Entity*> BuildLevel(int level);
    // Cell i of row r lies at (i - 10, 11 - r / 2, 0); rows hold at most 20 cells.
    void addBlockRow(float row, std::string line, std::list<Entity*>& entities);
    // Paddle, top, left and right walls, then the loose zone below the paddle.
    void AddFrame(std::list<Entity*>& entities);

    Game* game = nullptr;

private:
    void AddTwoPaddleFrame(std::list<Entity*>& entities);
};
