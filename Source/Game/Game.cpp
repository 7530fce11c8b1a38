#include "Game.h"

Game::Game() = default;
Game::~Game() = default;

void Game::Init()
{
    gameOver = false;
}

void Game::Update(float) {}

void Game::Draw() {}

void Game::ProcessMouse(MouseState) {}

bool Game::IsGameOver() const
{
    return gameOver;
}
