#include "MainWindow.h"

#include "GLView.h"
#include "Game.h"
#include "ui_SettingsForm.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

constexpr int TickInterval = 20;   // milliseconds; also the game's fixed step
constexpr int MinViewWidth = 150;  // pixels
constexpr int MinViewHeight = 300; // pixels

} // namespace

MainWindow::MainWindow() : form(std::make_unique<Ui::SettingsForm>())
{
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
    } catch (const std::exception& exception) {
        // The game may be half-way through a level change: it is not updated
        // again, and the view goes on showing the last frame.
        ReportFailure(exception);
        timer.stop();
        return;
    }
    view->FollowPlay();
    view->updateGL();

    form->score->setText(QString::number(game->score));
    form->balls->setText(QString::number(game->balls));
    form->level->setText(QString::number(game->level));

    if (!gameOverShown && game->IsGameOver()) {
        gameOverShown = true;
        QMessageBox::information(this, tr("Game Over"), tr("You lost. Please start a new game!"), QMessageBox::Ok);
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
    game->NewGame();
    // A new game also ends a pause, and may be lost and announced again.
    pauseAction->setChecked(game->IsPaused());
    gameOverShown = false;
    view->FollowPlay();
}

void MainWindow::on_Pause(bool paused)
{
    Game* game = view->GetGame();
    if (game != nullptr) {
        game->SetPaused(paused);
        view->FollowPlay();
    }
}

void MainWindow::on_GameFailed(const QString& report)
{
    timer.stop();
    startFailed = true;
    QMessageBox::critical(this, tr("Lagunar cannot start"), report, QMessageBox::Ok);
    close();
}
