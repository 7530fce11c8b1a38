#pragma once
// The game's OpenGL view in the Qt program. It draws straight into its window
// (QGLWidget, not QOpenGLWidget), so framebuffer 0 is the window, as the water's
// passes assume. The view owns the play session, which exists from the first
// initializeGL on unless making the game failed, and its own `OrbitCamera` for
// the free camera mode; while a game is played it feeds the game the mouse and
// re-centres the hidden cursor after every move. Paused or lost, the game lets
// the pointer go: it shows, stays where the player takes it, and its moves do not
// reach the game (they still turn the free camera). The wall-clock time between
// the frames it paints goes to the session, which measures the frame rate from
// it. Until a session exists, paints and mouse events do nothing; when it cannot
// be made, the view says so once, with the report, through GameFailed.

// GLEW must come before gl.h, which QGLWidget includes.
#include <GL/glew.h>

#include "PlaySession.h"
#include "PlayerSettings.h"

#include <QElapsedTimer>
#include <QGLWidget>

#include <memory>
#include <string>

class Game;
class OrbitCamera;
class QKeyEvent;
class QMouseEvent;

class GLView : public QGLWidget {
    Q_OBJECT

public:
    // The session is made with these settings, this front end and this table's
    // file once the view has its OpenGL context.
    GLView(const PlayerSettings& settings, FrontEnd frontEnd, std::string tableFile, QWidget* parent = nullptr);
    // Makes the view's context current, so the game can release its OpenGL objects.
    ~GLView() override;

    // Empty until initializeGL has made the session, and for good if that failed.
    PlaySession* GetSession() const;
    Game* GetGame() const;
    const OrbitCamera& GetCamera() const;

    // The player's options, in effect at once (the detail among them, which needs
    // the view's context).
    void ApplyOptions(const OptionValues& values);

    // Holds or lets go of the pointer as the game's state asks; call it whenever
    // the game may have been paused, resumed, lost or started afresh.
    void FollowPlay();

public slots:
    void SetWireframe(bool value);

signals:
    // Sent once the event loop runs, not from within initializeGL.
    void GameFailed(const QString& report);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    // Left, A, Right and D, held (or let go) while the paddle is to move; false for other keys.
    bool FollowPaddleKey(const QKeyEvent& event, bool held);

    int lastMouseX = 0; // widget pixels
    int lastMouseY = 0;
    bool pointerHeld = true;
    bool leftHeld = false; // the paddle keys
    bool rightHeld = false;
    std::unique_ptr<OrbitCamera> camera;
    bool wireframe = false;
    QElapsedTimer frameClock; // since the last frame shown, for the session's frame rate
    PlayerSettings settings;
    FrontEnd frontEnd; // handed to the session when it is made
    std::string tableFile;
    std::unique_ptr<PlaySession> session;
};
