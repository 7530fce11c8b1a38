#include "OrbitCamera.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

namespace {

// The camera's conversion from degrees uses this rounded value, not full pi.
constexpr double RoundedPi = 3.14159;
constexpr double MaxElevation = 89.99;                 // degrees, just short of the pole
constexpr double FullTurn = 360.0;                     // degrees
constexpr double MinDistance = 1.1920928955078125e-07; // world units, the float epsilon

double ToRadians(double degrees)
{
    return degrees / 180.0 * RoundedPi;
}

} // namespace

OrbitCamera::OrbitCamera(double elevation, double azimuth, double distance)
    : elevation(elevation), azimuth(azimuth), distance(distance)
{
    UpdateEye();
}

void OrbitCamera::SetElevation(double degrees)
{
    if (degrees >= 90.0) {
        elevation = MaxElevation;
    } else if (degrees <= -90.0) {
        elevation = -MaxElevation;
    } else {
        elevation = degrees;
    }
    UpdateEye();
}

void OrbitCamera::SetAzimuth(double degrees)
{
    double wrapped = degrees - std::floor(degrees / FullTurn) * FullTurn;
    if (wrapped < 0.0) {
        wrapped += FullTurn;
    }
    // A tiny negative angle wraps to 360 - tiny, which rounds to 360 itself.
    if (wrapped >= FullTurn) {
        wrapped = 0.0;
    }
    azimuth = wrapped;
    UpdateEye();
}

void OrbitCamera::SetDistance(double value)
{
    distance = value < MinDistance ? MinDistance : value;
    UpdateEye();
}

void OrbitCamera::ApplyView() const
{
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 0.0, 1.0);
}

// Azimuth turns counter-clockwise seen from above: at 0 the eye lies on the +y
// side of the target, at 90 on the -x side.
void OrbitCamera::UpdateEye()
{
    const double e = ToRadians(elevation);
    const double a = ToRadians(-azimuth);
    const double horizontal = std::cos(e) * distance;
    eye.x = std::sin(a) * horizontal + target.x;
    eye.y = std::cos(a) * horizontal + target.y;
    eye.z = std::sin(e) * distance + target.z;
}
