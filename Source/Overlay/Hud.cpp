#include "Hud.h"

#include "Game.h"
#include "HighScoreTable.h"

#include <algorithm>

namespace {

// Sizes are shares of the window height, so the text grows with the window.
constexpr float StatusLineShare = 1.0f / 22.0f;
constexpr float MarginShare = 1.0f / 60.0f;
constexpr float BannerLineShare = 1.0f / 9.0f;
constexpr float HintLineShare = 1.0f / 20.0f;
constexpr float BannerTopShare = 0.3f; // of the height, from the top
constexpr float TableLineShare = 1.0f / 28.0f;

constexpr TextColour StatusColour{255, 255, 255, 255};
constexpr TextColour BannerColour{255, 214, 80, 255};
constexpr TextColour HintColour{255, 255, 255, 255};
constexpr TextColour TableColour{255, 255, 255, 255};

struct Banner {
    std::string text;
    std::string hint;
};

std::string MomentText(const Game& game, Moment moment)
{
    switch (moment) {
    case Moment::LevelStarted:
        return "Level " + std::to_string(game.level);
    case Moment::BallLost:
        return "Ball lost";
    case Moment::SoundOff:
        return "Sound off";
    case Moment::SoundOn:
        return "Sound on";
    case Moment::None:
        break;
    }
    return "";
}

Banner BannerOf(const Game& game, const HudStyle& style, const HudNews& news)
{
    const bool tableShown = news.scores != nullptr;
    Banner banner;
    // A panel or the table pauses a game in play; P does not end that pause.
    if (news.panel != nullptr) {
        banner = {news.panel->title, news.panel->hint};
    } else if (tableShown && !game.IsGameOver()) {
        banner = {"High scores", "Press H to play on"};
    } else if (game.IsPaused()) {
        banner = {"Paused", "Press P to play on"};
    } else if (game.IsGameOver()) {
        banner = {"Game over", "Press " + style.newGameKey + " for a new game"};
    } else {
        banner = {MomentText(game, news.moment), game.AwaitsLaunch() ? "Click to launch a ball" : ""};
    }
    // The question is the answer to a key just pressed, so it goes before any other hint.
    if (news.askingForNewGame) {
        banner.hint = "Press " + style.newGameKey + " again for a new game";
    }
    return banner;
}

// Sets the state the text needs on top of whatever the frame left, and puts every
// piece of it back when it goes: matrices, viewport, enables, blending, texture
// bindings and units, polygon mode, current colour, arrays, buffer and program.
class OverlayState {
public:
    OverlayState(int width, int height, GLuint texture)
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT | GL_VIEWPORT_BIT |
                     GL_POLYGON_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glUseProgram(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);

        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // Window pixels with y downwards, as the text is laid out.
        glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glViewport(0, 0, width, height);

        for (const GLenum capability :
             {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_ALPHA_TEST, GL_FOG, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
              GL_TEXTURE_GEN_R, GL_TEXTURE_CUBE_MAP, GL_CLIP_PLANE0, GL_COLOR_MATERIAL}) {
            glDisable(capability);
        }
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }

    ~OverlayState()
    {
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glUseProgram(static_cast<GLuint>(program));
    }

    OverlayState(const OverlayState&) = delete;
    OverlayState& operator=(const OverlayState&) = delete;

private:
    GLint program = 0;
    GLint arrayBuffer = 0;
};

std::string TableLine(size_t place, const HighScoreEntry& entry)
{
    // The day and the minute of the UTC time: "2026-12-15 18:21".
    const std::string when = entry.time.substr(0, 10) + " " + entry.time.substr(11, 5);
    return std::to_string(place + 1) + ".  " + std::to_string(entry.score) + "   Level " + std::to_string(entry.level) +
           "   " + entry.name + "   " + when;
}

} // namespace

HudText HudTextOf(const Game& game, const HudStyle& style, const HudNews& news)
{
    Banner banner = BannerOf(game, style, news);
    const ShownHighScores* scores = news.panel == nullptr ? news.scores : nullptr;
    HudText text{{}, std::move(banner.text), std::move(banner.hint), "", {}, std::nullopt};
    if (style.statusLines) {
        text.status = {"Score " + std::to_string(game.score), "Balls " + std::to_string(game.balls),
                       "Level " + std::to_string(game.level)};
    }
    if (scores != nullptr) {
        const std::vector<HighScoreEntry>& entries = scores->table.Entries();
        for (size_t place = 0; place < entries.size(); ++place) {
            text.table.push_back(TableLine(place, entries[place]));
        }
        if (scores->newEntry) {
            text.news = "New high score!";
            text.marked = scores->newEntry;
        }
    }
    if (news.panel != nullptr) {
        text.table = news.panel->lines;
        text.marked = news.panel->marked;
    } else if (news.slowPlay && !style.lowDetailWay.empty() && text.news.empty()) {
        // Before the keys' hint: it shows only for a while, once, and the keys' hint comes back after it.
        text.news = "Slow? " + style.lowDetailWay;
    } else if (news.firstLaunch && !style.keysKey.empty() && game.AwaitsLaunch() && !game.IsPaused() &&
               !game.IsGameOver()) {
        text.news = "Press " + style.keysKey + " for the keys";
    }
    return text;
}

Hud::Hud(HudStyle style) : style(std::move(style))
{
}

Hud::TableLayout Hud::LayOutTable(const HudText& text, int width, int height) const
{
    const float windowHeight = static_cast<float>(height);
    const float margin = windowHeight * MarginShare;
    const float hintLine = windowHeight * HintLineShare;
    TableLayout layout;
    // Below the banner, its hint and the news, with a little room before the first line.
    layout.top = windowHeight * BannerTopShare + windowHeight * BannerLineShare + hintLine + hintLine * 1.25f;
    if (text.table.empty()) {
        return layout;
    }
    // A long list (the keys) closes its lines up to stay inside the window.
    const float room = windowHeight - margin - layout.top;
    layout.lineHeight = std::min(windowHeight * TableLineShare, room / static_cast<float>(text.table.size()));
    // The lines start at one edge, so that the places line up, with the widest centred.
    for (const std::string& entry : text.table) {
        layout.width = std::max(layout.width, atlas.Width(entry, layout.lineHeight));
    }
    layout.left = static_cast<float>(width) / 2.0f - layout.width / 2.0f;
    return layout;
}

std::optional<size_t> Hud::LineAt(const Game& game, int width, int height, const HudNews& news, int x, int y) const
{
    const HudText text = HudTextOf(game, style, news);
    const TableLayout layout = LayOutTable(text, width, height);
    // The centre of the pixel, as the glyphs' quads cover it.
    const float pixelX = static_cast<float>(x) + 0.5f;
    const float pixelY = static_cast<float>(y) + 0.5f;
    // A line's width is its glyphs' advances; their rims and the odd glyph reach a
    // little beyond, and a pointer near a line's ends means that line too.
    const float reach = layout.lineHeight;
    if (text.table.empty() || pixelX < layout.left - reach || pixelX >= layout.left + layout.width + reach ||
        pixelY < layout.top) {
        return std::nullopt;
    }
    const auto line = static_cast<size_t>((pixelY - layout.top) / layout.lineHeight);
    return line < text.table.size() ? std::optional<size_t>(line) : std::nullopt;
}

void Hud::Draw(const Game& game, int width, int height, const HudNews& news)
{
    const HudText text = HudTextOf(game, style, news);
    const float windowHeight = static_cast<float>(height);
    const float statusLine = windowHeight * StatusLineShare;
    const float margin = windowHeight * MarginShare;

    quads.clear();
    float top = margin;
    for (const std::string& line : text.status) {
        atlas.AppendText(line, margin, top, statusLine, StatusColour, quads);
        top += statusLine;
    }
    if (!frameRate.empty()) {
        atlas.AppendText(frameRate, static_cast<float>(width) - margin - atlas.Width(frameRate, statusLine), margin,
                         statusLine, StatusColour, quads);
    }
    // A centred line wider than the window inside its margins (a long hint in a
    // narrow window) is drawn smaller, so that none of it is cut off.
    const float centre = static_cast<float>(width) / 2.0f;
    const float room = static_cast<float>(width) - 2.0f * margin;
    const auto appendCentred = [&](const std::string& line, float lineTop, float lineHeight, TextColour colour) {
        const float natural = atlas.Width(line, lineHeight);
        const float fitted = natural > room ? lineHeight * room / natural : lineHeight;
        atlas.AppendText(line, centre - atlas.Width(line, fitted) / 2.0f, lineTop, fitted, colour, quads);
    };
    // The hint keeps its place under the banner's when there is no banner.
    const float bannerLine = windowHeight * BannerLineShare;
    const float bannerTop = windowHeight * BannerTopShare;
    appendCentred(text.banner, bannerTop, bannerLine, BannerColour);
    const float hintLine = windowHeight * HintLineShare;
    appendCentred(text.hint, bannerTop + bannerLine, hintLine, HintColour);
    // The news in the banner's colour, then the table, the new entry in that colour too.
    appendCentred(text.news, bannerTop + bannerLine + hintLine, hintLine, BannerColour);
    const TableLayout table = LayOutTable(text, width, height);
    top = table.top;
    for (size_t line = 0; line < text.table.size(); ++line) {
        atlas.AppendText(text.table[line], table.left, top, table.lineHeight,
                         line == text.marked ? BannerColour : TableColour, quads);
        top += table.lineHeight;
    }
    if (quads.empty()) {
        return;
    }

    const OverlayState state(width, height, atlas.Texture());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(TextVertex), &quads[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TextVertex), &quads[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TextVertex), &quads[0].r);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
}
