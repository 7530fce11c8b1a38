// The sound: which effect answers each event and how many start in one update,
// the loudness of each volume and mute, where the listener stands under each
// camera of the game, the effect files the asset generator makes and the files it
// refuses, the pool of sources, the placing of a sound between the left and the
// right channel and the player's volume, heard through a device that records to
// a file.

#include "AudioDevice.h"
#include "Exception.h"
#include "GameEventQueue.h"
#include "Listener.h"
#include "PlayerSettings.h"
#include "ResourcesPath.h"
#include "ScratchFolder.h"
#include "SoundEffects.h"
#include "SoundFile.h"
#include "SoundPlayer.h"
#include "WorldFixture.h"

#include <GL/glew.h>
#include <gmock/gmock.h>

#include <boost/filesystem.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Kind = GameEventKind;
using Effect = SoundEffect;

std::vector<Effect> EffectsOf(const std::vector<SoundStart>& starts)
{
    std::vector<Effect> effects;
    for (const SoundStart& start : starts) {
        effects.push_back(start.effect);
    }
    return effects;
}

TEST(SoundEffectsTest, EachEventOfPlayHasItsOwnEffectPlacedWhereItHappened)
{
    const struct {
        GameEventKind kind;
        std::optional<SoundEffect> effect;
    } cases[] = {
        {Kind::BallHitWall, Effect::WallKnock},   {Kind::BallHitPaddle, Effect::PaddleKnock},
        {Kind::BallHitBlock, Effect::BlockKnock}, {Kind::BlockHit, Effect::BlockHit},
        {Kind::BlockBroken, Effect::BlockBreak},  {Kind::Explosion, Effect::Boom},
        {Kind::Launch, Effect::Launch},           {Kind::ExtraCaught, Effect::Chime},
        {Kind::BallLost, Effect::Splash},         {Kind::LevelCleared, Effect::RisingTune},
        {Kind::GameLost, Effect::FallingTune},    {Kind::LevelStarted, std::nullopt},
    };
    std::vector<SoundStart> starts;
    std::vector<std::string> files;
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.kind));
        const Vector3 place{1.0f, -2.0f, 3.0f};
        ChooseSounds({{test.kind, place}}, starts);
        ASSERT_EQ(starts.size(), test.effect ? 1u : 0u);
        if (test.effect) {
            EXPECT_EQ(starts[0].effect, *test.effect);
            EXPECT_EQ(starts[0].place.x, place.x);
            EXPECT_EQ(starts[0].place.y, place.y);
            EXPECT_EQ(starts[0].place.z, place.z);
            files.push_back(SoundFileName(*test.effect));
        }
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(std::unique(files.begin(), files.end()), files.end()) << "two effects share a file";
    EXPECT_EQ(files.size(), static_cast<std::size_t>(SoundEffectCount));
}

TEST(SoundEffectsTest, AtMostThreeOfAnEffectStartInOneUpdateAndTheNextUpdateStartsAfresh)
{
    std::vector<GameEvent> events;
    for (int i = 0; i < 6; ++i) {
        events.push_back({Kind::Explosion, {static_cast<float>(i), 0.0f, 0.0f}});
        events.push_back({Kind::BlockBroken, {static_cast<float>(i), 0.0f, 0.0f}});
    }
    events.push_back({Kind::BallHitWall, {}});
    events.push_back({Kind::LevelStarted, {}});
    std::vector<SoundStart> starts;
    ChooseSounds(events, starts);
    EXPECT_EQ(EffectsOf(starts),
              (std::vector<Effect>{Effect::Boom, Effect::BlockBreak, Effect::Boom, Effect::BlockBreak, Effect::Boom,
                                   Effect::BlockBreak, Effect::WallKnock}));
    // The first three of each are kept: the chain is heard from where it began.
    EXPECT_EQ(starts[4].place.x, 2.0f);

    ChooseSounds({{Kind::Explosion, {}}, {Kind::Explosion, {}}}, starts);
    EXPECT_EQ(EffectsOf(starts), (std::vector<Effect>{Effect::Boom, Effect::Boom}));
    ChooseSounds({}, starts);
    EXPECT_TRUE(starts.empty());
}

TEST(ListenerTest, VolumeFollowsASquareLawAndMuteSilencesEveryVolume)
{
    const struct {
        int volume;
        bool muted;
        float gain;
    } cases[] = {{0, false, 0.0f},   {10, false, 0.01f}, {50, false, 0.25f}, {70, false, 0.49f},
                 {100, false, 1.0f}, {100, true, 0.0f},  {70, true, 0.0f},   {0, true, 0.0f}};
    for (const auto& test : cases) {
        EXPECT_NEAR(ListenerGain(test.volume, test.muted), test.gain, 1e-6)
            << test.volume << (test.muted ? " muted" : "");
    }
    for (int volume = 1; volume <= 100; ++volume) {
        EXPECT_GT(ListenerGain(volume, false), ListenerGain(volume - 1, false)) << volume;
    }
}

TEST(ListenerTest, SingularMatrixGivesNoListener)
{
    const float flat[16] = {};
    EXPECT_FALSE(ListenerFromModelView(flat));
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

Vector3 Towards(Vector3 from, Vector3 to)
{
    return Vector3{to.x - from.x, to.y - from.y, to.z - from.z}.Normalize();
}

float Dot(Vector3 a, Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The listener where the front ends take it: from the model-view matrix that the
// game's Draw leaves behind, which holds the camera alone.
class CameraListenerTest : public WorldTest {
protected:
    void SetUp() override
    {
        paddle = PlaceFrame();
        ASSERT_NE(paddle, nullptr);
        paddle->SetPosition(5.0f, 1.0f, 0.0f);
    }

    Listener ListenerAfterDraw(int cameraMode)
    {
        game.cameraMode = cameraMode;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        game.Draw();
        float modelView[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        const std::optional<Listener> listener = ListenerFromModelView(modelView);
        EXPECT_TRUE(listener);
        return listener.value_or(Listener());
    }

    Paddle* paddle = nullptr;
};

TEST_F(CameraListenerTest, ListenerStandsAtEachCameraAndFacesWhereItLooks)
{
    // Above the paddle: the look-at from behind the mirrored paddle, lifted six
    // units along the camera's up by the shift in front of it.
    const Listener above = ListenerAfterDraw(0);
    const Vector3 aboveEye{-4.0f, -15.0f, 8.0f};
    const Vector3 aboveLooksAt{0.0f, 12.0f, -12.0f};
    ExpectNear(above.forward, Towards(aboveEye, aboveLooksAt), 1e-4f, "above: forward");
    ExpectNear(above.position,
               {aboveEye.x + 6.0f * above.up.x, aboveEye.y + 6.0f * above.up.y, aboveEye.z + 6.0f * above.up.z}, 1e-3f,
               "above: position");
    EXPECT_NEAR(Dot(above.up, above.forward), 0.0f, 1e-5f);
    EXPECT_GT(above.up.z, 0.5f) << "the sky is up";

    // Behind the field, aiming at the paddle.
    const Listener behind = ListenerAfterDraw(1);
    const Vector3 behindEye{0.0f, -12.0f, 10.0f};
    ExpectNear(behind.position, behindEye, 1e-3f, "behind: position");
    ExpectNear(behind.forward, Towards(behindEye, {5.0f, 12.0f, 0.0f}), 1e-4f, "behind: forward");
    EXPECT_GT(behind.up.z, 0.5f) << "the sky is up";

    // lagunar's own view: straight down from six units along y, the field's far end up.
    const Listener down = ListenerAfterDraw(2);
    ExpectNear(down.position, {0.0f, 6.0f, 0.0f}, 1e-4f, "down: position");
    ExpectNear(down.forward, {0.0f, 0.0f, -1.0f}, 1e-5f, "down: forward");
    ExpectNear(down.up, {0.0f, 1.0f, 0.0f}, 1e-5f, "down: up");
}

// The effect files as the generator writes them into the build's Resources/.
TEST(SoundFilesTest, EveryEffectIsShortMonoAndAudibleAndTheFolderStaysSmall)
{
    constexpr double LongestEffect = 1.5;                // seconds
    constexpr std::uintmax_t FolderBudget = 1024 * 1024; // bytes
    std::uintmax_t folderSize = 0;
    for (int effect = 0; effect < SoundEffectCount; ++effect) {
        const std::string path = ResourcesPath + "Sounds/" + SoundFileName(static_cast<SoundEffect>(effect));
        SCOPED_TRACE(path);
        const DecodedSound sound = ReadSoundFile(path);
        const double seconds = static_cast<double>(sound.samples.size()) / sound.sampleRate;
        EXPECT_LT(seconds, LongestEffect);
        EXPECT_GT(seconds, 0.05);
        int peak = 0;
        for (const int16_t sample : sound.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        EXPECT_GT(peak, 16000) << "loud enough";
        EXPECT_LT(std::abs(sound.samples.back()), 200) << "ends without a click";
        folderSize += boost::filesystem::file_size(path);
    }
    EXPECT_LT(folderSize, FolderBudget / 2);
}

// Zero crossings per second over the first 30 ms: twice the pitch of a knock.
double CrossingsPerSecond(const std::string& file)
{
    const DecodedSound sound = ReadSoundFile(ResourcesPath + "Sounds/" + file);
    const std::size_t window = static_cast<std::size_t>(0.03 * sound.sampleRate);
    int crossings = 0;
    for (std::size_t i = 1; i < window && i < sound.samples.size(); ++i) {
        crossings += (sound.samples[i - 1] < 0) != (sound.samples[i] < 0) ? 1 : 0;
    }
    return crossings / 0.03;
}

TEST(SoundFilesTest, KnocksTellThePaddleTheWallAndABlockApartByPitch)
{
    const double paddle = CrossingsPerSecond(SoundFileName(Effect::PaddleKnock));
    const double wall = CrossingsPerSecond(SoundFileName(Effect::WallKnock));
    const double block = CrossingsPerSecond(SoundFileName(Effect::BlockKnock));
    EXPECT_GT(wall, 1.4 * paddle);
    EXPECT_GT(block, 1.4 * wall);
}

// A 16-bit PCM wave file of silence.
std::string WaveFile(int channels, int sampleRate, int frames)
{
    const auto bytes = [](uint32_t value, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        }
        return out;
    };
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);
    return "RIFF" + bytes(36 + dataSize, 4) + "WAVEfmt " + bytes(16, 4) + bytes(1, 2) + bytes(channels, 2) +
           bytes(sampleRate, 4) + bytes(sampleRate * channels * 2, 4) + bytes(channels * 2, 2) + bytes(16, 2) + "data" +
           bytes(dataSize, 4) + std::string(dataSize, '\0');
}

TEST(SoundFilesTest, MissingCutOrForeignFilesAreRefusedWithTheirName)
{
    std::ifstream boomFile(ResourcesPath + "Sounds/Boom.flac", std::ios::binary);
    const std::string boom((std::istreambuf_iterator<char>(boomFile)), std::istreambuf_iterator<char>());
    ASSERT_GT(boom.size(), 1000u);
    ScratchFolder folder;
    ScratchFolder::Write("Half.flac", boom.substr(0, boom.size() / 2));
    ScratchFolder::Write("Empty.flac", "");
    ScratchFolder::Write("Text.flac", "XRes = 1024\n");
    // Well-formed files that no effect may be: two channels, or far too long.
    ScratchFolder::Write("Stereo.wav", WaveFile(2, 8000, 4000));
    ScratchFolder::Write("Long.wav", WaveFile(1, 8000, 8000 * 11));
    // The same writer's mono file of a second is an effect.
    ScratchFolder::Write("Mono.wav", WaveFile(1, 8000, 8000));
    EXPECT_EQ(ReadSoundFile("Mono.wav").samples.size(), 8000u);
    ASSERT_EQ(mkfifo("Pipe.flac", 0600), 0);
    const struct {
        const char* name;
        const char* problem; // besides the name
    } cases[] = {{"Missing.flac", ""},
                 {"Half.flac", ""},
                 {"Empty.flac", ""},
                 {"Text.flac", ""},
                 {"Stereo.wav", "2 channels"},
                 {"Long.wav", "88000 samples"},
                 {".", ""},
                 {"Pipe.flac", ""}};
    for (const auto& test : cases) {
        // A child, ended by the alarm should the read wait for ever, as opening a
        // FIFO for reading waits for a writer.
        const pid_t child = fork();
        if (child == 0) {
            alarm(10);
            try {
                ReadSoundFile(test.name);
            } catch (const Exception& exception) {
                const std::string report = DiagnosticReport(exception);
                _exit(report.find(test.name) != std::string::npos && report.find(test.problem) != std::string::npos
                          ? 0
                          : 2);
            }
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << test.name << " was read, or not refused by its name and problem";
    }
}

} // namespace

namespace {

// OpenAL Soft's wave file backend, which mixes in real time as a device would and
// writes what it plays, in stereo, to a file of this process's own folder. OpenAL
// reads its settings once, at the first call, so every case here shares them.
class WaveDeviceTest : public ::testing::Test {
protected:
    static constexpr int Rate = 22050; // samples per second of the recording and of the test sounds

    static void SetUpTestSuite()
    {
        static const boost::filesystem::path folder = [] {
            const boost::filesystem::path made =
                boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("lagunar-sound-%%%%-%%%%");
            boost::filesystem::create_directories(made);
            std::ofstream(made / "alsoft.conf")
                << "drivers = wave\nfrequency = " << Rate
                << "\nchannels = stereo\nsample-type = int16\n[wave]\nfile = " << (made / "recording.wav").string()
                << "\n";
            setenv("ALSOFT_CONF", (made / "alsoft.conf").c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
            std::atexit([] {
                boost::system::error_code ignored;
                boost::filesystem::remove_all(folder, ignored);
            });
            return made;
        }();
        recording = (folder / "recording.wav").string();
    }

    // A tone of the given length, so long by default that no stall of a slow,
    // sanitized run lets it end within a case.
    static DecodedSound Tone(double seconds = 120.0)
    {
        DecodedSound sound;
        sound.sampleRate = Rate;
        sound.samples.resize(static_cast<std::size_t>(seconds * Rate));
        for (std::size_t i = 0; i < sound.samples.size(); ++i) {
            sound.samples[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / Rate));
        }
        return sound;
    }

    // Whether condition became true within a minute, which only a hang reaches.
    template <typename Condition> static bool WaitUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Bytes the recording holds so far, its header included.
    static std::uintmax_t RecordedBytes()
    {
        boost::system::error_code missing;
        const std::uintmax_t size = boost::filesystem::file_size(recording, missing);
        return missing ? 0 : size;
    }

    // The samples of a finished recording, left and right interleaved.
    static std::vector<int16_t> RecordedSamples()
    {
        std::ifstream file(recording, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t data = bytes.find("data");
        EXPECT_NE(data, std::string::npos) << "no wave file at " << recording;
        std::vector<int16_t> samples;
        for (std::size_t i = data == std::string::npos ? bytes.size() : data + 8; i + 1 < bytes.size(); i += 2) {
            // Little-endian, the high byte shifted as unsigned: a negative char shifted left is undefined.
            const unsigned low = static_cast<uint8_t>(bytes[i]);
            const unsigned high = static_cast<uint8_t>(bytes[i + 1]);
            samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8))));
        }
        return samples;
    }

    static inline std::string recording;
};

class SourcePoolTest : public WaveDeviceTest {
protected:
    ALint Get(ALuint source, ALenum parameter) const
    {
        ALint value = 0;
        alGetSourcei(source, parameter, &value);
        return value;
    }

    // The x of each source's place, from left to right, of the sources in the state.
    std::vector<float> PlacesInState(ALint state) const
    {
        std::vector<float> places;
        for (const ALuint source : sources.Names()) {
            if (Get(source, AL_SOURCE_STATE) == state) {
                ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
                alGetSource3f(source, AL_POSITION, &x, &y, &z);
                places.push_back(x);
            }
        }
        std::sort(places.begin(), places.end());
        return places;
    }

    AudioDevice device;
    AudioContext context{device};
    SoundBuffer tone{Tone()};
    SourcePool sources;
};

TEST_F(SourcePoolTest, PauseHoldsWhatPlaysResumePlaysItOnAndStopEndsIt)
{
    EXPECT_EQ(sources.CountInState(AL_INITIAL), SourcePool::Size);
    // Two blips that end before the pause, among three sounds that play on: only
    // what was paused plays again, from where it was held.
    const SoundBuffer blip{Tone(0.02)};
    for (int i = 0; i < 5; ++i) {
        sources.Start(i < 3 ? tone : blip, {static_cast<float>(i), 0.0f, 0.0f});
    }
    ASSERT_TRUE(WaitUntil([&] { return sources.CountInState(AL_STOPPED) == 2; })) << "the blips play on";
    const std::vector<float> longOnes{0.0f, 1.0f, 2.0f};
    EXPECT_EQ(PlacesInState(AL_PLAYING), longOnes);
    ASSERT_TRUE(WaitUntil([&] { return Get(sources.Names()[0], AL_SAMPLE_OFFSET) > 0; })) << "nothing is mixed";

    sources.Pause();
    EXPECT_EQ(PlacesInState(AL_PAUSED), longOnes);
    EXPECT_EQ(sources.CountInState(AL_PLAYING), 0u);
    std::vector<ALint> heldAt;
    for (std::size_t i = 0; i < 3; ++i) {
        heldAt.push_back(Get(sources.Names()[i], AL_SAMPLE_OFFSET));
    }

    sources.Resume();
    EXPECT_EQ(PlacesInState(AL_PLAYING), longOnes);
    EXPECT_EQ(PlacesInState(AL_STOPPED), (std::vector<float>{3.0f, 4.0f})) << "a finished sound plays again";
    EXPECT_EQ(sources.CountInState(AL_PAUSED), 0u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(Get(sources.Names()[i], AL_SAMPLE_OFFSET), heldAt[i]) << "source " << i << " started over";
        EXPECT_EQ(Get(sources.Names()[i], AL_BUFFER), static_cast<ALint>(tone.Name()));
    }
    sources.Stop();
    EXPECT_EQ(sources.CountInState(AL_PLAYING), 0u);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SourcePoolTest, MoreSoundsThanSourcesTakeTheSourcesThatStartedLongestAgo)
{
    // Sound i is placed at x = i, so the places heard tell which sounds were kept.
    const std::size_t starts = 2 * SourcePool::Size + 3;
    for (std::size_t i = 0; i < starts; ++i) {
        sources.Start(tone, {static_cast<float>(i), 0.0f, 0.0f});
        const std::size_t heard = std::min(i + 1, SourcePool::Size);
        std::vector<float> newest;
        for (std::size_t kept = i + 1 - heard; kept <= i; ++kept) {
            newest.push_back(static_cast<float>(kept));
        }
        ASSERT_EQ(PlacesInState(AL_PLAYING), newest) << "after sound " << i;
    }
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Sound placed in the scene: with the listener at the origin facing -z, as OpenAL
// starts it, a sound to the right is louder in the right channel, and to the left
// in the left one.
class PlacedSoundTest : public WaveDeviceTest {
protected:
    // The loudness (root mean square) of the left and the right channel of a
    // recording of the tone placed at x.
    static std::pair<double, double> Recorded(float x)
    {
        {
            AudioDevice device;
            AudioContext context{device};
            SoundBuffer tone{Tone()};
            SourcePool sources;
            sources.Start(tone, {x, 0.0f, 0.0f});
            constexpr std::uintmax_t HalfASecond = Rate * 2 * sizeof(int16_t) / 2; // bytes of stereo
            EXPECT_TRUE(WaitUntil([] { return RecordedBytes() > 4096 + HalfASecond; })) << "nothing recorded";
        }
        const std::vector<int16_t> samples = RecordedSamples();
        double left = 0.0, right = 0.0;
        for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
            left += static_cast<double>(samples[i]) * samples[i];
            right += static_cast<double>(samples[i + 1]) * samples[i + 1];
        }
        const double frames = std::max<double>(1.0, samples.size() / 2.0);
        return {std::sqrt(left / frames), std::sqrt(right / frames)};
    }
};

TEST_F(PlacedSoundTest, ASoundToOneSideIsLouderInThatSidesChannel)
{
    const auto [rightLeft, rightRight] = Recorded(5.0f);
    EXPECT_GT(rightRight, 500.0) << "the tone is heard";
    EXPECT_GT(rightRight, 2.0 * rightLeft) << "a sound on the right";
    const auto [leftLeft, leftRight] = Recorded(-5.0f);
    EXPECT_GT(leftLeft, 2.0 * leftRight) << "a sound on the left";
}

// The player's volume setting as the player applies it: a knock at a quarter of
// the volume comes out at a sixteenth of the loudness.
TEST_F(PlacedSoundTest, SoundVolumeSetsTheLoudnessOfWhatThePlayerPlays)
{
    const auto loudest = [](int volume) {
        {
            PlayerSettings settings;
            settings.soundVolume = volume;
            SoundPlayer player(settings, ResourcesPath + "Sounds/");
            EXPECT_TRUE(player.HasDevice());
            player.Play({{Kind::BallHitWall, {0.0f, 0.0f, -1.0f}}});
            // The knock is over within a second.
            EXPECT_TRUE(WaitUntil([] { return RecordedBytes() > 4096 + Rate * 2 * sizeof(int16_t); }));
        }
        int peak = 0;
        for (const int16_t sample : RecordedSamples()) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        return peak;
    };
    const int full = loudest(100);
    const int quarter = loudest(25);
    EXPECT_GT(full, 4000) << "the knock is heard";
    EXPECT_NEAR(static_cast<double>(quarter) / full, 1.0 / 16.0, 0.02);
}

} // namespace

namespace {

// Set in the process that records the mix; its value is the sounds folder.
constexpr const char* MixSoundsVariable = "LAGUNAR_TEST_MIX_SOUNDS";

// A chain of dynamite going off around the listener while three balls knock and
// break blocks, an update's worth of events every 50 ms, at full volume.
void PlayDynamiteChain(const std::string& soundsFolder)
{
    PlayerSettings settings;
    settings.soundVolume = 100;
    SoundPlayer player(settings, soundsFolder);
    ASSERT_TRUE(player.HasDevice());
    const float atTheOrigin[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    player.FollowCamera(atTheOrigin);
    constexpr int Updates = 8;
    for (int update = 0; update < Updates; ++update) {
        std::vector<GameEvent> events;
        for (int i = 0; i < 3; ++i) {
            const Vector3 place{static_cast<float>(i - 1), 0.0f, -1.0f};
            for (const GameEventKind kind : {GameEventKind::Explosion, GameEventKind::BlockBroken,
                                             GameEventKind::BlockHit, GameEventKind::BallHitBlock}) {
                events.push_back({kind, place});
            }
        }
        player.Play(events);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Until the last boom has faded.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
}

// The loudest sample of a recording, of full scale.
double PeakOf(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
        return 0.0;
    }
    std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    int peak = 0;
    for (const short sample : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak / 32768.0;
}

// OpenAL reads its configuration once in a process, and the other sound tests
// take the null device: the mix is recorded by this test run again in a child,
// through OpenAL Soft's wave file backend, as a device would play it.
TEST(SoundMixTest, ADynamiteChainWithSeveralBallsStaysBelowFullScale)
{
    if (const char* soundsFolder = std::getenv(MixSoundsVariable)) {
        PlayDynamiteChain(soundsFolder);
        return;
    }
    const std::string sounds = boost::filesystem::absolute(ResourcesPath + "Sounds/").string();
    const ScratchFolder folder;
    const std::string recording = boost::filesystem::absolute("mix.wav").string();
    ScratchFolder::Write("alsoft.conf", "drivers = wave\nfrequency = 22050\nchannels = stereo\nsample-type = int16\n"
                                        "[wave]\nfile = " +
                                            recording + "\n");
    const std::string settings = boost::filesystem::absolute("alsoft.conf").string();
    const pid_t child = fork();
    if (child == 0) {
        setenv("ALSOFT_CONF", settings.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        setenv(MixSoundsVariable, sounds.c_str(), 1);
        execl("/proc/self/exe", "lagunar_tests", "--gtest_filter=SoundMixTest.ADynamiteChain*", nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const double peak = PeakOf(recording);
    std::cout << "peak of the chain: " << 20.0 * std::log10(std::max(peak, 1e-9)) << " dBFS" << std::endl;
    EXPECT_GT(peak, 0.1) << "the chain is hardly heard";
    // OpenAL Soft's own limiter holds a mix that would clip just under full
    // scale, squashed; the game's mix stays clear of it.
    constexpr double Clear = 0.95; // of full scale, -0.45 dBFS
    EXPECT_LT(peak, Clear) << "the mix reaches full scale";
}

} // namespace
