#include "SoundFile.h"

#include "Exception.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr sf_count_t LongestEffect = 10; // seconds; a header claiming more is damaged

[[noreturn]] void ThrowUnreadable(const std::string& path, const std::string& problem);

// The open file, closed whatever happens while it is read. Only a regular file
// is handed to libsndfile: a FIFO among the sounds would stop the game in the
// open, waiting for a writer, so it is opened without waiting and refused.
class SoundFileHandle {
public:
    explicit SoundFileHandle(const std::string& path)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            ThrowUnreadable(path, std::strerror(errno));
        }
        struct stat status {};
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            close(fd);
            ThrowUnreadable(path, "not a regular file");
        }
        // libsndfile closes the descriptor with the handle, or at once when it fails.
        handle = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    }
    ~SoundFileHandle()
    {
        if (handle != nullptr) {
            sf_close(handle);
        }
    }
    SoundFileHandle(const SoundFileHandle&) = delete;
    SoundFileHandle& operator=(const SoundFileHandle&) = delete;

    SF_INFO info{}; // filled in by sf_open
    SNDFILE* handle = nullptr;
};

[[noreturn]] void ThrowUnreadable(const std::string& path, const std::string& problem)
{
    BOOST_THROW_EXCEPTION(Exception() << ErrorMessage("Sound file couldn't be read") << ErrorDetail(problem)
                                      << ErrorFile(ex_file_class(path)));
}

} // namespace

DecodedSound ReadSoundFile(const std::string& path)
{
    SoundFileHandle file(path);
    if (file.handle == nullptr) {
        ThrowUnreadable(path, sf_strerror(nullptr));
    }
    const SF_INFO& info = file.info;
    if (info.channels != 1) {
        ThrowUnreadable(path, std::to_string(info.channels) + " channels, not one");
    }
    if (info.samplerate <= 0 || info.frames <= 0 || info.frames > LongestEffect * info.samplerate) {
        ThrowUnreadable(path,
                        std::to_string(info.frames) + " samples at " + std::to_string(info.samplerate) + " per second");
    }
    DecodedSound sound;
    sound.sampleRate = info.samplerate;
    sound.samples.resize(static_cast<std::size_t>(info.frames));
    const sf_count_t read = sf_readf_short(file.handle, sound.samples.data(), info.frames);
    if (read != info.frames) {
        ThrowUnreadable(path, "cut short: " + std::to_string(read) + " of " + std::to_string(info.frames) + " samples");
    }
    return sound;
}
