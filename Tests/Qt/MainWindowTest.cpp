// The Qt program's window in a real window on the X display, with a real Game:
// the bar, the camera button and its mnemonic, the orbit camera under the mouse,
// the hidden cursor's jump, each window's balls and their sky after the window
// before it has closed, the game-over box, the Game and File menus' pause,
// sound and new game, where the sound's listener stands, the high scores' name and
// table dialogs, the Game > Detail choices, and what the window does without
// a game or after the game's update failed.

#include "MainWindow.h"
#include "Ball.h"
#include "Entity.h"
#include "GLView.h"
#include "Game.h"
#include "Listener.h"
#include "LiveGLObjects.h"
#include "OrbitCamera.h"
#include "Paddle.h"
#include "PlaySession.h"
#include "ResourcesPath.h"
#include "ScratchFolder.h"
#include "SoundPlayer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <GL/glew.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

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

// Whether the balls' sky is the sky image in the view's own context. A name kept
// from a window closed before names nothing there, or, as names are handed out
// again, one of the balls' own cube-map targets: filled, but with the scene.
bool SkyIsTheViewsOwn(GLView& view)
{
    const QImage sky =
        QImage(QString::fromStdString(ResourcesPath + "Ball/sky.png")).convertToFormat(QImage::Format_RGBA8888);
    if (sky.isNull()) {
        qWarning("the sky image could not be read");
        return false;
    }
    view.makeCurrent();
    glBindTexture(GL_TEXTURE_CUBE_MAP, Ball::environmentCubeMap);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_HEIGHT, &height);
    if (glGetError() != GL_NO_ERROR || width != sky.width() || height != sky.height()) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        qWarning("the sky's face is %d x %d, the image %d x %d", width, height, sky.width(), sky.height());
        return false;
    }
    // Each face holds the image's pixels, whichever way up the texture was loaded.
    QImage face(width, height, QImage::Format_RGBA8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.bits());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return glGetError() == GL_NO_ERROR && (face == sky || face.mirrored() == sky);
}

// Triangles of the first ball in play, drawn in the view's context.
GLuint BallTriangles(GLView& view)
{
    view.makeCurrent();
    for (Entity* entity : view.GetGame()->entities.list) {
        if (IsBall(entity)) {
            GLuint query = 0;
            glGenQueries(1, &query);
            glBeginQuery(GL_PRIMITIVES_GENERATED, query);
            entity->Draw();
            glEndQuery(GL_PRIMITIVES_GENERATED);
            GLuint triangles = 0;
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
            glDeleteQueries(1, &query);
            return triangles;
        }
    }
    return 0;
}

#if defined(__SANITIZE_ADDRESS__)
#define LAGUNAR_ADDRESS_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAGUNAR_ADDRESS_SANITIZED
#endif
#endif
#ifdef LAGUNAR_ADDRESS_SANITIZED
constexpr bool AddressSanitized = true;
#else
constexpr bool AddressSanitized = false;
#endif

// Kilobytes of the process's memory in RAM.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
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
    // Without a table unless one is named: it would be the build folder's. A table
    // named with keepScores false is one the window must leave alone. Nor does it
    // write the build folder's settings, which every test reads, unless a file is named.
    std::unique_ptr<MainWindow> ShowWindow(const std::optional<std::string>& highScoresFile = std::nullopt,
                                           bool keepScores = true, const std::string& settingsFile = "")
    {
        CapturedOutput loading;
        PlayerSettings settings;
        settings.highScores = highScoresFile.has_value() && keepScores;
        auto window = std::make_unique<MainWindow>(settings, highScoresFile.value_or(""), settingsFile);
        window->resize(WindowWidth, WindowHeight);
        window->show();
        GLView* view = window->GetView();
        if (!QTest::qWaitForWindowExposed(window.get()) || !QTest::qWaitFor([view] { return view->GetGame(); })) {
            return nullptr;
        }
        // Windows closed by earlier slots must have left no names of their contexts.
        if (!SkyIsTheViewsOwn(*view)) {
            qWarning("the balls' sky is not a texture of this window's view");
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
        GLView view(PlayerSettings(), FrontEnd(), "");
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

        // A real pointer movement of one world unit to the left, which the view
        // answers by warping the pointer back home: a second real movement.
        QCursor::setPos(view->mapToGlobal(home - QPoint(PixelsPerWorldUnit, 0)));
        QTRY_VERIFY(paddle->x < start);
        QTRY_COMPARE(QCursor::pos(), view->mapToGlobal(home));
        // Then two units further: X delivers events in order, so once they show, the
        // jump back has been handled too; taken as input it would have undone the first unit.
        QCursor::setPos(view->mapToGlobal(home - QPoint(2 * PixelsPerWorldUnit, 0)));
        QTRY_VERIFY2(paddle->x < start - 2.5f, qPrintable(QString::number(paddle->x - start)));
        QTRY_COMPARE(QCursor::pos(), view->mapToGlobal(home));
        QVERIFY2(qAbs(paddle->x - (start - 3.0f)) < 1e-4f, qPrintable(QString::number(paddle->x - start)));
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

    void EachWindowInTurnDrawsItsBallsWholeUnderItsOwnSky()
    {
        // The balls share one sphere and one sky, made in the context of the window
        // that first needed them; a window opened after it has closed must make its own.
        constexpr GLuint SphereTriangles = 1600; // twenty rings of forty segments, two triangles a quad
        for (int window = 0; window < 2; ++window) {
            const auto shown = ShowWindow();
            QVERIFY(shown);
            GLView* view = shown->GetView();
            CapturedOutput framebufferStatus;
            SendMouse(view, QEvent::MouseButtonPress, QPoint(CursorHome, CursorHome), Qt::LeftButton, Qt::LeftButton);
            QVERIFY(view->GetGame()->entities.Any(IsBall));
            QCOMPARE(BallTriangles(*view), SphereTriangles);
            QVERIFY(SkyIsTheViewsOwn(*view));
        }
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

        // A new game through its shortcut, lost again: announced once more. Without
        // a window manager nothing gives the window back its activation when the box closes.
        QApplication::setActiveWindow(window.get());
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

    void HighScoreIsEnteredUnderTheNameGivenAndShownInItsDialog()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath("HighScores.txt");
        auto window = ShowWindow(file.toStdString());
        QVERIFY(window);
        Game* game = window->GetView()->GetGame();

        // Answers each dialog as it opens: Ok to the game-over box, Yes to giving
        // up a game, the name to type to the name dialog, and reads and closes the
        // table's dialog.
        QStringList seen, offered, rows;
        QList<bool> pausedWhileAsked;
        QList<int> nameLimits;
        QString typed = "Zoe\tQ";
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (QMessageBox* box = qobject_cast<QMessageBox*>(modal)) {
                seen << box->windowTitle();
                box->button(box->windowTitle() == "New Game" ? QMessageBox::Yes : QMessageBox::Ok)->click();
            } else if (QInputDialog* input = qobject_cast<QInputDialog*>(modal)) {
                seen << input->labelText();
                offered << input->textValue();
                pausedWhileAsked << game->IsPaused();
                const QLineEdit* field = input->findChild<QLineEdit*>();
                nameLimits << (field != nullptr ? field->maxLength() : -1);
                input->setTextValue(typed);
                input->accept();
            } else if (modal != nullptr && modal->objectName() == "HighScoresDialog") {
                seen << modal->windowTitle();
                pausedWhileAsked << game->IsPaused();
                const QTableWidget* table = modal->findChild<QTableWidget*>("HighScoresTable");
                for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
                    rows << table->item(row, 0)->text() + " " + table->item(row, 1)->text() + " " +
                                table->item(row, 2)->text();
                }
                modal->close();
            }
        });
        watcher.start(10);
        const auto lines = [&file] {
            QFile text(file);
            text.open(QIODevice::ReadOnly);
            QStringList read;
            for (const QString& line : QString::fromUtf8(text.readAll()).split('\n', Qt::SkipEmptyParts)) {
                read << line.section('\t', 0, 1) + "\t" + line.section('\t', 3);
            }
            return read;
        };

        // Lost: the game-over box, then the name dialog offering the login name.
        game->score = 42;
        game->level = 3;
        game->balls = 0;
        QTRY_COMPARE(seen, QStringList({"Game Over", "New high score! Your name:"}));
        // Login names are letters and digits, which the name's cleaning keeps as they are.
        const passwd* user = getpwuid(getuid());
        QVERIFY(user != nullptr);
        const QString login = QString::fromLocal8Bit(user->pw_name);
        QCOMPARE(offered, QStringList({login}));
        QCOMPARE(lines(), QStringList({"Lagunar high scores, format 1\t", "42\t3\tZoeQ"}));

        // The same game is not counted again when it is left for a new one.
        // Without a window manager nothing gives the window back its activation
        // when the boxes close.
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!game->IsGameOver());
        // Left for a new game with a score: the name offered is the one used last.
        game->score = 7;
        typed = "Ann";
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(offered, QStringList({login, "ZoeQ"}));
        // The game left in play waited for the name, and the new one plays.
        QCOMPARE(pausedWhileAsked, QList<bool>({true, true}));
        // The table keeps twenty characters: the field takes no more.
        QCOMPARE(nameLimits, QList<int>({20, 20}));
        QVERIFY(!game->IsPaused());
        QCOMPARE(lines(), QStringList({"Lagunar high scores, format 1\t", "42\t3\tZoeQ", "7\t0\tAnn"}));

        QAction* highScores = window->findChild<QAction*>("HighScoresAction");
        QVERIFY(highScores != nullptr);
        QCOMPARE(highScores->text(), QString("&High Scores…"));
        highScores->trigger();
        QCOMPARE(seen.last(), QString("High Scores"));
        QCOMPARE(rows, QStringList({"42 3 ZoeQ", "7 0 Ann"}));
        // The game did not go on behind the table, and goes on after it.
        QCOMPARE(pausedWhileAsked.last(), true);
        QVERIFY(!game->IsPaused());

        // Closed without a score: no name is asked for.
        const int dialogs = seen.size();
        QTest::keyClick(window.get(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!window->isVisible());
        QCOMPARE(seen.size(), dialogs);
        // The program has one window at a time, whose view owns the shared textures.
        window.reset();

        // With the high scores off there is no menu item, and a game lost with a
        // score asks for no name and writes no file.
        const QString offFile = folder.filePath("Off.txt");
        const auto withoutScores = ShowWindow(offFile.toStdString(), false);
        QVERIFY(withoutScores);
        QVERIFY(withoutScores->findChild<QAction*>("HighScoresAction") == nullptr);
        Game* unkept = withoutScores->GetView()->GetGame();
        unkept->score = 42;
        unkept->balls = 0;
        // A name would be asked in the same tick, right after the game-over box,
        // before the test looks again.
        QTRY_VERIFY(seen.size() > dialogs);
        QCOMPARE(seen.mid(dialogs), QStringList({"Game Over"}));
        withoutScores->close();
        QCOMPARE(seen.size(), dialogs + 1);
        QVERIFY(!QFile::exists(offFile));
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

    void GameMenuSoundMutesAndTheListenerFollowsTheFreeCamera()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        Game* game = window->GetView()->GetGame();
        QAction* sound = nullptr;
        for (QAction* action : window->findChildren<QAction*>()) {
            sound = action->text() == "&Sound" ? action : sound;
        }
        QVERIFY(sound != nullptr);
        QVERIFY(sound->isCheckable());
        QVERIFY(sound->isChecked());
        QCOMPARE(sound->shortcut(), QKeySequence(Qt::Key_M));
        QVERIFY(!window->GetView()->GetSession()->Sound().IsMuted());

        QTest::keyClick(window.get(), Qt::Key_M);
        QVERIFY(window->GetView()->GetSession()->Sound().IsMuted());
        QVERIFY(!sound->isChecked());
        QCOMPARE(window->GetView()->GetSession()->OverlayText().banner, std::string("Sound off"));
        sound->trigger();
        QVERIFY(!window->GetView()->GetSession()->Sound().IsMuted());
        QCOMPARE(window->GetView()->GetSession()->OverlayText().banner, std::string("Sound on"));

        // The free camera's eye, seen through the game's shift of six units along y.
        game->cameraMode = 2;
        const OrbitPoint eye = window->GetView()->GetCamera().GetEye();
        // What the sound player was handed, not what the session would hand it.
        const auto listenerAtEye = [&window, eye] {
            const std::optional<Listener>& listener = window->GetView()->GetSession()->Sound().GivenListener();
            return listener && std::abs(listener->position.x - eye.x) < 1e-3 &&
                   std::abs(listener->position.y - (eye.y + 6.0)) < 1e-3 &&
                   std::abs(listener->position.z - eye.z) < 1e-3;
        };
        QTRY_VERIFY(listenerAtEye());
    }

    void DetailMenuChangesTheFrameAtOnceAndKeepsNothingOfOldChoices()
    {
        const auto window = ShowWindow();
        QVERIFY(window);
        GLView* view = window->GetView();
        QMenu* detail = nullptr;
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            detail = menu->title() == "&Detail" ? menu : detail;
        }
        QVERIFY(detail != nullptr);
        const QList<QAction*> choices = detail->actions();
        QCOMPARE(choices.size(), 3);
        const struct {
            const char* name;
            int waterImageSize;
            int renderScale;
        } expected[] = {{"&High", 512, 100}, {"&Medium", 256, 80}, {"&Low", 256, 60}};

        // The build folder's Config.cfg holds the defaults, which are the High choice.
        QCOMPARE(view->GetSession()->WaterImageSize(), 512);
        QCOMPARE(view->GetSession()->RenderScale(), 100);
        for (int i : {2, 1, 0}) {
            QCOMPARE(choices[i]->text(), QString(expected[i].name));
            choices[i]->trigger();
            QCOMPARE(view->GetSession()->WaterImageSize(), expected[i].waterImageSize);
            QCOMPARE(view->GetSession()->RenderScale(), expected[i].renderScale);
            // Opening the menu marks the choice in effect, and only that one.
            QMetaObject::invokeMethod(detail, "aboutToShow");
            for (int j = 0; j < choices.size(); ++j) {
                QCOMPARE(choices[j]->isChecked(), i == j);
            }
        }

        // The frames in between are drawn too, by the window's own timer.
        choices[2]->trigger();
        QTest::qWait(100);
        view->makeCurrent();
        const int objectsAfterOne = LiveGLObjects::Count().Total();
        const long memoryAfterOne = ResidentKilobytes();
        for (int change = 0; change < 100; ++change) {
            choices[change % 3]->trigger();
            QCoreApplication::processEvents();
        }
        choices[2]->trigger();
        QTest::qWait(100);
        view->makeCurrent();
        QCOMPARE(LiveGLObjects::Count().Total(), objectsAfterOne);
        // The driver's and the toolkit's caches come and go by a megabyte or two;
        // an image kept per change would add a hundred megabytes and more.
        constexpr long MemorySlack = 10000; // kilobytes
        // AddressSanitizer holds freed memory back in its quarantine, so there the
        // resident size says nothing; its leak checker watches the same changes.
        if (!AddressSanitized) {
            QVERIFY2(ResidentKilobytes() - memoryAfterOne < MemorySlack,
                     qPrintable(QString("%1 kB after one change, %2 kB after a hundred")
                                    .arg(memoryAfterOne)
                                    .arg(ResidentKilobytes())));
        }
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

    void PreferencesTakeEffectAtOnceAndAreWrittenAsTheDetailMenuAgrees()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString settingsFile = folder.filePath("Config.cfg");
        QVERIFY(QFile::copy("Config.cfg", settingsFile));
        const auto window = ShowWindow(std::nullopt, true, settingsFile.toStdString());
        QVERIFY(window);
        PlaySession* session = window->GetView()->GetSession();
        const auto lines = [&settingsFile] {
            QFile text(settingsFile);
            text.open(QIODevice::ReadOnly);
            return QString::fromUtf8(text.readAll()).split('\n');
        };
        const QStringList before = lines();

        // Sets the volume slider and the detail as a player would, and closes the dialog.
        // What the detail gives up follows the choice, and a change of one of them
        // alone shows as a choice of the player's own until the next choice.
        bool heldWhileOpen = false;
        bool lowShown = false;
        bool customShown = false;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != "PreferencesDialog") {
                return;
            }
            heldWhileOpen = session->IsPaused();
            modal->findChild<QSlider*>("SoundVolume")->setValue(90);
            QComboBox* detail = modal->findChild<QComboBox*>("Detail");
            QCheckBox* refraction = modal->findChild<QCheckBox*>("WaterRefraction");
            QCheckBox* everyFrame = modal->findChild<QCheckBox*>("WaterEveryFrame");
            QSpinBox* particles = modal->findChild<QSpinBox*>("EffectParticles");
            QCheckBox* scenery = modal->findChild<QCheckBox*>("DetailedScenery");
            const bool highShown = scenery->isChecked();
            detail->setCurrentIndex(2);
            lowShown = highShown && refraction->isChecked() && !everyFrame->isChecked() && particles->value() == 50 &&
                       !scenery->isChecked() && !session->GetGame().HasDetailedScenery();
            refraction->setChecked(false);
            customShown = detail->currentText() == "Custom" && !session->CurrentOptions().settings.waterEveryFrame;
            refraction->setChecked(true);
            scenery->setChecked(true);
            customShown = customShown && detail->currentText() == "Custom" && session->GetGame().HasDetailedScenery();
            scenery->setChecked(false);
            lowShown = lowShown && detail->currentText() == "Low" && detail->count() == 3;
            modal->close();
        });
        watcher.start(10);
        QAction* preferences = window->findChild<QAction*>("PreferencesAction");
        QVERIFY(preferences != nullptr);
        preferences->trigger();
        QVERIFY(heldWhileOpen);
        QVERIFY(lowShown);
        QVERIFY(customShown);
        QVERIFY(!session->IsPaused());
        QCOMPARE(session->WaterImageSize(), 256);
        QCOMPARE(session->RenderScale(), 60);

        QStringList changed;
        const QStringList after = lines();
        QCOMPARE(after.size(), before.size());
        for (int line = 0; line < after.size(); ++line) {
            if (after[line] != before[line]) {
                changed << after[line];
            }
        }
        QCOMPARE(changed, QStringList({"SoundVolume = 90", "WaterImageSize = 256", "RenderScale = 60",
                                       "WaterEveryFrame = 0", "EffectParticles = 50", "DetailedScenery = 0"}));

        // The Detail menu marks what the dialog chose, and its own choice is written too.
        QMenu* detail = nullptr;
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            detail = menu->title() == "&Detail" ? menu : detail;
        }
        QVERIFY(detail != nullptr);
        QMetaObject::invokeMethod(detail, "aboutToShow");
        QVERIFY(detail->actions()[2]->isChecked());
        detail->actions()[0]->trigger();
        QVERIFY(lines().contains("WaterImageSize = 512"));
        QVERIFY(lines().contains("RenderScale = 100"));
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
