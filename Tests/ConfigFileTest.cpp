/*
 * Checks how settings travel from text to typed values. Each test writes its text to Config.cfg in
 * a temporary folder of its own, lets ConfigFile parse it on construction and reads the values
 * back by key. Failures are recognised by the message, detail and file attached to the thrown
 * Exception, while a value of the wrong form gives Boost's bad_lexical_cast instead. The last
 * tests carry a parsed file on into ReadPlayerSettings, which adds defaults and limits, and
 * ReportUnknownSettings, which lists keys that nothing uses.
 */
#include "ConfigFile.h"
#include "PlayerSettings.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // unique_path puts a random hexadecimal digit in place of each percent sign, so test
        // processes running side by side do not share a folder.
        folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("lagunar-config-%%%%%%");
        boost::filesystem::create_directories(folder);
    }
    void TearDown() override { boost::filesystem::remove_all(folder); }

    // Replaces the file of an earlier call in the same test and returns its path.
    std::string Write(const std::string& content)
    {
        const std::string path = (folder / "Config.cfg").string();
        // Binary mode keeps "\r\n" and "\n" exactly as given on every platform. The stream is a
        // temporary that closes at the end of this statement, so the content is on disk before the
        // parser opens it.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    boost::filesystem::path folder;
};

std::string MessageOf(const Exception& exception)
{
    const std::string* message = boost::get_error_info<ErrorMessage>(exception);
    return message ? *message : "";
}

std::string DetailOf(const Exception& exception)
{
    const std::string* detail = boost::get_error_info<ErrorDetail>(exception);
    // The placeholder tells an exception without a detail from one whose detail is empty.
    return detail ? *detail : "<none>";
}

} // namespace

TEST_F(ConfigFileTest, ReadsValuesDespiteBlanksCrLfAndComments)
{
    // Spaces vanish inside a value as well as around it, so "6 00" reads as 600. The first line
    // has no equals sign and would stop the parse if it were not taken as a comment. The last line
    // has no line end and still counts.
    const ConfigFile config(
        Write("# window\r\n  XRes  =  800  \r\n\r\n#XRes=1\nYRes=6 00\nFullscreen=1\nLevel=2\nLevel=3"));
    EXPECT_EQ(config.GetValue<int>("XRes"), 800);
    EXPECT_EQ(config.GetValue<int>("YRes"), 600);
    EXPECT_TRUE(config.GetValue<bool>("Fullscreen"));
    EXPECT_EQ(config.GetValue<int>("Level"), 3) << "the last line with a key wins";
}

TEST_F(ConfigFileTest, EmptyKeyOrValueIsAccepted)
{
    // Both lines split into two parts, one of them empty. The second is therefore stored under the
    // empty key.
    const ConfigFile config(Write("a=\n=b\n"));
    EXPECT_EQ(config.GetValue<std::string>("a"), "");
    EXPECT_EQ(config.GetValue<std::string>(""), "b");
}

TEST_F(ConfigFileTest, LinesThatDoNotSplitInTwoStopTheParse)
{
    // The first two give three parts, as neighbouring equals signs are not merged and "a==b" has
    // an empty middle. The last gives one part.
    for (const std::string line : {"a=b=c", "a==b", "ab"}) {
        // The valid line in front shows that one bad line rejects the whole file, and that the
        // detail quotes the bad line alone.
        const std::string path = Write("XRes=1\n" + line + "\n");
        try {
            ConfigFile config(path);
            ADD_FAILURE() << line << " was accepted";
        } catch (const Exception& exception) {
            EXPECT_EQ(MessageOf(exception), "Could not parse ConfigFile Line");
            EXPECT_EQ(DetailOf(exception), line);
            const ex_file_class* file = boost::get_error_info<ErrorFile>(exception);
            // An ASSERT, since the next line dereferences the pointer.
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->fileName, path);
        }
    }
}

TEST_F(ConfigFileTest, MissingFileAndMissingKeyAreReported)
{
    try {
        ConfigFile config((folder / "absent.cfg").string());
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const Exception& exception) {
        EXPECT_EQ(MessageOf(exception), "ConfigFile not found");
    }

    // An empty file is a valid configuration without values. The failure comes later, when a key
    // is asked for without a fallback.
    const ConfigFile empty(Write(""));
    try {
        empty.GetValue<int>("StartLevel");
        ADD_FAILURE() << "a missing key was found";
    } catch (const Exception& exception) {
        EXPECT_EQ(MessageOf(exception), "Value not found");
        EXPECT_EQ(DetailOf(exception), "StartLevel");
    }
}

TEST_F(ConfigFileTest, TabsStayPartOfTheKey)
{
    const ConfigFile config(Write("XRes\t=\t800\n"));
    EXPECT_THROW(config.GetValue<int>("XRes"), Exception);
    // Unlike spaces, tabs survive on both sides of the equals sign, so the value begins with one
    // as well.
    EXPECT_EQ(config.GetValue<std::string>("XRes\t"), "\t800");
}

TEST_F(ConfigFileTest, ConversionsFollowLexicalCast)
{
    // A bool must be the number 0 or 1, with a sign allowed; words and empty text are refused.
    // 2147483648 is 2^31, one more than a 32-bit int holds. A # after a value starts no comment
    // but becomes part of that value.
    const ConfigFile config(Write("t=true\none=1\nzero=0\nplusOne=+1\nminusZero=-0\nempty=\n"
                                  "note=1 # note\nbig=2147483648\nneg=-12\n"));
    EXPECT_THROW(config.GetValue<bool>("t"), boost::bad_lexical_cast);
    EXPECT_THROW(config.GetValue<bool>("empty"), boost::bad_lexical_cast);
    EXPECT_TRUE(config.GetValue<bool>("one"));
    EXPECT_FALSE(config.GetValue<bool>("zero"));
    EXPECT_TRUE(config.GetValue<bool>("plusOne"));
    EXPECT_FALSE(config.GetValue<bool>("minusZero"));
    EXPECT_THROW(config.GetValue<int>("note"), boost::bad_lexical_cast) << "the value is 1#note";
    EXPECT_THROW(config.GetValue<int>("big"), boost::bad_lexical_cast);
    EXPECT_EQ(config.GetValue<int>("neg"), -12);
}

TEST_F(ConfigFileTest, FallbackStandsInOnlyForAMissingKey)
{
    const ConfigFile config(Write("ShowHud = 0\nBroken = yes\n"));
    // The stored 0 must win over the fallback of true.
    EXPECT_FALSE(config.GetValue<bool>("ShowHud", true));
    EXPECT_TRUE(config.GetValue<bool>("Missing", true));
    EXPECT_THROW(config.GetValue<bool>("Broken", true), boost::bad_lexical_cast) << "a bad value is not a missing one";
}

TEST_F(ConfigFileTest, RangedValuesAreCheckedAndAMissingOptionalFileGivesTheDefaults)
{
    // The limits themselves belong to the range: 0 and 100 pass, while -1 and 101 lie one step
    // outside.
    const ConfigFile config(Write("Low = 0\nHigh = 100\nUnder = -1\nOver = 101\n"));
    EXPECT_EQ(config.GetValueInRange("Low", 70, 0, 100), 0);
    EXPECT_EQ(config.GetValueInRange("High", 70, 0, 100), 100);
    EXPECT_EQ(config.GetValueInRange("Missing", 70, 0, 100), 70);
    for (const char* key : {"Under", "Over"}) {
        try {
            config.GetValueInRange(key, 70, 0, 100);
            ADD_FAILURE() << key << " was accepted";
        } catch (const Exception& exception) {
            EXPECT_EQ(MessageOf(exception), "Value out of range");
            // The detail must contain the key, so that the message tells which setting to correct.
            EXPECT_NE(DetailOf(exception).find(key), std::string::npos) << DetailOf(exception);
        }
    }

    EXPECT_EQ(ConfigFile::IfPresent(Write("Sound = 0\n")).GetValue<int>("Sound", 1), 0);
    // An absent file acts like an empty one, so the fallback of 1 is returned where the
    // constructor would have thrown.
    EXPECT_EQ(ConfigFile::IfPresent((folder / "none.cfg").string()).GetValue<int>("Sound", 1), 1);
}

TEST_F(ConfigFileTest, PlayerSettingsTakeTheirDefaultsAndRejectWhatNoProgramCanDo)
{
    // XRes is none of the settings checked below, so each of them has to come from its default.
    const PlayerSettings defaults = ReadPlayerSettings(ConfigFile(Write("XRes = 1024\n")));
    EXPECT_TRUE(defaults.showHud && defaults.sound && defaults.highScores);
    EXPECT_EQ(defaults.soundVolume, 70);
    EXPECT_EQ(defaults.waterImageSize, 512);
    EXPECT_EQ(defaults.renderScale, 100);
    // A file from before the detail's savings draws as it always did.
    EXPECT_TRUE(defaults.waterRefraction && defaults.waterEveryFrame && defaults.detailedScenery);
    EXPECT_EQ(defaults.effectParticles, 100);

    // 0, 128 and 25 are the smallest values accepted for volume, image size and scale.
    const PlayerSettings chosen = ReadPlayerSettings(ConfigFile(
        Write("ShowHud = 0\nSound = 0\nSoundVolume = 0\nHighScores = 0\nWaterImageSize = 128\nRenderScale = 25\n")));
    EXPECT_FALSE(chosen.showHud || chosen.sound || chosen.highScores);
    EXPECT_EQ(chosen.soundVolume, 0);
    EXPECT_EQ(chosen.waterImageSize, 128);
    EXPECT_EQ(chosen.renderScale, 25);

    // 300 lies between the accepted sizes 128 and 512 and is still refused, so a range check alone
    // would not do for the image size. The other values lie just beyond a limit or at the next
    // power of two.
    for (const char* line : {"SoundVolume = 101", "WaterImageSize = 300", "WaterImageSize = 1024",
                             "WaterImageSize = 64", "RenderScale = 24", "RenderScale = 101"}) {
        try {
            ReadPlayerSettings(ConfigFile(Write(std::string(line) + "\n")));
            ADD_FAILURE() << line << " was accepted";
        } catch (const Exception& exception) {
            EXPECT_EQ(MessageOf(exception), "Value out of range") << line;
        }
    }
}

TEST_F(ConfigFileTest, KeysNoProgramReadsAreNamedWithTheirLines)
{
    const ConfigFile config(Write("# a comment\nXRes = 1024\nColour = blue\n\nShowhud = 0\nShowHud = 1\r\n"
                                  "Colour = red\nRenderScale = 50\n"));
    std::ostringstream out;
    ReportUnknownSettings(config, out);
    // The last line that sets a key names it, and the lines come in the file's order.
    const std::string fileName = (folder / "Config.cfg").string();
    EXPECT_EQ(out.str(), "Unknown setting \"Showhud\" in line 5 of " + fileName + " is ignored\n" +
                             "Unknown setting \"Colour\" in line 7 of " + fileName + " is ignored\n");

    std::ostringstream none;
    ReportUnknownSettings(ConfigFile(Write("XRes = 1\nYRes = 1\nFullscreen = 0\nStartLevel = 0\n")), none);
    EXPECT_EQ(none.str(), "");
}
