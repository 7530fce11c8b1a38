#include "Sky.h"

#include "Image.h"
#include "Noise.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the sun stands: the direction the scene's light comes from.
const Vec3 SunDirection = Normalized({0.4f, -0.8f, 1.0f});

const Colour Zenith{0.20f, 0.42f, 0.78f};
const Colour HighSky{0.42f, 0.64f, 0.90f};
const Colour Haze{0.84f, 0.86f, 0.84f};
const Colour CloudLit{1.0f, 0.99f, 0.96f};
const Colour CloudShade{0.70f, 0.74f, 0.82f};

// The dome's tessellation: it is seen from inside only and drawn three times a
// frame, so a coarse sphere is enough. It ends at the horizon: the desert rises
// above the water all the way out to the dome and hides everything lower from
// every camera, yet the sky is drawn first and a software rasteriser would fill
// all of it, behind the ground in the view and as the background of the
// refraction image.
constexpr float RingAngle = Pi / 12.0f; // radians, 15 degrees
constexpr int SkyRings = 6;
constexpr int SkySegments = 24;
constexpr float SkyPolarLimit = RingAngle * SkyRings; // radians from the zenith

// The sky's colour in the direction (azimuth, elevation), both in radians.
Colour SkyColour(float azimuth, float elevation, float u, float v)
{
    const float height = elevation / (Pi * 0.5f);
    Colour colour = Mix(Haze, HighSky, SmoothStep(0.0f, 0.35f, height));
    colour = Mix(colour, Zenith, SmoothStep(0.3f, 1.0f, height));

    // Fair-weather clouds, densest a little above the horizon and thinning
    // towards the zenith, where the map's stretching would streak them.
    const float density = Fbm(u * 16.0f, v * 10.0f, 11u, 5, 16);
    const float band = SmoothStep(0.0f, 0.06f, height) * (1.0f - SmoothStep(0.45f, 0.85f, height));
    const float cover = SmoothStep(0.52f, 0.72f, density) * band;
    const float relief = Fbm(u * 32.0f, v * 20.0f + 3.0f, 12u, 4, 32);
    const Colour cloud = Mix(CloudShade, CloudLit, SmoothStep(0.35f, 0.65f, relief + (density - 0.6f)));
    colour = Mix(colour, cloud, cover * 0.9f);

    // The sun's glow and disc.
    const Vec3 direction{std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth),
                         std::sin(elevation)};
    const float closeness = Dot(direction, SunDirection);
    const float glow = std::pow(Clamp01(closeness), 64.0f) * 0.5f + SmoothStep(0.9993f, 0.9996f, closeness);
    return Mix(colour, Colour{1.0f, 0.98f, 0.90f}, Clamp01(glow));
}

} // namespace

void WriteSkySphere(const std::string& resources)
{
    // An equirectangular map of the dome: u runs once around the horizon, v from
    // the dome's lower edge (0) to the zenith (1), matching its texture
    // coordinates. The clouds are laid out as on a whole sphere's map.
    Image::Painted(1024, 256, [](float u, float v) {
        const float sphereV = 1.0f - (1.0f - v) * SkyPolarLimit / Pi;
        return SkyColour(2.0f * Pi * u, Pi * (sphereV - 0.5f), u, sphereV);
    }).WritePng(resources + "/SkySphere/sky.png");

    Mesh mesh("Sky", "sky.png");
    Ellipsoid dome;
    dome.radii = {1.0f, 1.0f, 1.0f};
    dome.rings = SkyRings;
    dome.segments = SkySegments;
    dome.inward = true;
    dome.polarLimit = SkyPolarLimit;
    // Stretches the sphere's v (1 at the zenith, 1 - limit / pi at the edge) over the whole map.
    UvRect uv;
    uv.v0 = 1.0f - Pi / SkyPolarLimit;
    AddEllipsoid(mesh, dome, uv);
    mesh.Write(resources + "/SkySphere", "SkySphere");
}

void WriteBallSky(const std::string& resources)
{
    // Every face of the balls' cube map shows this image, so it must meet
    // itself at all four edges: the clouds repeat with the image, and the
    // brightness depends only on the distance to the nearest edge, which is the
    // same on every edge. A ball is a few dozen pixels across on screen, so a
    // small image is plenty.
    Image sky(128, 128);
    sky.Paint([](float u, float v) {
        const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v)) * 2.0f;
        Colour colour = Mix(Colour{0.80f, 0.88f, 0.96f}, Colour{0.46f, 0.66f, 0.92f}, SmoothStep(0.0f, 1.0f, edge));
        const float density = Fbm(u * 4.0f, v * 4.0f, 21u, 5, 4);
        const float cover = SmoothStep(0.5f, 0.75f, density);
        return Mix(colour, Colour{0.97f, 0.97f, 0.97f}, cover * 0.85f);
    });
    sky.WritePng(resources + "/Ball/sky.png");
}
