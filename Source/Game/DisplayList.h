#pragma once
// Geometry that is the same every frame, compiled once into an OpenGL display list
// from the very calls that would otherwise be sent each frame, in the same order,
// so that drawing the list gives the same vertices and the same pixels. The list
// belongs to the context that was current when it was made: make and delete it
// there, which is why its owners (the water, each ball) hold it by value.

#include <GL/glew.h>

#include <functional>

class DisplayList {
public:
    explicit DisplayList(std::function<void()> calls);
    ~DisplayList();
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;

    void Call() const;

    // Whether every list is drawn compiled or sent call by call again. The same
    // picture either way; off only to compare pictures and costs.
    static bool compiled;

private:
    std::function<void()> calls;
    GLuint list = 0;
};
