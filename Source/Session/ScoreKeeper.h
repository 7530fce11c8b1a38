#pragma once
// Keeps the player's games in the high-score table: each game counts once, when
// it is lost, given up for a new one or left with the program, whichever comes
// first, and counts again only after a new game has started. The name a game is
// entered under comes from the front end when it asks the player, else from the
// login. Nothing here throws: the table's file reports its own troubles.

#include "HighScoreFile.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

class Game;

class ScoreKeeper {
public:
    // Asks the player for the name to enter a game under, offering one; none when
    // the player declines, and the game then counts under the name offered.
    using NameQuestion = std::function<std::optional<std::string>(const std::string& offered)>;

    // askName may be empty: the game is then entered under the login name, unasked.
    ScoreKeeper(const std::string& path, std::ostream& log, NameQuestion askName);

    // Counts the game as it stands, unless it counted already.
    void CountGame(const Game& game);
    // The next game may count again.
    void NewGame();
    bool IsCounted() const;

    const HighScoreTable& Table() const;
    // The place the counted game took, while it is the last one counted.
    std::optional<size_t> NewEntry() const;

private:
    HighScoreFile file;
    NameQuestion askName;
    std::string offeredName; // the name of the table's newest entry, else the login
    bool counted = false;
    std::optional<size_t> newEntry;
};
