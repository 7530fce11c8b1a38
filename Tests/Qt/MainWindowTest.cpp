// The Qt program's window in a real window on the X display, with a real Game:
// the bar, the camera button and its mnemonic, the orbit camera under the mouse,
// the hidden cursor's jump, the game-over box, the Game and File menus' pause
// and new game, and what the window does without
// a game or after the game's update failed.

#include "MainWindow.h"
#include "Entity.h"
#include "GLView.h"
#include "Game.h"
#include "OrbitCamera.h"
#include "Paddle.h"
#include "ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <iostream>
#include <memory>
#include <sstream>

namespace {

constexpr int WindowWidth = 800;  // pixels, as the program opens it
constexpr int WindowHeight = 600; // pixels
constexpr int CursorHome = 300;   // widget pixels, where the view puts the cursor back
constexpr int PixelsPerWorldUnit = 40;
constexpr double FloatEpsilon = 1.1920928955078125e-07;

// Everything written to standard output while it lives.
class CapturedOutput {
  public:
    CapturedOutput() : previous(std::cout.rdbuf(text.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(previous); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string Text() const { return text.str(); }

  private:
    std::ostringstream text;
    std::streambuf* previous;
};

QString LabelText(const MainWindow& window, const char* name)
{
    const QLabel* label = window.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QString("no label %1").arg(name);
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint position, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

Paddle* FindPaddle(Game& game)
{
    for (Entity* entity : game.entities.list) {
        if (Paddle* paddle = dynamic_cast<Paddle*>(entity)) {
            return paddle;
        }
    }
    return nullptr;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // A window shown at the program's size whose view has built its game; the
    // game's progress lines are kept off the test's output.
    std::unique_ptr<MainWindow> ShowWindow()
    {
        CapturedOutput loading;
        auto window = std::make_unique<MainWindow>();
        window->resize(WindowWidth, WindowHeight);
        window->show();
        GLView* view = window->GetView();
        if (!QTest::qWaitForWindowExposed(window.get()) || !QTest::qWaitFor([view] { return view->GetGame(); })) {
            return nullptr;
        }
        // There is no window manager on the test display to activate it, and
        // keyboard shortcuts only reach the active window.
        QApplication::setActiveWindow(window.get());
        return window;
    }

  private slots:
    void BarShowsItsStartTextsUntilTheFirstTickThenTheGame()
    {
        MainWindow window;
        QCOMPARE(LabelText(window, "score"), QString("0"));
        QCOMPARE(LabelText(window, "balls"), QString("0"));
        QCOMPARE(LabelText(window, "level"), QString("1"));
        QCOMPARE(window.findChild<QPushButton*>("CameraButton")->text(), QString("Switch &Camera (Alt+C)"));

        const auto shown = ShowWindow();
        QVERIFY(shown);
        Game* game = shown->GetView()->GetGame();
        QVERIFY(game != nullptr);
        game->score = 17;
        game->level = 3;
        QTRY_COMPARE(LabelText(*shown, "score"), QString("17"));
        QCOMPARE(LabelText(*shown, "balls"), QString("5"));
        QCOMPARE(LabelText(*shown, "level"), QString("3"));
    }

    void CameraButtonAndItsMnemonicStepTheCameraMode()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        QCOMPARE(QApplication::activeWindow(), window.get());
        Game* game = window->GetView()->GetGame();
        QCOMPARE(game->cameraMode, 0);
        QTest::mouseClick(window->findChild<QPushButton*>("CameraButton"), Qt::LeftButton);
        QCOMPARE(game->cameraMode, 1);
        // The mnemonic clicks the button the way a user sees it pressed, after a short delay.
        QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(game->cameraMode, 2);
        // The free camera draws without a paddle lookup; the window keeps ticking.
        QTest::qWait(100);
        QVERIFY(window->GetTimer().isActive());
    }

    void OrbitCameraKeepsItsLimits_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("elevation inside") << "elevation" << 89.5 << 89.5;
        QTest::newRow("elevation at the pole") << "elevation" << 90.0 << 89.99;
        QTest::newRow("elevation past the pole") << "elevation" << 400.0 << 89.99;
        QTest::newRow("elevation at the other pole") << "elevation" << -90.0 << -89.99;
        QTest::newRow("azimuth negative") << "azimuth" << -20.0 << 340.0;
        QTest::newRow("azimuth a full turn") << "azimuth" << 360.0 << 0.0;
        QTest::newRow("azimuth two turns on") << "azimuth" << 725.0 << 5.0;
        QTest::newRow("azimuth a hair below zero") << "azimuth" << -1e-20 << 0.0;
        QTest::newRow("distance") << "distance" << 0.5 << 0.5;
        QTest::newRow("distance zero") << "distance" << 0.0 << FloatEpsilon;
        QTest::newRow("distance negative") << "distance" << -12.0 << FloatEpsilon;
    }

    void OrbitCameraKeepsItsLimits()
    {
        QFETCH(QString, setter);
        QFETCH(double, value);
        QFETCH(double, expected);
        OrbitCamera camera(0.0, 0.0, 35.0);
        if (setter == "elevation") {
            camera.SetElevation(value);
            QCOMPARE(camera.GetElevation(), expected);
        } else if (setter == "azimuth") {
            camera.SetAzimuth(value);
            QCOMPARE(camera.GetAzimuth(), expected);
        } else {
            camera.SetDistance(value);
            QCOMPARE(camera.GetDistance(), expected);
        }
    }

    void OrbitCameraStartsBehindAndAboveTheField()
    {
        GLView view;
        const OrbitPoint eye = view.GetCamera().GetEye();
        constexpr double Tolerance = 1e-3; // world units
        QVERIFY(qAbs(eye.x) < Tolerance);
        QVERIFY(qAbs(eye.y + 24.7487) < Tolerance);
        QVERIFY(qAbs(eye.z - 24.7487) < Tolerance);
    }

    void MiddleDragTurnsAndRightDragZoomsWithinLimits()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        GLView* view = window->GetView();
        const QPoint home(CursorHome, CursorHome);

        SendMouse(view, QEvent::MouseButtonPress, home, Qt::MiddleButton, Qt::MiddleButton);
        // 10 pixels up and 20 to the right.
        SendMouse(view, QEvent::MouseMove, home + QPoint(20, -10), Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(view->GetCamera().GetElevation(), 35.0);
        QCOMPARE(view->GetCamera().GetAzimuth(), 160.0);
        SendMouse(view, QEvent::MouseMove, home + QPoint(-200, 0), Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(view->GetCamera().GetAzimuth(), 0.0);
        SendMouse(view, QEvent::MouseMove, home + QPoint(-20, 0), Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(view->GetCamera().GetAzimuth(), 20.0);
        SendMouse(view, QEvent::MouseMove, home + QPoint(0, 280), Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(view->GetCamera().GetElevation(), 89.99);
        SendMouse(view, QEvent::MouseMove, home + QPoint(0, -290), Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(view->GetCamera().GetElevation(), -89.99);

        // Moving down with the right button held brings the eye closer, never onto the target.
        const double distance = view->GetCamera().GetDistance();
        SendMouse(view, QEvent::MouseMove, home + QPoint(0, 5), Qt::NoButton, Qt::RightButton);
        QCOMPARE(view->GetCamera().GetDistance(), distance - 5);
        SendMouse(view, QEvent::MouseMove, home + QPoint(0, 200), Qt::NoButton, Qt::RightButton);
        QCOMPARE(view->GetCamera().GetDistance(), FloatEpsilon);
        QCOMPARE(view->GetCamera().GetElevation(), -89.99);
    }

    void CursorJumpBackIsNoInputForTheGame()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        GLView* view = window->GetView();
        Paddle* paddle = FindPaddle(*view->GetGame());
        QVERIFY(paddle != nullptr);
        const QPoint home(CursorHome, CursorHome);
        // Whatever came before, the view now expects the cursor at home.
        SendMouse(view, QEvent::MouseMove, home + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
        QTest::qWait(200);
        QCOMPARE(QCursor::pos(), view->mapToGlobal(home));
        const float start = paddle->x;

        // A real pointer movement of one world unit to the right, which the view
        // answers by warping the pointer back home: a second real movement.
        QCursor::setPos(view->mapToGlobal(home + QPoint(PixelsPerWorldUnit, 0)));
        QTRY_VERIFY(paddle->x > start);
        QTest::qWait(300);
        QCOMPARE(QCursor::pos(), view->mapToGlobal(home));
        QVERIFY2(qAbs(paddle->x - (start + 1.0f)) < 1e-4f, qPrintable(QString::number(paddle->x - start)));
    }

    void LeftClickLaunchesABallFromTheReserve()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        GLView* view = window->GetView();
        Game* game = view->GetGame();
        Paddle* paddle = FindPaddle(*game);
        const float start = paddle->x;
        CapturedOutput framebufferStatus;
        SendMouse(view, QEvent::MouseButtonPress, QPoint(CursorHome, CursorHome), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(game->balls, 4);
        QVERIFY(game->entities.Any(IsBall));
        QCOMPARE(paddle->x, start);
    }

    void LostGameIsAnnouncedOnce()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        Game* game = window->GetView()->GetGame();
        QVERIFY(!game->IsGameOver());

        int shown = 0;
        QString title, text;
        // Counts and closes every box that opens.
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                QMessageBox* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible() && !box->property("counted").toBool()) {
                    box->setProperty("counted", true);
                    ++shown;
                    title = box->windowTitle();
                    text = box->text();
                    box->done(QMessageBox::Ok);
                }
            }
        });
        watcher.start(10);

        game->balls = 0;
        QTRY_VERIFY(game->IsGameOver());
        // Many more ticks with the game still lost.
        QTest::qWait(1000);
        QCOMPARE(shown, 1);
        QCOMPARE(title, QString("Game Over"));
        QCOMPARE(text, QString("You lost. Please start a new game!"));
        QVERIFY(window->GetTimer().isActive());

        // A new game through its shortcut, lost again: announced once more.
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!game->IsGameOver());
        QCOMPARE(game->balls, 5);
        QTest::qWait(200);
        QCOMPARE(shown, 1);
        game->balls = 0;
        QTRY_VERIFY(game->IsGameOver());
        QTest::qWait(1000);
        QCOMPARE(shown, 2);
    }

    void GameMenuPausesAndFileMenuStartsANewGame()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        Game* game = window->GetView()->GetGame();
        GLView* view = window->GetView();
        Paddle* paddle = FindPaddle(*game);
        QVERIFY(paddle != nullptr);
        game->score = 17;
        game->level = 2;

        QAction* pause = nullptr;
        QAction* newGame = nullptr;
        for (QAction* action : window->findChildren<QAction*>()) {
            pause = action->text() == "&Pause" ? action : pause;
            newGame = action->text() == "&New Game" ? action : newGame;
        }
        QVERIFY(pause != nullptr && newGame != nullptr);
        QVERIFY(pause->isCheckable());
        QCOMPARE(pause->shortcut(), QKeySequence(Qt::Key_P));
        QCOMPARE(newGame->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

        QTest::keyClick(window.get(), Qt::Key_P);
        QVERIFY(game->IsPaused());
        QVERIFY(pause->isChecked());
        // Ticks go on, the game does not; neither mouse movement nor clicks reach it,
        // while the free camera still turns.
        const float paddleX = paddle->x;
        const double azimuth = view->GetCamera().GetAzimuth();
        SendMouse(view, QEvent::MouseMove, QPoint(CursorHome + 40, CursorHome), Qt::NoButton, Qt::MiddleButton);
        SendMouse(view, QEvent::MouseButtonPress, QPoint(CursorHome, CursorHome), Qt::LeftButton, Qt::LeftButton);
        QTest::qWait(200);
        QCOMPARE(paddle->x, paddleX);
        QCOMPARE(game->balls, 5);
        QVERIFY(!game->entities.Any(IsBall));
        QVERIFY(view->GetCamera().GetAzimuth() != azimuth);
        QCOMPARE(LabelText(*window, "score"), QString("17"));

        pause->trigger();
        QVERIFY(!game->IsPaused());
        QTest::keyClick(window.get(), Qt::Key_P);
        QVERIFY(game->IsPaused());

        // A new game also ends the pause, and the menu item shows it. With points
        // scored, a box asks first: Yes.
        QTimer::singleShot(0, [] {
            QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QString("New Game"));
            box->button(QMessageBox::Yes)->click();
        });
        newGame->trigger();
        QVERIFY(!game->IsPaused());
        QVERIFY(!pause->isChecked());
        QCOMPARE(game->score, 0);
        QCOMPARE(game->level, 0);
        QTRY_COMPARE(LabelText(*window, "score"), QString("0"));
        QCOMPARE(LabelText(*window, "balls"), QString("5"));

        // A pause does not hold the window open.
        QTest::keyClick(window.get(), Qt::Key_P);
        QVERIFY(game->IsPaused());
        QTest::keyClick(window.get(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!window->isVisible());
    }

    void FailedUpdateIsReportedAndStopsTheClock()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        Game* game = window->GetView()->GetGame();
        for (Entity* entity : game->entities.list) {
            if (IsBlockOrExtra(entity)) {
                game->entities.Kill(entity);
            }
        }
        CapturedOutput output;
        {
            // The next level holds launchers with balls, and a ball reads its
            // shader files when it is built: here they are missing.
            ScratchFolder elsewhere;
            QTRY_VERIFY(!window->GetTimer().isActive());
        }
        QVERIFY(output.Text().find("VertexShader File couldn't be loaded! - ") != std::string::npos);
        QCOMPARE(game->level, 1);
        QTest::qWait(100);
        QVERIFY(window->isVisible());
        QVERIFY(!window->GetTimer().isActive());
    }

    void WithoutAGameTicksPaintsMouseAndButtonDoNothing()
    {
        CapturedOutput output;
        ScratchFolder noResources;
        MainWindow window;
        GLView* view = window.GetView();
        // The failed start is reported in a box, which is closed here.
        QString report;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->windowTitle() == "Lagunar cannot start") {
                report = box->text();
                box->done(QMessageBox::Ok);
            }
        });
        watcher.start(10);
        // Before the view's OpenGL start-up, and after a failed one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            window.on_Timer();
            window.on_CameraSwitch();
            window.UpdateRenderWindow();
            SendMouse(view, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
            SendMouse(view, QEvent::MouseMove, QPoint(50, 20), Qt::NoButton, Qt::MiddleButton);
            QCOMPARE(view->GetCamera().GetAzimuth(), 180.0);
            QCOMPARE(LabelText(window, "level"), QString("1"));

            if (attempt == 0) {
                window.resize(WindowWidth, WindowHeight);
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                // Closed once the player has read the report.
                QTRY_VERIFY(!window.isVisible());
            }
            QVERIFY(view->GetGame() == nullptr);
        }
        QVERIFY(output.Text().find("VertexShader File couldn't be loaded! - ") != std::string::npos);
        QVERIFY(report.contains("VertexShader File couldn't be loaded! - "));
        QVERIFY(window.StartFailed());
    }

    void ExitShortcutClosesTheWindow()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        QCOMPARE(QApplication::activeWindow(), window.get());
        QTest::keyClick(window.get(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
