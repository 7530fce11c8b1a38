#pragma once
// Swallows everything written to std::cout while it exists. The game reports its
// progress there (models loading, every ball's framebuffer status), and so do the
// benchmarks' reports: mute the game only around the calls that print.

#include <iostream>
#include <streambuf>

class MutedStandardOutput {
public:
    MutedStandardOutput();
    ~MutedStandardOutput();
    MutedStandardOutput(const MutedStandardOutput&) = delete;
    MutedStandardOutput& operator=(const MutedStandardOutput&) = delete;

private:
    struct Discard : std::streambuf {
        int overflow(int c) override;
    } discard;
    std::streambuf* previous;
};
