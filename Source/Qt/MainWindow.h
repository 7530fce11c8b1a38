#pragma once
// The Qt program's main window: the game view above the SettingsForm bar (score,
// balls, level and the camera button), a File menu with New Game and Exit and a
// Game menu with Pause, Sound unless "Config.cfg" switches sound off, High
// Scores… while the high scores are kept, and the Detail choices, which take
// effect at once. It plays the game's sound with the settings of "Config.cfg",
// if there is one. Its timer is the game's clock:
// every 20 ms it advances the game by a fixed step, repaints the
// view at once and refreshes the bar. A game that is lost is announced once per
// game. A new game over one in progress (not lost, with points) is asked for
// in a Yes/No box. A game that ends with a score for the table, lost, left for a
// new one or by closing the window, asks for the name to enter it under. A game
// that cannot be made is reported in a box, and the window then closes, its start
// marked as failed. An
// exception out of the game's update stops the clock for good; the window stays
// open on its last frame.

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GLView;
class HighScoreFile;
class SoundPlayer;
struct GameEvent;
class QAction;
class QMenu;
class QWidget;

namespace Ui {
class SettingsForm;
}

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // highScoresFile names the table's file; none when the player switched the high scores off.
    explicit MainWindow(const std::optional<std::string>& highScoresFile = std::nullopt);
    ~MainWindow() override;

    GLView* GetView() const;
    const QTimer& GetTimer() const;
    const SoundPlayer& GetSound() const;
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
    void on_Detail(QAction* choice);
    void on_GameFailed(const QString& report);

protected:
    virtual void CreateLayout(QWidget* centralWidget);
    virtual void CreateMenus();
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::SettingsForm> form; // the bar's widgets, owned by their Qt parent
    GLView* view = nullptr;                 // a Qt child of the central widget
    QTimer timer;
    std::unique_ptr<SoundPlayer> sound;
    std::vector<GameEvent> events;  // kept between ticks to spare the allocation
    QAction* pauseAction = nullptr; // owned by its menu
    QMenu* detailMenu = nullptr;    // owned by the Game menu
    // Set before the box opens, so nothing handled in its own event loop can open a second one.
    bool gameOverShown = false;

    // Enters the game in the table once, if it scored enough, under the name the
    // player gives; the name asked for first is the table's newest, else the login.
    void CountGame();
    std::unique_ptr<HighScoreFile> highScores; // none when the player switched them off
    bool gameCounted = false;
    QString lastName;
    bool startFailed = false;
};
