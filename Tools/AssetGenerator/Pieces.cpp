#include "Pieces.h"

#include "Image.h"
#include "Noise.h"
#include "Shapes.h"

#include <cmath>

namespace {

// The raft: deck poles along x side by side, a thicker bumper pole lying on
// the deck's front edge (the side the balls come from), two cross beams under
// the deck.
constexpr float RaftHalfLength = 1.45f;  // world units
constexpr float BumperHalfLength = 1.5f; // world units
constexpr float DeckRadius = 0.055f;     // world units
constexpr float DeckZ = 0.06f;           // world units: the deck floats
constexpr int DeckPoles = 5;
constexpr float BumperRadius = 0.1f; // world units
constexpr float BeamRadius = 0.05f;  // world units
constexpr int PoleSides = 8;

// The bamboo atlas: the culm around and along on the left half, the cut end
// on the right.
const UvRect CulmUv{0.0f, 0.0f, 0.5f, 1.0f};
const UvRect CutEndUv{0.5f, 0.0f, 1.0f, 0.125f};

// The coin stands tilted towards the default camera, above the water.
constexpr float CoinRadius = 0.16f;    // world units
constexpr float CoinThickness = 0.05f; // world units
constexpr float CoinHeight = 0.25f;    // world units of its centre above the water
constexpr int CoinSides = 16;
const Vec3 CoinFacing = Normalized({0.0f, -0.6f, 0.8f});

Colour BambooColour(float u, float v)
{
    if (u >= CulmUv.u1) {
        if (v >= CutEndUv.v1) {
            return Colour{0.80f, 0.72f, 0.45f};
        }
        // The cut end: a pale wall ring around the hollow.
        const float du = (u - 0.75f) / 0.25f;
        const float dv = (v - 0.0625f) / 0.0625f;
        const float r = std::sqrt(du * du + dv * dv);
        return r < 0.6f ? Colour{0.35f, 0.28f, 0.15f} : Colour{0.90f, 0.82f, 0.58f};
    }
    const float around = u / CulmUv.u1;
    // Nodes every sixth of the pole, with a dark ridge and a paler band beside it.
    const float node = std::fabs(std::fmod(v * 6.0f + 0.5f, 1.0f) - 0.5f);
    const float streak = Fbm(around * 16.0f, v * 2.0f, 151u, 3, 16);
    Colour colour = Mix(Colour{0.78f, 0.66f, 0.34f}, Colour{0.86f, 0.78f, 0.46f}, streak);
    colour = Scaled(colour, 1.0f - 0.45f * (1.0f - SmoothStep(0.0f, 0.025f, node)));
    // Rope lashings near the ends and in the middle: twisted cord.
    for (const float lashing : {0.09f, 0.5f, 0.91f}) {
        if (std::fabs(v - lashing) < 0.025f) {
            const float twist = std::sin(2.0f * Pi * (around * 12.0f + v * 60.0f));
            colour = Scaled(Colour{0.62f, 0.50f, 0.32f}, 0.8f + 0.2f * twist);
        }
    }
    return colour;
}

Colour CoinColour(float u, float v)
{
    const float x = u * 2.0f - 1.0f;
    const float y = v * 2.0f - 1.0f;
    const float r = std::sqrt(x * x + y * y);
    const Colour gold{1.0f, 0.80f, 0.30f};
    const Colour deep{0.80f, 0.56f, 0.14f};
    // A raised rim, a sunken field and a five-pointed star standing out of it.
    if (r > 0.8f) {
        return Scaled(gold, r > 0.92f ? 0.85f : 1.0f);
    }
    const float angle = std::atan2(y, x) + Pi * 0.5f;
    const float sector = std::fmod(angle + 2.0f * Pi, 2.0f * Pi / 5.0f) / (2.0f * Pi / 5.0f);
    const float starReach = 0.28f + 0.34f * std::pow(std::fabs(sector - 0.5f) * 2.0f, 2.0f);
    const float sparkle = Fbm(u * 8.0f, v * 8.0f, 161u, 2);
    return r < starReach ? Scaled(gold, 1.05f) : Scaled(deep, 0.9f + 0.2f * sparkle);
}

} // namespace

void WritePaddle(const std::string& resources)
{
    Image::Painted(128, 512, BambooColour).WritePng(resources + "/Paddle/bamboo.png");

    Mesh mesh("Bamboo", "bamboo.png");
    const TubeStyle style{PoleSides, CulmUv, true, true, CutEndUv};
    const Vec3 up{0.0f, 0.0f, 1.0f};
    const float deckHalfWidth = DeckRadius * static_cast<float>(DeckPoles - 1);
    for (int i = 0; i < DeckPoles; ++i) {
        const float y = -deckHalfWidth + 2.0f * DeckRadius * static_cast<float>(i);
        AddCylinder(mesh, {-RaftHalfLength, y, DeckZ}, {RaftHalfLength, y, DeckZ}, DeckRadius, up, style);
    }
    const float bumperY = deckHalfWidth - BumperRadius * 0.5f;
    const float bumperZ = DeckZ + DeckRadius + BumperRadius;
    AddCylinder(mesh, {-BumperHalfLength, bumperY, bumperZ}, {BumperHalfLength, bumperY, bumperZ}, BumperRadius, up,
                style);
    for (const float x : {-1.0f, 1.0f}) {
        const float z = DeckZ - DeckRadius - BeamRadius * 0.6f;
        AddCylinder(mesh, {x, -deckHalfWidth - DeckRadius, z}, {x, deckHalfWidth + DeckRadius, z}, BeamRadius, up,
                    style);
    }
    mesh.Write(resources + "/Paddle", "Paddle");
}

void WriteCoin(const std::string& resources)
{
    Image::Painted(128, 128, CoinColour).WritePng(resources + "/Extra01/coin.png");

    Mesh mesh("Gold", "coin.png");
    TubeStyle style;
    style.sides = CoinSides;
    // The rim takes the rim colour at the edge of the face picture.
    style.uv = {0.45f, 0.0f, 0.55f, 0.05f};
    style.capStart = true;
    style.capEnd = true;
    const Vec3 centre{0.0f, 0.0f, CoinHeight};
    AddCylinder(mesh, centre - CoinFacing * (CoinThickness * 0.5f), centre + CoinFacing * (CoinThickness * 0.5f),
                CoinRadius, {1.0f, 0.0f, 0.0f}, style);
    mesh.Write(resources + "/Extra01", "Extra");
}
