#pragma once
// The Qt view's own camera for the free camera mode: an eye on a sphere around a
// fixed target, placed by elevation and azimuth in degrees and a distance. The
// setters keep the three within their limits and move the eye at once, so the
// eye always matches them; the target is always the world origin.

struct OrbitPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class OrbitCamera {
public:
    // Takes the three values as given, outside the setters' limits too.
    OrbitCamera(double elevation, double azimuth, double distance);

    // Kept strictly between -90 and 90 degrees, so the view never flips over the pole.
    void SetElevation(double degrees);
    // Wrapped into [0, 360) degrees.
    void SetAzimuth(double degrees);
    // Never below the single-precision epsilon, so the eye never reaches the target.
    void SetDistance(double distance);

    // gluLookAt from the eye to the target, z up, on the current matrix.
    void ApplyView() const;

    double GetElevation() const { return elevation; }
    double GetAzimuth() const { return azimuth; }
    double GetDistance() const { return distance; }
    OrbitPoint GetEye() const { return eye; }
    OrbitPoint GetTarget() const { return target; }

private:
    void UpdateEye();

    double elevation; // degrees above the x-y plane
    double azimuth;   // degrees around the z axis
    double distance;  // world units from eye to target
    OrbitPoint eye;
    OrbitPoint target;
};
