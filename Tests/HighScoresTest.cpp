/*
 * Runs the high score table and its file through ordinary games, damaged input, failing disks and
 * competing programs, comparing exact file contents, folder listings and log messages. Each file
 * test works in a scratch folder of its own, so relative names cannot meet another test's files.
 * Situations that need a second program, or that could hang or need process-wide limits, run in
 * forked children that answer through exit statuses, pipes or files, as their memory is not shared
 * with the test. Two globals steer a replacement of renameat2 and have to be put back after use,
 * because later tests in the process share them.
 */
#include "HighScoreFile.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sstream>

namespace {

// What a file system without RENAME_NOREPLACE does, and a moment inside the
// put-aside rename, for the renameat2 below.
bool renameNoReplaceUnsupported = false;
// Empty means no interruption; a test that sets it must clear it afterwards, as it may hold
// references to that test's locals.
std::function<void()> beforeRenameNoReplace;

} // namespace

// Stands in for the C library's renameat2 in this test program, so that the
// tests can fail it as NFS does or hold it up as a slow disk would.
extern "C" int renameat2(int oldFolder, const char* oldPath, int newFolder, const char* newPath,
                         unsigned int flags) noexcept
{
    // Renames without the flag go straight to the kernel, so neither the hook nor the simulated
    // failure touches them.
    if ((flags & RENAME_NOREPLACE) != 0) {
        if (beforeRenameNoReplace) {
            // The hook is emptied before it runs, so it fires once even if it leads to another
            // rename itself.
            std::exchange(beforeRenameNoReplace, nullptr)();
        }
        if (renameNoReplaceUnsupported) {
            // EINVAL is how renameat2 reports a flag that the file system does not support.
            errno = EINVAL;
            return -1;
        }
    }
    // The system call is made directly, since calling renameat2 by name would come back into this
    // function.
    return static_cast<int>(syscall(SYS_renameat2, oldFolder, oldPath, newFolder, newPath, flags));
}

namespace {

const std::string TableFile = "HighScores.txt";
const std::string Format = "Lagunar high scores, format 1\n";

// The fixed time makes the written text predictable, so tests can compare it as a whole.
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

std::vector<std::string> FilesHere()
{
    std::vector<std::string> names;
    for (const auto& item : boost::filesystem::directory_iterator(".")) {
        names.push_back(item.path().filename().string());
    }
    // A directory iterator gives names in no particular order; sorting lets tests compare the
    // whole listing, which also catches files left behind.
    std::sort(names.begin(), names.end());
    return names;
}

bool IsFifo(const std::string& name)
{
    struct stat status {};
    // lstat looks at the name itself without following a link, and unlike opening a FIFO it does
    // not wait for a writer.
    return lstat(name.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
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
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // an unreadable table goes on as an empty one after the failure is noted.
    EXPECT_TRUE(table) << ScratchFolder::Read(name);
    return table.value_or(HighScoreTable());
}

// Runs body in a child process and returns its exit status; the child ends
// without running the parent's exit handlers or flushing its buffers twice.
// A child that hangs is ended after ten seconds and counts as failed.
template <typename Body> int InChild(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal, such as the alarm's, gives -1, which no exit status can equal.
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
    // The places are zero-based and the order of the rows matters. "j" fills the table with its
    // tenth entry, 10 being the lowest. "l" ties with that 10, would rank below it as the
    // eleventh, and is refused; "m" with 11 takes place 9 and pushes "d" out.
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
    // The last entry now has 11, so another 11 would land below it in eleventh place, while 12
    // goes above.
    EXPECT_FALSE(table.Admits(11));
    EXPECT_TRUE(table.Admits(12));
}

TEST(HighScoreTableTest, NamesAreCleaned)
{
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xff"
    // directly before "cd" would be read as one longer escape. In the row with "\xc2\x01\x85",
    // dropping the middle byte alone would leave a valid two-byte control character, so the stray
    // halves have to go too.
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
        // Bytes that form no character go, and never join their neighbours into one.
        {std::string("a\xc2\x01\x85z", 5), "az"},
        {"ab\xff"
         "cd",
         "abcd"},
        {"euro \xe2\x82", "euro "},
        {"\xc0\xaf"
         "slash",
         "slash"},
        {"\xed\xa0\x80surrogate", "surrogate"},
        {"\xf4\x90\x80\x80"
         "beyond",
         "beyond"},
        {std::string(300, '\x80'), "Player"},
        {"\xf0\x9f\x8c\xb4 palm", "\xf0\x9f\x8c\xb4 palm"},
    };
    for (const auto& [raw, cleaned] : cases) {
        EXPECT_EQ(CleanName(raw), cleaned) << raw;
        // A cleaned name must pass through unchanged, otherwise it could shift each time it is
        // cleaned again.
        EXPECT_EQ(CleanName(cleaned), cleaned) << raw;
    }
    EXPECT_EQ(MakeHighScoreEntry(12, 3, "a\tb", 0), (HighScoreEntry{12, 3, "1970-01-01T00:00:00Z", "ab"}));
}

TEST(HighScoreTableTest, TextNamesItsFormatAndReadsBackAsWritten)
{
    HighScoreTable table;
    table.Insert(Entry(120, "Ann Lee", 4));
    table.Insert(Entry(7, "b", 0));
    const std::string text = FormatHighScores(table);
    // Tabs separate the fields, which works because cleaning takes tabs out of names; spaces, as
    // in "Ann Lee", may stay.
    EXPECT_EQ(text, Format + "120\t4\t2026-12-15T18:21:47Z\tAnn Lee\n7\t0\t2026-12-15T18:21:47Z\tb\n");
    const std::optional<HighScoreTable> read = ParseHighScores(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Entries(), table.Entries());
    // The format line alone is a valid table without entries, unlike a file of no bytes, which
    // counts as damaged.
    EXPECT_TRUE(ParseHighScores(Format));
}

TEST(HighScoreFileTest, WhatTheGameWritesTheNextStartReads)
{
    struct Case {
        std::string what;
        int score;
        int level;
        std::string name;
        HighScoreEntry kept;
    };
    const std::string time = "2026-12-15T18:21:47Z";
    // Values out of range are moved to the nearest limit instead of being refused: level 100000
    // becomes 99999, a negative level 0, and INT_MAX points 99999999. The reader rejects larger
    // numbers, so an unlimited value would make the next start find a damaged file.
    const std::vector<Case> cases = {
        {"an ordinary game", 120, 4, "Ann", {120, 4, time, "Ann"}},
        {"the highest level", 5, 99'999, "Ann", {5, 99'999, time, "Ann"}},
        {"a level past the limit", 5, 100'000, "Ann", {5, 99'999, time, "Ann"}},
        {"the largest level", 5, INT_MAX, "Ann", {5, 99'999, time, "Ann"}},
        {"a negative level", 5, INT_MIN, "Ann", {5, 0, time, "Ann"}},
        {"the largest score", INT_MAX, 1, "Ann", {99'999'999, 1, time, "Ann"}},
        {"a control byte between two halves", 5, 1, std::string("\xc2\x01\x85", 3), {5, 1, time, "Player"}},
        {"stray continuation bytes", 5, 1, std::string(20000, '\xbf'), {5, 1, time, "Player"}},
        {"invalid UTF-8",
         5,
         1,
         "ab\xff"
         "cd\xe2\x82",
         {5, 1, time, "abcd"}},
    };
    for (const Case& game : cases) {
        SCOPED_TRACE(game.what);
        const ScratchFolder folder;
        std::ostringstream log;
        // The object is gone at the end of this statement, so the second one can know the game
        // from the file alone.
        EXPECT_EQ(HighScoreFile(TableFile, log).Record({game.score, game.level, time, game.name}), 0u);
        const HighScoreFile next(TableFile, log);
        EXPECT_EQ(next.Table().Entries(), std::vector<HighScoreEntry>{game.kept});
        EXPECT_EQ(log.str(), "");
        EXPECT_EQ(FilesHere(), (std::vector<std::string>{TableFile, TableFile + ".lock"}));
        // A game made in the program keeps the same limits.
        HighScoreEntry made = MakeHighScoreEntry(game.score, game.level, game.name, 0);
        // The entry was made for time 0, which is 1970; with the time replaced, the comparison
        // covers the remaining fields.
        made.time = time;
        EXPECT_EQ(made, game.kept);
    }
}

TEST(HighScoreFileTest, ATableThatWouldNotReadBackIsNotWritten)
{
    const ScratchFolder folder;
    const std::string old = Format + "30\t2\t2026-01-01T00:00:00Z\tBea\n";
    ScratchFolder::Write(TableFile, old);
    std::ostringstream log;
    HighScoreFile file(TableFile, log);
    // "yesterday" is no valid time, so the text of the new table would not parse. The game still
    // takes place 0 above Bea's 30 in memory, while the file keeps its old contents.
    EXPECT_EQ(file.Record({40, 1, "yesterday", "Ann"}), 0u);
    EXPECT_EQ(ScratchFolder::Read(TableFile), old);
    EXPECT_EQ(log.str(), "\"HighScores.txt\" was not written, as the new table would not read back as written: the "
                         "high scores are kept for this session only\n");
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{TableFile, TableFile + ".lock"}));
}

TEST(HighScoreFileTest, EachKindOfDamagedFileIsPutAsideAndANewTableStarts)
{
    const std::string good = "5\t1\t2026-12-15T18:21:47Z\tAnn\n";
    // Eleven lines that are valid one by one make a table one entry over the limit of ten.
    std::string eleven;
    for (int i = 0; i < 11; ++i) {
        eleven += good;
    }
    // Most rows break one thing in an otherwise good file, so each check of the parser is met
    // separately. The random bytes are given with their length because they contain zeros, at
    // which a plain C string would end.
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
    // Where the file system has no RENAME_NOREPLACE the file is linked aside and
    // unlinked, which never overwrites either.
    for (const bool noReplaceUnsupported : {false, true}) {
        // Both ways of putting a file aside must give the same names, contents and message, hence
        // the same expectations for the two passes.
        renameNoReplaceUnsupported = noReplaceUnsupported;
        for (const auto& [kind, contents] : cases) {
            SCOPED_TRACE(kind + (noReplaceUnsupported ? ", without RENAME_NOREPLACE" : ""));
            const ScratchFolder folder;
            // An older damaged file is never overwritten: the new one takes a number.
            ScratchFolder::Write(TableFile + ".damaged", "older");
            ScratchFolder::Write(TableFile, contents);
            std::ostringstream log;
            HighScoreFile file(TableFile, log);

            EXPECT_EQ(log.str(), "\"HighScores.txt\" is damaged: it was put aside as \"HighScores.txt.damaged.1\" and "
                                 "a new table starts\n");
            EXPECT_EQ(ScratchFolder::Read(TableFile + ".damaged"), "older");
            // The contents are compared byte for byte: putting a file aside must lose nothing of
            // what the player had.
            EXPECT_EQ(ScratchFolder::Read(TableFile + ".damaged.1"), contents);
            EXPECT_FALSE(ScratchFolder::Exists(TableFile));
            EXPECT_TRUE(file.Table().Entries().empty());

            // Recording proves that the damaged file no longer stands in the way and that the new
            // table reaches the disk.
            EXPECT_EQ(file.Record(Entry(9)), 0u);
            EXPECT_EQ(ScoresOf(ReadBack(TableFile)), std::vector<int>{9});
        }
    }
    // Without this, later tests in the same process would go on with the simulated failure.
    renameNoReplaceUnsupported = false;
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
    // Record merges three sources: the file as it is now, the table read at the start and the new
    // game. Cal's 10 has vanished from the file but survives from memory, Dan's 25 comes from the
    // file, and Bea, found in both, appears once. The order is 30, 25, 20, 10, so the new game is
    // at index 2.
    EXPECT_EQ(file.Record(Entry(20)), 2u);
    EXPECT_EQ(NamesOf(ReadBack(TableFile)), (std::vector<std::string>{"Bea", "Dan", "Ann", "Cal"}));
    EXPECT_EQ(NamesOf(file.Table()), (std::vector<std::string>{"Bea", "Dan", "Ann", "Cal"}));
    // There is room for a fifth entry here, so the refusal is due to the score of zero itself and
    // not to a full table.
    EXPECT_EQ(file.Record(Entry(0)), std::nullopt);
    EXPECT_EQ(log.str(), "");
}

TEST(HighScoreFileTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    const ScratchFolder folder;
    HighScoreTable old;
    for (int score = 1; score <= 10; ++score) {
        // Ten entries of some 47 bytes each make a text of about 500 bytes, well over the limit of
        // 200 set below, so the write stops in the middle.
        old.Insert(Entry(score * 10, "name of twenty chars"));
    }
    const std::string oldText = FormatHighScores(old);
    ScratchFolder::Write(TableFile, oldText);

    // The file size limit makes the write call fail part of the way through the
    // new table, as a full disk would; the child reports what it saw.
    const int status = InChild([] {
        // By default this signal ends the process when it goes over the limit; ignored, the write
        // call returns an error that the code can handle.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{200, 200};
        // The limit holds for the child process alone, so the parent can go on writing files of
        // any size.
        setrlimit(RLIMIT_FSIZE, &small);
        std::ostringstream log;
        HighScoreFile file(TableFile, log);
        const bool recorded = file.Record(Entry(1000)) == 0u && file.Table().Entries().front().score == 1000;
        const bool reported = log.str().find("kept for this session only") != std::string::npos;
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels as an exit status.
        return recorded && reported ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ScratchFolder::Read(TableFile), oldText);
    // Neither a half-written temporary file nor anything else is left behind.
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{TableFile, TableFile + ".lock"}));
}

TEST(HighScoreFileTest, AFolderThatCannotBeWrittenKeepsTheTableForTheSession)
{
    const ScratchFolder folder;
    std::ostringstream log;
    // The folder does not exist, so neither the lock nor the table can be created in it.
    HighScoreFile file("Missing/" + TableFile, log);
    EXPECT_EQ(file.Record(Entry(5)), 0u);
    EXPECT_EQ(file.Record(Entry(8)), 0u);
    EXPECT_EQ(ScoresOf(file.Table()), (std::vector<int>{8, 5}));
    // Two games failed to be written, yet the message stands once: the log is not repeated for
    // every game.
    EXPECT_EQ(log.str(), "\"Missing/HighScores.txt\" cannot be written (No such file or directory): the high scores "
                         "are kept for this session only\n");
}

TEST(HighScoreFileTest, TwoProcessesWritingAtOnceLoseNoGame)
{
    const ScratchFolder folder;
    // Each round is a table of its own that the two fill together with five
    // games each, so every game of every round must end in it: a game lost to
    // the other's write shows in whichever round it happened.
    constexpr int Rounds = 40;
    // Two players with five games each give exactly the ten entries a table holds, so none is
    // missing merely for lack of room.
    constexpr int GamesEach = 5;
    // Both start together once the pipe is closed, so that their writes overlap.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int player = 0; player < 2; ++player) {
        const pid_t child = fork();
        if (child == 0) {
            // The read below ends once every copy of the write end is closed. A child that kept
            // its own copy would wait for itself without end.
            close(start[1]);
            char ignored;
            while (read(start[0], &ignored, 1) > 0) {
            }
            std::ostringstream log;
            // The players' scores interleave: 1, 3, 5 ... and 2, 4, 6 ... Each game
            // is a table read afresh, as a program started for it would: only the
            // file, not a table kept in memory, can carry the other's games.
            for (int round = 0; round < Rounds; ++round) {
                for (int game = 0; game < GamesEach; ++game) {
                    HighScoreFile(TableFile + std::to_string(round), log)
                        .Record(Entry(2 * game + 1 + player, "player" + std::to_string(player)));
                }
            }
            // A write that failed would leave a message, so an empty log is part of the result: no
            // game may have been kept in memory only.
            _exit(log.str().empty() ? 0 : 1);
        }
        children.push_back(child);
    }
    close(start[0]);
    // Closing the parent's copy is the starting signal for both children.
    close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int round = 0; round < Rounds; ++round) {
        EXPECT_EQ(ScoresOf(ReadBack(TableFile + std::to_string(round))),
                  (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}))
            << "round " << round;
    }
}

TEST(HighScoreFileTest, ADamagedFileIsPutAsideOnlyUnderTheLockAndOnlyTheOneThatWasRead)
{
    const ScratchFolder folder;
    const std::string damaged = "not a table\n";
    ScratchFolder::Write(TableFile, damaged);
    // A second program that starts on the same damaged file and records a game,
    // let go while the first one is about to put the file aside.
    int go[2];
    int done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t second = fork();
    if (second == 0) {
        // With its own copy closed, the child sees the end of the pipe if the parent closes
        // without writing, and leaves with status 1 instead of hanging.
        close(go[1]);
        close(done[0]);
        char ignored;
        if (read(go[0], &ignored, 1) != 1) {
            _exit(1);
        }
        std::ostringstream log;
        HighScoreFile(TableFile, log).Record(Entry(7, "second"));
        _exit(write(done[1], "d", 1) == 1 ? 0 : 1);
    }
    close(go[0]);
    close(done[1]);
    // Set after the fork, so only the parent's rename is held up. Without the lock, the second
    // program would use this moment to put the damaged file aside and write its good table, and
    // the first would then rename that good table to ".damaged.1".
    beforeRenameNoReplace = [&] {
        if (write(go[1], "g", 1) != 1) {
            return;
        }
        // Long enough for the second program to finish, were it not held by the lock.
        pollfd finished{done[0], POLLIN, 0};
        // With the lock in force this wait runs its full second, which is shorter than the 3
        // seconds after which a program waiting for the lock gives up.
        poll(&finished, 1, 1000);
    };
    std::ostringstream log;
    const HighScoreFile first(TableFile, log);
    beforeRenameNoReplace = nullptr;
    // If the hook never ran, this close releases the second program from its read, so the waitpid
    // below cannot hang.
    close(go[1]);
    int status = 0;
    waitpid(second, &status, 0);
    close(done[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Every file put aside is the damaged one; the good table stays in place.
    EXPECT_EQ(ScratchFolder::Read(TableFile + ".damaged"), damaged);
    EXPECT_FALSE(ScratchFolder::Exists(TableFile + ".damaged.1"));
    // The second program's game is in a readable table, so it was written after the first had put
    // the damaged file aside.
    EXPECT_EQ(NamesOf(ReadBack(TableFile)), std::vector<std::string>{"second"});
}

TEST(HighScoreFileTest, OddFilesAreLeftAloneWithoutWaiting)
{
    struct Case {
        std::string what;
        std::string fifo;
        std::string report;
    };
    const std::vector<Case> cases = {
        {"the table", TableFile,
         "\"HighScores.txt\" is not a regular file and is left as it is: the high scores are kept for this session "
         "only\n"},
        {"its lock", TableFile + ".lock",
         "\"HighScores.txt\" cannot be written (its lock \"HighScores.txt.lock\" is not a regular file): the high "
         "scores are kept for this session only\n"},
    };
    for (const Case& odd : cases) {
        SCOPED_TRACE(odd.what);
        const ScratchFolder folder;
        ASSERT_EQ(mkfifo(odd.fifo.c_str(), 0600), 0);
        // Opening a FIFO waits for a writer that never comes; the child would hang.
        const int status = InChild([] {
            std::ostringstream log;
            HighScoreFile file(TableFile, log);
            const bool recorded = file.Record(Entry(5)) == 0u;
            // The log lives in the child's memory, so it is handed to the parent through a file in
            // the scratch folder.
            ScratchFolder::Write("report", log.str());
            return recorded ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ScratchFolder::Read("report"), odd.report);
        // The FIFO must still be there: it was neither replaced by a table nor put aside as
        // damaged.
        EXPECT_TRUE(IsFifo(odd.fifo));
    }
}

TEST(HighScoreFileTest, ALockHeldByAStoppedProgramKeepsTheGameUntilTheNextChance)
{
    const ScratchFolder folder;
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int lock = open((TableFile + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        if (flock(lock, LOCK_EX) != 0 || write(locked[1], "l", 1) != 1) {
            _exit(1);
        }
        // A stopped process keeps its open files and with them the lock, while doing nothing that
        // would release it.
        raise(SIGSTOP);
        _exit(0);
    }
    char ignored;
    // Waits until the holder really has the lock; otherwise the child below could write its game
    // before the lock is taken.
    ASSERT_EQ(read(locked[0], &ignored, 1), 1);
    close(locked[0]);
    close(locked[1]);

    // The ten seconds that InChild allows leave room for the 3 seconds spent waiting for the lock.
    const int status = InChild([holder] {
        std::ostringstream log;
        HighScoreFile file(TableFile, log);
        const bool kept = file.Record(Entry(5)) == 0u && !ScratchFolder::Exists(TableFile);
        ScratchFolder::Write("report", log.str());
        // Once the holder is gone, the next game is written with the kept one.
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        // Place 0 for 8 puts it above the 5 kept from before, and the one successful write brings
        // both into the file.
        return kept && file.Record(Entry(8)) == 0u ? 0 : 1;
    });
    // Repeated in case the child ended before its own kill. The holder's process id stays taken
    // until the parent waits for it here, so the signal cannot hit another process.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ScratchFolder::Read("report"), "\"HighScores.txt\" cannot be written (another program has held its "
                                             "lock for 3 seconds): the high scores are kept for this session only\n");
    EXPECT_EQ(ScoresOf(ReadBack(TableFile)), (std::vector<int>{8, 5}));
}

TEST(HighScoreFileTest, TemporaryFilesOfAKilledWriterAreRemovedWhenOld)
{
    const ScratchFolder folder;
    // A name counts as a temporary file of this table only with ".new." and six characters after
    // it: "AbC1234" has seven, and the last name belongs to another table.
    const std::vector<std::string> names = {
        TableFile + ".new.AbC123", // a killed writer's, old
        TableFile + ".new.XyZ789", // maybe a live writer's, fresh
        TableFile + ".backup",     // the player's own
        TableFile + ".new.AbC1234", "Other.txt.new.AbC123",
    };
    for (const std::string& name : names) {
        ScratchFolder::Write(name, Format);
    }
    const timeval hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (size_t i = 0; i < names.size(); ++i) {
        // Index 1 keeps its fresh time, as a writer may still be at work on it; age alone tells it
        // from the first name.
        if (i != 1) {
            ASSERT_EQ(utimes(names[i].c_str(), hourAgo), 0);
        }
    }
    std::ostringstream log;
    EXPECT_EQ(HighScoreFile(TableFile, log).Record(Entry(5)), 0u);
    std::vector<std::string> expected = {TableFile, TableFile + ".lock"};
    // The copy starts at the second name: the old temporary file is the one expected to be gone.
    expected.insert(expected.end(), names.begin() + 1, names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesHere(), expected);
}

TEST(HighScoreFileTest, ATableThatIsALinkStaysOne)
{
    struct Case {
        std::string what;
        std::string target;  // as the link names it
        std::string written; // where the table ends up
        std::string contents;
    };
    const std::vector<Case> cases = {
        {"a link to a table", "Synced/HighScores.txt", "Synced/HighScores.txt",
         Format + "30\t2\t2026-01-01T00:00:00Z\tBea\n"},
        {"a link to a missing file", "Synced/HighScores.txt", "Synced/HighScores.txt", ""},
        {"a link to a link", "Chain", "Synced/HighScores.txt", Format},
        {"a link to a damaged table", "Synced/HighScores.txt", "Synced/HighScores.txt", "damaged"},
    };
    for (const Case& link : cases) {
        SCOPED_TRACE(link.what);
        const ScratchFolder folder;
        boost::filesystem::create_directories("Synced");
        // Empty contents mean that the target is not created, so the link points to nothing until
        // a game is recorded.
        if (!link.contents.empty()) {
            ScratchFolder::Write("Synced/HighScores.txt", link.contents);
        }
        if (link.target == "Chain") {
            ASSERT_EQ(symlink("Synced/HighScores.txt", "Chain"), 0);
        }
        ASSERT_EQ(symlink(link.target.c_str(), TableFile.c_str()), 0);
        std::ostringstream log;
        HighScoreFile file(TableFile, log);
        // The place depends on the row: 20 comes second below Bea's 30 and first in the other
        // tables, so the test asks just for a place.
        EXPECT_EQ(file.Record(Entry(20)).has_value(), true);
        // Renaming a new file over the link's own name would replace the link and leave the synced
        // table behind with the old scores.
        EXPECT_TRUE(boost::filesystem::is_symlink(TableFile));
        EXPECT_EQ(ReadBack(link.written).Entries(), file.Table().Entries());
        // A lock beside the link would not hold off a program that opens the target by its own
        // name.
        EXPECT_FALSE(ScratchFolder::Exists(TableFile + ".lock"));
        if (link.contents == "damaged") {
            // The damaged file is put aside next to the target, in the folder where the table
            // really is.
            EXPECT_EQ(ScratchFolder::Read("Synced/HighScores.txt.damaged"), "damaged");
        }
    }
}
