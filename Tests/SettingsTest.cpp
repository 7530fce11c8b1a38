/*
 * Checks how player settings travel between the config file, PlayerSettings and the writer, and
 * how bad values are reported. The file tests put text into a folder of their own, change it
 * through WriteSettings or WriteSetting, then compare the bytes, the values read back and the
 * names left in the folder. Cases that need a refused or interrupted write run in a forked child,
 * whose exit status or fatal signal brings the result back, since changes to limits, signals and
 * mounts must not reach the test process. The checking tests feed bad lines to the reader and
 * compare the tags of the thrown exception.
 */
#include "ConfigFile.h"
#include "PlayerSettings.h"
#include "ScratchFolder.h"
#include "SettingRules.h"
#include "SettingsFile.h"
#include "ThrownTags.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

namespace {

// Gives each test an empty folder of its own with the path of a Config.cfg in it. The file does
// not exist until Write is called, so a test can also begin without one.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // unique_path replaces each % with a random hexadecimal digit, so runs at the same time do
        // not share a folder and FolderContents sees only what its own test made.
        folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("lagunar-settings-%%%%%%");
        boost::filesystem::create_directories(folder);
        path = (folder / "Config.cfg").string();
    }
    void TearDown() override { boost::filesystem::remove_all(folder); }

    // Binary mode keeps CR LF and a missing final line end as given. The stream is a temporary, so
    // it is flushed and closed at the end of the statement, before anyone reads the file.
    void Write(const std::string& content) const { std::ofstream(path, std::ios::binary) << content; }

    std::string Read() const
    {
        std::ifstream file(path, std::ios::binary);
        // The empty braces make a default iterator, which stands for the end of the stream. A file
        // that cannot be opened gives an empty string, not a failure.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Every file in the folder: a writer leaves no temporary file behind.
    std::vector<std::string> FolderContents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : boost::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order, so the names are sorted to compare with a
        // fixed list. The order is by byte, which puts capitals first: "Folder.cfg" comes before
        // "plain".
        std::sort(names.begin(), names.end());
        return names;
    }

    boost::filesystem::path folder;
    std::string path;
};

// The shipped file, found from this source file's place in the tree.
std::string ShippedConfigPath()
{
    // Going up from Tests/SettingsTest.cpp twice gives the root of the tree. The path is fixed
    // when this file is compiled, so the tree must still be there when the test runs.
    return (boost::filesystem::path(__FILE__).parent_path().parent_path() / "Config.cfg").string();
}

constexpr int CannotSetUp = 77; // a child's status: the case needs what this machine does not allow

// Runs action in a child process, so that it may change what the process is
// allowed or be killed: its result as the exit status, or minus the signal that ended it.
int InChild(const std::function<int()>& action)
{
    // The child gets a copy of the whole test process, including the fixture. A failed EXPECT in
    // it would not reach the parent's results, so an action reports through its return value
    // alone.
    const pid_t child = fork();
    if (child == 0) {
        // _exit ends the child without unwinding or running exit handlers. Otherwise it could
        // carry on with the tests itself and remove the folder that the parent still checks.
        _exit(action());
    }
    int status = 0;
    // A failed fork or wait gives -1000, which neither an exit status (0 to 255) nor a negated
    // signal number can equal, so it cannot pass for a result.
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return -1000;
    }
    // Signals come back negative to keep them apart from statuses: a child that returns 2 gives 2,
    // one killed by SIGXFSZ gives -SIGXFSZ. Only the low eight bits of an action's result survive,
    // so results must stay within 0 to 255.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

// Compares the whole file byte for byte, then reads it again, so both a stray edit and a text the
// reader takes differently show up.
TEST_F(SettingsFileTest, AChangeReplacesOnlyTheValueTextOfItsKey)
{
    struct Case {
        const char* what;
        std::string before;
        std::vector<SettingText> changes;
        std::string after;
    };
    // The value runs from its first to its last nonblank character: in "  SoundVolume  =   7 0  "
    // the piece "7 0" becomes "80", while the blanks on both sides stay. A line starting with # is
    // no setting, even when it looks like one.
    const std::vector<Case> cases = {
        {"comments, blank lines and CR LF stay",
         "# Loud\r\n\r\nSoundVolume = 70\r\n\r\n# end\r\nShowHud=1\r\n",
         {{"SoundVolume", "80"}},
         "# Loud\r\n\r\nSoundVolume = 80\r\n\r\n# end\r\nShowHud=1\r\n"},
        {"unknown keys, tabs and the blanks around the value stay",
         "Colour\t=\tblue\n  SoundVolume  =   7 0  \n#SoundVolume = 1\n\tTabbed = 2\n",
         {{"SoundVolume", "80"}},
         "Colour\t=\tblue\n  SoundVolume  =   80  \n#SoundVolume = 1\n\tTabbed = 2\n"},
        {"only the last line of a repeated key counts, as when read",
         "Sound=1\nSound=1\nXRes=800\n",
         {{"Sound", "0"}},
         "Sound=1\nSound=0\nXRes=800\n"},
        {"a file without a final line end keeps it so", "XRes=800\r\nSound=1", {{"Sound", "0"}}, "XRes=800\r\nSound=0"},
        {"several keys change at once, the others not",
         "ShowHud = 1\nSound = 1\nRenderScale = 100\n",
         {{"RenderScale", "50"}, {"ShowHud", "0"}},
         "ShowHud = 0\nSound = 1\nRenderScale = 50\n"},
        {"a missing key is added at the end with its comment",
         "XRes = 1024\n",
         {{"SoundVolume", "80"}},
         "XRes = 1024\n# Loudness of the sound effects, from 0 (silent) to 100 (full).\nSoundVolume = 80\n"},
        {"a key added to a CR LF file without a final line end ends its lines likewise",
         "# Mine\r\nXRes = 1024",
         {{"PauseOnFocusLoss", "0"}},
         "# Mine\r\nXRes = 1024\r\n# 1 pauses the game when its window loses the keyboard focus, 0 plays on.\r\n"
         "PauseOnFocusLoss = 0\r\n"},
        {"a key with a tab in it is another key, so the setting is added",
         "Sound\t= 1\n",
         {{"Sound", "0"}},
         "Sound\t= 1\n# 1 plays sound effects placed in the scene, 0 keeps both programs silent.\nSound = 0\n"},
        {"a missing key changed twice is added once",
         "",
         {{"MouseSensitivity", "50"}, {"MouseSensitivity", "150"}},
         "# How far the paddle follows the mouse, in percent from 25 to 400; 100 is the usual.\n"
         "MouseSensitivity = 150\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.before);
        // Made before the write because the old values of the untouched keys are taken from it
        // afterwards.
        const ConfigFile before(path);
        std::ostringstream log;
        ASSERT_TRUE(WriteSettings(path, c.changes, log)) << log.str();
        // A write that succeeds must say nothing; the log is for failures.
        EXPECT_EQ(log.str(), "");
        EXPECT_EQ(Read(), c.after);
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"Config.cfg"});

        // Read back, each changed key has its last value and every other key its old one.
        std::map<std::string, std::string> expected(c.changes.rbegin(), c.changes.rend());
        for (const auto& [key, line] : before.KeyLines()) {
            // emplace leaves a key that is already there alone, so a changed key keeps its new
            // value. The changes went in from last to first for the same reason: of
            // MouseSensitivity 50 and then 150, the 150 goes in first and stays.
            expected.emplace(key, before.GetValue<std::string>(key));
        }
        const ConfigFile after(path);
        for (const auto& [key, value] : expected) {
            EXPECT_EQ(after.GetValue<std::string>(key), value) << key;
        }
    }
}

// Follows a change the whole way: read, compare with ChangedSettings, write, read again. A new
// setting needs an entry in the list of changes and a place in the tuple below, or this test does
// not cover it.
TEST_F(SettingsFileTest, EverySettingWrittenReadsBackTheSame)
{
    // Each setting changed alone, so that a setting written under another's key,
    // or not read back, shows as the one that went wrong.
    const std::vector<std::pair<const char*, std::function<void(PlayerSettings&)>>> changes = {
        {"ShowHud", [](PlayerSettings& s) { s.showHud = false; }},
        {"Sound", [](PlayerSettings& s) { s.sound = false; }},
        {"SoundVolume", [](PlayerSettings& s) { s.soundVolume = 30; }},
        {"HighScores", [](PlayerSettings& s) { s.highScores = false; }},
        {"WaterImageSize", [](PlayerSettings& s) { s.waterImageSize = 256; }},
        {"RenderScale", [](PlayerSettings& s) { s.renderScale = 60; }},
        {"WaterRefraction", [](PlayerSettings& s) { s.waterRefraction = false; }},
        {"WaterEveryFrame", [](PlayerSettings& s) { s.waterEveryFrame = false; }},
        {"EffectParticles", [](PlayerSettings& s) { s.effectParticles = 50; }},
        {"DetailedScenery", [](PlayerSettings& s) { s.detailedScenery = false; }},
        {"PaddleKeySpeed", [](PlayerSettings& s) { s.paddleKeySpeed = 25; }},
        {"MouseSensitivity", [](PlayerSettings& s) { s.mouseSensitivity = 250; }},
        {"PauseOnFocusLoss", [](PlayerSettings& s) { s.pauseOnFocusLoss = false; }},
    };
    // Turns the settings into a tuple, which can be compared in one go. With every field of the
    // list in it, a change that also disturbs another setting fails too.
    const auto fields = [](const PlayerSettings& s) {
        return std::make_tuple(s.showHud, s.sound, s.soundVolume, s.highScores, s.waterImageSize, s.renderScale,
                               s.waterRefraction, s.waterEveryFrame, s.effectParticles, s.detailedScenery,
                               s.paddleKeySpeed, s.mouseSensitivity, s.pauseOnFocusLoss);
    };
    // An older file without the later keys, as a player may have kept it.
    const std::string older = "XRes = 1024\r\nYRes = 768\r\nFullscreen = 0\r\nStartLevel = 0\r\nSoundVolume = 70\r\n";
    // A change must differ from what the older file yields, or ChangedSettings returns nothing and
    // the size check fails. SoundVolume is 70 in that file, so its entry picks 30.
    for (const auto& [key, change] : changes) {
        SCOPED_TRACE(key);
        Write(older);
        const PlayerSettings before = ReadPlayerSettings(ConfigFile(path));
        PlayerSettings chosen = before;
        change(chosen);
        const std::vector<SettingText> written = ChangedSettings(before, chosen);
        // One field was changed, so exactly one key may be written. An ASSERT, because the next
        // line reads element 0.
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].first, key);
        std::ostringstream log;
        ASSERT_TRUE(WriteSettings(path, written, log)) << log.str();

        EXPECT_EQ(fields(ReadPlayerSettings(ConfigFile(path))), fields(chosen));
        // XRes is not among the compared fields, so the line that the write had to leave alone is
        // checked separately.
        EXPECT_EQ(ConfigFile(path).GetValue<int>("XRes"), 1024);
    }
}

TEST_F(SettingsFileTest, TheShippedFileIsWhatTheWriterWritesWithTheDefaults)
{
    // Catches a default, a comment or a range that the code and the shipped file
    // tell differently: the file is rebuilt, key by key, into an empty one.
    const ConfigFile shipped(ShippedConfigPath());
    // Filled in the order of SettingRules. Missing keys are appended one after another, so the
    // shipped file has to list its keys in that same order.
    std::vector<SettingText> every;
    for (const SettingRule& rule : SettingRules) {
        every.emplace_back(rule.key, shipped.GetValue<std::string>(std::string(rule.key)));
    }
    std::ifstream file(ShippedConfigPath(), std::ios::binary);
    // Starting from empty text, each key is added together with its comment, so wording, order and
    // line ends must all match the shipped file byte for byte.
    EXPECT_EQ(WithSettingsChanged("", every), std::string(std::istreambuf_iterator<char>(file), {}));
    // The comparison above takes its values from the shipped file and so says nothing about the
    // defaults in the code. This one sets them against the values read from that file.
    EXPECT_EQ(SettingTexts(ReadPlayerSettings(shipped)), SettingTexts(PlayerSettings()));
}

// Tries three targets that cannot be written: one whose parent is a plain file, one whose parent
// does not exist, and one that is itself a folder.
TEST_F(SettingsFileTest, AFileThatCannotBeWrittenGivesOneLineAndIsLeftAsItWas)
{
    std::ofstream((folder / "plain").string()) << "a file, not a folder";
    boost::filesystem::create_directories(folder / "Folder.cfg");
    for (const std::string& target : {(folder / "plain" / "Config.cfg").string(),
                                      (folder / "absent" / "Config.cfg").string(), (folder / "Folder.cfg").string()}) {
        SCOPED_TRACE(target);
        std::ostringstream log;
        EXPECT_FALSE(WriteSetting(target, "SoundVolume", "80", log));
        const std::string line = log.str();
        // Exactly one line end means one line of report, which must name both the key and the
        // target for the player to find the problem.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_NE(line.find("SoundVolume"), std::string::npos) << line;
        EXPECT_NE(line.find(target), std::string::npos) << line;
    }
    // Neither a temporary file nor the folder "absent" may have appeared. The listing does not go
    // into subfolders, hence the separate look into Folder.cfg.
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"Folder.cfg", "plain"}));
    EXPECT_TRUE(boost::filesystem::is_empty(folder / "Folder.cfg"));
}

TEST_F(SettingsFileTest, AFolderOrDiskThatRefusesTheWriteGivesOneLineAndKeepsTheFile)
{
    struct Case {
        const char* what;
        // Run in the child before the write: false when this machine cannot set the case up.
        std::function<bool(const char* folder)> refuse;
    };
    const std::vector<Case> cases = {
        // Root writes through any mode bits, so the folder is mounted read-only,
        // in a mount namespace of the child's own.
        {"a read-only folder",
         [](const char* where) {
             // The order matters. unshare gives the child its own mount table, and making it
             // private down the whole tree stops its mounts from spreading back to the parent.
             // Binding the folder onto itself makes it a mount point, so the last step can turn
             // this folder alone read-only. Without the needed privilege a call fails, and the
             // case is skipped.
             return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    mount(where, where, nullptr, MS_BIND, nullptr) == 0 &&
                    mount(nullptr, where, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
         }},
        // The kernel refuses any byte past the limit, as a full disk would.
        {"a full disk",
         [](const char*) {
             // By default this signal kills the process at the limit. Ignored, the write fails
             // with an error instead, which the writer can report.
             std::signal(SIGXFSZ, SIG_IGN);
             // Eight bytes are fewer than the 17 of "SoundVolume = 80" with its line end, so the
             // new text cannot be written in full.
             const rlimit limit{8, 8}; // bytes
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("SoundVolume = 70\n");
        // Each case gets a fresh child, so the limits and mounts of one do not carry over to the
        // next.
        const int status = InChild([&] {
            if (!c.refuse(folder.c_str())) {
                return CannotSetUp;
            }
            std::ostringstream log;
            const bool written = WriteSetting(path, "SoundVolume", "80", log);
            const std::string line = log.str();
            const bool oneLine =
                std::count(line.begin(), line.end(), '\n') == 1 && line.find(path) != std::string::npos;
            // 0 is the only good result: the write failed and was reported in one line naming the
            // file. The log lives in the child's memory, so it has to be judged here.
            return written ? 1 : oneLine ? 0 : 2;
        });
        // A machine that does not allow the setup, such as one without the right to mount, skips
        // the case with a note instead of failing it.
        if (status == CannotSetUp) {
            std::cout << "Not tried here: " << c.what << std::endl;
            continue;
        }
        EXPECT_EQ(status, 0) << "1: reported as written, 2: not one line naming the file";
        // Read by the parent, for which the folder was never read-only and no limit applies.
        EXPECT_EQ(Read(), "SoundVolume = 70\n");
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"Config.cfg"});
    }
}

// Kills a writer partway, then checks three things in turn: the old file is whole, a fresh
// leftover is kept, and an old leftover is cleaned up.
TEST_F(SettingsFileTest, ACrashWhileWritingLeavesTheOldFileWhole)
{
    const std::string old = "# Mine\nXRes = 1024\nSoundVolume = 70\n";
    Write(old);
    // The child is stopped by the kernel in the middle of writing: no file it
    // writes may grow past a few bytes, fewer than the new text needs.
    const int status = InChild([&] {
        // A child inherits ignored signals, so the default action is set explicitly; otherwise the
        // write might fail with an error instead of ending the process.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{16, 16}; // bytes
        setrlimit(RLIMIT_FSIZE, &limit);
        std::ostringstream log;
        WriteSettings(path, {{"SoundVolume", "80"}, {"PaddleKeySpeed", "20"}}, log);
        // Reached only if the limit did not stop the write; the parent then sees 0 instead of the
        // signal and fails the test.
        return 0;
    });
    ASSERT_EQ(status, -SIGXFSZ) << "the write was not cut short";

    EXPECT_EQ(Read(), old);
    EXPECT_EQ(ConfigFile(path).GetValue<int>("SoundVolume"), 70);
    // The cut-off temporary file beside it changes nothing, neither the read nor
    // the next write; once it is older than any live writer's, a write removes it.
    const std::vector<std::string> leftovers = FolderContents();
    // Config.cfg and the cut-off temporary file. If there were only one, the checks on leftovers
    // below would prove nothing.
    ASSERT_EQ(leftovers.size(), 2u);
    std::ostringstream log;
    ASSERT_TRUE(WriteSetting(path, "SoundVolume", "80", log)) << log.str();
    EXPECT_EQ(Read(), "# Mine\nXRes = 1024\nSoundVolume = 80\n");
    EXPECT_EQ(FolderContents(), leftovers) << "a fresh file may be a live writer's";

    // The first entry sets the access time, the second the modification time, both 3600 seconds
    // back.
    const timeval hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    // Both files are aged, Config.cfg too, so the test need not know how the temporary file is
    // named.
    for (const std::string& name : leftovers) {
        ASSERT_EQ(utimes((folder / name).c_str(), hourAgo), 0);
    }
    ASSERT_TRUE(WriteSetting(path, "SoundVolume", "90", log)) << log.str();
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"Config.cfg"});
}

// Puts one bad line at a time between two good ones and compares each part of the report.
TEST(SettingsCheckTest, ABadValueIsNamedWithItsFileLineKeyAndWhatIsExpected)
{
    struct Case {
        std::string line;
        std::string message;
        std::string sentenceEnd; // after "<file>, line 2: "
    };
    // "Not understood" is for text that does not read as the setting's type, "out of range" for a
    // number outside what is allowed. A 2 for a 1-or-0 setting counts as not understood. Blanks
    // inside a value are dropped when read, so "70 # loud" is reported as "70#loud".
    const std::vector<Case> cases = {
        {"XRes = wide", "Value not understood", "XRes = wide is not a whole number from 1 to 16384"},
        {"YRes = 0", "Value out of range", "YRes = 0 is not a whole number from 1 to 16384"},
        {"Fullscreen = true", "Value not understood", "Fullscreen = true is not 1 or 0"},
        {"StartLevel = -1", "Value out of range", "StartLevel = -1 is not a whole number from 0 to 99"},
        {"StartLevel = 100", "Value out of range", "StartLevel = 100 is not a whole number from 0 to 99"},
        {"ShowHud = 2", "Value not understood", "ShowHud = 2 is not 1 or 0"},
        {"SoundVolume = 70 # loud", "Value not understood",
         "SoundVolume = 70#loud is not a whole number from 0 to 100 (a # comment needs a line of its own)"},
        {"SoundVolume = 101", "Value out of range", "SoundVolume = 101 is not a whole number from 0 to 100"},
        {"WaterImageSize = 300", "Value out of range", "WaterImageSize = 300 is not 512, 256 or 128"},
        {"WaterImageSize = 1024", "Value out of range", "WaterImageSize = 1024 is not 512, 256 or 128"},
        {"RenderScale =", "Value not understood",
         "RenderScale has no value, where a whole number from 25 to 100 is expected"},
        {"PaddleKeySpeed = 0", "Value out of range", "PaddleKeySpeed = 0 is not a whole number from 1 to 100"},
        {"PaddleKeySpeed = 1.5", "Value not understood", "PaddleKeySpeed = 1.5 is not a whole number from 1 to 100"},
        {"MouseSensitivity = 24", "Value out of range", "MouseSensitivity = 24 is not a whole number from 25 to 400"},
        {"MouseSensitivity = 401", "Value out of range", "MouseSensitivity = 401 is not a whole number from 25 to 400"},
        {"PauseOnFocusLoss = yes", "Value not understood", "PauseOnFocusLoss = yes is not 1 or 0"},
        {"WaterRefraction = off", "Value not understood", "WaterRefraction = off is not 1 or 0"},
        {"WaterEveryFrame = 2", "Value not understood", "WaterEveryFrame = 2 is not 1 or 0"},
        {"EffectParticles = 9", "Value out of range", "EffectParticles = 9 is not a whole number from 10 to 100"},
        {"EffectParticles = 101", "Value out of range", "EffectParticles = 101 is not a whole number from 10 to 100"},
        {"EffectParticles = half", "Value not understood",
         "EffectParticles = half is not a whole number from 10 to 100"},
        {"DetailedScenery = low", "Value not understood", "DetailedScenery = low is not 1 or 0"},
    };
    const ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Line 1 is fine and sorts after every key, so the bad line is found by its place.
        ScratchFolder::Write("Config.cfg", "ZUnknown = any\n" + c.line + "\nSound = 1\n");
        // Built outside CatchTags, so that an exception from reading the file cannot be mistaken
        // for one from checking its values.
        const ConfigFile config("Config.cfg");
        const ThrownTags tags = CatchTags([&] {
            std::ostringstream unknown;
            ReadAndReportSettings(config, unknown);
        });
        EXPECT_TRUE(tags.isException);
        EXPECT_EQ(tags.message, c.message);
        EXPECT_EQ(tags.detail, "Config.cfg, line 2: " + c.sentenceEnd);
        EXPECT_EQ(tags.file, "Config.cfg");
    }
}

TEST(SettingsCheckTest, TheFirstBadLineIsReportedAndEveryAllowedValuePasses)
{
    const ScratchFolder scratch;
    ScratchFolder::Write("Config.cfg", "# mine\nYRes = tall\nFullscreen = 2\n");
    EXPECT_EQ(CatchTags([] { CheckSettings(ConfigFile("Config.cfg")); }).detail,
              "Config.cfg, line 2: YRes = tall is not a whole number from 1 to 16384");

    // Each limit, the spellings the reader accepts, and bad values of keys no program reads.
    ScratchFolder::Write("Config.cfg",
                         "XRes = 1\nYRes = 16384\nFullscreen = +1\nStartLevel = 99\nShowHud = -0\n"
                         "SoundVolume = 0\nWaterImageSize = 128\nRenderScale = 25\nPaddleKeySpeed = 100\n"
                         "MouseSensitivity = 400\nPauseOnFocusLoss = 0\nWaterRefraction = 0\nWaterEveryFrame = 0\n"
                         "EffectParticles = 10\nDetailedScenery = 0\nColour = blue\nStartlevel = -1\n");
    // +1 and -0 pass as 1 and 0. Startlevel, with a small l, is a different key from StartLevel,
    // so its -1 is not checked against the range of 0 to 99.
    EXPECT_FALSE(CatchTags([] { CheckSettings(ConfigFile("Config.cfg")); }).thrown);
    // The opposite ends of three ranges from the file above. The keys left out are no error
    // either.
    ScratchFolder::Write("Config.cfg", "StartLevel = 0\nMouseSensitivity = 25\nEffectParticles = 100\n");
    EXPECT_FALSE(CatchTags([] { CheckSettings(ConfigFile("Config.cfg")); }).thrown);
}
