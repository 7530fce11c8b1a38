// The five layouts cell by cell, their frames and list order, the launch
// velocities, and the refusal of bad rows.

#include "ResourcesManager.h"
#include "ResourcesPath.h"
#include "ScriptedRand.h"
#include "ThrownTags.h"
#include "WorldFixture.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Row and column fix the position: x is column - 10 and y is 11 - row / 2, so "3:1" in row 5
// stands for a block of one hit point at (-7, 8.5). Rows without a cell are left out, since they
// add no entity to the list.
struct ExpectedRow {
    int row;
    const char* cells; // "column:qualifier" pairs, left to right
};

// The occupied cells of each layout, row by row.
const std::vector<ExpectedRow> ExpectedLayouts[5] = {
    {{5, "3:1 5:L 7:1 9:L 11:1 13:L 15:1"},
     {6, "4:1 6:2 8:1 10:2 12:1 14:2 16:1"},
     {7, "3:1 5:2 7:1 9:2 11:1 13:2 15:1"},
     {8, "4:1 6:2 8:1 10:2 12:1 14:2 16:1"},
     {9, "3:1 5:2 7:1 9:2 11:1 13:2 15:1"}},
    {{5, "3:2 4:3 5:L 6:3 7:3 8:3 9:3 10:3 11:3 12:3 13:3 14:L 15:3 16:2"},
     {6, "3:2 9:4 10:4 16:2"},
     {7, "3:2 7:S 12:S 16:2"},
     {8, "3:2 4:S 9:L 10:L 15:S 16:2"},
     {9, "3:2 4:2 5:2 6:S 7:2 8:2 9:2 10:2 11:2 12:2 13:S 14:2 15:2 16:2"}},
    {{3, "2:2 3:1 4:2"},
     {4, "2:1 3:E 4:1 10:L 14:2 15:1 16:2"},
     {5, "2:2 3:1 4:2 14:1 15:E 16:1"},
     {6, "14:2 15:1 16:2"},
     {7, "3:L 8:2 9:1 10:2"},
     {8, "0:2 1:1 2:2 8:1 9:E 10:1 15:L"},
     {9, "0:1 1:E 2:1 8:2 9:1 10:2 16:2 17:1 18:2"},
     {10, "0:2 1:1 2:2 16:1 17:E 18:1"},
     {11, "8:L 16:2 17:1 18:2"},
     {13, "3:2 4:1 5:2"},
     {14, "3:1 4:E 5:1 11:L 15:2 16:1 17:2"},
     {15, "3:2 4:1 5:2 15:1 16:E 17:1"},
     {16, "15:2 16:1 17:2"}},
    {{7, "3:1 5:L 7:1 9:L 11:1 13:L 15:S"},
     {8, "4:S 6:2 8:1 10:2 12:1 14:E 16:1"},
     {9, "3:1 5:2 7:1 9:2 11:1 13:S 15:1"},
     {10, "4:E 6:L 8:1 10:2 12:1 14:2 16:1"},
     {11, "3:1 5:2 7:1 9:2 11:E 13:2 15:1"}},
    {{5, "9:3"},
     {6, "7:L 8:4 9:5 10:4 11:L"},
     {7, "6:2 7:3 8:5 9:6 10:5 11:3 12:2"},
     {8, "8:E 9:5 10:E"},
     {9, "9:3"},
     {12, "1:S 3:S 5:S 7:S 9:S 11:S 13:S 15:S 17:S 19:S"},
     {15, "0:1 1:1 2:1 3:1 4:1 5:1 6:1 7:1 8:1 9:1 10:1 11:1 12:1 13:1 14:1 15:1 16:1 17:1 18:1 19:1"}},
};

// Builds levels into the fixture's game and holds the checks the layout test applies to cells and
// frame pieces.
class LevelManagerTest : public WorldTest {
protected:
    // The level's entities, owned by the game's entity list from here on.
    const std::list<Entity*>& Build(int level)
    {
        // Emptied first, so that the list holds the new level alone. The returned reference is to
        // the same list on every call, so a second Build changes what an earlier result shows.
        game.entities.Clear();
        game.entities.AddAll(LevelManager(&game).BuildLevel(level));
        return game.entities.list;
    }

    // Models are compared by address, which works because the resources manager is asked for the
    // same path the entity's model should have come from.
    static const StaticModel* Model(const char* name) { return resourcesManager.GetModel(ResourcesPath + name); }

    // Checks one cell's entity against its qualifier.
    void ExpectCell(const Entity* entity, char qualifier, float x, float y)
    {
        // Puts the cell into the message of each failure below, as the checks themselves only know
        // the entity.
        SCOPED_TRACE(std::string("cell ") + qualifier + " at x = " + std::to_string(x) + ", y = " + std::to_string(y));
        // A failed ASSERT leaves only this helper; the calling test goes on with the next cell.
        ASSERT_NE(entity, nullptr);
        EXPECT_FLOAT_EQ(entity->x, x);
        EXPECT_FLOAT_EQ(entity->y, y);
        EXPECT_FLOAT_EQ(entity->z, 0.0f);
        EXPECT_EQ(entity->game, &game);
        // A digit is the block's strength: '4' - '0' gives 4 hit points.
        if (qualifier >= '1' && qualifier <= '7') {
            const NormalBlock* block = dynamic_cast<const NormalBlock*>(entity);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->hitPoints, qualifier - '0');
            EXPECT_EQ(block->model, Model("Block/Block.obj"));
        } else if (qualifier == 'E') {
            ASSERT_NE(dynamic_cast<const ExplosionBlock*>(entity), nullptr);
            EXPECT_EQ(entity->model, Model("ExplosionBlock/Dynamite.obj"));
        } else {
            // What is neither a digit nor 'E' is taken as a launcher. In the tables that leaves
            // 'L', which carries a Ball, and 'S', which carries an Extra.
            const LauncherBlock* launcher = dynamic_cast<const LauncherBlock*>(entity);
            ASSERT_NE(launcher, nullptr);
            const bool ball = qualifier == 'L';
            EXPECT_EQ(launcher->model, Model(ball ? "LauncherBlock/LauncherBlock.obj" : "ExtraBlock/Barrel.obj"));
            const MoveableEntity* payload = dynamic_cast<const MoveableEntity*>(launcher->payload);
            ASSERT_NE(payload, nullptr);
            // Both casts are checked, so a payload of the wrong kind fails on each and one that is
            // neither fails as well.
            EXPECT_EQ(dynamic_cast<const Ball*>(payload) != nullptr, ball);
            EXPECT_EQ(dynamic_cast<const Extra*>(payload) != nullptr, !ball);
            EXPECT_EQ(payload->game, &game);
            // The expected speed depends on the payload: 10 for a ball, 16 for an extra.
            ExpectLaunchVelocity(*payload, ball ? 10.0f : 16.0f);
            if (!ball) {
                EXPECT_EQ(payload->model, Model("Extra01/Extra.obj"));
                EXPECT_FLOAT_EQ(payload->collisionModel.minX, -0.1f);
                EXPECT_FLOAT_EQ(payload->collisionModel.maxY, 0.1f);
            }
        }
    }

    // Full speed in the plane; a direction flatter than |vy| = 2.2 is turned down the field.
    static void ExpectLaunchVelocity(const MoveableEntity& payload, float speed)
    {
        // The velocity comes from random draws, so only its length is known here; the tolerance
        // covers rounding in the scaling.
        EXPECT_NEAR(std::hypot(payload.vx, payload.vy), speed, 1e-4);
        EXPECT_EQ(payload.vz, 0.0f);
        // The bound sits a little above -2.2 because the turned velocity keeps its full speed:
        // (10, -2.2) has length 10.239, and brought back to 10 it is (9.766, -2.149). At speed 16
        // the same sum gives at least 2.179 downwards.
        if (std::fabs(payload.vy) < 2.2f) {
            EXPECT_LT(payload.vy, -2.14f);
        }
    }

    // Compares all six edges and requires the entity to sit at x = 0, y = 0, so that the expected
    // box needs no offset.
    static void ExpectBox(const Entity* entity, const CollisionModel& box)
    {
        EXPECT_FLOAT_EQ(entity->collisionModel.minX, box.minX);
        EXPECT_FLOAT_EQ(entity->collisionModel.minY, box.minY);
        EXPECT_FLOAT_EQ(entity->collisionModel.minZ, box.minZ);
        EXPECT_FLOAT_EQ(entity->collisionModel.maxX, box.maxX);
        EXPECT_FLOAT_EQ(entity->collisionModel.maxY, box.maxY);
        EXPECT_FLOAT_EQ(entity->collisionModel.maxZ, box.maxZ);
        EXPECT_FLOAT_EQ(entity->x, 0.0f);
        EXPECT_FLOAT_EQ(entity->y, 0.0f);
    }
};

// A wall is a plain Entity with a box, a zone is a LooseZone; the kind decides which checks a
// frame piece gets.
enum class Kind { Paddle, Wall, Zone };

// Together the four boxes leave an opening from x = -10 to 10 and y = -4 to 12. The top and bottom
// boxes run the full width from -18 to 18 and so close the corners.
const CollisionModel TopBox(-18, 12, -1, 18, 20, 1);
const CollisionModel LeftBox(-18, -4, -1, -10, 12, 1);
const CollisionModel RightBox(10, -4, -1, 18, 12, 1);
const CollisionModel BottomBox(-18, -12, -1, 18, -4, 1);

// Walks the built list once with a single iterator, cells first and frame after, so a missing,
// extra or misplaced entity shows up as a mismatch from that point on.
TEST_F(LevelManagerTest, EveryLayoutCellByCellThenItsFrame)
{
    for (int layout = 0; layout < 5; ++layout) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        const std::list<Entity*>& entities = Build(layout);
        auto entity = entities.begin();
        for (const ExpectedRow& row : ExpectedLayouts[layout]) {
            // Streaming splits the row at its blanks into pieces such as "14:E".
            std::istringstream cells(row.cells);
            std::string cell;
            while (cells >> cell) {
                // The column may have two digits, so it is read up to the colon; the qualifier is
                // always the last character. "14:E" gives column 14 and x = 4.
                const int column = std::stoi(cell.substr(0, cell.find(':')));
                // Must stop the test here, because the next line dereferences and advances the
                // iterator, which is undefined at the end of the list.
                ASSERT_NE(entity, entities.end());
                ExpectCell(*entity++, cell.back(), column - 10.0f, 11.0f - row.row * 0.5f);
            }
        }

        struct FramePart {
            Kind kind;
            float paddleY;
            CollisionModel box;
        };
        // Layout 3 is open at both ends: a second paddle stands at y = 11 and the top box is a
        // loose zone instead of a wall. The order matters, as the pieces are compared one after
        // the other.
        const std::vector<FramePart> frame =
            layout == 3 ? std::vector<FramePart>{{Kind::Paddle, 1, {}},     {Kind::Paddle, 11, {}},
                                                 {Kind::Zone, 0, TopBox},   {Kind::Wall, 0, LeftBox},
                                                 {Kind::Wall, 0, RightBox}, {Kind::Zone, 0, BottomBox}}
                        : std::vector<FramePart>{{Kind::Paddle, 1, {}},
                                                 {Kind::Wall, 0, TopBox},
                                                 {Kind::Wall, 0, LeftBox},
                                                 {Kind::Wall, 0, RightBox},
                                                 {Kind::Zone, 0, BottomBox}};
        for (const FramePart& part : frame) {
            ASSERT_NE(entity, entities.end());
            const Entity* e = *entity++;
            if (part.kind == Kind::Paddle) {
                ASSERT_NE(dynamic_cast<const Paddle*>(e), nullptr);
                EXPECT_FLOAT_EQ(e->x, 0.0f);
                EXPECT_FLOAT_EQ(e->y, part.paddleY);
                EXPECT_EQ(e->model, Model("Paddle/Paddle.obj"));
                // Paddles have a model and no expected box, so the checks below do not apply to
                // them.
                continue;
            }
            // Comparing two booleans tests both directions: a zone must be a LooseZone and a wall
            // must not be one.
            EXPECT_EQ(dynamic_cast<const LooseZone*>(e) != nullptr, part.kind == Kind::Zone);
            // The cast to Entity would succeed for derived types too, so the exact type is
            // compared to show that a wall is nothing more than an Entity.
            EXPECT_EQ(typeid(*e) == typeid(Entity), part.kind == Kind::Wall);
            EXPECT_EQ(e->model, nullptr);
            EXPECT_EQ(e->game, &game);
            ExpectBox(e, part.box);
        }
        // Catches anything built beyond the expected cells and frame.
        EXPECT_EQ(entity, entities.end());
    }
}

// In C++ the remainder takes the sign of the dividend: 13 % 5 is 3 and -5 % 5 is 0, but -1 % 5 is
// -1, which matches no layout.
TEST_F(LevelManagerTest, LayoutIsTheLevelModuloFiveAndNegativeRemaindersBuildNothing)
{
    // Returns the first entity's position as text, so the result outlives the next Build. Layout 0
    // starts at (-7, 8.5) and layout 3 at (-7, 7.5), which tells these two apart.
    const auto firstCell = [&](int level) {
        const std::list<Entity*>& entities = Build(level);
        return entities.empty() ? std::string("none")
                                : std::to_string(entities.front()->x) + "," + std::to_string(entities.front()->y);
    };
    const std::string layout0 = firstCell(0);
    const std::string layout3 = firstCell(3);
    EXPECT_EQ(firstCell(5), layout0);
    EXPECT_EQ(firstCell(10), layout0);
    EXPECT_EQ(firstCell(-5), layout0) << "a remainder of zero is layout 0";
    EXPECT_EQ(firstCell(8), layout3);
    EXPECT_EQ(firstCell(13), layout3);
    EXPECT_EQ(firstCell(-1), "none");
    EXPECT_EQ(firstCell(-4), "none");
}

// Layout 2 mixes normal, explosion and launcher blocks, so both the phases and the launch
// velocities are covered.
TEST_F(LevelManagerTest, SameRandomSequenceBuildsTheSameLevel)
{
    const auto record = [&] {
        std::vector<float> values;
        for (const Entity* entity : Build(2)) {
            if (const Block* block = dynamic_cast<const Block*>(entity)) {
                values.push_back(block->phase);
            }
            if (const LauncherBlock* launcher = dynamic_cast<const LauncherBlock*>(entity)) {
                // The cast is unchecked; the layout test above establishes that launcher payloads
                // are MoveableEntity objects.
                const MoveableEntity* payload = static_cast<const MoveableEntity*>(launcher->payload);
                values.push_back(payload->vx);
                values.push_back(payload->vy);
            }
        }
        return values;
    };
    // Seeding again before the second build restarts the sequence. The values are then compared
    // exactly, since equal draws go through equal arithmetic.
    std::srand(1);
    const std::vector<float> first = record();
    std::srand(1);
    EXPECT_EQ(record(), first);
}

// Three scripted draws feed one launcher. If the phase were drawn first, it would take the value
// meant for vx and both components would shift.
TEST_F(LevelManagerTest, LaunchVelocityDrawsComeBeforeThePhase)
{
    struct Case {
        int a, b; // draws: the components are draw / 50 - 1
        float vx, vy;
    };
    // For the last case the draws 0 and 10 give (-1, -0.8) with length 1.2806; scaled to speed 10
    // that is (-7.8087, -6.2470).
    const Case cases[] = {
        {50, 50, 0.0f, -10.0f},      // no direction at all: straight down the field
        {99, 50, 9.7663f, -2.1486f}, // level: turned down
        {50, 99, 0.0f, 10.0f},       // steep enough to stay as drawn, even up the field
        {0, 10, -7.8087f, -6.2470f}, // steep and down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        std::list<Entity*> row;
        ScriptRand({c.a, c.b, 123});
        LevelManager(&game).addBlockRow(0, "L", row);
        // Splicing moves the node into the game's list, which then owns the launcher, and leaves
        // row empty. The new launcher is therefore the last entity, behind those of earlier cases.
        game.entities.list.splice(game.entities.list.end(), row);
        const LauncherBlock* launcher = dynamic_cast<const LauncherBlock*>(game.entities.list.back());
        ASSERT_NE(launcher, nullptr);
        const Ball* ball = dynamic_cast<const Ball*>(launcher->payload);
        ASSERT_NE(ball, nullptr);
        EXPECT_NEAR(ball->vx, c.vx, 1e-3);
        EXPECT_NEAR(ball->vy, c.vy, 1e-3);
        // The third draw, 123, becomes the phase as 123 / 100.
        EXPECT_FLOAT_EQ(launcher->phase, 1.23f);
    }
}

TEST_F(LevelManagerTest, RowsHoldAtMostTwentyCells)
{
    std::list<Entity*> row;
    LevelManager levels(&game);
    // The filled columns are 0, 2 and 4, hence x = -10, -8 and -6; row 15 gives y = 11 - 7.5 =
    // 3.5.
    levels.addBlockRow(15, "1>1 E               ", row);
    ASSERT_EQ(row.size(), 3u) << "a space and '>' leave the cell empty";
    EXPECT_FLOAT_EQ(row.front()->x, -10.0f);
    EXPECT_FLOAT_EQ(row.front()->y, 3.5f);
    EXPECT_FLOAT_EQ(row.back()->x, -6.0f);
    // The block stands in column 19, the last one allowed, at x = 9. The row is appended to the
    // same list, so back() is the new block.
    levels.addBlockRow(0, "                   1", row);
    EXPECT_FLOAT_EQ(row.back()->x, 9.0f);
    EXPECT_FLOAT_EQ(row.back()->y, 11.0f);
    // The game takes over the blocks, and clearing drops only the pointers, so that the list can
    // show below whether the refused row added anything.
    game.entities.AddAll(row);
    row.clear();

    const ThrownTags tooLong = CatchTags([&] { levels.addBlockRow(0, "111111111111111111111", row); });
    EXPECT_EQ(tooLong.message, "Too long Block line");
    EXPECT_TRUE(row.empty()) << "refused before any cell is built";
}

// The row is read from the left: '1' and '2' are built, the space is skipped and 'x' throws before
// '4' is reached. The exception carries the whole row as its detail.
TEST_F(LevelManagerTest, InvalidQualifierStopsTheRowAfterItsEarlierCells)
{
    std::list<Entity*> row;
    const ThrownTags invalid = CatchTags([&] { LevelManager(&game).addBlockRow(4, "12 x4", row); });
    EXPECT_EQ(invalid.message, "Invalid Block qualifier");
    EXPECT_EQ(invalid.detail, "12 x4");
    EXPECT_EQ(row.size(), 2u);
    // The two blocks built before the throw still need an owner.
    game.entities.AddAll(row);
}

} // namespace
