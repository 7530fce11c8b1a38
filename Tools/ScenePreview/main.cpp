// The scene preview: renders the game's own scene from chosen viewpoints into
// PNG files, for looking at the generated assets close up: the shore, the sky
// over the far bank, the entity models, a ball and a coin, and the particle
// effects. It drives a real `Game` (scenery, water, levels, effects) and only
// chooses the camera. Run it in the build folder, beside "Config.cfg" and
// Resources/; it writes into the folder named on its command line.

#include "Ball.h"
#include "Extra.h"
#include "FixedState.h"
#include "Game.h"
#include "Image.h"
#include "ParticleSystem.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <GLFW/glfw3.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1024; // pixels, the game's default window
constexpr int Height = 768; // pixels
// The effects of the effects view have run for this many game updates of this
// length when it is taken (a fire grows from nothing after its first update).
constexpr int EffectUpdates = 4;
constexpr float EffectStep = 0.1f; // seconds

struct Point {
    double x, y, z;
};

struct View {
    const char* file;
    int level;
    Point eye;
    Point centre;
};

// Level 1 has barrels and launchers, level 2 dynamite among the blocks.
const View Views[] = {
    {"shore.png", 1, {5.0, -4.0, 3.0}, {10.5, 9.0, 0.5}},  {"horizon.png", 0, {0.0, -3.0, 1.5}, {0.0, 40.0, 4.0}},
    {"blocks.png", 1, {-3.0, 3.2, 2.0}, {-1.0, 7.6, 0.0}}, {"dynamite.png", 2, {-7.0, 3.5, 2.0}, {-8.5, 6.8, 0.2}},
    {"pieces.png", 0, {1.0, -2.0, 1.6}, {0.0, 1.8, 0.0}},  {"effects.png", 0, {0.0, 1.0, 3.0}, {0.0, 8.0, 0.5}},
};

// The state the front ends establish before the game runs.
void SetUpLikeTheFrontEnd()
{
    SetUpProjection(Width, Height);
    SetUpFixedState();
}

// Things that appear only in play: a ball and a coin in front of the paddle,
// and the effects of a block hit and an explosion.
void AddPlayPieces(Game& game, const std::string& file)
{
    if (file == "pieces.png") {
        Ball* ball = new Ball(0.0f, 0.0f, 0.0f);
        ball->SetGame(&game);
        ball->SetPosition(-0.6f, 2.0f, 0.0f);
        game.entities.Add(ball, false);
        Extra* coin = new Extra();
        coin->SetGame(&game);
        coin->LoadModel("Extra01/Extra.obj");
        coin->SetPosition(0.7f, 2.2f, 0.0f);
        game.entities.Add(coin, false);
    }
    if (file == "effects.png") {
        game.particleSystems.push_back(new SparksParticle({-3.0f, 8.2f, 0.35f}, 0.5f, 1.0f, 0.5f));
        game.particleSystems.push_back(new SparksParticle({-1.0f, 7.2f, 0.35f}, 1.0f, 1.0f, 1.0f));
        game.particleSystems.push_back(new SmokeParticle({2.5f, 7.5f, 0.35f}));
        game.particleSystems.push_back(new FireParticle({2.5f, 7.5f, 0.35f}, 1.0f, 1.0f, 0.0f, 3.0f));
        game.particleSystems.push_back(new FireParticle({2.5f, 7.5f, 0.35f}, 1.0f, 0.0f, 0.0f, 1.5f));
        for (int update = 0; update < EffectUpdates; ++update) {
            for (ParticleSystem* system : game.particleSystems) {
                system->Update(EffectStep);
            }
        }
    }
}

void WriteFrame(const std::string& path)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(Width) * Height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Image::FromBottomUpRows(Width, Height, pixels).WritePng(path, PngPacking::Small);
}

void Render(GLFWwindow* window, const std::string& folder)
{
    Game game;
    // A negative mode makes the game keep the camera set here.
    game.cameraMode = -1;
    for (const View& view : Views) {
        game.level = view.level;
        game.Init();
        for (ParticleSystem* system : game.particleSystems) {
            delete system;
        }
        game.particleSystems.clear();
        AddPlayPieces(game, view.file);

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.centre.x, view.centre.y, view.centre.z, 0.0, 0.0, 1.0);
        game.Draw();
        glFinish();
        WriteFrame(folder + "/" + view.file);
        glfwSwapBuffers(window);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FOLDER (run in the build folder)\n";
        return 2;
    }
    if (!glfwInit()) {
        std::cerr << "GLFW could not be initialised; is DISPLAY set?\n";
        return 1;
    }
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    GLFWwindow* window = glfwCreateWindow(Width, Height, "lagunar scene preview", nullptr, nullptr);
    if (window == nullptr) {
        std::cerr << "no OpenGL window could be opened\n";
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewInit();
    SetUpLikeTheFrontEnd();
    int status = 0;
    try {
        Render(window, argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "scene preview: " << error.what() << "\n";
        status = 1;
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
