#include "MainWindow.h"

#include "GLView.h"
#include "Game.h"
#include "HighScores.h"
#include "HighScoresDialog.h"
#include "PlayerSettings.h"
#include "ResourcesPath.h"
#include "SoundPlayer.h"
#include "ui_SettingsForm.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <iostream>

namespace {

constexpr int TickInterval = 20;   // milliseconds; also the game's fixed step
constexpr int MinViewWidth = 150;  // pixels
constexpr int MinViewHeight = 300; // pixels

QString NewestName(const HighScoreTable& table)
{
    const std::vector<HighScoreEntry>& entries = table.Entries();
    const auto newest = std::max_element(entries.begin(), entries.end(),
                                         [](const auto& one, const auto& other) { return one.time < other.time; });
    return QString::fromStdString(newest != entries.end() ? newest->name : CleanName(LoginName()));
}
// The Game > Detail choices, from the full picture to the cheapest.
struct DetailChoice {
    const char* name;
    int waterImageSize; // texels a side
    int renderScale;    // percent
};
constexpr DetailChoice DetailChoices[] = {{"&High", 512, 100}, {"&Medium", 256, 80}, {"&Low", 256, 60}};

} // namespace

MainWindow::MainWindow(const std::optional<std::string>& highScoresFile)
    : form(std::make_unique<Ui::SettingsForm>()),
      sound(std::make_unique<SoundPlayer>(ReadSettingsIfPresent(), ResourcesPath + "Sounds/"))
{
    if (highScoresFile) {
        highScores = std::make_unique<HighScoreFile>(*highScoresFile, std::cerr);
        lastName = NewestName(highScores->Table());
    }

    QWidget* centralWidget = new QWidget(this);
    CreateLayout(centralWidget);
    setCentralWidget(centralWidget);
    CreateMenus();

    timer.setInterval(TickInterval);
    timer.setSingleShot(false);
    timer.start();
}

MainWindow::~MainWindow() = default;

GLView* MainWindow::GetView() const
{
    return view;
}

const QTimer& MainWindow::GetTimer() const
{
    return timer;
}

const SoundPlayer& MainWindow::GetSound() const
{
    return *sound;
}

bool MainWindow::StartFailed() const
{
    return startFailed;
}

void MainWindow::CreateLayout(QWidget* centralWidget)
{
    QVBoxLayout* layout = new QVBoxLayout(centralWidget);

    view = new GLView();
    view->setMinimumSize(MinViewWidth, MinViewHeight);
    // Move events arrive without a pressed button too.
    view->setMouseTracking(true);
    layout->addWidget(view, 1);

    QWidget* bar = new QWidget(centralWidget);
    form->setupUi(bar);
    layout->addWidget(bar, 0);

    connect(&timer, &QTimer::timeout, this, &MainWindow::on_Timer);
    connect(view, &GLView::GameFailed, this, &MainWindow::on_GameFailed);
    connect(form->CameraButton, &QPushButton::clicked, this, &MainWindow::on_CameraSwitch);
}

void MainWindow::CreateMenus()
{
    QMenu* fileMenu = new QMenu(tr("&File"), this);
    QAction* newGameAction = fileMenu->addAction(tr("&New Game"));
    newGameAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newGameAction, &QAction::triggered, this, &MainWindow::on_NewGame);
    QAction* exitAction = fileMenu->addAction(tr("E&xit"));
    exitAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    menuBar()->addMenu(fileMenu);

    QMenu* gameMenu = new QMenu(tr("&Game"), this);
    pauseAction = gameMenu->addAction(tr("&Pause"));
    pauseAction->setCheckable(true);
    pauseAction->setShortcut(QKeySequence(Qt::Key_P));
    // Only the player's own choice: unchecking it after a new game must not call back.
    connect(pauseAction, &QAction::triggered, this, &MainWindow::on_Pause);
    if (sound->IsWanted()) {
        QAction* soundAction = gameMenu->addAction(tr("&Sound"));
        soundAction->setCheckable(true);
        soundAction->setChecked(true);
        soundAction->setShortcut(QKeySequence(Qt::Key_M));
        connect(soundAction, &QAction::toggled, this, &MainWindow::on_Sound);
    }
    if (highScores) {
        QAction* highScoresAction = gameMenu->addAction(tr("&High Scores…"));
        highScoresAction->setObjectName("HighScoresAction");
        connect(highScoresAction, &QAction::triggered, this, &MainWindow::on_HighScores);
    }

    detailMenu = gameMenu->addMenu(tr("&Detail"));
    QActionGroup* detailGroup = new QActionGroup(detailMenu);
    for (const DetailChoice& choice : DetailChoices) {
        QAction* action = detailMenu->addAction(tr(choice.name));
        action->setCheckable(true);
        action->setActionGroup(detailGroup);
    }
    connect(detailGroup, &QActionGroup::triggered, this, &MainWindow::on_Detail);
    // Marked when opened: "Config.cfg" may have chosen a detail that is none of the three.
    connect(detailMenu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> actions = detailMenu->actions();
        for (int i = 0; i < actions.size(); ++i) {
            actions[i]->setChecked(view->WaterImageSize() == DetailChoices[i].waterImageSize &&
                                   view->RenderScale() == DetailChoices[i].renderScale);
        }
    });
    menuBar()->addMenu(gameMenu);
}

void MainWindow::UpdateRenderWindow()
{
    view->updateGL();
}

void MainWindow::on_Timer()
{
    Game* game = view->GetGame();
    if (game == nullptr) {
        return;
    }
    // A fixed step: a slow machine slows the game down instead of taking larger steps.
    const float seconds = static_cast<float>(timer.interval() / 1000.0);
    try {
        game->Update(seconds);
        game->TakeEvents(events);
        sound->Play(events);
    } catch (const std::exception& exception) {
        // The game may be half-way through a level change: it is not updated
        // again, and the view goes on showing the last frame.
        ReportFailure(exception);
        timer.stop();
        return;
    }
    view->FollowPlay();
    view->updateGL();
    sound->FollowCamera(view->GetCameraMatrix());

    form->score->setText(QString::number(game->score));
    form->balls->setText(QString::number(game->balls));
    form->level->setText(QString::number(game->level));

    if (!gameOverShown && game->IsGameOver()) {
        gameOverShown = true;
        QMessageBox::information(this, tr("Game Over"), tr("You lost. Please start a new game!"), QMessageBox::Ok);
        CountGame();
    }
}

void MainWindow::on_CameraSwitch()
{
    Game* game = view->GetGame();
    if (game != nullptr) {
        game->cameraMode += 1;
    }
}

void MainWindow::on_NewGame()
{
    Game* game = view->GetGame();
    if (game == nullptr) {
        return;
    }
    if (game->IsInProgress()) {
        // The game stands still while the player decides.
        const bool paused = game->IsPaused();
        game->SetPaused(true);
        view->FollowPlay();
        const QMessageBox::StandardButton answer =
            QMessageBox::question(this, tr("New Game"), tr("Give up this game and start a new one?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        game->SetPaused(paused);
        if (answer != QMessageBox::Yes) {
            view->FollowPlay();
            return;
        }
    }
    CountGame();
    game->NewGame();
    sound->StopAll();
    sound->SetPaused(false);
    // A new game also ends a pause, and may be lost, announced and counted again.
    pauseAction->setChecked(game->IsPaused());
    gameOverShown = false;
    view->FollowPlay();
    gameCounted = false;
}

void MainWindow::on_Detail(QAction* choice)
{
    const int index = detailMenu->actions().indexOf(choice);
    if (index >= 0) {
        view->SetDetail(DetailChoices[index].waterImageSize, DetailChoices[index].renderScale);
    }
}

void MainWindow::on_Pause(bool paused)
{
    Game* game = view->GetGame();
    if (game != nullptr) {
        game->SetPaused(paused);
        sound->SetPaused(paused);
        view->FollowPlay();
    }
}

void MainWindow::on_Sound(bool on)
{
    sound->SetMuted(!on);
    Game* game = view->GetGame();
    if (game != nullptr) {
        game->AnnounceMoment(on ? Moment::SoundOn : Moment::SoundOff);
    }
}

void MainWindow::on_HighScores()
{
    HighScoresDialog dialog(highScores->Table(), this);
    dialog.exec();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    CountGame();
    QMainWindow::closeEvent(event);
}

void MainWindow::CountGame()
{
    Game* game = view->GetGame();
    // Set before the dialog opens: the timer goes on ticking in its event loop.
    if (!highScores || game == nullptr || gameCounted) {
        return;
    }
    gameCounted = true;
    if (!highScores->Table().Admits(game->score)) {
        return;
    }
    // A game left while in play waits for the name: it must not be lost meanwhile.
    const bool paused = game->IsPaused();
    game->SetPaused(true);
    bool accepted = false;
    const QString name = QInputDialog::getText(this, tr("New High Score"), tr("New high score! Your name:"),
                                               QLineEdit::Normal, lastName, &accepted);
    game->SetPaused(paused);
    // Cancelled, the game still counts, under the name offered.
    if (accepted) {
        lastName = QString::fromStdString(CleanName(name.toStdString()));
    }
    highScores->Record(MakeHighScoreEntry(game->score, game->level, lastName.toStdString(), std::time(nullptr)));
}

void MainWindow::on_GameFailed(const QString& report)
{
    timer.stop();
    startFailed = true;
    QMessageBox::critical(this, tr("Lagunar cannot start"), report, QMessageBox::Ok);
    close();
}
