#include "Listener.h"

std::optional<Listener> ListenerFromModelView(const float modelView[16])
{
    float eyeToWorld[16] = {};
    if (!InvertMatrix(modelView, eyeToWorld)) {
        return std::nullopt;
    }
    // The eye looks along its -z axis with +y up; the inverse's columns are those
    // axes and the eye's place in world coordinates.
    Listener listener;
    listener.position = {eyeToWorld[12], eyeToWorld[13], eyeToWorld[14]};
    listener.forward = Vector3{-eyeToWorld[8], -eyeToWorld[9], -eyeToWorld[10]}.Normalize();
    listener.up = Vector3{eyeToWorld[4], eyeToWorld[5], eyeToWorld[6]}.Normalize();
    return listener;
}

float ListenerGain(int volume, bool muted)
{
    if (muted || volume <= 0) {
        return 0.0f;
    }
    const float share = volume >= 100 ? 1.0f : volume / 100.0f;
    return share * share;
}
