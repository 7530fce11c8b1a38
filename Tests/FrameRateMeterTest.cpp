// The frame rate the overlay shows: the median over the last second of frames.

#include "FrameRateMeter.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameRateMeterTest, MedianOfTheLastSecondOfFrames)
{
    FrameRateMeter meter;
    EXPECT_EQ(meter.FramesPerSecond(), 0.0);

    // A slow frame among fast ones does not move the median.
    for (int frame = 0; frame < 20; ++frame) {
        meter.AddFrame(0.025);
    }
    meter.AddFrame(0.4);
    EXPECT_NEAR(meter.FramesPerSecond(), 40.0, 1e-9);

    // A second later the old frames are forgotten.
    for (int frame = 0; frame < 10; ++frame) {
        meter.AddFrame(0.1);
    }
    EXPECT_NEAR(meter.FramesPerSecond(), 10.0, 1e-9);

    // One frame longer than the second still counts.
    meter.AddFrame(2.0);
    EXPECT_NEAR(meter.FramesPerSecond(), 0.5, 1e-9);
}

} // namespace
