#pragma once
// The game's OpenGL view in the Qt program. It draws straight into its window
// (QGLWidget, not QOpenGLWidget), so framebuffer 0 is the window, as the water's
// passes assume. The view owns the `Game`, which exists from the first
// initializeGL on unless its creation failed, and its own `OrbitCamera` for the
// free camera mode; while a game is played it feeds the game the mouse and
// re-centres the hidden cursor after every move. Paused or lost, the game lets
// the pointer go: it shows, stays where the player takes it, and its moves do not
// reach the game (they still turn the free camera). The overlay's banners (not its status lines, which the bar
// shows) are drawn over the game unless the player switched them off. Until a
// game exists, paints and mouse events do nothing; when it cannot be made, the
// view says so once, with the report, through GameFailed.

// GLEW must come before gl.h, which QGLWidget includes.
#include <GL/glew.h>

#include <QGLWidget>

#include <memory>
#include <string>

class Game;
class Hud;
class OrbitCamera;
class QMouseEvent;

class GLView : public QGLWidget {
    Q_OBJECT

  public:
    explicit GLView(QWidget* parent = nullptr);
    // Makes the view's context current, so the game can release its OpenGL objects.
    ~GLView() override;

    // Empty until initializeGL has built the game, and for good if that failed.
    Game* GetGame() const;
    const OrbitCamera& GetCamera() const;

    // Holds or lets go of the pointer as the game's state asks; call it whenever
    // the game may have been paused, resumed, lost or started afresh.
    void FollowPlay();

  public slots:
    void SetWireframe(bool value);

  signals:
    // Sent once the event loop runs, not from within initializeGL.
    void GameFailed(const QString& report);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

  private:
    int lastMouseX = 0; // widget pixels
    int lastMouseY = 0;
    int viewWidth = 0; // pixels
    int viewHeight = 0;
    bool pointerHeld = true;
    std::unique_ptr<OrbitCamera> camera;
    bool wireframe = false;
    std::unique_ptr<Game> game;
    std::unique_ptr<Hud> hud; // empty when the player switched the overlay off
};

// The one way the Qt program reports a failure: the diagnostic report on standard
// output. Returns the report, for a front end that also shows it.
std::string ReportFailure(const std::exception& exception);
