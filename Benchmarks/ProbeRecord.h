#pragma once
// What a probe preloaded into a program (LD_PRELOAD) publishes to the script that
// measures it: a file mapped into memory that holds a sequence number, odd while
// the record is being written (the script reads again when it is odd or changed
// during its read), then a value and the CLOCK_MONOTONIC seconds it was published
// at. The scripts read this layout as two doubles after the 8-byte sequence.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>

struct ProbeRecord {
    std::atomic<std::uint64_t> sequence;
    double value;
    double seconds;
};

// The record in the file named by the environment variable, or nullptr without
// the variable or the file: the probe then only passes the calls on.
inline ProbeRecord* OpenProbeRecord(const char* variable)
{
    const char* path = std::getenv(variable);
    if (path == nullptr) {
        return nullptr;
    }
    const int file = open(path, O_RDWR | O_CREAT, 0644);
    if (file < 0) {
        return nullptr;
    }
    void* mapped = MAP_FAILED;
    if (ftruncate(file, sizeof(ProbeRecord)) == 0) {
        mapped = mmap(nullptr, sizeof(ProbeRecord), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    }
    close(file);
    return mapped == MAP_FAILED ? nullptr : static_cast<ProbeRecord*>(mapped);
}

inline void PublishProbeRecord(ProbeRecord& record, double value)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t sequence = record.sequence.load(std::memory_order_relaxed);
    record.sequence.store(sequence + 1, std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_release);
    record.value = value;
    record.seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    record.sequence.store(sequence + 2, std::memory_order_release);
}
