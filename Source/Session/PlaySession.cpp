#include "PlaySession.h"

#include "Exception.h"
#include "FixedState.h"
#include "Game.h"
#include "PlayerSettings.h"
#include "ResourcesPath.h"
#include "SettingsFile.h"
#include "SoundPlayer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

namespace {

constexpr float NewGameQuestionTime = 3.0f; // seconds for the second request

bool HeardGameLost(const std::vector<GameEvent>& batch)
{
    return std::any_of(batch.begin(), batch.end(),
                       [](const GameEvent& event) { return event.kind == GameEventKind::GameLost; });
}

} // namespace

std::string ReportFailure(const std::exception& exception)
{
    const std::string report = DiagnosticReport(exception);
    std::cout << report << std::endl;
    return report;
}

PlaySession::PlaySession(const PlayerSettings& settings, FrontEnd frontEnd, const std::string& tableFile)
    : frontEnd(std::move(frontEnd)), settings(settings), renderScale(settings.renderScale),
      paddleKeySpeed(static_cast<float>(settings.paddleKeySpeed)),
      mouseScale(static_cast<float>(settings.mouseSensitivity) / 100.0f)
{
    game = std::make_unique<Game>(settings.detailedScenery);
    game->water.SetImageSize(settings.waterImageSize);
    ApplySavings(settings);
    game->Init();
    if (settings.showHud) {
        hud = std::make_unique<Hud>(this->frontEnd.hudStyle);
    }
    sound = std::make_unique<SoundPlayer>(settings, ResourcesPath + "Sounds/");
    if (settings.highScores) {
        ScoreKeeper::NameQuestion askName;
        if (this->frontEnd.askName) {
            // The game stands still while the player thinks of a name.
            askName = [this](const std::string& offered) {
                const Hold hold(*this);
                return this->frontEnd.askName(offered);
            };
        }
        scores = std::make_unique<ScoreKeeper>(tableFile, std::cerr, std::move(askName));
    }
    HandOutEvents();
}

// The overlay and the game go before the rest, with the front end's context still current.
PlaySession::~PlaySession() = default;

Game& PlaySession::GetGame()
{
    return *game;
}

const Game& PlaySession::GetGame() const
{
    return *game;
}

const SoundPlayer& PlaySession::Sound() const
{
    return *sound;
}

void PlaySession::Tick(float seconds)
{
    // The player's time, not the game's: the question runs out during a pause too.
    newGameQuestionLeft = std::max(0.0f, newGameQuestionLeft - seconds);
    const bool running = !game->IsPaused();
    const float steer = std::clamp(static_cast<float>(paddleKeys) + paddleSteer, -1.0f, 1.0f);
    if (steer != 0.0f) {
        MouseState step;
        step.dx = steer * paddleKeySpeed * seconds;
        game->ProcessMouse(step);
    }
    game->Update(seconds);
    launched = launched || (running && !game->AwaitsLaunch());
    if (running) {
        moments.Advance(seconds);
        slowPlayHint.Advance(seconds);
    }
    HandOutEvents();
}

void PlaySession::HandOutEvents()
{
    game->TakeEvents(events);
    for (const GameEvent& event : events) {
        moments.Hear(event);
    }
    sound->Play(events);
    FollowPause();
    // Last, since the front end may open a box with an event loop of its own, in
    // which the session goes on ticking.
    if (HeardGameLost(events)) {
        if (frontEnd.gameLost) {
            frontEnd.gameLost();
        }
        if (scores) {
            scores->CountGame(*game);
            tableAfterLoss = hud && frontEnd.tableInOverlay;
        }
    }
}

void PlaySession::ProcessMouse(MouseState state)
{
    // The player's sensitivity scales what the front end's pixels are worth.
    state.dx *= mouseScale;
    state.dy *= mouseScale;
    game->ProcessMouse(state);
}

void PlaySession::HoldPaddleKeys(bool left, bool right)
{
    paddleKeys = (right ? 1 : 0) - (left ? 1 : 0);
}

void PlaySession::SteerPaddle(float steer)
{
    paddleSteer = std::clamp(steer, -1.0f, 1.0f);
}

void PlaySession::Launch()
{
    MouseState click;
    click.leftButton = true;
    game->ProcessMouse(click);
}

bool PlaySession::IsInPlay() const
{
    return !game->IsPaused() && !game->IsGameOver();
}

void PlaySession::SelectCamera(int mode)
{
    game->cameraMode = mode;
}

void PlaySession::NextCamera()
{
    // Counted on, not wrapped: the game takes the mode modulo its number of cameras.
    game->cameraMode += 1;
}

void PlaySession::Resize(int windowWidth, int windowHeight)
{
    width = windowWidth;
    height = windowHeight;
    SetUpProjection(width, height);
    scaledFrame.Resize(width, height, renderScale);
}

void PlaySession::DrawFrame(const std::function<void()>& ownView)
{
    scaledFrame.Begin();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (ownView) {
        ownView();
    }
    try {
        game->Draw();
    } catch (...) {
        scaledFrame.End();
        throw;
    }
    // Right after the game's frame the matrix holds the camera alone.
    glGetFloatv(GL_MODELVIEW_MATRIX, cameraMatrix);
    scaledFrame.End();
    sound->FollowCamera(cameraMatrix);
    DrawOverlay();
}

void PlaySession::DrawOverlay()
{
    // At the window's own size, so the text stays sharp whatever the render scale.
    // With the overlay switched off only the options screen shows.
    if (hud && (settings.showHud || optionsShown)) {
        hud->frameRate = showFrameRate
                             ? std::to_string(static_cast<int>(std::lround(frameRate.FramesPerSecond()))) + " FPS"
                             : std::string();
        const std::optional<ShownHighScores> shown = ShownScores();
        hud->Draw(*game, width, height, News(shown));
    }
}

const ScaledFrame& PlaySession::GetScaledFrame() const
{
    return scaledFrame;
}

void PlaySession::FrameShown(double seconds)
{
    frameRate.AddFrame(seconds);
    if (IsInPlay()) {
        // The choices go from High down.
        const bool highDetail = DetailChoiceOf(settings) == std::optional<size_t>(0);
        slowPlayHint.FrameShown(seconds, frameRate.FramesPerSecond(), highDetail);
    }
}

void PlaySession::ToggleFrameRate()
{
    showFrameRate = !showFrameRate;
}

void PlaySession::SetDetail(int waterImageSize, int scale)
{
    game->water.SetImageSize(waterImageSize);
    renderScale = scale;
    // Before the first resize there is no size yet; that resize applies the scale.
    if (width > 0 && height > 0) {
        scaledFrame.Resize(width, height, renderScale);
    }
}

void PlaySession::ApplySavings(const PlayerSettings& wanted)
{
    Water& water = game->water;
    water.SetRefraction(wanted.waterRefraction);
    water.passInterval = wanted.waterEveryFrame ? 1 : 2;
    game->effectParticles = wanted.effectParticles;
    game->SetDetailedScenery(wanted.detailedScenery);
}

int PlaySession::WaterImageSize() const
{
    return game->water.ImageSize();
}

int PlaySession::RenderScale() const
{
    return renderScale;
}

const float* PlaySession::CameraMatrix() const
{
    return cameraMatrix;
}

void PlaySession::TogglePause()
{
    SetPaused(!game->IsPaused());
}

void PlaySession::SetPaused(bool paused)
{
    // While a dialog or the table holds the game, only they end the pause.
    if (holds > 0) {
        return;
    }
    game->SetPaused(paused);
    FollowPause();
}

bool PlaySession::IsPaused() const
{
    return game->IsPaused();
}

void PlaySession::FocusLost()
{
    // A held game is not in play: its hold gives back the pause it found, and a
    // lost game keeps its banner.
    if (settings.pauseOnFocusLoss && IsInPlay()) {
        SetPaused(true);
    }
}

bool PlaySession::CanMute() const
{
    return sound->IsWanted();
}

void PlaySession::SetMuted(bool muted)
{
    if (!CanMute() || muted == sound->IsMuted()) {
        return;
    }
    sound->SetMuted(muted);
    moments.Announce(muted ? Moment::SoundOff : Moment::SoundOn);
}

bool PlaySession::IsMuted() const
{
    return sound->IsMuted();
}

bool PlaySession::NewGameWantsConfirmation() const
{
    return game->IsInProgress();
}

bool PlaySession::RequestNewGame()
{
    if (NewGameWantsConfirmation() && newGameQuestionLeft <= 0.0f) {
        newGameQuestionLeft = NewGameQuestionTime;
        return false;
    }
    StartNewGame();
    return true;
}

void PlaySession::StartNewGame()
{
    // The old game counts only once, whether it was lost, given up or both.
    if (scores) {
        scores->CountGame(*game);
        scores->NewGame();
    }
    HideTable();
    newGameQuestionLeft = 0.0f;
    game->NewGame();
    sound->StopAll();
    // The new level is news at once, not only after the next tick.
    HandOutEvents();
}

void PlaySession::EndGame()
{
    if (scores) {
        scores->CountGame(*game);
    }
}

bool PlaySession::KeepsHighScores() const
{
    return scores != nullptr;
}

const HighScoreTable* PlaySession::Table() const
{
    return scores ? &scores->Table() : nullptr;
}

void PlaySession::ToggleTable()
{
    // Without the overlay there is nowhere to show it.
    if (!scores || !hud || !frontEnd.tableInOverlay) {
        return;
    }
    if (IsTableShown()) {
        HideTable();
        return;
    }
    tableShown = true;
    HoldUnlessLost(tableHolds);
}

bool PlaySession::IsTableShown() const
{
    return ShownScores().has_value();
}

void PlaySession::TogglePanel(const HudPanel& shown)
{
    if (panel) {
        panel.reset();
        LetGo(panelHolds);
        return;
    }
    panel = shown;
    HoldUnlessLost(panelHolds);
}

bool PlaySession::IsPanelShown() const
{
    return panel.has_value();
}

void PlaySession::HideTable()
{
    tableShown = false;
    tableAfterLoss = false;
    LetGo(tableHolds);
}

void PlaySession::ToggleOptions()
{
    optionsShown = !optionsShown;
    if (optionsShown) {
        // The screen is drawn by the overlay's text, which the player may have switched off.
        if (!hud) {
            hud = std::make_unique<Hud>(frontEnd.hudStyle);
        }
        optionsPanel = {"Options",
                        "Up, Down or point: choose   Right or click, Left or right-click: change   O plays on",
                        {},
                        std::nullopt};
        optionsPanel.lines = options.Lines(CurrentOptions());
        optionsPanel.marked = options.Chosen();
        BeginHold();
    } else {
        EndHold();
    }
}

bool PlaySession::IsOptionsShown() const
{
    return optionsShown;
}

void PlaySession::ChooseOption(int direction)
{
    if (direction < 0) {
        options.Up();
    } else {
        options.Down();
    }
    optionsPanel.marked = options.Chosen();
}

void PlaySession::ChangeOption(int direction)
{
    ApplyOptions(options.Changed(CurrentOptions(), direction));
    optionsPanel.lines = options.Lines(CurrentOptions());
}

void PlaySession::ClickOption(int x, int y, int direction)
{
    if (PointAtOption(x, y)) {
        ChangeOption(direction);
    }
}

bool PlaySession::PointAtOption(int x, int y)
{
    if (!optionsShown) {
        return false;
    }
    // The overlay knows where it draws each line at the window's size.
    const std::optional<ShownHighScores> shown = ShownScores();
    const std::optional<size_t> line = hud->LineAt(*game, width, height, News(shown), x, y);
    if (line) {
        options.Choose(*line);
        optionsPanel.marked = options.Chosen();
    }
    return line.has_value();
}

OptionValues PlaySession::CurrentOptions() const
{
    OptionValues values;
    values.settings = settings;
    values.showFrameRate = showFrameRate;
    values.fullScreen = frontEnd.isFullScreen && frontEnd.isFullScreen();
    values.camera = ((game->cameraMode % 3) + 3) % 3;
    return values;
}

void PlaySession::ApplyOptions(const OptionValues& values)
{
    const OptionValues before = CurrentOptions();
    const PlayerSettings& wanted = values.settings;
    if (wanted.waterImageSize != settings.waterImageSize || wanted.renderScale != settings.renderScale) {
        SetDetail(wanted.waterImageSize, wanted.renderScale);
    }
    ApplySavings(wanted);
    if (wanted.sound != settings.sound) {
        // Sound switched on where the start found it off opens the device now.
        if (wanted.sound && !sound->IsWanted()) {
            sound = std::make_unique<SoundPlayer>(wanted, ResourcesPath + "Sounds/");
            FollowPause();
        } else {
            SetMuted(!wanted.sound);
        }
    }
    if (wanted.soundVolume != settings.soundVolume) {
        sound->SetVolume(wanted.soundVolume);
    }
    if (wanted.showHud && !hud) {
        hud = std::make_unique<Hud>(frontEnd.hudStyle);
    }
    showFrameRate = values.showFrameRate;
    std::vector<SettingText> changes = ChangedSettings(settings, wanted);
    if (frontEnd.setFullScreen && values.fullScreen != before.fullScreen) {
        frontEnd.setFullScreen(values.fullScreen);
        changes.emplace_back("Fullscreen", values.fullScreen ? "1" : "0");
    }
    if (values.camera != before.camera) {
        SelectCamera(values.camera);
    }
    paddleKeySpeed = static_cast<float>(wanted.paddleKeySpeed);
    mouseScale = static_cast<float>(wanted.mouseSensitivity) / 100.0f;
    settings = wanted;
    // A file that cannot be written says so in a line; the change holds for the run.
    if (!frontEnd.settingsFile.empty() && !changes.empty()) {
        WriteSettings(frontEnd.settingsFile, changes, std::cout);
    }
}

PlaySession::Hold::Hold(PlaySession& session) : session(session)
{
    session.BeginHold();
}

PlaySession::Hold::~Hold()
{
    session.EndHold();
}

HudText PlaySession::OverlayText() const
{
    const std::optional<ShownHighScores> shown = ShownScores();
    return HudTextOf(*game, frontEnd.hudStyle, News(shown));
}

void PlaySession::HoldUnlessLost(bool& holding)
{
    // A lost game has nothing to hold.
    if (!game->IsGameOver()) {
        holding = true;
        BeginHold();
    }
}

void PlaySession::LetGo(bool& holding)
{
    if (holding) {
        holding = false;
        EndHold();
    }
}

void PlaySession::BeginHold()
{
    if (holds++ == 0) {
        pausedBeforeHold = game->IsPaused();
        game->SetPaused(true);
        FollowPause();
    }
}

void PlaySession::EndHold()
{
    if (--holds == 0) {
        game->SetPaused(pausedBeforeHold);
        FollowPause();
    }
}

void PlaySession::FollowPause()
{
    sound->SetPaused(game->IsPaused());
}

std::optional<ShownHighScores> PlaySession::ShownScores() const
{
    // After a loss the table waits for the game to be over, under its banner.
    if (!scores || !(tableShown || (tableAfterLoss && game->IsGameOver()))) {
        return std::nullopt;
    }
    return ShownHighScores{scores->Table(), scores->NewEntry()};
}

HudNews PlaySession::News(const std::optional<ShownHighScores>& shown) const
{
    HudNews news;
    news.moment = moments.Current();
    news.askingForNewGame = newGameQuestionLeft > 0.0f;
    news.scores = shown ? &*shown : nullptr;
    news.panel = optionsShown ? &optionsPanel : panel ? &*panel : nullptr;
    news.firstLaunch = !launched;
    news.slowPlay = slowPlayHint.IsShown();
    return news;
}
