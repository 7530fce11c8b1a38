#pragma once
// The Qt program's main window: the game view above the SettingsForm bar (score,
// balls, level and the camera button), a File menu with New Game and Exit and a
// Game menu with Pause. Its timer is the
// game's clock: every 20 ms it advances the game by a fixed step, repaints the
// view at once and refreshes the bar. A game that is lost is announced once per
// game. A new game over one in progress (not lost, with points) is asked for
// in a Yes/No box. A game that cannot be made is reported in a box, and the
// window then closes, its start marked as failed. An
// exception out of the game's update stops the clock for good; the window stays
// open on its last frame.

#include <QMainWindow>
#include <QTimer>

#include <memory>

class GLView;
class QAction;
class QWidget;

namespace Ui {
class SettingsForm;
}

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    MainWindow();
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
    void on_GameFailed(const QString& report);

  protected:
    virtual void CreateLayout(QWidget* centralWidget);
    virtual void CreateMenus();

  private:
    std::unique_ptr<Ui::SettingsForm> form; // the bar's widgets, owned by their Qt parent
    GLView* view = nullptr;                 // a Qt child of the central widget
    QTimer timer;
    QAction* pauseAction = nullptr; // owned by its menu
    // Set before the box opens, so nothing handled in its own event loop can open a second one.
    bool gameOverShown = false;
    bool startFailed = false;
};
