// lagunar_qt: the game in a Qt main window, driven by the window's timer. Ends
// with status 1 when there is no display, when "Config.cfg" holds a bad value or
// when the game cannot be made.

#include "ConfigFile.h"
#include "Exception.h"
#include "GameDialogs.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PlaySession.h"
#include "PlayerSettings.h"
#include "WindowIcon.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr int WindowWidth = 800;  // pixels
constexpr int WindowHeight = 600; // pixels

// The toolkit's first complaint while it starts, which names the cause (such as
// "could not connect to display :1") where its last one advises reinstalling.
std::string firstComplaint;

// Qt ends the program with abort() when it finds no display to connect to; the
// player is told so in one report, as by lagunar, and the status is 1.
void ReportFatalMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        if (firstComplaint.empty() && type != QtDebugMsg && type != QtInfoMsg) {
            firstComplaint = message.trimmed().toStdString();
        }
        return;
    }
    const std::string cause = firstComplaint.empty() ? message.toStdString() : firstComplaint;
    try {
        BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::WindowNotOpened) << ErrorDetail(cause));
    } catch (const std::exception& exception) {
        ReportFailure(exception);
    }
    std::_Exit(1);
}

// Every setting is checked before anything is opened: a bad value leaves the
// audio device and the high-score table untouched.
std::optional<PlayerSettings> ReadSettings(QString& report)
{
    try {
        return ReadAndReportSettings(ConfigFile::IfPresent("Config.cfg"), std::cout);
    } catch (const std::exception& exception) {
        report = QString::fromStdString(ReportFailure(exception));
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const QtMessageHandler toolkitHandler = qInstallMessageHandler(ReportFatalMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(toolkitHandler);
    // Without the file the windows simply have no icon.
    application.setWindowIcon(QIcon(QString::fromStdString(WindowIconFile)));

    QString report;
    const std::optional<PlayerSettings> settings = ReadSettings(report);
    if (!settings) {
        ShowStartFailure(nullptr, report);
        return 1;
    }
    // Destroyed before the application, with the view's context still there for
    // the game to release its OpenGL objects.
    MainWindow window(*settings);
    application.setActiveWindow(&window);
    window.resize(WindowWidth, WindowHeight);
    window.show();
    QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
    const int status = application.exec();
    return window.StartFailed() ? 1 : status;
}
