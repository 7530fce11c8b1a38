#pragma once
// The 3D frame at a share of the window's size (the player's render scale): below
// 100 percent the frame is drawn into an off-screen image of that share of the
// window's width and height, which is then scaled up to the whole window, each
// window pixel taking the nearest pixel of the image, before the overlay is drawn
// sharp at the window's own size.
// At 100 percent there is no image and neither call does anything, so the frame
// is drawn straight into the window as it always was. The image exists only
// between a Resize below 100 and the next Resize to 100 or the destruction, which
// must happen with the front end's context current.

#include "FramebufferObject.h"

#include <GL/glew.h>

#include <memory>

class ScaledFrame {
public:
    ScaledFrame();
    ~ScaledFrame();
    ScaledFrame(const ScaledFrame&) = delete;
    ScaledFrame& operator=(const ScaledFrame&) = delete;

    // The window's drawable size in pixels, and the share of it drawn in 3D in
    // percent (25 to 100). Called again whenever either changes.
    void Resize(int windowWidth, int windowHeight, int renderScale);
    // Before the frame's clear: binds the image and sets the viewport to its size.
    void Begin() const;
    // After the 3D frame: scales the image up over the whole window, which it
    // leaves bound with a viewport over all of it.
    void End() const;

    // The pixels the 3D frame is drawn at.
    int DrawnWidth() const;
    int DrawnHeight() const;

private:
    struct Image;

    std::unique_ptr<Image> image;
    int windowWidth = 0; // pixels
    int windowHeight = 0;
    int drawnWidth = 0;
    int drawnHeight = 0;
};
