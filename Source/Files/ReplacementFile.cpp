/*
 * Writes new text to a sibling file made by mkostemp, then closes it and renames it over the
 * target. Replace has to come last, because it closes the descriptor that the other methods work
 * on. Until a rename succeeds, the destructor unlinks the sibling. A separate sweep deletes
 * siblings that no destructor got to, picking them by name, file type and age.
 */
#include "ReplacementFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

constexpr std::string_view NameInfix = ".new.";
// Sets both the number of X's in the template and the length the sweep expects, so the two stay in
// step.
constexpr std::size_t RandomLength = 6; // mkstemp's
constexpr std::chrono::seconds LeftoverAge{60};

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsReplacementName(std::string_view name, std::string_view targetName)
{
    const std::size_t prefix = targetName.size() + NameInfix.size();
    // The length is compared first, which keeps the later offsets in range. For "a.cfg" the prefix
    // is 5 + 5 = 10, so only 16-character names such as "a.cfg.new.Ab12Cd" can match.
    return name.size() == prefix + RandomLength && name.substr(0, targetName.size()) == targetName &&
           name.substr(targetName.size(), NameInfix.size()) == NameInfix &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The rename itself lasts only once the folder's entry is on the disk too.
void SyncFolderOf(const std::string& path)
{
    const FileDescriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen()) {
        fsync(folder.Get());
    }
}

} // namespace

// mkostemp overwrites the X's in path, so path must be initialised before file. The outcome is
// kept in made because closing the file resets its descriptor.
ReplacementFile::ReplacementFile(const std::string& target)
    : target(target), path(target + std::string(NameInfix) + std::string(RandomLength, 'X')),
      file(mkostemp(path.data(), O_CLOEXEC)), made(file.IsOpen())
{
}

ReplacementFile::~ReplacementFile()
{
    if (made && !renamed) {
        // unlink may change errno, which a caller can still want to read after a failed step.
        const int error = errno;
        unlink(path.c_str());
        errno = error;
    }
}

bool ReplacementFile::IsOpen() const
{
    return file.IsOpen();
}

bool ReplacementFile::SetMode(unsigned mode)
{
    return fchmod(file.Get(), static_cast<mode_t>(mode)) == 0;
}

bool ReplacementFile::WriteAndSync(std::string_view text)
{
    // A write may take only part of the text: if 60 of 100 bytes go out, the next pass offers the
    // remaining 40.
    while (!text.empty()) {
        const ssize_t written = write(file.Get(), text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                // A write of zero bytes sets no errno, so a cause is supplied here.
                errno = ENOSPC;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return fsync(file.Get()) == 0;
}

std::string ReplacementFile::ReadBack(std::size_t maxBytes) const
{
    std::string text(maxBytes, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        // The explicit offset reads from the start, although writing has left the file position at
        // the end. An error ends the loop as the end of the file does, so the result is just
        // shorter.
        const ssize_t part = pread(file.Get(), text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (part < 0 && errno == EINTR) {
            continue;
        }
        if (part <= 0) {
            break;
        }
        got += static_cast<std::size_t>(part);
    }
    text.resize(got);
    return text;
}

bool ReplacementFile::Replace()
{
    // Some file systems report the last write's failure only when it is closed.
    if (!file.Close() || rename(path.c_str(), target.c_str()) != 0) {
        return false;
    }
    // After the rename the temporary name is gone, so the destructor must not unlink it.
    renamed = true;
    SyncFolderOf(target);
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For "/a" the part before the slash is empty, hence the root itself.
    return slash == 0 ? "/" : path.substr(0, slash);
}

void RemoveLeftoverReplacements(const std::string& target)
{
    const std::string targetName = NameOf(target);
    DIR* folder = opendir(FolderOf(target).c_str());
    if (folder == nullptr) {
        return;
    }
    const auto oldest = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - LeftoverAge);
    while (const dirent* item = readdir(folder)) {
        struct stat status {};
        // Not following links makes a symbolic link fail the regular-file test, so it is left
        // alone.
        if (IsReplacementName(item->d_name, targetName) &&
            fstatat(dirfd(folder), item->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
            status.st_mtime < oldest) {
            unlinkat(dirfd(folder), item->d_name, 0);
        }
    }
    closedir(folder);
}
