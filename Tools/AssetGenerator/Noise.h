#pragma once
// Deterministic pseudo-random numbers and smooth noise for painting textures and
// shaping terrain. Everything derives from an integer hash, never from the C
// library's generator, so the generated files are identical on every run and
// platform. With a period p > 0 the noise repeats every p units in x and y,
// which makes textures painted over 0..p tile seamlessly.

#include <cstdint>

// A number in [0, 1) fixed by the lattice point and the seed.
float HashUnit(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1], one lattice cell per unit.
float ValueNoise(float x, float y, uint32_t seed, int period = 0);

// Fractal sum of octaves of value noise, each of double the frequency and half
// the weight of the one before; in [0, 1] with its mean near 0.5.
float Fbm(float x, float y, uint32_t seed, int octaves, int period = 0);

// Distances from (x, y) to the nearest and the second nearest of one random
// point per lattice cell (cellular noise): their difference is small along the
// borders between cells, which paints cracks, cobbles and cell patterns.
struct CellDistances {
    float nearest = 0.0f;
    float second = 0.0f;
};
CellDistances Cells(float x, float y, uint32_t seed, int period = 0);

// A deterministic sequence of numbers for placing things.
class Random {
public:
    explicit Random(uint32_t seed) : state(seed) {}

    // A number in [low, high).
    float Uniform(float low, float high);

private:
    uint32_t state;
};
