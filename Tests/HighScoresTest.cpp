#include "HighScores.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sstream>

namespace {

const std::string TableFile = "HighScores.txt";
const std::string Format = "Lagunar high scores, format 1\n";

HighScoreEntry Entry(int score, const std::string& name = "Ann", int level = 0)
{
    return {score, level, "2026-12-15T18:21:47Z", name};
}

std::vector<int> ScoresOf(const HighScoreTable& table)
{
    std::vector<int> scores;
    for (const HighScoreEntry& entry : table.Entries()) {
        scores.push_back(entry.score);
    }
    return scores;
}

std::vector<std::string> NamesOf(const HighScoreTable& table)
{
    std::vector<std::string> names;
    for (const HighScoreEntry& entry : table.Entries()) {
        names.push_back(entry.name);
    }
    return names;
}

HighScoreTable ReadBack(const std::string& name)
{
    const std::optional<HighScoreTable> table = ParseHighScores(ScratchFolder::Read(name));
    EXPECT_TRUE(table) << ScratchFolder::Read(name);
    return table.value_or(HighScoreTable());
}

// Runs body in a child process and returns its exit status; the child ends
// without running the parent's exit handlers or flushing its buffers twice.
template <typename Body> int InChild(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(HighScoreTableTest, KeepsTheTenBestBestFirstWithTiesBelowAndDropsTheEleventh)
{
    HighScoreTable table;
    struct Case {
        int score;
        std::string name;
        std::optional<size_t> place;
    };
    const std::vector<Case> cases = {
        {50, "a", 0},
        {70, "b", 0},
        {50, "c", 2},
        {10, "d", 3},
        {90, "e", 0},
        {50, "f", 4},
        {20, "g", 5},
        {30, "h", 5},
        {40, "i", 5},
        {60, "j", 2},
        {5, "k", std::nullopt},
        {10, "l", std::nullopt},
        {11, "m", 9},
        {0, "zero", std::nullopt},
        {-3, "negative", std::nullopt},
    };
    for (const Case& game : cases) {
        EXPECT_EQ(table.Insert(Entry(game.score, game.name)), game.place) << game.name;
    }
    EXPECT_EQ(ScoresOf(table), (std::vector<int>{90, 70, 60, 50, 50, 50, 40, 30, 20, 11}));
    // Equal scores keep the order they came in: the earlier game stays above.
    EXPECT_EQ(NamesOf(table), (std::vector<std::string>{"e", "b", "j", "a", "c", "f", "i", "h", "g", "m"}));
    EXPECT_FALSE(table.Admits(11));
    EXPECT_TRUE(table.Admits(12));
}

TEST(HighScoreTableTest, NamesAreCleaned)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"alice", "alice"},
        {"Ann Lee", "Ann Lee"},
        {"tab\there", "tabhere"},
        {"line\nbreak\r", "linebreak"},
        {std::string("bell\a\x1b[31mred\x7f", 14), "bell[31mred"},
        {"c1\xc2\x85next", "c1next"},
        {"exactly twenty chars", "exactly twenty chars"},
        {"twenty-one characters", "twenty-one character"},
        // UTF-8 letters count once and are never cut in half.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"", "Player"},
        {"\t\n", "Player"},
    };
    for (const auto& [raw, cleaned] : cases) {
        EXPECT_EQ(CleanName(raw), cleaned) << raw;
    }
    EXPECT_EQ(MakeHighScoreEntry(12, 3, "a\tb", 0), (HighScoreEntry{12, 3, "1970-01-01T00:00:00Z", "ab"}));
}

TEST(HighScoreTableTest, TextNamesItsFormatAndReadsBackAsWritten)
{
    HighScoreTable table;
    table.Insert(Entry(120, "Ann Lee", 4));
    table.Insert(Entry(7, "b", 0));
    const std::string text = FormatHighScores(table);
    EXPECT_EQ(text, Format + "120\t4\t2026-12-15T18:21:47Z\tAnn Lee\n7\t0\t2026-12-15T18:21:47Z\tb\n");
    const std::optional<HighScoreTable> read = ParseHighScores(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Entries(), table.Entries());
    EXPECT_TRUE(ParseHighScores(Format));
}

TEST(HighScoreFileTest, EachKindOfDamagedFileIsPutAsideAndANewTableStarts)
{
    const std::string good = "5\t1\t2026-12-15T18:21:47Z\tAnn\n";
    std::string eleven;
    for (int i = 0; i < 11; ++i) {
        eleven += good;
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"no format line", good},
        {"another version", "Lagunar high scores, format 2\n" + good},
        {"a line that does not parse", Format + good + "five\t1\t2026-12-15T18:21:47Z\tAnn\n"},
        {"a field missing", Format + "5\t1\tAnn\n"},
        {"a field too many", Format + "5\t1\t2026-12-15T18:21:47Z\tAnn\textra\n"},
        {"a negative score", Format + "-5\t1\t2026-12-15T18:21:47Z\tAnn\n"},
        {"a negative level", Format + "5\t-1\t2026-12-15T18:21:47Z\tAnn\n"},
        {"an absurd score", Format + "4000000000\t1\t2026-12-15T18:21:47Z\tAnn\n"},
        {"an absurd level", Format + "5\t1000000\t2026-12-15T18:21:47Z\tAnn\n"},
        {"a time that is not one", Format + "5\t1\tyesterday\tAnn\n"},
        {"a name too long", Format + "5\t1\t2026-12-15T18:21:47Z\tabcdefghijklmnopqrstuvwxyz\n"},
        {"too many entries", Format + eleven},
        {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)},
        {"a huge file", Format + std::string(100000, 'x')},
    };
    for (const auto& [kind, contents] : cases) {
        SCOPED_TRACE(kind);
        const ScratchFolder folder;
        // An older damaged file is never overwritten: the new one takes a number.
        ScratchFolder::Write(TableFile + ".damaged", "older");
        ScratchFolder::Write(TableFile, contents);
        std::ostringstream log;
        HighScoreFile file(TableFile, log);

        EXPECT_EQ(log.str(), "\"HighScores.txt\" is damaged: it was put aside as \"HighScores.txt.damaged.1\" and "
                             "a new table starts\n");
        EXPECT_EQ(ScratchFolder::Read(TableFile + ".damaged"), "older");
        EXPECT_EQ(ScratchFolder::Read(TableFile + ".damaged.1"), contents);
        EXPECT_FALSE(ScratchFolder::Exists(TableFile));
        EXPECT_TRUE(file.Table().Entries().empty());

        EXPECT_EQ(file.Record(Entry(9)), 0u);
        EXPECT_EQ(ScoresOf(ReadBack(TableFile)), std::vector<int>{9});
    }
}

TEST(HighScoreFileTest, AGoodFileIsReadAndANewGameMergedIntoIt)
{
    const ScratchFolder folder;
    ScratchFolder::Write(TableFile, Format + "30\t2\t2026-01-01T00:00:00Z\tBea\n10\t0\t2026-01-02T00:00:00Z\tCal\n");
    std::ostringstream log;
    HighScoreFile file(TableFile, log);
    EXPECT_EQ(ScoresOf(file.Table()), (std::vector<int>{30, 10}));

    // Another program writes meanwhile; neither its game nor this one is lost.
    ScratchFolder::Write(TableFile, Format + "30\t2\t2026-01-01T00:00:00Z\tBea\n25\t1\t2026-01-03T00:00:00Z\tDan\n");
    EXPECT_EQ(file.Record(Entry(20)), 2u);
    EXPECT_EQ(NamesOf(ReadBack(TableFile)), (std::vector<std::string>{"Bea", "Dan", "Ann", "Cal"}));
    EXPECT_EQ(NamesOf(file.Table()), (std::vector<std::string>{"Bea", "Dan", "Ann", "Cal"}));
    EXPECT_EQ(file.Record(Entry(0)), std::nullopt);
    EXPECT_EQ(log.str(), "");
}

TEST(HighScoreFileTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    const ScratchFolder folder;
    HighScoreTable old;
    for (int score = 1; score <= 10; ++score) {
        old.Insert(Entry(score * 10, "name of twenty chars"));
    }
    const std::string oldText = FormatHighScores(old);
    ScratchFolder::Write(TableFile, oldText);

    // The file size limit makes the write call fail part of the way through the
    // new table, as a full disk would; the child reports what it saw.
    const int status = InChild([] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{200, 200};
        setrlimit(RLIMIT_FSIZE, &small);
        std::ostringstream log;
        HighScoreFile file(TableFile, log);
        const bool recorded = file.Record(Entry(1000)) == 0u && file.Table().Entries().front().score == 1000;
        const bool reported = log.str().find("kept for this session only") != std::string::npos;
        return recorded && reported ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ScratchFolder::Read(TableFile), oldText);
    // Neither a half-written temporary file nor anything else is left behind.
    std::vector<std::string> left;
    for (const auto& item : boost::filesystem::directory_iterator(".")) {
        left.push_back(item.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{TableFile, TableFile + ".lock"}));
}

TEST(HighScoreFileTest, AFolderThatCannotBeWrittenKeepsTheTableForTheSession)
{
    const ScratchFolder folder;
    std::ostringstream log;
    HighScoreFile file("Missing/" + TableFile, log);
    EXPECT_EQ(file.Record(Entry(5)), 0u);
    EXPECT_EQ(file.Record(Entry(8)), 0u);
    EXPECT_EQ(ScoresOf(file.Table()), (std::vector<int>{8, 5}));
    EXPECT_EQ(log.str(), "\"Missing/HighScores.txt\" cannot be written (No such file or directory): the high scores "
                         "are kept for this session only\n");
}

TEST(HighScoreFileTest, TwoProcessesAddingFiftyGamesEachEndWithTheRightTen)
{
    const ScratchFolder folder;
    constexpr int GamesEach = 50;
    // Both start together once the pipe is closed, so that their writes overlap.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int player = 0; player < 2; ++player) {
        const pid_t child = fork();
        if (child == 0) {
            close(start[1]);
            char ignored;
            while (read(start[0], &ignored, 1) > 0) {
            }
            std::ostringstream log;
            // The players' scores interleave: 1, 3, 5 ... and 2, 4, 6 ... Each game
            // is a table read afresh, as a program started for it would: only the
            // file, not a table kept in memory, can carry the other's games.
            for (int game = 0; game < GamesEach; ++game) {
                HighScoreFile(TableFile, log).Record(Entry(2 * game + 1 + player, "player" + std::to_string(player)));
            }
            _exit(log.str().empty() ? 0 : 1);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ScoresOf(ReadBack(TableFile)), (std::vector<int>{100, 99, 98, 97, 96, 95, 94, 93, 92, 91}));
}
