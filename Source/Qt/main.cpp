// lagunar_qt: the game in a Qt main window, driven by the window's timer.

#include "GLView.h"
#include "MainWindow.h"
#include "PlayerSettings.h"

#include <QApplication>

namespace {

constexpr int WindowWidth = 800;  // pixels
constexpr int WindowHeight = 600; // pixels

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Destroyed before the application, with the view's context still there for
    // the game to release its OpenGL objects.
    // With the high scores off, no file is read or written.
    MainWindow window(ReadSettingsIfPresent().highScores ? std::optional<std::string>("HighScores.txt") : std::nullopt);
    application.setActiveWindow(&window);
    window.resize(WindowWidth, WindowHeight);
    window.show();
    QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
    return application.exec();
}
