#include "GLView.h"

#include "Ball.h"
#include "FixedState.h"
#include "Game.h"
#include "MouseState.h"
#include "OrbitCamera.h"
#include "ResourcesManager.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace {

constexpr double StartElevation = 45.0; // degrees
constexpr double StartAzimuth = 180.0;  // degrees: the eye behind the field, on the -y side
constexpr double StartDistance = 35.0;  // world units
constexpr double PixelsPerWorldUnit = 40.0;
constexpr int CursorHome = 300; // widget pixels, both coordinates
constexpr double NanosecondsPerSecond = 1e9;

MouseState ButtonsOf(const QMouseEvent& event)
{
    MouseState state;
    state.leftButton = (event.buttons() & Qt::LeftButton) != 0;
    state.rightButton = (event.buttons() & Qt::RightButton) != 0;
    return state;
}

} // namespace

GLView::GLView(const PlayerSettings& settings, FrontEnd frontEnd, std::string tableFile, QWidget* parent)
    : QGLWidget(parent), settings(settings), frontEnd(std::move(frontEnd)), tableFile(std::move(tableFile))
{
    camera = std::make_unique<OrbitCamera>(0.0, 0.0, StartDistance);
    camera->SetElevation(StartElevation);
    camera->SetAzimuth(StartAzimuth);
    setCursor(Qt::BlankCursor);
    // The paddle keys reach the view, and Space launches rather than pressing a button.
    setFocusPolicy(Qt::StrongFocus);
}

GLView::~GLView()
{
    makeCurrent();
    session.reset();
    // The resource cache and the balls' shared sky outlive the view, but their
    // textures go with its context: a view made later must load them afresh.
    resourcesManager.Clear();
    Ball::environmentCubeMap = 0;
}

PlaySession* GLView::GetSession() const
{
    return session.get();
}

Game* GLView::GetGame() const
{
    return session ? &session->GetGame() : nullptr;
}

const OrbitCamera& GLView::GetCamera() const
{
    return *camera;
}

void GLView::ApplyOptions(const OptionValues& values)
{
    if (!session) {
        return;
    }
    makeCurrent();
    session->ApplyOptions(values);
    updateGL();
}

void GLView::SetWireframe(bool value)
{
    wireframe = value;
}

void GLView::FollowPlay()
{
    const bool hold = session && session->IsInPlay();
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
        glewInit();
        SetUpFixedState();
        session = std::make_unique<PlaySession>(settings, frontEnd, tableFile);
    } catch (const std::exception& exception) {
        // Not only the game's own Exception: whatever left no game must not end
        // the program either.
        const QString report = QString::fromStdString(ReportFailure(exception));
        // A box opened here would run its own event loop while the toolkit is
        // still setting up the view.
        QMetaObject::invokeMethod(
            this, [this, report] { emit GameFailed(report); }, Qt::QueuedConnection);
    }
}

void GLView::resizeGL(int width, int height)
{
    if (session) {
        session->Resize(width, height);
    } else {
        SetUpProjection(width, height);
    }
}

void GLView::paintGL()
{
    if (!session) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    try {
        session->DrawFrame([this] {
            camera->ApplyView();
            // The same light that Game::Draw sets up again after its own camera.
            Game::SetUpLighting();
            glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
        });
        if (frameClock.isValid()) {
            session->FrameShown(static_cast<double>(frameClock.nsecsElapsed()) / NanosecondsPerSecond);
        }
        frameClock.start();
    } catch (const std::exception& exception) {
        ReportFailure(exception);
    }
}

bool GLView::FollowPaddleKey(const QKeyEvent& event, bool held)
{
    if (!session || event.isAutoRepeat()) {
        return false;
    }
    const int key = event.key();
    if (key == Qt::Key_Left || key == Qt::Key_A) {
        leftHeld = held;
    } else if (key == Qt::Key_Right || key == Qt::Key_D) {
        rightHeld = held;
    } else {
        return false;
    }
    session->HoldPaddleKeys(leftHeld, rightHeld);
    return true;
}

void GLView::keyPressEvent(QKeyEvent* event)
{
    if (session && event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        session->Launch();
    } else if (!FollowPaddleKey(*event, true)) {
        QGLWidget::keyPressEvent(event);
    }
}

void GLView::keyReleaseEvent(QKeyEvent* event)
{
    if (!FollowPaddleKey(*event, false)) {
        QGLWidget::keyReleaseEvent(event);
    }
}

void GLView::mousePressEvent(QMouseEvent* event)
{
    if (!session) {
        return;
    }
    lastMouseX = event->x();
    lastMouseY = event->y();
    if (!pointerHeld) {
        return;
    }
    try {
        session->ProcessMouse(ButtonsOf(*event));
    } catch (const std::exception& exception) {
        ReportFailure(exception);
    }
}

void GLView::mouseMoveEvent(QMouseEvent* event)
{
    if (!session) {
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
            session->ProcessMouse(state);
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
