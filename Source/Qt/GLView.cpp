#include "GLView.h"

#include "Ball.h"
#include "ConfigFile.h"
#include "Exception.h"
#include "FrontEndState.h"
#include "Game.h"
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

void ReportFailure(const std::exception& exception)
{
    std::cout << DiagnosticReport(exception) << std::endl;
}

PlayerSettings ReadSettingsIfPresent()
{
    try {
        return ReadPlayerSettings(ConfigFile::IfPresent("Config.cfg"));
    } catch (const std::exception& exception) {
        ReportFailure(exception);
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

void GLView::initializeGL()
{
    try {
        glewInit();
        SetUpFixedState();
        // A bad value is reported like every other failure here, and leaves no game.
        const PlayerSettings settings = ReadPlayerSettings(ConfigFile::IfPresent("Config.cfg"));
        game = std::make_unique<Game>();
        game->water.SetImageSize(settings.waterImageSize);
        renderScale = settings.renderScale;
        game->Init();
    } catch (const std::exception& exception) {
        // Not only the game's own Exception: a malformed number in Config.cfg
        // arrives as the converter's exception and must not end the program either.
        ReportFailure(exception);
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
}

void GLView::mousePressEvent(QMouseEvent* event)
{
    if (!game) {
        return;
    }
    lastMouseX = event->x();
    lastMouseY = event->y();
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

    // Only sideways movement reaches the game in this program.
    MouseState state = ButtonsOf(*event);
    state.dx = static_cast<float>(dx / PixelsPerWorldUnit);
    try {
        game->ProcessMouse(state);
    } catch (const std::exception& exception) {
        ReportFailure(exception);
    }

    // One degree or one world unit per pixel.
    if (event->buttons() & Qt::MiddleButton) {
        camera->SetElevation(camera->GetElevation() + dy);
        camera->SetAzimuth(camera->GetAzimuth() - dx);
    } else if (event->buttons() & Qt::RightButton) {
        camera->SetDistance(camera->GetDistance() - dy);
    }

    QCursor::setPos(mapToGlobal(QPoint(CursorHome, CursorHome)));
    lastMouseX = CursorHome;
    lastMouseY = CursorHome;
}
