#include "Icon.h"

#include "Image.h"
#include "Vec3.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr int IconSizes[] = {48, 128, 256}; // pixels on each side
// Large enough for a window switcher, small enough to hand to the X server with every window.
constexpr int WindowIconSize = 128; // pixels on each side

// Signed distance (negative inside) from (u, v) to a box with rounded corners.
float RoundedBoxDistance(float u, float v, float left, float bottom, float right, float top, float radius)
{
    const float halfWidth = (right - left) * 0.5f - radius;
    const float halfHeight = (top - bottom) * 0.5f - radius;
    const float dx = std::fabs(u - (left + right) * 0.5f) - halfWidth;
    const float dy = std::fabs(v - (bottom + top) * 0.5f) - halfHeight;
    const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f) - radius;
}

float CircleDistance(float u, float v, float centreU, float centreV, float radius)
{
    return std::hypot(u - centreU, v - centreV) - radius;
}

// Paints the scene at one size; edges are smoothed over one pixel, so the small
// icon stays crisp without a blurred downscale of the large one. Every position
// and size is in texture coordinates, 0 to 1 across the icon, v upwards.
class IconPainter {
public:
    explicit IconPainter(int size) : pixel(1.0f / static_cast<float>(size)) {}

    Colour operator()(float u, float v) const
    {
        Colour colour = Background(v);
        colour = Over(colour, Sun(u, v));
        const Colour blockColours[] = {Sandstone, Green, Dynamite, Sandstone};
        for (int i = 0; i < 4; ++i) {
            const float left = 0.17f + static_cast<float>(i) * 0.17f;
            const float distance = RoundedBoxDistance(u, v, left, 0.5f, left + 0.145f, 0.59f, 0.015f);
            // Lit from above: the top of each block is lighter.
            const Colour shaded = Scaled(blockColours[i], 0.8f + 0.35f * Clamp01((v - 0.5f) / 0.09f));
            colour = Over(colour, Coverage(shaded, distance));
        }
        colour = Over(colour, Ball(u, v));
        const Colour paddle = Scaled(Wood, 0.75f + 0.4f * Clamp01((v - 0.11f) / 0.07f));
        colour = Over(colour, Coverage(paddle, RoundedBoxDistance(u, v, 0.3f, 0.11f, 0.7f, 0.18f, 0.035f)));
        // Everything is cut to the rounded square; outside it the icon is transparent.
        const float square = RoundedBoxDistance(u, v, 0.03f, 0.03f, 0.97f, 0.97f, 0.18f);
        colour.a *= Clamp01(0.5f - square / pixel);
        return colour;
    }

private:
    static constexpr Colour SkyHigh{0.32f, 0.58f, 0.9f, 1.0f};
    static constexpr Colour SkyLow{0.98f, 0.85f, 0.6f, 1.0f};
    static constexpr Colour Sand{0.87f, 0.72f, 0.45f, 1.0f};
    static constexpr Colour WaterNear{0.04f, 0.36f, 0.5f, 1.0f};
    static constexpr Colour WaterFar{0.12f, 0.68f, 0.7f, 1.0f};
    static constexpr Colour Sandstone{0.9f, 0.82f, 0.64f, 1.0f};
    static constexpr Colour Green{0.35f, 0.7f, 0.3f, 1.0f};
    static constexpr Colour Dynamite{0.82f, 0.2f, 0.14f, 1.0f};
    static constexpr Colour Wood{0.8f, 0.5f, 0.22f, 1.0f};

    // Sky above the horizon, a strip of sand, then the lagoon, deeper near the viewer.
    static Colour Background(float v)
    {
        if (v > 0.72f) {
            return Mix(SkyLow, SkyHigh, SmoothStep(0.72f, 0.97f, v));
        }
        if (v > 0.66f) {
            return Sand;
        }
        return Mix(WaterNear, WaterFar, v / 0.66f);
    }

    Colour Sun(float u, float v) const
    {
        return Coverage({1.0f, 0.95f, 0.7f, 1.0f}, CircleDistance(u, v, 0.76f, 0.84f, 0.065f));
    }

    // A shiny ball with a highlight towards the light.
    Colour Ball(float u, float v) const
    {
        constexpr float centreU = 0.56f;
        constexpr float centreV = 0.34f;
        constexpr float radius = 0.07f;
        const float highlight = std::exp(-std::pow(std::hypot(u - centreU + 0.025f, v - centreV - 0.025f), 2.0f) /
                                         (radius * radius * 0.15f));
        const float shade = 0.55f + 0.3f * Clamp01((v - centreV + radius) / (2.0f * radius)) + 0.5f * highlight;
        return Coverage({shade, shade, shade * 1.05f, 1.0f}, CircleDistance(u, v, centreU, centreV, radius));
    }

    Colour Coverage(Colour colour, float distance) const
    {
        colour.a *= Clamp01(0.5f - distance / pixel);
        return colour;
    }

    static Colour Over(Colour below, Colour above) { return Mix(below, {above.r, above.g, above.b, 1.0f}, above.a); }

    float pixel; // one pixel in texture coordinates
};

} // namespace

void WriteIcons(const std::string& iconsFolder)
{
    for (const int size : IconSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(iconsFolder) / "hicolor" / sizeName / "apps";
        std::filesystem::create_directories(folder);
        Image::Painted(size, size, IconPainter(size)).WritePng((folder / "lagunar.png").string());
    }
}

void WriteWindowIcon(const std::string& resources)
{
    Image::Painted(WindowIconSize, WindowIconSize, IconPainter(WindowIconSize))
        .WritePng(resources + "/Icon/lagunar.png");
}
