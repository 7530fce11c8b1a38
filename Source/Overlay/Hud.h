#pragma once
// The on-screen display: score, balls and level at the top left, and a banner in
// the middle for what the player must know now (the game is lost, it is paused,
// a level has started, a ball was lost), with a hint below it for what to do. It
// is drawn after the game's frame, in window pixels, and leaves the OpenGL state
// as it found it, so the next frame is drawn as if it had never been there. What
// it says comes from the `Game` and from the news that the play session keeps
// beside it; `HudTextOf` keeps that choice apart from the drawing so it can be
// read without OpenGL. Under the banner it may show the high-score table.
// Construct a `Hud` only with an OpenGL context current.

#include "GlyphAtlas.h"
#include "MomentClock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class Game;
class HighScoreTable;

// The high-score table when the overlay shows it.
struct ShownHighScores {
    const HighScoreTable& table;
    std::optional<size_t> newEntry; // the game just counted, when it entered
};

struct HudText {
    std::vector<std::string> status; // top left, one line each
    std::string banner;              // centred, empty for none
    std::string hint;                // below the banner's place, empty for none
    std::string news;                // below the hint, empty for none
    std::vector<std::string> table;  // below that, one line an entry
    std::optional<size_t> marked;    // the line of the table drawn apart
};

// What the front ends' overlays say differently.
struct HudStyle {
    bool statusLines = true;      // off where the front end shows them itself
    std::string newGameKey = "N"; // as the hints name it
    std::string keysKey;          // the key that lists the keys, named at the first launch; empty for none
    std::string lowDetailWay;     // how to choose Low detail, named when the game runs slow; empty for no hint
};

// A list shown over the game under a banner of its own, such as the keys.
struct HudPanel {
    std::string title;
    std::string hint;
    std::vector<std::string> lines;
    std::optional<size_t> marked; // the line drawn apart
};

// What the overlay tells beside the game's own state.
struct HudNews {
    Moment moment = Moment::None;
    bool askingForNewGame = false;           // a first request waits for the second
    const ShownHighScores* scores = nullptr; // none when no table is shown
    const HudPanel* panel = nullptr;         // shown instead of the table; none for none
    bool firstLaunch = false;                // no ball launched yet in this run
    bool slowPlay = false;                   // the game ran slow at High detail a while ago
};

HudText HudTextOf(const Game& game, const HudStyle& style = {}, const HudNews& news = {});

class Hud {
public:
    explicit Hud(HudStyle style = {});

    // Draws over whatever the window's framebuffer holds, width x height pixels.
    void Draw(const Game& game, int width, int height, const HudNews& news = {});
    // The line of the table or panel that Draw puts under the window pixel (x, y),
    // counted from the top left, in a window of width x height pixels; none
    // beside, above or below the lines.
    std::optional<size_t> LineAt(const Game& game, int width, int height, const HudNews& news, int x, int y) const;

    // The frame rate at the top right, such as "41 FPS"; empty for none.
    std::string frameRate;

private:
    // Where the table's lines go, in window pixels: the first line's top left,
    // each line's height and the widest line's width.
    struct TableLayout {
        float left = 0.0f;
        float top = 0.0f;
        float lineHeight = 0.0f;
        float width = 0.0f;
    };
    TableLayout LayOutTable(const HudText& text, int width, int height) const;

    HudStyle style;
    GlyphAtlas atlas;
    std::vector<TextVertex> quads; // kept between frames to spare the allocation
};
