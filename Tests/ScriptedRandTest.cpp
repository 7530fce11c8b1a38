// The test executable's replacement of the C library's rand (see ScriptedRand.h).
// Defining rand here makes every call in the game core, which is linked into this
// executable, come here first.

#include "ScriptedRand.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

namespace {

std::deque<int> scripted;

} // namespace

void ScriptRand(std::initializer_list<int> values)
{
    scripted.assign(values);
}

extern "C" int rand() noexcept
{
    if (!scripted.empty()) {
        const int value = scripted.front();
        scripted.pop_front();
        return value;
    }
    using RandFunction = int (*)();
    static const RandFunction libraryRand = reinterpret_cast<RandFunction>(dlsym(RTLD_NEXT, "rand"));
    return libraryRand();
}

TEST(ScriptedRandTest, ScriptedValuesComeFirstThenTheLibrarysSequence)
{
    std::srand(7);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(7);
    ScriptRand({500, 3});
    EXPECT_EQ(std::rand(), 500);
    EXPECT_EQ(std::rand(), 3);
    EXPECT_EQ(std::rand(), first);
    EXPECT_EQ(std::rand(), second);
}
