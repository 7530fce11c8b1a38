/*
 * Lends std::cout a discarding buffer, then restores the previous one.
 */
#include "MutedStandardOutput.h"

MutedStandardOutput::MutedStandardOutput() : previous(std::cout.rdbuf(&discard))
{
}

MutedStandardOutput::~MutedStandardOutput()
{
    std::cout.rdbuf(previous);
}

int MutedStandardOutput::Discard::overflow(int c)
{
    // Anything but EOF means success, keeping std::cout good.
    return c;
}
