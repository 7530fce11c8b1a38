// Fuzz target: "Config.cfg" with any contents. Whatever the bytes, the reader
// either gives values or throws, and the report of what it threw is whole.

#include "ConfigFile.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr const char* ConfigPath = "Config.cfg";
// The keys the game asks for, and the empty key that a line "=value" defines.
const char* const Keys[] = {"XRes", "YRes", "Fullscreen", "StartLevel", ""};

template <class T> void LookUp(const ConfigFile& config, const char* key)
{
    try {
        config.GetValue<T>(key);
    } catch (const std::exception& exception) {
        Fuzz::RequireFullReport(exception);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::EnterScratchFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::WriteFile(ConfigPath, std::string(reinterpret_cast<const char*>(data), size));
    try {
        const ConfigFile config(ConfigPath);
        for (const char* key : Keys) {
            LookUp<int>(config, key);
            LookUp<bool>(config, key);
        }
    } catch (const std::exception& exception) {
        Fuzz::RequireFullReport(exception);
    }
    return 0;
}
