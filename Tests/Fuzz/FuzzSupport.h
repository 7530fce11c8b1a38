#pragma once
// What the fuzz targets of the file readers share: a scratch folder made the
// working directory once per process (the readers take paths relative to it, as
// the game takes Resources/), the input written to a file there, the loaders'
// console chatter silenced so that a run spends its time in the code under test,
// and the checks that turn a wrong but quiet result into a crash libFuzzer keeps.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

class StaticModel;

namespace Fuzz {

// Makes a fresh scratch folder the working directory for the rest of the process
// (removed at exit) and discards what the game writes to std::cout and std::cerr.
// Takes libFuzzer's arguments as LLVMFuzzerInitialize receives them: libFuzzer
// reads them only afterwards and uses their paths (corpus folders, findings,
// dictionary) all through the run, so those given relative to the folder the
// fuzzer was started in are made absolute first.
void EnterScratchFolder(int* argc, char*** argv);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

// For the model targets: a real OpenGL context for the rest of the process, as
// textures need one, then the scratch folder with two small images that MTL and
// cache files can name, "Model/t.tga" and "Model/u.tga".
void EnterModelFolder(int* argc, char*** argv);

// Ends the process with a message when a check fails: libFuzzer saves the input.
void Require(bool condition, const char* what);

// The diagnostic report of a failure must hold its message line: nothing read
// from a damaged file may cut the report short.
void RequireFullReport(const std::exception& exception);

// A failed model load must be reported like every failure, naming the model.
void RequireReportNamesModel(const std::exception& exception);

// The arrays of a loaded model must allow every draw call that Draw makes without
// reading outside them: material ranges in order within the index array, every
// index inside the position, normal and texture coordinate arrays.
void RequireDrawable(const StaticModel& model);

// Two models with the same arrays, bit for bit, and the same texture paths.
void RequireSameModel(const StaticModel& actual, const StaticModel& expected);

} // namespace Fuzz
