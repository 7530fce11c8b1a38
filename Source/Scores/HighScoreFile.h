#pragma once
// The file that keeps the table, "HighScores.txt" beside "Config.cfg". The
// table is the player's own data, so the file is never lost: it is replaced
// whole by a rename, written under a lock by one program at a time after
// merging what the others wrote, checked to read back before it replaces the
// old one, and a file that does not read back is put aside under a new name,
// under the lock, instead of being overwritten. Only regular files are read or
// written: a FIFO, a device or a folder at the path is reported and left alone.
// A table that is a symbolic link stays one; the file it points to is replaced.
// Nothing here throws, blocks for long or ends the program: a file that cannot
// be kept is reported in one line and the table lives on for the session, to be
// written with the next game that can be.

#include "HighScoreTable.h"

#include <iosfwd>
#include <optional>
#include <string>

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
    // Which file was read, to put aside that one and no other.
    struct FileIdentity {
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    // target is the path with its links followed.
    // What the file holds now; with lockHeld a damaged file is put aside, and
    // Damaged comes back only when that failed, so that it is never written over.
    Reading Read(const std::string& target, HighScoreTable& read, bool lockHeld);
    bool PutAside(const std::string& target, FileIdentity read);
    bool Write(const std::string& target, const HighScoreTable& written);
    void ReportSessionOnly(const std::string& reason);

    std::string path;
    std::ostream& log;
    HighScoreTable table;
    bool sessionOnlyReported = false;
};
