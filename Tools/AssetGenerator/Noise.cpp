/*
 * Hashes lattice coordinates and a seed into repeatable numbers, then builds smooth noise, layered
 * octaves and distances to scattered points from them. Lattice indices are folded into the period
 * before hashing, so cells one period apart read equal values. The free functions keep no state;
 * Random alone carries some from call to call.
 */
#include "Noise.h"

#include <cmath>

namespace {

// Each step can be undone, so different inputs never collide; zero maps to zero.
uint32_t Mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

int Wrap(int i, int period)
{
    if (period <= 0) {
        return i;
    }
    const int r = i % period;
    // The remainder takes the sign of i: for -1 and period 5 it is -1, which becomes 4.
    return r < 0 ? r + period : r;
}

float Fade(float t)
{
    // Slope and curvature are zero at 0 and 1, so neighbouring cells join without a visible
    // crease.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// The feature point of a lattice cell, as an offset within the cell.
void CellPoint(int cx, int cy, uint32_t seed, int period, float& px, float& py)
{
    const int wx = Wrap(cx, period);
    const int wy = Wrap(cy, period);
    px = HashUnit(wx, wy, seed);
    // With the same seed for both offsets, every point would lie on its cell's diagonal.
    py = HashUnit(wx, wy, seed ^ 0x5bd1e995u);
}

} // namespace

float HashUnit(int x, int y, uint32_t seed)
{
    const uint32_t h = Mix(static_cast<uint32_t>(x) * 0x8da6b343u ^ Mix(static_cast<uint32_t>(y) * 0xd8163841u ^ seed));
    // A float holds 24 bits exactly, so the largest result is 16777215/16777216; converting all 32
    // bits could round up to 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float ValueNoise(float x, float y, uint32_t seed, int period)
{
    // Rounding down keeps the fraction positive: -0.25 lies in cell -1 at 0.75.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = Fade(x - fx);
    const float ty = Fade(y - fy);
    const int x0 = Wrap(ix, period);
    const int x1 = Wrap(ix + 1, period);
    const int y0 = Wrap(iy, period);
    const int y1 = Wrap(iy + 1, period);
    const float bottom = HashUnit(x0, y0, seed) + (HashUnit(x1, y0, seed) - HashUnit(x0, y0, seed)) * tx;
    const float top = HashUnit(x0, y1, seed) + (HashUnit(x1, y1, seed) - HashUnit(x0, y1, seed)) * tx;
    return bottom + (top - bottom) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves, int period)
{
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    float frequency = 1.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        // The period grows with the frequency: period 4 at frequency 4 spans 16 cells, still 4
        // units of x.
        sum += weight * ValueNoise(x * frequency, y * frequency, seed + static_cast<uint32_t>(octave) * 101u,
                                   period > 0 ? period * static_cast<int>(frequency) : 0);
        total += weight;
        weight *= 0.5f;
        frequency *= 2.0f;
    }
    // Three octaves weigh 0.875 together, hence the division; at least one octave is required.
    return sum / total;
}

CellDistances Cells(float x, float y, uint32_t seed, int period)
{
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    CellDistances result{1e9f, 1e9f};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            float px = 0.0f;
            float py = 0.0f;
            CellPoint(ix + dx, iy + dy, seed, period, px, py);
            // Uses the unwrapped cell, so a point borrowed from across the period still lies
            // beside (x, y).
            const float ox = static_cast<float>(ix + dx) + px - x;
            const float oy = static_cast<float>(iy + dy) + py - y;
            const float distance = std::sqrt(ox * ox + oy * oy);
            if (distance < result.nearest) {
                result.second = result.nearest;
                result.nearest = distance;
            } else if (distance < result.second) {
                result.second = distance;
            }
        }
    }
    return result;
}

float Random::Uniform(float low, float high)
{
    // Each call advances the state, so an extra call changes all numbers drawn after it.
    state = Mix(state + 0x9e3779b9u);
    return low + (high - low) * (static_cast<float>(state >> 8) / 16777216.0f);
}
