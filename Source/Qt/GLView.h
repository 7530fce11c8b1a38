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
// view says so once, with the report, through GameFailed. Each paint keeps the
// camera it was drawn from, where the sound's listener stands. It reads the
// settings of "Config.cfg" in the working directory, when there is one, and the
// player may change the detail while it runs.

// GLEW must come before gl.h, which QGLWidget includes.
#include <GL/glew.h>

#include "ScaledFrame.h"

#include <QGLWidget>

#include <memory>
#include <string>

class Game;
class Hud;
struct PlayerSettings;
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
    // The model-view matrix of the camera of the last frame drawn: the game's or
    // the free one; the identity before the first.
    const float* GetCameraMatrix() const;

    // The side of the water's images in texels and the render scale in percent,
    // in effect from the next frame on.
    void SetDetail(int waterImageSize, int renderScale);
    int WaterImageSize() const;
    int RenderScale() const;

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
    bool pointerHeld = true;
    std::unique_ptr<OrbitCamera> camera;
    bool wireframe = false;
    float cameraMatrix[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    int renderScale = 100; // percent
    int viewWidth = 0;     // device pixels, as the last resize gave them
    int viewHeight = 0;
    std::unique_ptr<Game> game;
    // Declared after the game and so deleted before it, with the context current too.
    ScaledFrame scaledFrame;
    std::unique_ptr<Hud> hud; // empty when the player switched the overlay off
};

// The one way the Qt program reports a failure: the diagnostic report on standard
// output. Returns the report, for a front end that also shows it.
std::string ReportFailure(const std::exception& exception);

// The player's settings from "Config.cfg" in the working directory, if there is
// one. A bad value gives the defaults here: the view reads the same file when it
// makes the game, and reports the value there, failing the start.
PlayerSettings ReadSettingsIfPresent();
