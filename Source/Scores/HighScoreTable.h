#pragma once
// The ten best games and their text, as "HighScores.txt" holds it. Whatever
// the table admits formats to a text that parses back to the same table: the
// numbers stay within the reader's limits and the names are cleaned to valid
// UTF-8 without control characters, and cleaning a clean name changes nothing.
// No files, no OpenGL, no toolkit.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t MaxNameLength = 20; // characters
// Far beyond any game played: a larger number in the file is a damaged file,
// not a record, and a game beyond them is kept at them.
inline constexpr int MaxHighScore = 99'999'999;
inline constexpr int MaxHighScoreLevel = 99'999;

struct HighScoreEntry {
    int score = 0;
    int level = 0;    // as the overlay and the Qt bar show it
    std::string time; // ISO 8601 in UTC, "2026-12-15T18:21:47Z"
    std::string name; // cleaned, never empty

    bool operator==(const HighScoreEntry& other) const;
};

// The name as the table keeps it: valid UTF-8 (bytes that do not form a
// character are dropped), without tabs, line breaks or other control
// characters (C0, DEL, C1), at most MaxNameLength characters, "Player" when
// nothing is left.
std::string CleanName(std::string_view name);

// The player's login name from the user database, else USER, else none, which
// a table entry turns into "Player".
std::string LoginName();

// A game ended now, with its name cleaned and its score and level kept within
// 0 and the table's limits.
HighScoreEntry MakeHighScoreEntry(int score, int level, std::string_view name, std::time_t now);

// The best games, best first; of equal scores the one entered first stays above.
class HighScoreTable {
public:
    static constexpr size_t Size = 10;

    const std::vector<HighScoreEntry>& Entries() const { return entries; }
    // Whether a game with this score would enter: above zero and not below the last of a full table.
    bool Admits(int score) const;
    // The place (from 0) the entry took, or none when it did not enter.
    std::optional<size_t> Insert(const HighScoreEntry& entry);

private:
    std::vector<HighScoreEntry> entries;
};

// The text of the file: a first line naming the format and its version, then one
// entry a line, score, level, time and name separated by tabs.
std::string FormatHighScores(const HighScoreTable& table);
// The table a text holds, or none when any line of it is damaged: no format line,
// a line that does not parse, a negative or absurd number, a name that cleaning
// would change, more than ten entries.
std::optional<HighScoreTable> ParseHighScores(std::string_view text);
