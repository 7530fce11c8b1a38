#include "Blocks.h"

#include "Image.h"
#include "Noise.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float Bevel = 0.05f; // world units cut off every edge
// The launcher's body ends below the ball that sits on it.
constexpr float LauncherBodyTop = 0.32f;    // world units
constexpr float LauncherBallRadius = 0.13f; // world units

// Light sandstone with a chiselled groove around each face. Near white, so the
// colour the game tints a block with is the colour the player sees.
Colour SandstoneColour(float u, float v)
{
    const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    const float groove = SmoothStep(0.05f, 0.07f, edge) * (1.0f - SmoothStep(0.09f, 0.11f, edge));
    const float tone = Fbm(u * 4.0f, v * 4.0f, 111u, 4, 4);
    const float strata = std::sin(2.0f * Pi * (v * 5.0f + 0.8f * Fbm(u * 2.0f, v * 2.0f, 112u, 2, 2)));
    const float grain = HashUnit(static_cast<int>(u * 256.0f), static_cast<int>(v * 256.0f), 113u);
    const Colour stone = Mix(Colour{0.97f, 0.95f, 0.90f}, Colour{0.92f, 0.87f, 0.78f}, SmoothStep(0.4f, 0.7f, tone));
    const float shade = (0.97f + 0.025f * strata + 0.06f * (grain - 0.5f)) * (1.0f - 0.28f * groove);
    // The raised field inside the groove catches a little more light.
    return Scaled(stone, edge > 0.1f ? shade * 1.02f : shade);
}

// The launcher's atlas: the top plate on the left half with yellow arrows
// pointing down the field (towards v = 0, the face nearest the player), the
// side plates on the upper three quarters of the right half, and a polished
// steel patch for the ball below them.
const UvRect LauncherTopUv{0.0f, 0.0f, 0.5f, 1.0f};
const UvRect LauncherSideUv{0.5f, 0.25f, 1.0f, 1.0f};
const UvRect LauncherBallUv{0.5f, 0.0f, 1.0f, 0.25f};

Colour SteelPlate(float u, float v)
{
    const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    const float brushed = Fbm(u * 2.0f, v * 40.0f, 121u, 3);
    Colour colour = Scaled(Colour{0.22f, 0.42f, 0.82f}, 0.9f + 0.2f * brushed);
    // A darker seam around the plate and a rivet near each corner.
    colour = Scaled(colour, 0.7f + 0.3f * SmoothStep(0.03f, 0.06f, edge));
    const float cornerU = u < 0.5f ? 0.12f : 0.88f;
    const float cornerV = v < 0.5f ? 0.12f : 0.88f;
    const float rivet = std::sqrt((u - cornerU) * (u - cornerU) + (v - cornerV) * (v - cornerV));
    if (rivet < 0.05f) {
        colour = Scaled(Colour{0.78f, 0.82f, 0.88f}, 1.0f - 6.0f * rivet);
    }
    return colour;
}

Colour LauncherColour(float u, float v)
{
    if (u < LauncherTopUv.u1) {
        const float x = u / LauncherTopUv.u1;
        Colour colour = SteelPlate(x, v);
        // An arrow either side of the ball: shaft behind, head pointing to v = 0.
        const float across = std::min(std::fabs(x - 0.18f), std::fabs(x - 0.82f));
        const bool shaft = across < 0.045f && v > 0.45f && v < 0.85f;
        const bool head = v > 0.15f && v <= 0.45f && across < (v - 0.15f) * 0.4f;
        if (shaft || head) {
            colour = Colour{1.0f, 0.80f, 0.10f};
        }
        return colour;
    }
    if (v < LauncherSideUv.v0) {
        const float shine = Fbm(u * 8.0f, v * 8.0f, 122u, 2);
        return Scaled(Colour{0.86f, 0.88f, 0.92f}, 0.9f + 0.15f * shine);
    }
    const float x = (u - LauncherSideUv.u0) / (LauncherSideUv.u1 - LauncherSideUv.u0);
    const float y = (v - LauncherSideUv.v0) / (LauncherSideUv.v1 - LauncherSideUv.v0);
    // Hazard stripes along the upper edge of the side plates.
    if (y > 0.72f && y < 0.9f) {
        const bool yellow = std::fmod(x * 8.0f + y * 3.0f, 1.0f) < 0.5f;
        return yellow ? Colour{0.98f, 0.78f, 0.12f} : Colour{0.12f, 0.12f, 0.12f};
    }
    return SteelPlate(x, y);
}

} // namespace

void WriteBlock(const std::string& resources)
{
    Image::Painted(256, 256, SandstoneColour).WritePng(resources + "/Block/sandstone.png");

    Mesh mesh("Sandstone", "sandstone.png");
    AddBevelBox(mesh, {0.0f, 0.0f, BlockBottom}, {BlockWidth, BlockDepth, BlockTop}, Bevel, {});
    mesh.Write(resources + "/Block", "Block");
}

void WriteLauncherBlock(const std::string& resources)
{
    Image::Painted(256, 256, LauncherColour).WritePng(resources + "/LauncherBlock/launcher.png");

    Mesh mesh("Steel", "launcher.png");
    const BoxAtlas atlas{LauncherTopUv, LauncherSideUv, LauncherSideUv, LauncherSideUv};
    AddBevelBox(mesh, {0.0f, 0.0f, BlockBottom}, {BlockWidth, BlockDepth, LauncherBodyTop}, Bevel, atlas);
    // The ball it holds, half sunk into the plate.
    Ellipsoid ball;
    ball.centre = {BlockWidth * 0.5f, BlockDepth * 0.5f, BlockTop - LauncherBallRadius};
    ball.radii = {LauncherBallRadius, LauncherBallRadius, LauncherBallRadius};
    ball.rings = 4;
    ball.segments = 12;
    ball.polarLimit = Pi * 0.5f;
    AddEllipsoid(mesh, ball, LauncherBallUv);
    mesh.Write(resources + "/LauncherBlock", "LauncherBlock");
}
