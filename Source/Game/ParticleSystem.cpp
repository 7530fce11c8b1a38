#include "ParticleSystem.h"

#include "ResourcesManager.h"
#include "ResourcesPath.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace {

constexpr int DirectionSteps = 1000;   // each component drawn from -0.5 to 0.499
constexpr int SpeedSteps = 100;        // speed factors drawn from 0 to 0.99
constexpr float EmissionRadius = 0.5f; // world units

constexpr int SmokeCount = 80;
constexpr float SmokeAlpha = 0.2f;
constexpr float SmokeLifetime = 8.0f; // seconds
constexpr float SmokeSize = 0.8f;     // world units
constexpr float SmokeGrowth = 0.5f;   // world units per second
constexpr float SmokeMaxSpeed = 2.0f; // world units per second

constexpr int SparksCount = 20;
constexpr float SparksGravity = -8.0f;   // world units per second squared
constexpr float SparksLifetime = 4.0f;   // seconds
constexpr float SparksSize = 0.1f;       // world units
constexpr float SparksSpeedRange = 4.0f; // world units per second on top of the minimum
constexpr float SparksMinSpeed = 1.0f;   // world units per second
constexpr float SparksLift = 3.0f;       // world units per second upwards

constexpr int FireCount = 20;
constexpr float FireAlpha = 0.6f;
constexpr float FireLifetime = 2.0f; // seconds
constexpr float FireMaxSpeed = 0.5f; // world units per second

// (rand() % 100) / 100.
float SpeedFactor()
{
    return static_cast<float>(std::rand() % SpeedSteps) / SpeedSteps;
}

Vector3 Scaled(Vector3 v, float factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}

// A particle on the sphere of the emission radius, leaving in a random direction at
// up to maxSpeed. The draws come in this order: position, speed, direction.
Particle SphereParticle(float size, float maxSpeed)
{
    Particle particle;
    particle.position = Scaled(RandomUnitVector(), EmissionRadius);
    particle.size = size;
    const float q = SpeedFactor();
    particle.velocity = Scaled(RandomUnitVector(), maxSpeed * q);
    return particle;
}

} // namespace

Vector3 RandomUnitVector()
{
    Vector3 v;
    v.x = static_cast<float>(std::rand() % DirectionSteps) / DirectionSteps - 0.5f;
    v.y = static_cast<float>(std::rand() % DirectionSteps) / DirectionSteps - 0.5f;
    v.z = static_cast<float>(std::rand() % DirectionSteps) / DirectionSteps - 0.5f;
    return v.Normalize();
}

ParticleSystem::ParticleSystem(Vector3 position, std::string textureName)
    : position(position), texture(resourcesManager.GetTexture(ResourcesPath + textureName))
{
}

void ParticleSystem::Emit(int count, int sharePercent)
{
    assert(sharePercent > 0 && sharePercent <= 100);
    const int emitted = std::max(1, count * sharePercent / 100);
    for (int i = 0; i < emitted; ++i) {
        particles.push_back(CreateParticle());
    }
}

void ParticleSystem::Update(float seconds)
{
    for (Particle& particle : particles) {
        UpdateParticle(particle, seconds);
        // The position step uses the velocity from before this update's acceleration.
        particle.position.x += particle.velocity.x * seconds;
        particle.position.y += particle.velocity.y * seconds;
        particle.position.z += particle.velocity.z * seconds;
        particle.velocity.x += acceleration.x * seconds;
        particle.velocity.y += acceleration.y * seconds;
        particle.velocity.z += acceleration.z * seconds;
        particle.age += seconds;
    }
    // A particle exactly as old as the lifetime stays.
    while (!particles.empty() && particles.front().age > lifetime) {
        particles.pop_front();
    }
}

void ParticleSystem::Draw()
{
    // The inverse modelview's first two columns are the camera's right and up axes in
    // world coordinates, mirroring included, so the quads face the camera in every pass.
    float modelview[16];
    float inverse[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    if (!InvertMatrix(modelview, inverse)) {
        return;
    }
    const Vector3 right{inverse[0], inverse[1], inverse[2]};
    const Vector3 up{inverse[4], inverse[5], inverse[6]};

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    // Tested against the scene's depth but not written, so the quads do not cut each other.
    glDepthMask(GL_FALSE);
    // GL_TEXTURE_2D is already on from the models drawn earlier in the scene.
    glBindTexture(GL_TEXTURE_2D, texture);

    glBegin(GL_QUADS);
    for (const Particle& particle : particles) {
        const float alpha = startAlpha + (particle.age / lifetime) * (endAlpha - startAlpha);
        glColor4f(red, green, blue, alpha);
        const Vector3 c{position.x + particle.position.x, position.y + particle.position.y,
                        position.z + particle.position.z};
        const float s = particle.size;
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(c.x + (right.x + up.x) * s, c.y + (right.y + up.y) * s, c.z + (right.z + up.z) * s);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(c.x + (up.x - right.x) * s, c.y + (up.y - right.y) * s, c.z + (up.z - right.z) * s);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(c.x + (-right.x - up.x) * s, c.y + (-right.y - up.y) * s, c.z + (-right.z - up.z) * s);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(c.x + (right.x - up.x) * s, c.y + (right.y - up.y) * s, c.z + (right.z - up.z) * s);
    }
    glEnd();

    // The texture stays bound and the alpha test off.
    glDepthMask(GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

bool ParticleSystem::IsFinished() const
{
    return particles.empty();
}

SmokeParticle::SmokeParticle(Vector3 position, int sharePercent) : ParticleSystem(position, "Particles/Rauch.png")
{
    startAlpha = SmokeAlpha;
    endAlpha = 0.0f;
    lifetime = SmokeLifetime;
    Emit(SmokeCount, sharePercent);
}

Particle SmokeParticle::CreateParticle()
{
    return SphereParticle(SmokeSize, SmokeMaxSpeed);
}

void SmokeParticle::UpdateParticle(Particle& particle, float seconds)
{
    particle.size += seconds * SmokeGrowth;
}

SparksParticle::SparksParticle(Vector3 position, float r, float g, float b)
    : ParticleSystem(position, "Particles/Sparkle.png")
{
    red = r;
    green = g;
    blue = b;
    startAlpha = 1.0f;
    endAlpha = 1.0f;
    acceleration = {0.0f, 0.0f, SparksGravity};
    lifetime = SparksLifetime;
    Emit(SparksCount);
}

Particle SparksParticle::CreateParticle()
{
    Particle particle;
    // A unit sphere squashed into the slab from 0 to 1 above the centre.
    const Vector3 u = RandomUnitVector();
    particle.position = {u.x, u.y, (u.z + 1.0f) * 0.5f};
    particle.size = SparksSize;
    // Unlike the other kinds, the direction is drawn before the speed.
    const Vector3 v = RandomUnitVector();
    particle.velocity = Scaled(v, SparksSpeedRange * SpeedFactor() + SparksMinSpeed);
    particle.velocity.z += SparksLift;
    return particle;
}

void SparksParticle::UpdateParticle(Particle&, float)
{
}

FireParticle::FireParticle(Vector3 position, float r, float g, float b, float maxSize, int sharePercent)
    : ParticleSystem(position, "Particles/Fire.png"), maxSize(maxSize)
{
    red = r;
    green = g;
    blue = b;
    startAlpha = FireAlpha;
    endAlpha = 0.0f;
    lifetime = FireLifetime;
    Emit(FireCount, sharePercent);
}

Particle FireParticle::CreateParticle()
{
    return SphereParticle(0.0f, FireMaxSpeed);
}

void FireParticle::UpdateParticle(Particle& particle, float)
{
    // Uses the age before this update's increment, so the size lags one update behind.
    particle.size = particle.age / lifetime * maxSize;
}
