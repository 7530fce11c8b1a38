#pragma once
// Where the player hears from and how loud: the listener stands at the eye of
// the camera in use and faces where it looks, whichever front end placed it, so
// it is read back from the model-view matrix that holds the camera alone. The
// loudness follows the player's volume and mute. Neither needs a device.

#include "Geometry.h"

#include <optional>

struct Listener {
    Vector3 position; // world units
    Vector3 forward;  // unit length
    Vector3 up;       // unit length
};

// The listener of a camera's model-view matrix (column-major, world to eye
// coordinates); none for a singular matrix.
std::optional<Listener> ListenerFromModelView(const float modelView[16]);

// The listener's gain for a volume from 0 to 100 percent: 0 when muted, 1 at full
// volume, and in between on a square law, which the ear hears as even steps.
float ListenerGain(int volume, bool muted);
