// How fast models load, on one large generated OBJ file (a terrain-like grid of
// more than 200,000 triangles, every corner with position, texture coordinate
// and normal, no materials so that no OpenGL context is needed):
// - the OBJ path of StaticModel::Load beside tinyobjloader's parse of the same file;
// - the cache-file load beside a plain read of as many bytes into a fresh buffer.
// Run: lagunar_benchmarks --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "MutedStandardOutput.h"
#include "StaticModel.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <tiny_obj_loader.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int GridCells = 320;              // cells along each side: 2 x 320 x 320 = 204,800 triangles
constexpr int GridVertices = GridCells + 1; // vertices along each side
constexpr float CellSize = 0.25f;           // world units

// The generated files, in a folder of their own that is removed at exit.
class Files {
public:
    Files() : folder(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("lagunar-bench-%%%%"))
    {
        boost::filesystem::create_directories(folder);
        objPath = (folder / "grid.obj").string();
        WriteGrid(objPath);
        objBytes = boost::filesystem::file_size(objPath);

        // The OBJ-only path must not write a cache file each time: a folder where
        // the cache's temporary file would go makes that write fail at once, as it
        // does, silently, at any unwritable location.
        parseOnlyPath = (folder / "parse-only.obj").string();
        boost::filesystem::copy_file(objPath, parseOnlyPath);
        boost::filesystem::create_directory(parseOnlyPath + ".bin.tmp");

        StaticModel model;
        MutedStandardOutput muted;
        model.Load(objPath);
        cachePath = objPath + ".bin";
        cacheBytes = boost::filesystem::file_size(cachePath);
    }

    ~Files()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(folder, ignored);
    }

    boost::filesystem::path folder;
    std::string objPath;
    std::string parseOnlyPath;
    std::string cachePath;
    uintmax_t objBytes = 0;
    uintmax_t cacheBytes = 0;

private:
    // Written as exporters write: six decimals, one statement per line.
    static void WriteGrid(const std::string& path)
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        for (int y = 0; y < GridVertices; ++y) {
            for (int x = 0; x < GridVertices; ++x) {
                const float height = std::sin(x * 0.37f) * std::cos(y * 0.21f) * 3.0f;
                std::fprintf(file, "v %.6f %.6f %.6f\n", x * CellSize, y * CellSize, height);
            }
        }
        for (int y = 0; y < GridVertices; ++y) {
            for (int x = 0; x < GridVertices; ++x) {
                std::fprintf(file, "vt %.6f %.6f\n", float(x) / GridCells, float(y) / GridCells);
            }
        }
        for (int y = 0; y < GridVertices; ++y) {
            for (int x = 0; x < GridVertices; ++x) {
                const float nx = -std::cos(x * 0.37f) * 0.3f;
                const float ny = std::sin(y * 0.21f) * 0.2f;
                const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
                std::fprintf(file, "vn %.6f %.6f %.6f\n", nx / length, ny / length, 1.0f / length);
            }
        }
        for (int y = 0; y < GridCells; ++y) {
            for (int x = 0; x < GridCells; ++x) {
                const int a = y * GridVertices + x + 1; // 1-based
                const int b = a + 1;
                const int c = a + GridVertices + 1;
                const int d = a + GridVertices;
                std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c);
                std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", c, c, c, d, d, d, a, a, a);
            }
        }
        std::fclose(file);
    }
};

Files& SharedFiles()
{
    static Files files;
    return files;
}

// Runs load once per iteration and reports the throughput over bytes.
template <class Load> void Measure(benchmark::State& state, uintmax_t bytes, Load load)
{
    for (auto _ : state) {
        load();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void ObjParseOfStaticModelLoad(benchmark::State& state)
{
    const Files& files = SharedFiles();
    MutedStandardOutput muted;
    Measure(state, files.objBytes, [&] {
        StaticModel model;
        model.Load(files.parseOnlyPath);
        benchmark::DoNotOptimize(model.positions.data());
    });
}

void ObjParseOfTinyObjLoader(benchmark::State& state)
{
    const Files& files = SharedFiles();
    Measure(state, files.objBytes, [&] {
        tinyobj::attrib_t attributes;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warnings;
        std::string errors;
        tinyobj::LoadObj(&attributes, &shapes, &materials, &warnings, &errors, files.objPath.c_str());
        benchmark::DoNotOptimize(attributes.vertices.data());
    });
}

// For comparison only: the whole first load, cache file written included.
void ObjLoadWithCacheWrite(benchmark::State& state)
{
    const Files& files = SharedFiles();
    MutedStandardOutput muted;
    Measure(state, files.objBytes, [&] {
        state.PauseTiming();
        boost::filesystem::remove(files.cachePath);
        state.ResumeTiming();
        StaticModel model;
        model.Load(files.objPath);
        benchmark::DoNotOptimize(model.positions.data());
    });
}

void CacheLoad(benchmark::State& state)
{
    const Files& files = SharedFiles();
    MutedStandardOutput muted;
    Measure(state, files.cacheBytes, [&] {
        StaticModel model;
        model.LoadBinary(files.cachePath);
        benchmark::DoNotOptimize(model.positions.data());
    });
}

// The floor for any cache load: the file's bytes read into one new buffer.
void PlainReadOfTheCacheBytes(benchmark::State& state)
{
    const Files& files = SharedFiles();
    Measure(state, files.cacheBytes, [&] {
        std::unique_ptr<char[]> buffer(new char[files.cacheBytes]);
        std::ifstream file(files.cachePath, std::ios::binary);
        file.read(buffer.get(), static_cast<std::streamsize>(files.cacheBytes));
        benchmark::DoNotOptimize(buffer.get());
    });
}

} // namespace

BENCHMARK(ObjParseOfStaticModelLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjParseOfTinyObjLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjLoadWithCacheWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadOfTheCacheBytes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
