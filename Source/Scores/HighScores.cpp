#include "HighScores.h"

#include <boost/filesystem/path.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

constexpr std::string_view FormatLine = "Lagunar high scores, format 1";
constexpr char Separator = '\t';
// Far beyond any game played: a larger number is a damaged file, not a record.
constexpr int MaxScore = 99'999'999;
constexpr int MaxLevel = 99'999;
// Ten entries with the longest names take about 1.3 KB; more is not a table.
constexpr size_t MaxFileBytes = 16 * 1024;
// Names tried for a damaged file before giving up on putting it aside.
constexpr int MaxDamagedCopies = 1000;

std::string ErrorText()
{
    return std::strerror(errno);
}

bool IsUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Owns an open file descriptor; closing it also releases a flock held on it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    bool IsOpen() const { return fd >= 0; }

private:
    int fd;
};

// The lock that one writer at a time holds, on a file of its own beside the
// table: the table itself is replaced by every write, so a lock on it would be
// taken on a file that is no longer there.
class TableLock {
public:
    explicit TableLock(const std::string& tablePath)
        : file(open((tablePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (!file.IsOpen()) {
            failure = ErrorText();
            return;
        }
        int result = 0;
        do {
            result = flock(file.Get(), LOCK_EX);
        } while (result != 0 && errno == EINTR);
        held = result == 0;
        if (!held) {
            failure = ErrorText();
        }
    }

    bool Held() const { return held; }
    const std::string& Failure() const { return failure; }

private:
    FileDescriptor file;
    bool held = false;
    std::string failure;
};

// A file beside the table that becomes it by a rename, or is removed when it does not.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& tablePath)
        : path(tablePath + ".XXXXXX"), file(mkostemp(path.data(), O_CLOEXEC))
    {
    }
    ~TemporaryFile()
    {
        if (file.IsOpen() && !renamed) {
            unlink(path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return file.IsOpen(); }

    // The whole text on the disk, or false at the first failure.
    bool WriteAndSync(std::string_view text)
    {
        while (!text.empty()) {
            const ssize_t written = write(file.Get(), text.data(), text.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            text.remove_prefix(static_cast<size_t>(written));
        }
        return fsync(file.Get()) == 0;
    }

    bool RenameTo(const std::string& target)
    {
        renamed = rename(path.c_str(), target.c_str()) == 0;
        return renamed;
    }

private:
    std::string path;
    FileDescriptor file;
    bool renamed = false;
};

// The rename itself is only durable once the folder's entry is on the disk too.
void SyncFolderOf(const std::string& path)
{
    const std::string folder = boost::filesystem::path(path).parent_path().string();
    const FileDescriptor directory(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.IsOpen()) {
        fsync(directory.Get());
    }
}

std::optional<int> ParseNumber(std::string_view text, int max)
{
    // Digits only: no sign, no spaces, and never more than fit in an int.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    for (const char digit : text) {
        value = value * 10 + (digit - '0');
    }
    if (value > max) {
        return std::nullopt;
    }
    return value;
}

bool IsIsoUtcTime(std::string_view text)
{
    constexpr std::string_view Pattern = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != Pattern.size()) {
        return false;
    }
    for (size_t i = 0; i < Pattern.size(); ++i) {
        const bool matches = Pattern[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == Pattern[i];
        if (!matches) {
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::optional<HighScoreEntry> ParseEntry(std::string_view line)
{
    const std::vector<std::string_view> fields = Split(line, Separator);
    if (fields.size() != 4) {
        return std::nullopt;
    }
    const std::optional<int> score = ParseNumber(fields[0], MaxScore);
    const std::optional<int> level = ParseNumber(fields[1], MaxLevel);
    const std::string name(fields[3]);
    // A name that cleaning would change was not written by the game.
    if (!score || *score == 0 || !level || !IsIsoUtcTime(fields[2]) || name.empty() || CleanName(name) != name) {
        return std::nullopt;
    }
    return HighScoreEntry{*score, *level, std::string(fields[2]), name};
}

} // namespace

bool HighScoreEntry::operator==(const HighScoreEntry& other) const
{
    return score == other.score && level == other.level && time == other.time && name == other.name;
}

std::string CleanName(std::string_view name)
{
    std::string cleaned;
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // C0 controls, delete, and the C1 controls that UTF-8 writes as C2 80 to C2 9F.
        if (byte < 0x20 || byte == 0x7F) {
            continue;
        }
        if (byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0 &&
            IsUtf8Continuation(static_cast<unsigned char>(name[i + 1]))) {
            ++i;
            continue;
        }
        if (!IsUtf8Continuation(byte)) {
            if (characters == MaxNameLength) {
                break;
            }
            ++characters;
        }
        cleaned += name[i];
    }
    return cleaned.empty() ? "Player" : cleaned;
}

std::string LoginName()
{
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && user->pw_name != nullptr) {
        return user->pw_name;
    }
    const char* variable = std::getenv("USER");
    return variable != nullptr ? variable : "";
}

HighScoreEntry MakeHighScoreEntry(int score, int level, std::string_view name, std::time_t now)
{
    std::tm utc{};
    gmtime_r(&now, &utc);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return {score, level, time, CleanName(name)};
}

bool HighScoreTable::Admits(int score) const
{
    return score > 0 && (entries.size() < Size || score > entries.back().score);
}

std::optional<size_t> HighScoreTable::Insert(const HighScoreEntry& entry)
{
    if (!Admits(entry.score)) {
        return std::nullopt;
    }
    const auto place = std::upper_bound(entries.begin(), entries.end(), entry.score,
                                        [](int score, const HighScoreEntry& old) { return score > old.score; });
    const auto index = static_cast<size_t>(place - entries.begin());
    entries.insert(place, entry);
    if (entries.size() > Size) {
        entries.pop_back();
    }
    return index;
}

std::string FormatHighScores(const HighScoreTable& table)
{
    std::string text(FormatLine);
    text += '\n';
    for (const HighScoreEntry& entry : table.Entries()) {
        text += std::to_string(entry.score) + Separator + std::to_string(entry.level) + Separator + entry.time +
                Separator + entry.name + '\n';
    }
    return text;
}

std::optional<HighScoreTable> ParseHighScores(std::string_view text)
{
    std::vector<std::string_view> lines = Split(text, '\n');
    // The line break that ends the last line leaves an empty piece behind it.
    if (lines.size() > 1 && lines.back().empty()) {
        lines.pop_back();
    }
    if (lines.front() != FormatLine || lines.size() - 1 > HighScoreTable::Size) {
        return std::nullopt;
    }
    HighScoreTable table;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::optional<HighScoreEntry> entry = ParseEntry(lines[i]);
        if (!entry) {
            return std::nullopt;
        }
        table.Insert(*entry);
    }
    return table;
}

HighScoreFile::HighScoreFile(std::string path, std::ostream& log) : path(std::move(path)), log(log)
{
    Read(table);
}

std::optional<size_t> HighScoreFile::Record(const HighScoreEntry& entry)
{
    if (entry.score <= 0) {
        return std::nullopt;
    }
    const TableLock lock(path);
    // Another program may have written since: its entries and this program's are
    // merged, so that neither loses any.
    HighScoreTable merged;
    const Reading reading = Read(merged);
    for (const HighScoreEntry& kept : table.Entries()) {
        if (std::find(merged.Entries().begin(), merged.Entries().end(), kept) == merged.Entries().end()) {
            merged.Insert(kept);
        }
    }
    const std::optional<size_t> place = merged.Insert(entry);
    table = merged;

    if (!lock.Held()) {
        ReportSessionOnly("cannot be written (" + lock.Failure() + ")");
    } else if (reading == Reading::Read || reading == Reading::Missing) {
        Write(table);
    }
    return place;
}

HighScoreFile::Reading HighScoreFile::Read(HighScoreTable& read)
{
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (errno == ENOENT) {
            return Reading::Missing;
        }
        ReportSessionOnly("cannot be read (" + ErrorText() + ")");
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
    return PutAside() ? Reading::Missing : Reading::Damaged;
}

bool HighScoreFile::PutAside()
{
    // RENAME_NOREPLACE: an older damaged copy is never overwritten by a newer one.
    std::string aside = path + ".damaged";
    for (int number = 1; number <= MaxDamagedCopies; ++number) {
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            log << "\"" << path << "\" is damaged: it was put aside as \"" << aside << "\" and a new table starts"
                << std::endl;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
        aside = path + ".damaged." + std::to_string(number);
    }
    ReportSessionOnly("is damaged and cannot be put aside (" + ErrorText() + ")");
    return false;
}

bool HighScoreFile::Write(const HighScoreTable& written)
{
    TemporaryFile temporary(path);
    if (temporary.IsOpen() && temporary.WriteAndSync(FormatHighScores(written)) && temporary.RenameTo(path)) {
        SyncFolderOf(path);
        return true;
    }
    ReportSessionOnly("cannot be written (" + ErrorText() + ")");
    return false;
}

void HighScoreFile::ReportSessionOnly(const std::string& reason)
{
    if (sessionOnlyReported) {
        return;
    }
    sessionOnlyReported = true;
    log << "\"" << path << "\" " << reason << ": the high scores are kept for this session only" << std::endl;
}
