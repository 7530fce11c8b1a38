/*
 * Builds the entity list of a level from text layouts held in a table. BuildLevel picks a layout
 * by remainder, has addBlockRow turn each row's characters into blocks, then adds a frame with one
 * or two paddles. Everything gathers in a temporary owner that deletes it if an exception cuts the
 * work short and otherwise hands the list to the caller. Launcher payloads are created along with
 * their blocks and reach the list only through them. Their directions come from std::rand, so the
 * state of that generator decides how a level's launches turn out.
 */
#include "LevelManager.h"

#include "Ball.h"
#include "Block.h"
#include "Exception.h"
#include "Extra.h"
#include "Messages.h"
#include "Paddle.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Both the size of the table and the divisor in BuildLevel. Raising it without adding a layout
// would leave an empty entry, a level with a frame but no blocks.
constexpr int LayoutCount = 5;
constexpr std::size_t MaxRowLength = 20;  // cells
constexpr float FirstColumnX = -10.0f;    // world units
constexpr float TopY = 11.0f;             // world units; row r lies at TopY - r * RowHeight
constexpr float RowHeight = 0.5f;         // world units
constexpr float BallLaunchSpeed = 10.0f;  // world units per second
constexpr float ExtraLaunchSpeed = 16.0f; // world units per second
constexpr float MinDownwardSpeed = 2.2f;  // world units per second, before renormalising
constexpr int DirectionSteps = 100;       // launch direction components from -1.00 to 0.98
constexpr float ExtraHalfSize = 0.1f;     // world units

// The number sets the height and is independent of the place in the table, so a layout can leave
// gaps: the last one jumps from row 9 to 12. Row 5 lies at 11 - 5 * 0.5 = 8.5.
struct Row {
    float number;
    const char* cells;
};

struct Layout {
    std::vector<Row> rows;
    bool twoPaddles;
};

// The game's five layouts; every row is exactly 20 cells wide.
const Layout Layouts[LayoutCount] = {
    {{{5, "   1 L 1 L 1 L 1    "},
      {6, "    1 2 1 2 1 2 1   "},
      {7, "   1 2 1 2 1 2 1    "},
      {8, "    1 2 1 2 1 2 1   "},
      {9, "   1 2 1 2 1 2 1    "}},
     false},
    {{{5, "   23L33333333L32   "},
      {6, "   2     44     2   "},
      {7, "   2   S    S   2   "},
      {8, "   2S    LL    S2   "},
      {9, "   222S222222S222   "}},
     false},
    {{{3, "  212               "},
      {4, "  1E1     L   212   "},
      {5, "  212         1E1   "},
      {6, "              212   "},
      {7, "   L    212         "},
      {8, "212     1E1    L    "},
      {9, "1E1     212     212 "},
      {10, "212             1E1 "},
      {11, "        L       212 "},
      {12, "                    "},
      {13, "   212              "},
      {14, "   1E1     L   212  "},
      {15, "   212         1E1  "},
      {16, "               212  "}},
     false},
    {{{7, "   1 L 1 L 1 L S    "},
      {8, "    S 2 1 2 1 E 1   "},
      {9, "   1 2 1 2 1 S 1    "},
      {10, "    E L 1 2 1 2 1   "},
      {11, "   1 2 1 2 E 2 1    "}},
     true},
    {{{5, "         3          "},
      {6, "       L454L        "},
      {7, "      2356532       "},
      {8, "        E5E         "},
      {9, "         3          "},
      {12, " S S S S S S S S S S"},
      {15, "11111111111111111111"}},
     false},
};

// Walls are placed at the origin, so their boxes read as world coordinates. The inner faces bound
// a field from x = -10 to 10 and y = -4 to 12.
const CollisionModel TopBox(-18.0f, 12.0f, -1.0f, 18.0f, 20.0f, 1.0f);
const CollisionModel LeftWallBox(-18.0f, -4.0f, -1.0f, -10.0f, 12.0f, 1.0f);
const CollisionModel RightWallBox(10.0f, -4.0f, -1.0f, 18.0f, 12.0f, 1.0f);
const CollisionModel BottomZoneBox(-18.0f, -12.0f, -1.0f, 18.0f, -4.0f, 1.0f);
constexpr float LowerPaddleY = 1.0f;  // world units
constexpr float UpperPaddleY = 11.0f; // world units

// A random direction in the field plane at the given speed, always down the field:
// too flat a direction is turned downwards, which keeps |vy| just below 2.2.
Vector3 LaunchVelocity(float speed)
{
    Vector3 v;
    // Each roll of 0 to 99 is divided by 50 and lowered by 1, so 75 becomes 0.5. z stays 0, which
    // keeps the motion in the field plane.
    v.x = static_cast<float>(std::rand() % DirectionSteps) / (DirectionSteps / 2) - 1.0f;
    v.y = static_cast<float>(std::rand() % DirectionSteps) / (DirectionSteps / 2) - 1.0f;
    v.Normalize();
    v = {v.x * speed, v.y * speed, v.z * speed};
    // Catches directions so flat that the payload would hardly move along the field. One with |vy|
    // of at least 2.2 passes unchanged, sign included.
    if (std::fabs(v.y) < MinDownwardSpeed) {
        v.y = -MinDownwardSpeed;
        // Setting vy changed the length, so the speed is restored: at speed 10, (10, 0) becomes
        // (10, -2.2) and then about (9.77, -2.15). If both rolls were 50 the direction was zero,
        // and it ends as (0, -10).
        v.Normalize();
        v = {v.x * speed, v.y * speed, v.z * speed};
    }
    return v;
}

// A wall is a plain entity that gets a collision box but no model here. The caller takes
// ownership.
Entity* MakeWall(Game* game, const CollisionModel& box)
{
    Entity* wall = new Entity(game, 0.0f, 0.0f, 0.0f);
    wall->SetCollisionModel(box);
    return wall;
}

Paddle* MakePaddle(Game* game, float y)
{
    Paddle* paddle = new Paddle();
    paddle->SetGame(game);
    paddle->SetPosition(0.0f, y, 0.0f);
    paddle->LoadModel("Paddle/Paddle.obj");
    return paddle;
}

// Owns the entities of a level until it is complete, so that a model that fails to
// load halfway leaves nothing behind.
struct LevelUnderConstruction {
    LevelUnderConstruction() = default;
    ~LevelUnderConstruction()
    {
        // Does nothing after Release, which leaves the list empty.
        for (Entity* entity : entities) {
            delete entity;
        }
    }
    LevelUnderConstruction(const LevelUnderConstruction&) = delete;
    LevelUnderConstruction& operator=(const LevelUnderConstruction&) = delete;

    std::list<Entity*> Release()
    {
        // Swapping instead of copying matters: with a copy the destructor would delete entities
        // the caller has just received.
        std::list<Entity*> released;
        released.swap(entities);
        return released;
    }

    std::list<Entity*> entities;
};

} // namespace

LevelManager::LevelManager(Game* game) : game(game)
{
}

std::list<Entity*> LevelManager::BuildLevel(int level)
{
    LevelUnderConstruction built;
    // Level 7 uses the layout at index 2, the same one as level 2.
    const int layout = level % LayoutCount;
    if (layout < 0) {
        return built.Release();
    }
    // Blocks go into the list before the frame, so paddles and walls come after them.
    for (const Row& row : Layouts[layout].rows) {
        addBlockRow(row.number, row.cells, built.entities);
    }
    if (Layouts[layout].twoPaddles) {
        AddTwoPaddleFrame(built.entities);
    } else {
        AddFrame(built.entities);
    }
    return built.Release();
}

void LevelManager::addBlockRow(float row, std::string line, std::list<Entity*>& entities)
{
    // Checked before a block is made, so a row that is too long adds nothing. Twenty cells fill x
    // from -10 to 9, between the side walls.
    if (line.size() > MaxRowLength) {
        BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::TooLongBlockLine));
    }
    const float y = TopY - row * RowHeight;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char cell = line[i];
        // Holds the block until it enters the list, so a model that fails to load does not leak
        // it.
        std::unique_ptr<Block> block;
        std::string modelName;
        if (cell >= '1' && cell <= '7') {
            // The digit's value goes to the block, so '3' passes 3.
            block = std::make_unique<NormalBlock>(cell - '0');
            modelName = "Block/Block.obj";
        } else if (cell == 'E') {
            block = std::make_unique<ExplosionBlock>();
            modelName = "ExplosionBlock/Dynamite.obj";
        } else if (cell == 'L') {
            // The direction is drawn now, while the level is built, and not when the block
            // releases its ball.
            const Vector3 v = LaunchVelocity(BallLaunchSpeed);
            auto ball = std::make_unique<Ball>(v.x, v.y, v.z);
            ball->SetGame(game);
            block = std::make_unique<LauncherBlock>(ball.release());
            modelName = "LauncherBlock/LauncherBlock.obj";
        } else if (cell == 'S') {
            const Vector3 v = LaunchVelocity(ExtraLaunchSpeed);
            auto extra = std::make_unique<Extra>();
            extra->SetVelocity(v.x, v.y, v.z);
            extra->LoadModel("Extra01/Extra.obj");
            extra->SetGame(game);
            extra->SetCollisionModel(CollisionModel(-ExtraHalfSize, -ExtraHalfSize, -ExtraHalfSize, ExtraHalfSize,
                                                    ExtraHalfSize, ExtraHalfSize));
            // The same block class as for 'L'; the payload and the model make the difference.
            block = std::make_unique<LauncherBlock>(extra.release());
            modelName = "ExtraBlock/Barrel.obj";
        } else if (cell == ' ' || cell == '>') {
            // An empty cell still uses up its column, because x is computed from the index i.
            continue;
        } else {
            // Blocks from earlier cells are already in the caller's list at this point and stay
            // there. During BuildLevel the temporary owner deletes them.
            BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::InvalidBlockQualifier) << ErrorDetail(line));
        }
        block->LoadModel(modelName);
        block->SetGame(game);
        block->SetPosition(FirstColumnX + static_cast<float>(i), y, 0.0f);
        entities.push_back(block.release());
    }
}

void LevelManager::AddFrame(std::list<Entity*>& entities)
{
    entities.push_back(MakePaddle(game, LowerPaddleY));
    entities.push_back(MakeWall(game, TopBox));
    entities.push_back(MakeWall(game, LeftWallBox));
    entities.push_back(MakeWall(game, RightWallBox));
    entities.push_back(new LooseZone(game, BottomZoneBox));
}

// The second paddle guards the top, where a loose zone takes the place of the top wall.
void LevelManager::AddTwoPaddleFrame(std::list<Entity*>& entities)
{
    // The lower paddle goes in ahead of the upper one. Both camera setups in Game take the first
    // paddle they find, so swapping these lines would change which paddle comes first in the list.
    entities.push_back(MakePaddle(game, LowerPaddleY));
    entities.push_back(MakePaddle(game, UpperPaddleY));
    entities.push_back(new LooseZone(game, TopBox));
    entities.push_back(MakeWall(game, LeftWallBox));
    entities.push_back(MakeWall(game, RightWallBox));
    entities.push_back(new LooseZone(game, BottomZoneBox));
}
