#pragma once
// The ten best games and the file that keeps them, "HighScores.txt" beside
// "Config.cfg". The table is the player's own data, so the file is never lost:
// it is replaced whole by a rename, written under a lock by one program at a time
// after merging what the others wrote, and a file that does not read back is put
// aside under a new name instead of being overwritten. Nothing here throws or
// ends the program: a file that cannot be kept is reported in one line and the
// table lives on for the session. No OpenGL, no toolkit.

#include <cstddef>
#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t MaxNameLength = 20; // characters

struct HighScoreEntry {
    int score = 0;
    int level = 0;    // as the overlay and the Qt bar show it
    std::string time; // ISO 8601 in UTC, "2026-12-15T18:21:47Z"
    std::string name; // cleaned, never empty

    bool operator==(const HighScoreEntry& other) const;
};

// The name as the table keeps it: without tabs, line breaks or other control
// characters, at most MaxNameLength characters (UTF-8 sequences kept whole),
// "Player" when nothing is left.
std::string CleanName(std::string_view name);

// The player's login name from the user database, else USER, else none, which
// a table entry turns into "Player".
std::string LoginName();

// A game ended now, with its name cleaned.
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
// a line that does not parse, a negative or absurd number, more than ten entries.
std::optional<HighScoreTable> ParseHighScores(std::string_view text);

class HighScoreFile {
public:
    // Reads the table at path when the file exists; a damaged one is put aside at
    // once. Reports go to log, one line each.
    HighScoreFile(std::string path, std::ostream& log);

    const HighScoreTable& Table() const { return table; }
    // Adds a game that scored, merged with what other programs wrote since, and
    // writes the table; returns the place the game took, or none when it did not
    // enter. When the file cannot be written the table still holds it.
    std::optional<size_t> Record(const HighScoreEntry& entry);

private:
    enum class Reading { Read, Missing, Damaged, Unreadable };
    // What the file holds now, putting a damaged file aside; Damaged only when
    // putting it aside failed, so that it is never written over.
    Reading Read(HighScoreTable& read);
    bool PutAside();
    bool Write(const HighScoreTable& written);
    void ReportSessionOnly(const std::string& reason);

    std::string path;
    std::ostream& log;
    HighScoreTable table;
    bool sessionOnlyReported = false;
};
