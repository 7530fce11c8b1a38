/*
 * Builds the window around one game view and turns timer ticks, menu picks and button clicks into
 * calls on the view's play session. The slots that need the session ask the view for it anew and
 * do nothing while there is none. After a call that may hold or release the game, FollowPlay
 * brings the view into line, and the Pause item is set from the session's answer. Dialogs opened
 * from the menus run in a nested event loop, so the clock goes on ticking behind them. The slots
 * use the view unchecked, so the layout must come first.
 */
#include "MainWindow.h"

#include "DetailMenu.h"
#include "GLView.h"
#include "Game.h"
#include "GameDialogs.h"
#include "HighScoresDialog.h"
#include "PlaySession.h"
#include "PreferencesDialog.h"
#include "ui_SettingsForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// At 20 the timer asks for 50 steps a second of 0.02 s each; at 10 it would ask for 100 of 0.01 s.
// The pace of the game would stay the same, but its steps would differ.
constexpr int TickInterval = 20;   // milliseconds; also the game's fixed step
constexpr int MinViewWidth = 150;  // pixels
constexpr int MinViewHeight = 300; // pixels

} // namespace

MainWindow::MainWindow(const PlayerSettings& settings, std::string tableFile, std::string settingsFile)
    : settings(settings), tableFile(std::move(tableFile)), settingsFile(std::move(settingsFile)),
      form(std::make_unique<Ui::SettingsForm>())
{
    QWidget* centralWidget = new QWidget(this);
    // A virtual call in a constructor reaches this class's version, so a subclass's override of
    // CreateLayout or CreateMenus does not run here.
    CreateLayout(centralWidget);
    setCentralWidget(centralWidget);
    CreateMenus();

    // The application, not this window: a dialog of its own taking the keyboard leaves it active.
    connect(qApp, &QApplication::applicationStateChanged, this, &MainWindow::on_ApplicationState);

    timer.setInterval(TickInterval);
    timer.setSingleShot(false);
    // Ticks are delivered by the event loop, so none can arrive before the view and the menus
    // exist.
    timer.start();
}

// Defined here because destroying the form needs the complete Ui::SettingsForm, which the header
// only declares.
MainWindow::~MainWindow() = default;

GLView* MainWindow::GetView() const
{
    return view;
}

const QTimer& MainWindow::GetTimer() const
{
    return timer;
}

bool MainWindow::StartFailed() const
{
    return startFailed;
}

// Runs while the arguments for the view's constructor are made, so view is still null here. The
// callbacks reach it through this when they are called, which must not happen before that
// constructor has returned.
FrontEnd MainWindow::MakeFrontEnd()
{
    FrontEnd frontEnd;
    // The bar shows the status lines and a dialog the table.
    frontEnd.hudStyle.statusLines = false;
    // These two texts name the shortcut and the menu that CreateMenus sets up; a change there
    // needs one here.
    frontEnd.hudStyle.newGameKey = "Ctrl+N";
    frontEnd.hudStyle.lowDetailWay = "Choose Game > Detail > Low";
    frontEnd.tableInOverlay = false;
    frontEnd.settingsFile = settingsFile;
    frontEnd.isFullScreen = [this] { return isFullScreen(); };
    frontEnd.setFullScreen = [this](bool fullScreen) { fullScreen ? showFullScreen() : showNormal(); };
    // The pointer shows for every box, and is held again, or not, as the game is when it closes.
    frontEnd.gameLost = [this] {
        view->FollowPlay();
        TellGameLost(this);
        TakeBackFocus();
    };
    // Hands back the box's answer as it is, an empty optional included. The view follows the
    // game's state before the box opens and again once the keyboard is back.
    frontEnd.askName = [this](const std::string& offered) {
        view->FollowPlay();
        std::optional<std::string> name = AskForName(this, offered);
        TakeBackFocus();
        view->FollowPlay();
        return name;
    };
    return frontEnd;
}

void MainWindow::CreateLayout(QWidget* centralWidget)
{
    QVBoxLayout* layout = new QVBoxLayout(centralWidget);

    // Made without a parent; adding it to the layout gives it to the central widget, which then
    // deletes it.
    view = new GLView(settings, MakeFrontEnd(), tableFile);
    view->setMinimumSize(MinViewWidth, MinViewHeight);
    // Move events arrive without a pressed button too.
    view->setMouseTracking(true);
    // Stretch 1 here against 0 for the bar: extra height goes to the view and the bar keeps its
    // own.
    layout->addWidget(view, 1);
    view->setFocus();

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
    // The same settings that decide whether the session can mute.
    if (settings.sound) {
        soundAction = gameMenu->addAction(tr("&Sound"));
        soundAction->setCheckable(true);
        soundAction->setChecked(true);
        soundAction->setShortcut(QKeySequence(Qt::Key_M));
        // Unlike Pause, this also reacts to setChecked, so on_Preferences setting the item calls
        // on_Sound. That does no harm, as it repeats the session's own state: muted gives
        // unchecked, which mutes again. Connected after the first setChecked, so building the menu
        // calls nothing.
        connect(soundAction, &QAction::toggled, this, &MainWindow::on_Sound);
    }
    if (settings.highScores) {
        QAction* highScoresAction = gameMenu->addAction(tr("&High Scores…"));
        highScoresAction->setObjectName("HighScoresAction");
        connect(highScoresAction, &QAction::triggered, this, &MainWindow::on_HighScores);
    }

    // The menu gets a way to ask for the session, not a pointer to it, since the view may have
    // none yet.
    DetailMenu* detailMenu = new DetailMenu([this] { return view->GetSession(); }, gameMenu);
    gameMenu->addMenu(detailMenu);
    connect(detailMenu, &DetailMenu::Chosen, this, &MainWindow::on_Detail);
    menuBar()->addMenu(gameMenu);

    QMenu* settingsMenu = new QMenu(tr("&Settings"), this);
    QAction* preferencesAction = settingsMenu->addAction(tr("&Preferences…"));
    preferencesAction->setObjectName("PreferencesAction");
    connect(preferencesAction, &QAction::triggered, this, &MainWindow::on_Preferences);
    menuBar()->addMenu(settingsMenu);
}

// Repaints without advancing the game, unlike on_Timer.
void MainWindow::UpdateRenderWindow()
{
    view->updateGL();
}

void MainWindow::on_Timer()
{
    PlaySession* session = view->GetSession();
    if (session == nullptr) {
        return;
    }
    // A fixed step: a slow machine slows the game down instead of taking larger steps.
    const float seconds = static_cast<float>(timer.interval() / 1000.0);
    try {
        session->Tick(seconds);
    } catch (const std::exception& exception) {
        // The game may be half-way through a level change: it is not updated
        // again, and the view goes on showing the last frame.
        ReportFailure(exception);
        timer.stop();
        return;
    }
    // Before the repaint, since the tick may have changed whether the game is running.
    view->FollowPlay();
    view->updateGL();

    const Game& game = session->GetGame();
    form->score->setText(QString::number(game.score));
    form->balls->setText(QString::number(game.balls));
    form->level->setText(QString::number(game.level));
}

void MainWindow::on_CameraSwitch()
{
    if (PlaySession* session = view->GetSession()) {
        session->NextCamera();
    }
}

void MainWindow::on_NewGame()
{
    PlaySession* session = view->GetSession();
    if (session == nullptr) {
        return;
    }
    // Stays true when no question is needed, so the new game starts straight away.
    bool confirmed = true;
    if (session->NewGameWantsConfirmation()) {
        // The hold ends with this call, so the new game does not start under it. A refusal leaves
        // the session as it was.
        RunHeld(*session, [this, &confirmed] { confirmed = ConfirmNewGame(this); });
    }
    if (!confirmed) {
        return;
    }
    session->StartNewGame();
    // A new game also ends a pause.
    pauseAction->setChecked(session->IsPaused());
    view->FollowPlay();
}

// The index must be one of the detail choices: a negative one would turn into a huge size_t. The
// current options are copied and changed, so the camera and the full-screen state go back as they
// were.
void MainWindow::on_Detail(int index)
{
    PlaySession* session = view->GetSession();
    if (session != nullptr) {
        OptionValues values = session->CurrentOptions();
        ApplyDetailChoice(static_cast<size_t>(index), values.settings);
        view->ApplyOptions(values);
    }
}

void MainWindow::on_Pause(bool paused)
{
    if (PlaySession* session = view->GetSession()) {
        session->SetPaused(paused);
        view->FollowPlay();
    }
}

void MainWindow::on_Sound(bool on)
{
    if (PlaySession* session = view->GetSession()) {
        session->SetMuted(!on);
    }
}

// The hold comes first, so that FollowPlay already sees a held game. It lasts until this method
// returns, after the keyboard is back, and the next tick's FollowPlay then takes up the released
// state.
void MainWindow::RunHeld(PlaySession& session, const std::function<void()>& dialog)
{
    const PlaySession::Hold hold(session);
    view->FollowPlay();
    dialog();
    TakeBackFocus();
}

void MainWindow::TakeBackFocus()
{
    activateWindow();
    // Activating the window alone could leave the keyboard with a widget of the bar.
    view->setFocus();
}

// Every state but active counts as leaving: inactive, hidden and suspended alike.
void MainWindow::on_ApplicationState(Qt::ApplicationState state)
{
    PlaySession* session = view->GetSession();
    if (session == nullptr || state == Qt::ApplicationActive) {
        return;
    }
    session->FocusLost();
    // Read back instead of set to true, because FocusLost need not pause: if the game runs on, the
    // item stays unchecked.
    pauseAction->setChecked(session->IsPaused());
    view->FollowPlay();
}

void MainWindow::on_HighScores()
{
    PlaySession* session = view->GetSession();
    if (session != nullptr && session->Table() != nullptr) {
        // The dialog is a temporary that lives until exec returns, which is when the player closes
        // it.
        RunHeld(*session, [this, session] { HighScoresDialog(*session->Table(), this).exec(); });
    }
}

// Changes reach the view while the dialog is still open and the game held. The session is used
// again afterwards, so it must outlive the dialog.
void MainWindow::on_Preferences()
{
    PlaySession* session = view->GetSession();
    if (session == nullptr) {
        return;
    }
    RunHeld(*session, [this, session] {
        PreferencesDialog(
            session->CurrentOptions(), [this](const OptionValues& values) { view->ApplyOptions(values); }, this)
            .exec();
    });
    // The Sound item follows the dialog's sound switch.
    if (soundAction != nullptr) {
        soundAction->setChecked(!session->IsMuted());
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Ends the game while the view still exists. There may be no session, as when on_GameFailed
    // closes the window.
    if (PlaySession* session = view->GetSession()) {
        session->EndGame();
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::on_GameFailed(const QString& report)
{
    // The clock stops before the box opens, so no tick arrives while it waits. The mark is set
    // before close, because closing the last window ends the event loop and the program then reads
    // it.
    timer.stop();
    startFailed = true;
    ShowStartFailure(this, report);
    close();
}
