#include "Props.h"

#include "Blocks.h"
#include "Image.h"
#include "Noise.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Dynamite: three sticks, two side by side and one on top, all along x, lying
// on a wooden crate that stands in the water, so they rise above the blocks
// around them.
constexpr float StickRadius = 0.11f; // world units
constexpr float CrateTop = 0.1f;     // world units
constexpr float CrateBevel = 0.03f;  // world units
constexpr float FuseRadius = 0.018f; // world units
constexpr int StickSides = 10;

// The dynamite atlas: the sticks' paper at the bottom, the crate's planks above
// it, and in the top strip the paper ends (left) and the fuse cord (right).
const UvRect StickUv{0.0f, 0.0f, 1.0f, 0.625f};
const UvRect CrateUv{0.0f, 0.625f, 1.0f, 0.875f};
const UvRect StickEndUv{0.0f, 0.875f, 0.125f, 1.0f};
const UvRect FuseUv{0.5f, 0.875f, 1.0f, 1.0f};

// Where around a stick the label faces: between straight up (u = 0.25) and the
// player (u = 0.5), so the default camera reads it.
constexpr float LabelAround = 0.38f;

// Barrel: two casks standing side by side, filling the cell's width, each
// bellied in the middle, from below the water up to the block's top. The coin
// a barrel releases flies at half the barrel's height; from a bottom this
// shallow that is low enough for the coin to meet balls flying at the water
// plane, and high enough to meet the paddle and every block.
constexpr float CaskBottom = -0.1f;    // world units
constexpr float CaskEndRadius = 0.19f; // world units
constexpr float CaskBelly = 0.035f;    // world units added in the middle
constexpr int CaskSides = 12;
constexpr int CaskRings = 6;
constexpr int Staves = 12;
const UvRect CaskUv{0.0f, 0.0f, 1.0f, 0.75f};
const UvRect LidUv{0.0f, 0.75f, 0.25f, 1.0f};

// Strokes of the letters T, N, T on a grid of 3 x 5 cells per letter.
bool LabelInk(float along, float around)
{
    // along: 0..1 across the label's length; around: 0..1 across its height.
    const float letterWidth = 1.0f / 3.0f;
    const int letter = static_cast<int>(along / letterWidth);
    const float x = (along - letter * letterWidth) / letterWidth; // 0..1 within the letter
    const float y = around;
    if (x < 0.15f || x > 0.85f || y < 0.15f || y > 0.85f) {
        return false;
    }
    const float lx = (x - 0.15f) / 0.7f;
    const float ly = (y - 0.15f) / 0.7f;
    constexpr float Stroke = 0.2f;
    if (letter == 1) {
        // N: two uprights and the diagonal from the top left to the bottom right.
        return lx < Stroke || lx > 1.0f - Stroke || std::fabs((1.0f - ly) - lx) < Stroke * 0.75f;
    }
    // T: the bar at the top and the stem in the middle.
    return ly > 1.0f - Stroke || std::fabs(lx - 0.5f) < Stroke * 0.5f;
}

Colour DynamiteColour(float u, float v)
{
    if (v >= StickUv.v1) {
        if (u < StickEndUv.u1) {
            // The folded paper end with the powder showing in the middle.
            const float du = (u - 0.0625f) / 0.0625f;
            const float dv = (v - 0.9375f) / 0.0625f;
            const float r = std::sqrt(du * du + dv * dv);
            return r < 0.4f ? Colour{0.30f, 0.24f, 0.20f} : Colour{0.72f, 0.16f, 0.10f};
        }
        const float twist = std::sin(2.0f * Pi * (u * 40.0f + v * 8.0f));
        return Scaled(Colour{0.80f, 0.78f, 0.70f}, 0.85f + 0.1f * twist);
    }
    if (v >= CrateUv.v0) {
        // Three planks with dark gaps between them and grain along them.
        const float across = (v - CrateUv.v0) / (CrateUv.v1 - CrateUv.v0) * 3.0f;
        const float gap = std::fabs(across - std::round(across));
        const float grain = Fbm(u * 3.0f, across * 12.0f, 132u, 4, 3);
        const float tint = HashUnit(static_cast<int>(across), 1, 133u);
        const Colour wood = Mix(Colour{0.60f, 0.44f, 0.26f}, Colour{0.72f, 0.55f, 0.34f}, tint);
        return Scaled(wood, (0.8f + 0.35f * grain) * (0.45f + 0.55f * SmoothStep(0.0f, 0.07f, gap)));
    }
    const float along = v / StickUv.v1;
    const float paper = Fbm(u * 6.0f, along * 12.0f, 131u, 3, 6);
    Colour colour = Scaled(Colour{0.86f, 0.10f, 0.06f}, 0.9f + 0.2f * (paper - 0.5f));
    // Brown binding tape near both ends.
    if (std::fabs(along - 0.2f) < 0.05f || std::fabs(along - 0.8f) < 0.05f) {
        colour = Scaled(Colour{0.45f, 0.33f, 0.20f}, 0.9f + 0.2f * paper);
    }
    // The label: a cream band with black letters.
    const float labelAround = (u - (LabelAround - 0.07f)) / 0.14f;
    const float labelAlong = (along - 0.34f) / 0.32f;
    if (labelAround > 0.0f && labelAround < 1.0f && labelAlong > 0.0f && labelAlong < 1.0f) {
        // Seen from outside, the letters stand against the direction of u.
        colour = LabelInk(labelAlong, 1.0f - labelAround) ? Colour{0.08f, 0.06f, 0.05f} : Colour{0.96f, 0.90f, 0.72f};
    }
    return colour;
}

Colour CaskColour(float u, float v)
{
    if (v >= CaskUv.v1) {
        // The lid: planks across, a dark chime ring, a bung.
        const float x = u / (LidUv.u1 - LidUv.u0) * 2.0f - 1.0f;
        const float y = (v - LidUv.v0) / (LidUv.v1 - LidUv.v0) * 2.0f - 1.0f;
        const float r = std::sqrt(x * x + y * y);
        const float plank = std::fabs(std::fmod((y + 1.0f) * 2.5f, 1.0f) - 0.5f);
        Colour colour = Scaled(Colour{0.62f, 0.42f, 0.24f}, 1.0f - 0.35f * SmoothStep(0.44f, 0.5f, plank));
        if (r > 0.82f) {
            colour = Colour{0.30f, 0.28f, 0.27f};
        }
        if (std::sqrt((x - 0.35f) * (x - 0.35f) + y * y) < 0.1f) {
            colour = Colour{0.25f, 0.16f, 0.09f};
        }
        return colour;
    }
    const float along = v / CaskUv.v1;
    const float stave = u * Staves;
    const float gap = std::fabs(stave - std::round(stave));
    const float grain = Fbm(u * 48.0f, along * 4.0f, 141u, 4, 48);
    const float tint = HashUnit(static_cast<int>(stave), 0, 142u);
    Colour colour = Mix(Colour{0.55f, 0.36f, 0.19f}, Colour{0.70f, 0.48f, 0.27f}, tint);
    colour = Scaled(colour, (0.8f + 0.35f * grain) * (0.55f + 0.45f * SmoothStep(0.0f, 0.06f, gap)));
    // Iron hoops near the ends and around the belly.
    for (const float hoop : {0.1f, 0.3f, 0.7f, 0.9f}) {
        if (std::fabs(along - hoop) < 0.035f) {
            const float rust = Fbm(u * 20.0f, along * 20.0f, 143u, 3, 20);
            colour = Mix(Colour{0.30f, 0.29f, 0.28f}, Colour{0.45f, 0.28f, 0.16f}, SmoothStep(0.55f, 0.8f, rust));
        }
    }
    return colour;
}

void AddStick(Mesh& mesh, float y, float z)
{
    const TubeStyle style{StickSides, StickUv, true, true, StickEndUv};
    AddCylinder(mesh, {0.0f, y, z}, {BlockWidth, y, z}, StickRadius, {0.0f, 0.0f, 1.0f}, style);
}

} // namespace

void WriteDynamite(const std::string& resources)
{
    Image::Painted(256, 256, DynamiteColour).WritePng(resources + "/ExplosionBlock/dynamite.png");

    Mesh mesh("Dynamite", "dynamite.png");
    const UvRect crate = CrateUv;
    AddBevelBox(mesh, {0.0f, 0.0f, BlockBottom}, {BlockWidth, BlockDepth, CrateTop}, CrateBevel,
                {crate, crate, crate, crate});
    const float lowZ = CrateTop + StickRadius;
    const float lowY1 = StickRadius;
    const float lowY2 = BlockDepth - StickRadius;
    const float highY = (lowY1 + lowY2) * 0.5f;
    // The upper stick rests in the groove between the lower two.
    const float halfGap = (lowY2 - lowY1) * 0.5f;
    const float highZ = lowZ + std::sqrt(4.0f * StickRadius * StickRadius - halfGap * halfGap);
    AddStick(mesh, lowY1, lowZ);
    AddStick(mesh, lowY2, lowZ);
    AddStick(mesh, highY, highZ);

    // The fuse leaves the top stick near its right end and curls up and towards the player.
    std::vector<Ring> fuse;
    const Vec3 start{BlockWidth - 0.12f, highY, highZ + StickRadius - 0.01f};
    const Vec3 points[] = {start, start + Vec3{0.03f, -0.02f, 0.05f}, start + Vec3{0.06f, -0.05f, 0.08f},
                           start + Vec3{0.08f, -0.09f, 0.09f}};
    const int count = static_cast<int>(std::size(points));
    for (int i = 0; i < count; ++i) {
        Ring ring;
        const Vec3 direction = points[std::min(i + 1, count - 1)] - points[std::max(i - 1, 0)];
        RingBasis(direction, {1.0f, 0.0f, 0.0f}, ring.side, ring.up);
        ring.centre = points[i];
        ring.radius = FuseRadius;
        ring.t = static_cast<float>(i) / static_cast<float>(count - 1);
        fuse.push_back(ring);
    }
    TubeStyle fuseStyle;
    fuseStyle.sides = 5;
    fuseStyle.uv = FuseUv;
    fuseStyle.capEnd = true;
    fuseStyle.capUv = FuseUv;
    AddTube(mesh, fuse, fuseStyle);
    mesh.Write(resources + "/ExplosionBlock", "Dynamite");
}

void WriteBarrel(const std::string& resources)
{
    Image::Painted(256, 256, CaskColour).WritePng(resources + "/ExtraBlock/barrel.png");

    Mesh mesh("Wood", "barrel.png");
    const float caskRadius = CaskEndRadius + CaskBelly;
    for (const float centreX : {caskRadius, BlockWidth - caskRadius}) {
        std::vector<Ring> rings;
        for (int i = 0; i <= CaskRings; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(CaskRings);
            Ring ring;
            RingBasis({0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, ring.side, ring.up);
            ring.centre = {centreX, BlockDepth * 0.5f, CaskBottom + (BlockTop - CaskBottom) * t};
            const float fromMiddle = 2.0f * t - 1.0f;
            ring.radius = CaskEndRadius + CaskBelly * (1.0f - fromMiddle * fromMiddle);
            ring.t = t;
            rings.push_back(ring);
        }
        TubeStyle style;
        style.sides = CaskSides;
        style.uv = CaskUv;
        // The bottom lies under water; only the lid is ever seen.
        style.capEnd = true;
        style.capUv = LidUv;
        AddTube(mesh, rings, style);
    }
    mesh.Write(resources + "/ExtraBlock", "Barrel");
}
