#include "GLView.h"

#include "Ball.h"
#include "ConfigFile.h"
#include "Exception.h"
#include "FixedState.h"
#include "Game.h"
#include "Hud.h"
#include "MouseState.h"
#include "OrbitCamera.h"
#include "PlayerSettings.h"
#include "ResourcesManager.h"

#include <QCursor>
#include <QMouseEvent>

#include <iostream>

namespace {

constexpr double StartElevation = 45.0; // degrees
constexpr double StartAzimuth = 180.0;  // degrees: the eye behind the field, on the -y side
constexpr double StartDistance = 35.0;  // world units
constexpr double PixelsPerWorldUnit = 40.0;
constexpr int CursorHome = 300; // widget pixels, both coordinates

MouseState ButtonsOf(const QMouseEvent& event)
{
    MouseState state;
    state.leftButton = (event.buttons() & Qt::LeftButton) != 0;
    state.rightButton = (event.buttons() & Qt::RightButton) != 0;
    return state;
}

} // namespace

std::string ReportFailure(const std::exception& exception)
{
    const std::string report = DiagnosticReport(exception);
    std::cout << report << std::endl;
    return report;
}

PlayerSettings ReadSettingsIfPresent()
{
    try {
        return ReadPlayerSettings(ConfigFile::IfPresent("Config.cfg"));
    } catch (const std::exception&) {
        return PlayerSettings();
    }
}

GLView::GLView(QWidget* parent) : QGLWidget(parent)
{
    camera = std::make_unique<OrbitCamera>(0.0, 0.0, StartDistance);
    camera->SetElevation(StartElevation);
    camera->SetAzimuth(StartAzimuth);
    setCursor(Qt::BlankCursor);
}

GLView::~GLView()
{
    makeCurrent();
    hud.reset();
    game.reset();
    // The resource cache and the balls' shared sky outlive the view, but their
    // textures go with its context: a view made later must load them afresh.
    resourcesManager.Clear();
    Ball::environmentCubeMap = 0;
}

Game* GLView::GetGame() const
{
    return game.get();
}

const OrbitCamera& GLView::GetCamera() const
{
    return *camera;
}

const float* GLView::GetCameraMatrix() const
{
    return cameraMatrix;
}

void GLView::SetDetail(int waterImageSize, int scale)
{
    if (!game) {
        return;
    }
    makeCurrent();
    game->water.SetImageSize(waterImageSize);
    renderScale = scale;
    // Before the first resize the view has no size yet; that resize applies the scale.
    if (viewWidth > 0 && viewHeight > 0) {
        scaledFrame.Resize(viewWidth, viewHeight, renderScale);
    }
    updateGL();
}

int GLView::WaterImageSize() const
{
    return game ? game->water.ImageSize() : 0;
}

int GLView::RenderScale() const
{
    return renderScale;
}

void GLView::SetWireframe(bool value)
{
    wireframe = value;
}

void GLView::FollowPlay()
{
    const bool hold = game && !game->IsPaused() && !game->IsGameOver();
    if (hold == pointerHeld) {
        return;
    }
    pointerHeld = hold;
    setCursor(hold ? Qt::BlankCursor : Qt::ArrowCursor);
    if (hold) {
        // Taken back wherever the player left it: the next move counts from there,
        // so the paddle does not jump by the way to the menu and back.
        const QPoint here = mapFromGlobal(QCursor::pos());
        lastMouseX = here.x();
        lastMouseY = here.y();
    }
}

void GLView::initializeGL()
{
    try {
        const ConfigFile config = ConfigFile::IfPresent("Config.cfg");
        ReportUnknownSettings(config, std::cout);
        // A bad value is reported like every other failure here, and leaves no game.
        const PlayerSettings settings = ReadPlayerSettings(config);
        glewInit();
        SetUpFixedState();
        game = std::make_unique<Game>();
        game->water.SetImageSize(settings.waterImageSize);
        renderScale = settings.renderScale;
        game->Init();
        if (settings.showHud) {
            HudStyle style;
            style.statusLines = false;
            style.newGameKey = "Ctrl+N";
            hud = std::make_unique<Hud>(style);
        }
    } catch (const std::exception& exception) {
        // Not only the game's own Exception: a malformed number in Config.cfg
        // arrives as the converter's exception and must not end the program either.
        const QString report = QString::fromStdString(ReportFailure(exception));
        hud.reset();
        game.reset();
        // A box opened here would run its own event loop while the toolkit is
        // still setting up the view.
        QMetaObject::invokeMethod(
            this, [this, report] { emit GameFailed(report); }, Qt::QueuedConnection);
    }
}

void GLView::resizeGL(int width, int height)
{
    SetUpProjection(width, height);
    viewWidth = width;
    viewHeight = height;
    scaledFrame.Resize(width, height, renderScale);
}

void GLView::paintGL()
{
    // Without a game the render scale stays at 100 and there is no image to draw into.
    scaledFrame.Begin();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!game) {
        return;
    }
    glLoadIdentity();
    camera->ApplyView();

    // The same light that Game::Draw sets up again after its own camera.
    Game::SetUpLighting();

    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    try {
        game->Draw();
        glGetFloatv(GL_MODELVIEW_MATRIX, cameraMatrix);
    } catch (const std::exception& exception) {
        ReportFailure(exception);
    }
    scaledFrame.End();
    // At the view's own size, so the text stays sharp whatever the render scale.
    if (hud) {
        hud->Draw(*game, viewWidth, viewHeight);
    }
}

void GLView::mousePressEvent(QMouseEvent* event)
{
    if (!game) {
        return;
    }
    lastMouseX = event->x();
    lastMouseY = event->y();
    if (!pointerHeld) {
        return;
    }
    try {
        game->ProcessMouse(ButtonsOf(*event));
    } catch (const std::exception& exception) {
        ReportFailure(exception);
    }
}

void GLView::mouseMoveEvent(QMouseEvent* event)
{
    if (!game) {
        return;
    }
    const int dx = event->x() - lastMouseX;
    const int dy = event->y() - lastMouseY;
    // The event that the re-centring below causes itself.
    if (dx == 0 && dy == 0) {
        return;
    }

    // Only sideways movement reaches the game in this program, and only while it holds the pointer.
    if (pointerHeld) {
        MouseState state = ButtonsOf(*event);
        state.dx = static_cast<float>(dx / PixelsPerWorldUnit);
        try {
            game->ProcessMouse(state);
        } catch (const std::exception& exception) {
            ReportFailure(exception);
        }
    }

    // One degree or one world unit per pixel.
    if (event->buttons() & Qt::MiddleButton) {
        camera->SetElevation(camera->GetElevation() + dy);
        camera->SetAzimuth(camera->GetAzimuth() - dx);
    } else if (event->buttons() & Qt::RightButton) {
        camera->SetDistance(camera->GetDistance() - dy);
    }

    if (!pointerHeld) {
        lastMouseX = event->x();
        lastMouseY = event->y();
        return;
    }
    QCursor::setPos(mapToGlobal(QPoint(CursorHome, CursorHome)));
    lastMouseX = CursorHome;
    lastMouseY = CursorHome;
}
