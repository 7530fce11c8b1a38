// lagunar_qt: the game in a Qt main window, driven by the window's timer. Ends
// with status 1 when the game cannot be made.

#include "GLView.h"
#include "MainWindow.h"
#include "PlayerSettings.h"
#include "WindowIcon.h"

#include <QApplication>
#include <QIcon>

namespace {

constexpr int WindowWidth = 800;  // pixels
constexpr int WindowHeight = 600; // pixels

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Without the file the windows simply have no icon.
    application.setWindowIcon(QIcon(QString::fromStdString(WindowIconFile)));
    // Destroyed before the application, with the view's context still there for
    // the game to release its OpenGL objects.
    // With the high scores off, no file is read or written.
    MainWindow window(ReadSettingsIfPresent().highScores ? std::optional<std::string>("HighScores.txt") : std::nullopt);
    application.setActiveWindow(&window);
    window.resize(WindowWidth, WindowHeight);
    window.show();
    QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
    const int status = application.exec();
    return window.StartFailed() ? 1 : status;
}
