#include "Particles.h"

#include "Image.h"
#include "Noise.h"
#include "Vec3.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SpriteSize = 128; // texels on each side

// A soft puff of smoke: a round cloud of lumps, densest in the middle.
Colour Smoke(float u, float v)
{
    const float x = u * 2.0f - 1.0f;
    const float y = v * 2.0f - 1.0f;
    const float r = std::sqrt(x * x + y * y);
    const float lumps = Fbm(u * 5.0f, v * 5.0f, 171u, 4, 5);
    const float density = (1.0f - SmoothStep(0.25f, 0.95f, r + 0.35f * (lumps - 0.5f))) * (0.55f + 0.6f * lumps);
    const float shade = 0.78f + 0.22f * Fbm(u * 7.0f + 3.0f, v * 7.0f, 172u, 3, 7);
    return {shade, shade, shade * 0.98f, Clamp01(density)};
}

// A spark: a white-hot core with a glow and four thin rays.
Colour Spark(float u, float v)
{
    const float x = u * 2.0f - 1.0f;
    const float y = v * 2.0f - 1.0f;
    const float r = std::sqrt(x * x + y * y);
    const float core = std::exp(-r * r / 0.01f);
    const float glow = std::exp(-r * r / 0.12f) * 0.6f;
    const float fade = 1.0f - SmoothStep(0.6f, 1.0f, r);
    const float rays = (std::exp(-x * x / 0.0008f) + std::exp(-y * y / 0.0008f)) * fade * 0.7f;
    const float diagonal = (std::exp(-(x - y) * (x - y) / 0.002f) + std::exp(-(x + y) * (x + y) / 0.002f)) *
                           (1.0f - SmoothStep(0.2f, 0.6f, r)) * 0.3f;
    const float alpha = Clamp01(core + glow + rays + diagonal);
    // White in the middle, so the block's colour tints the glow around it.
    const float white = Clamp01(core * 1.5f);
    return {1.0f, 1.0f, 0.85f + 0.15f * white, alpha * (1.0f - SmoothStep(0.92f, 1.0f, r))};
}

// A flame: a teardrop narrowing upwards with flickering tongues, hot and pale in
// its heart; the effect's colour turns it yellow or red.
Colour Flame(float u, float v)
{
    const float x = u * 2.0f - 1.0f;
    const float y = v * 2.0f - 1.0f;
    const float flicker = Fbm(u * 4.0f, v * 3.0f - 0.5f, 181u, 4, 4);
    // The flame is widest a little below the middle and tapers to the top.
    const float width = 0.62f * (1.0f - SmoothStep(-0.6f, 0.95f, y)) + 0.15f * (1.0f - SmoothStep(-1.0f, -0.5f, -y));
    const float bulge = std::sqrt(std::max(0.0f, 1.0f - (y + 0.25f) * (y + 0.25f) / 0.6f));
    const float shape = std::fabs(x) / std::max(0.02f, width * (0.5f + 0.5f * bulge) + 0.2f * (flicker - 0.5f));
    const float body = 1.0f - SmoothStep(0.55f, 1.0f, shape);
    const float heart = 1.0f - SmoothStep(0.0f, 0.6f, shape + std::max(0.0f, y) * 0.8f);
    const float edgeFade = 1.0f - SmoothStep(0.85f, 1.0f, std::sqrt(x * x + y * y));
    const Colour outer{1.0f, 0.62f, 0.22f};
    const Colour inner{1.0f, 0.97f, 0.80f};
    Colour colour = Mix(outer, inner, heart);
    colour.a = Clamp01(body * (0.75f + 0.5f * flicker)) * edgeFade;
    return colour;
}

void WriteSprite(Colour (*painter)(float, float), const std::string& path)
{
    Image::Painted(SpriteSize, SpriteSize, [painter](float u, float v) {
        // Whatever the shape, nothing may reach the quad's edges, or its square outline shows.
        const float out = std::max(std::fabs(u * 2.0f - 1.0f), std::fabs(v * 2.0f - 1.0f));
        Colour colour = painter(u, v);
        colour.a *= 1.0f - SmoothStep(0.85f, 0.97f, out);
        return colour;
    }).WritePng(path);
}

} // namespace

void WriteParticles(const std::string& resources)
{
    WriteSprite(Smoke, resources + "/Particles/Rauch.png");
    WriteSprite(Spark, resources + "/Particles/Sparkle.png");
    WriteSprite(Flame, resources + "/Particles/Fire.png");
}
