/*
 * Enters a finished game into the table and remembers the place it took. CountGame sets a flag
 * that turns further calls into no-ops until NewGame clears it along with the remembered place. A
 * name answered for one game is offered for the next.
 */
#include "ScoreKeeper.h"

#include "Game.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

// Among equal times the first entry wins; an empty table falls back to the login name.
std::string NewestName(const HighScoreTable& table)
{
    const std::vector<HighScoreEntry>& entries = table.Entries();
    const auto newest = std::max_element(entries.begin(), entries.end(),
                                         [](const auto& one, const auto& other) { return one.time < other.time; });
    return newest != entries.end() ? newest->name : CleanName(LoginName());
}

} // namespace

// offeredName is built from file's table, so file must stay declared before it.
ScoreKeeper::ScoreKeeper(const std::string& path, std::ostream& log, NameQuestion askName)
    : file(path, log), askName(std::move(askName)), offeredName(NewestName(file.Table()))
{
}

void ScoreKeeper::CountGame(const Game& game)
{
    // Set first: a front end's question runs its own event loop, in which the
    // game goes on ticking and may be counted again.
    if (counted) {
        return;
    }
    counted = true;
    std::string name;
    if (!askName) {
        name = LoginName();
    } else if (file.Table().Admits(game.score)) {
        const std::optional<std::string> answer = askName(offeredName);
        if (answer) {
            offeredName = CleanName(*answer);
        }
        name = offeredName;
    }
    // With askName set, a score the table does not admit gets here unasked, with an empty name.
    newEntry = file.Record(MakeHighScoreEntry(game.score, game.level, name, std::time(nullptr)));
}

void ScoreKeeper::NewGame()
{
    counted = false;
    newEntry.reset();
}

bool ScoreKeeper::IsCounted() const
{
    return counted;
}

const HighScoreTable& ScoreKeeper::Table() const
{
    return file.Table();
}

std::optional<size_t> ScoreKeeper::NewEntry() const
{
    return newEntry;
}
