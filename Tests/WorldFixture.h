#pragma once
// A real Game in a real OpenGL context, built from the build folder's Config.cfg
// and Resources/, with helpers to set up a hand-made scene: the tests clear the
// level and place exactly the entities a case needs, in list order. The helpers
// work on any game, a play session's too (SceneBuilder).

#include "Ball.h"
#include "Block.h"
#include "Entity.h"
#include "Extra.h"
#include "GLContext.h"
#include "Game.h"
#include "LevelManager.h"
#include "Paddle.h"
#include "ParticleSystem.h"

#include <gtest/gtest.h>

#include <list>

class SceneBuilder {
protected:
    // game is used only once the deriving fixture has made it.
    explicit SceneBuilder(Game& game) : game(game) {}

    // Appends the entity at (x, y, 0) to the end of the list, as a level would.
    template <class T> T* Place(T* entity, float x, float y)
    {
        entity->SetGame(&game);
        entity->SetPosition(x, y, 0.0f);
        game.entities.list.push_back(entity);
        return entity;
    }

    Ball* PlaceBall(float x, float y, float vx, float vy) { return Place(new Ball(vx, vy, 0.0f), x, y); }

    NormalBlock* PlaceNormalBlock(int hitPoints, float x, float y)
    {
        NormalBlock* block = new NormalBlock(hitPoints);
        block->LoadModel("Block/Block.obj");
        return Place(block, x, y);
    }

    ExplosionBlock* PlaceExplosionBlock(float x, float y)
    {
        ExplosionBlock* block = new ExplosionBlock();
        block->LoadModel("ExplosionBlock/Dynamite.obj");
        return Place(block, x, y);
    }

    Extra* MakeExtra(float vx, float vy)
    {
        Extra* extra = new Extra();
        extra->SetVelocity(vx, vy, 0.0f);
        extra->LoadModel("Extra01/Extra.obj");
        extra->SetGame(&game);
        extra->SetCollisionModel(CollisionModel(-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f));
        return extra;
    }

    // The paddle, walls and loose zone of every layout but the two-paddle one.
    Paddle* PlaceFrame()
    {
        std::list<Entity*> frame;
        LevelManager(&game).AddFrame(frame);
        game.entities.list.splice(game.entities.list.end(), frame);
        for (Entity* entity : game.entities.list) {
            if (Paddle* paddle = dynamic_cast<Paddle*>(entity)) {
                return paddle;
            }
        }
        return nullptr;
    }

    int Count(EntityManager::Predicate predicate) const
    {
        return static_cast<int>(game.entities.Filter(predicate).size());
    }

    Game& game;
};

class WorldTest : public GLTest, public SceneBuilder {
protected:
    WorldTest() : SceneBuilder(world) {}

private:
    Game world;
};
