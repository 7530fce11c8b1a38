#include "HighScoreFile.h"

#include "FileDescriptor.h"
#include "ReplacementFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <thread>

namespace {

// Ten entries with the longest names take about 1.3 KB; more is not a table.
constexpr size_t MaxFileBytes = 16 * 1024;
// Names tried for a damaged file before giving up on putting it aside.
constexpr int MaxDamagedCopies = 1000;
// A writer holds the lock for a few milliseconds; one that holds it longer is
// stopped or hung, and the game is kept for the session rather than frozen.
constexpr std::chrono::milliseconds LockDeadline{3000};
constexpr std::chrono::milliseconds LockRetry{10};
// Links followed to the table before giving up, as the kernel does.
constexpr int MaxLinks = 40;

std::string ErrorText()
{
    return std::strerror(errno);
}

// The file a path names after following its symbolic links, so that a table
// that is a link is replaced where it points and the link stays. A missing
// target is still the file to write.
std::string Resolve(std::string path)
{
    for (int link = 0; link < MaxLinks; ++link) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) {
            return path;
        }
        target.resize(static_cast<size_t>(length));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

// The lock that one writer at a time holds, on a file of its own beside the
// table: the table itself is replaced by every write, so a lock on it would be
// taken on a file that is no longer there. The wait has a deadline, so that a
// stopped program cannot freeze this one.
class TableLock {
public:
    explicit TableLock(const std::string& tablePath)
        : file(open((tablePath + ".lock").c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666))
    {
        struct stat status {};
        if (!file.IsOpen() || fstat(file.Get(), &status) != 0) {
            failure = ErrorText();
            return;
        }
        if (!S_ISREG(status.st_mode)) {
            failure = "its lock \"" + tablePath + ".lock\" is not a regular file";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + LockDeadline;
        while (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                failure = ErrorText();
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                failure = "another program has held its lock for " +
                          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(LockDeadline).count()) +
                          " seconds";
                return;
            }
            std::this_thread::sleep_for(LockRetry);
        }
        held = true;
    }

    bool Held() const { return held; }
    const std::string& Failure() const { return failure; }

private:
    FileDescriptor file;
    bool held = false;
    std::string failure;
};

// Moves from to to without ever replacing a file at to: renameat2 where the file
// system has it, else a hard link and an unlink (NFS, eCryptfs, some FUSE file
// systems refuse RENAME_NOREPLACE with EINVAL).
bool MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
    if (link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    if (unlink(from.c_str()) != 0) {
        const int error = errno;
        unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

} // namespace

HighScoreFile::HighScoreFile(std::string path, std::ostream& log) : path(std::move(path)), log(log)
{
    const std::string target = Resolve(this->path);
    if (Read(target, table, false) != Reading::Damaged) {
        return;
    }
    // Put aside only under the lock: another program may be writing a good table
    // in its place right now.
    const TableLock lock(target);
    if (lock.Held()) {
        Read(target, table, true);
    } else {
        ReportSessionOnly("is damaged and cannot be put aside (" + lock.Failure() + ")");
    }
}

std::optional<size_t> HighScoreFile::Record(const HighScoreEntry& entry)
{
    if (entry.score <= 0) {
        return std::nullopt;
    }
    // What the reader would refuse is never written: the numbers are kept at its
    // limits, the name is cleaned.
    HighScoreEntry kept = entry;
    kept.score = std::min(kept.score, MaxHighScore);
    kept.level = std::clamp(kept.level, 0, MaxHighScoreLevel);
    kept.name = CleanName(kept.name);

    const std::string target = Resolve(path);
    const TableLock lock(target);
    // Another program may have written since: its entries and this program's are
    // merged, so that neither loses any.
    HighScoreTable merged;
    const Reading reading = Read(target, merged, lock.Held());
    for (const HighScoreEntry& earlier : table.Entries()) {
        if (std::find(merged.Entries().begin(), merged.Entries().end(), earlier) == merged.Entries().end()) {
            merged.Insert(earlier);
        }
    }
    const std::optional<size_t> place = merged.Insert(kept);
    table = merged;

    if (!lock.Held()) {
        ReportSessionOnly("cannot be written (" + lock.Failure() + ")");
    } else if (reading == Reading::Read || reading == Reading::Missing) {
        RemoveLeftoverReplacements(target);
        Write(target, table);
    }
    return place;
}

HighScoreFile::Reading HighScoreFile::Read(const std::string& target, HighScoreTable& read, bool lockHeld)
{
    // Without O_NONBLOCK a FIFO at the path would stop the game here until some
    // other program opened it for writing.
    const FileDescriptor file(open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (errno == ENOENT) {
            return Reading::Missing;
        }
        ReportSessionOnly("cannot be read (" + ErrorText() + ")");
        return Reading::Unreadable;
    }
    struct stat status {};
    if (fstat(file.Get(), &status) != 0) {
        ReportSessionOnly("cannot be read (" + ErrorText() + ")");
        return Reading::Unreadable;
    }
    if (!S_ISREG(status.st_mode)) {
        ReportSessionOnly("is not a regular file and is left as it is");
        return Reading::Unreadable;
    }
    std::string text;
    char buffer[4096];
    while (text.size() <= MaxFileBytes) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ReportSessionOnly("cannot be read (" + ErrorText() + ")");
            return Reading::Unreadable;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    std::optional<HighScoreTable> parsed;
    if (text.size() <= MaxFileBytes) {
        parsed = ParseHighScores(text);
    }
    if (parsed) {
        read = *parsed;
        return Reading::Read;
    }
    if (!lockHeld) {
        return Reading::Damaged;
    }
    const FileIdentity identity{static_cast<unsigned long long>(status.st_dev),
                                static_cast<unsigned long long>(status.st_ino)};
    return PutAside(target, identity) ? Reading::Missing : Reading::Damaged;
}

bool HighScoreFile::PutAside(const std::string& target, FileIdentity read)
{
    // Only the file that was read: whatever else is at the path now was not
    // found damaged.
    struct stat status {};
    if (lstat(target.c_str(), &status) != 0 || static_cast<unsigned long long>(status.st_dev) != read.device ||
        static_cast<unsigned long long>(status.st_ino) != read.inode) {
        ReportSessionOnly("changed while it was read");
        return false;
    }
    // An older damaged copy is never overwritten by a newer one.
    std::string aside = target + ".damaged";
    for (int number = 1; number <= MaxDamagedCopies; ++number) {
        if (MoveWithoutReplacing(target, aside)) {
            log << "\"" << path << "\" is damaged: it was put aside as \"" << aside << "\" and a new table starts"
                << std::endl;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
        aside = target + ".damaged." + std::to_string(number);
    }
    ReportSessionOnly("is damaged and cannot be put aside (" + ErrorText() + ")");
    return false;
}

bool HighScoreFile::Write(const std::string& target, const HighScoreTable& written)
{
    ReplacementFile temporary(target);
    if (!temporary.IsOpen() || !temporary.WriteAndSync(FormatHighScores(written))) {
        ReportSessionOnly("cannot be written (" + ErrorText() + ")");
        return false;
    }
    // The next start must read what this one meant to keep; a table that would
    // not read back would be put aside there and lost.
    const std::optional<HighScoreTable> readBack = ParseHighScores(temporary.ReadBack(MaxFileBytes + 1));
    if (!readBack || readBack->Entries() != written.Entries()) {
        ReportSessionOnly("was not written, as the new table would not read back as written");
        return false;
    }
    if (!temporary.Replace()) {
        ReportSessionOnly("cannot be written (" + ErrorText() + ")");
        return false;
    }
    return true;
}

void HighScoreFile::ReportSessionOnly(const std::string& reason)
{
    if (sessionOnlyReported) {
        return;
    }
    sessionOnlyReported = true;
    log << "\"" << path << "\" " << reason << ": the high scores are kept for this session only" << std::endl;
}
