// Fuzz target: "HighScores.txt" with any contents. Whatever the bytes, the table
// read from them keeps its promises (at most ten games, best first, every field
// as the game writes it, and written out it reads back the same), or the file is
// put aside whole under its new name and a new table starts; recording a game
// afterwards always leaves a file that reads back. The same bytes also make a
// game (score, level and name), whatever its numbers and name bytes: recorded,
// the next start reads it back without a report.

#include "FuzzSupport.h"
#include "HighScoreFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr const char* TablePath = "HighScores.txt";
constexpr const char* AsidePath = "HighScores.txt.damaged";

void RequireKeptPromises(const HighScoreTable& table)
{
    const std::vector<HighScoreEntry>& entries = table.Entries();
    Fuzz::Require(entries.size() <= HighScoreTable::Size, "more than ten games");
    for (size_t i = 0; i < entries.size(); ++i) {
        Fuzz::Require(entries[i].score > 0, "a game without points");
        Fuzz::Require(i == 0 || entries[i].score <= entries[i - 1].score, "games out of order");
        Fuzz::Require(CleanName(entries[i].name) == entries[i].name, "a name the game would not write");
    }
    const std::optional<HighScoreTable> again = ParseHighScores(FormatHighScores(table));
    Fuzz::Require(again && again->Entries() == entries, "the table does not read back as written");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::EnterScratchFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Fuzz::WriteFile(TablePath, bytes);
    std::ostringstream log;
    HighScoreFile file(TablePath, log);
    RequireKeptPromises(file.Table());
    if (ParseHighScores(bytes)) {
        Fuzz::Require(!Fuzz::Exists(AsidePath) && log.str().empty(), "a good table was put aside");
    } else {
        Fuzz::Require(Fuzz::ReadFile(AsidePath) == bytes, "the damaged table was not kept whole");
        Fuzz::Require(file.Table().Entries().empty(), "no new table after a damaged one");
        std::remove(AsidePath);
    }

    file.Record(MakeHighScoreEntry(1, 0, "fuzz", 0));
    const std::optional<HighScoreTable> written = ParseHighScores(Fuzz::ReadFile(TablePath));
    Fuzz::Require(written.has_value(), "the recorded table does not read back");
    RequireKeptPromises(*written);

    int numbers[2] = {1, 0};
    std::memcpy(numbers, data, std::min(size, sizeof numbers));
    const std::string name = bytes.substr(std::min(size, sizeof numbers));
    file.Record({numbers[0], numbers[1], "2026-12-15T18:21:47Z", name});
    std::ostringstream nextLog;
    const HighScoreFile next(TablePath, nextLog);
    Fuzz::Require(nextLog.str().empty() && next.Table().Entries() == file.Table().Entries(),
                  "a recorded game does not read back");
    RequireKeptPromises(next.Table());
    return 0;
}
