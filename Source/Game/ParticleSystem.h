#pragma once
// Short-lived billboard effects: smoke and fire of an explosion, sparks of a block
// hit. A system emits all its particles when it is built, moves and ages them on
// every update and draws them as camera-facing textured quads; it is finished once
// its particles (which all age together) have outlived its lifetime. The `Game`
// owns the running systems and deletes them through base pointers. Their
// textures belong to the resource cache.

#include "Geometry.h"

#include <GL/glew.h>

#include <deque>
#include <string>

struct Particle {
    Vector3 position;  // offset from the system's position
    Vector3 velocity;  // world units per second
    float size = 0.0f; // half the edge of the drawn quad, world units
    float age = 0.0f;  // seconds since emission
};

// A random direction of length 1, or (0, 0, 0) when the three draws cancel out.
Vector3 RandomUnitVector();

class ParticleSystem {
public:
    virtual ~ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void Update(float seconds);
    // Needs the scene's modelview matrix current; leaves the particle texture bound.
    void Draw();
    bool IsFinished() const;

    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float startAlpha = 1.0f;
    float endAlpha = 0.0f;
    Vector3 position;
    Vector3 acceleration;  // world units per second squared
    float lifetime = 8.0f; // seconds
    std::deque<Particle> particles;
    GLuint texture = 0;

protected:
    ParticleSystem(Vector3 position, std::string textureName);

    // Emits count particles of the kind, or sharePercent of them (at least one);
    // the kinds' constructors call it last.
    void Emit(int count, int sharePercent = 100);

private:
    virtual Particle CreateParticle() = 0;
    virtual void UpdateParticle(Particle& particle, float seconds) = 0;
};

class SmokeParticle : public ParticleSystem {
public:
    // sharePercent: of the usual number of particles, 100 for all of them.
    explicit SmokeParticle(Vector3 position, int sharePercent = 100);

private:
    Particle CreateParticle() override;
    void UpdateParticle(Particle& particle, float seconds) override;
};

class SparksParticle : public ParticleSystem {
public:
    SparksParticle(Vector3 position, float r, float g, float b);

private:
    Particle CreateParticle() override;
    void UpdateParticle(Particle& particle, float seconds) override;
};

class FireParticle : public ParticleSystem {
public:
    FireParticle(Vector3 position, float r, float g, float b, float maxSize, int sharePercent = 100);

    float maxSize = 0.0f; // world units

private:
    Particle CreateParticle() override;
    void UpdateParticle(Particle& particle, float seconds) override;
};
