#pragma once
// The Qt program's main window: the game view above the SettingsForm bar (score,
// balls, level and the camera button), a File menu with New Game and Exit and a
// Game menu with Pause, Sound unless the settings switch sound off, High Scores…
// while the high scores are kept, and the Detail choices, which take effect at
// once and are written to the settings file, as everything changed in Settings >
// Preferences… is. Its timer is the game's clock: every 20 ms it advances the play session
// by a fixed step, repaints the view at once and refreshes the bar. The window
// only turns menu items and dialogs into session calls: a lost game is told in a
// box, a new game over one in progress is confirmed in a Yes/No box, and a game
// that enters the high-score table asks for the name in a box; every box but the
// lost game's holds the game and its sound while it is open. When the program
// loses the keyboard to another one, the game pauses as Game > Pause would (when
// the settings ask for it); its own dialogs do not count. A game that cannot
// be made is reported in a box, and the window then closes, its start marked as
// failed. An exception out of a tick stops the clock for good; the window stays
// open on its last frame.

#include "PlayerSettings.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class GLView;
class PlaySession;
struct FrontEnd;
class QAction;
class QMenu;
class QWidget;

namespace Ui {
class SettingsForm;
}

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // tableFile names the high-score table's file, kept only when the settings
    // ask for it; the player's changes are written to settingsFile, or nowhere when empty.
    explicit MainWindow(const PlayerSettings& settings = PlayerSettings(), std::string tableFile = "HighScores.txt",
                        std::string settingsFile = "Config.cfg");
    ~MainWindow() override;

    GLView* GetView() const;
    const QTimer& GetTimer() const;
    // Whether the game could not be made: the program ends with status 1.
    bool StartFailed() const;

public slots:
    void UpdateRenderWindow();
    void on_Timer();
    void on_CameraSwitch();
    void on_NewGame();
    void on_Pause(bool paused);
    void on_Sound(bool on);
    void on_HighScores();
    void on_Detail(int index);
    void on_Preferences();
    void on_GameFailed(const QString& report);
    void on_ApplicationState(Qt::ApplicationState state);

protected:
    virtual void CreateLayout(QWidget* centralWidget);
    virtual void CreateMenus();
    void closeEvent(QCloseEvent* event) override;

private:
    FrontEnd MakeFrontEnd();
    // Runs a dialog with the game and its sound held and the pointer free.
    void RunHeld(PlaySession& session, const std::function<void()>& dialog);
    // Gives the keyboard back to this window once a dialog has gone: without a
    // window manager nobody else does, and the program would count as left for
    // another one, which pauses the game.
    void TakeBackFocus();

    PlayerSettings settings;
    std::string tableFile;
    std::string settingsFile;
    std::unique_ptr<Ui::SettingsForm> form; // the bar's widgets, owned by their Qt parent
    GLView* view = nullptr;                 // a Qt child of the central widget
    QTimer timer;
    QAction* pauseAction = nullptr; // owned by its menu
    QAction* soundAction = nullptr; // owned by its menu; none without sound
    bool startFailed = false;
};
