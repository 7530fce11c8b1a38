#include "FrameRateMeter.h"

#include <algorithm>
#include <vector>

namespace {

constexpr double Window = 1.0; // seconds of frames that count

} // namespace

void FrameRateMeter::AddFrame(double seconds)
{
    frames.push_back(seconds);
    total += seconds;
    // The newest frame stays even when it alone lasts longer than the window.
    while (frames.size() > 1 && total - frames.front() >= Window) {
        total -= frames.front();
        frames.pop_front();
    }
}

double FrameRateMeter::FramesPerSecond() const
{
    if (frames.empty()) {
        return 0.0;
    }
    std::vector<double> sorted(frames.begin(), frames.end());
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle > 0.0 ? 1.0 / *middle : 0.0;
}
