/*
 * Ranks finished games in memory and turns the ranking into text and back. A game passes through
 * MakeHighScoreEntry, which limits its numbers and cleans its name, and then Insert, which finds
 * its place. FormatHighScores writes the entries in order and ParseHighScores rebuilds them
 * through the same Insert. Both directions share FormatLine, Separator, the limits and CleanName,
 * so a change to one affects what the other accepts. Parsing is all or nothing: one bad line
 * rejects the whole text.
 */
#include "HighScoreTable.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::string_view FormatLine = "Lagunar high scores, format 1";
constexpr char Separator = '\t';

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of text, or 0 when its
// first byte starts none: a stray continuation, an overlong form, a surrogate,
// beyond U+10FFFF, or cut off. The code point goes to codePoint.
size_t Utf8Sequence(std::string_view text, char32_t& codePoint)
{
    // The caller must pass a text that is not empty. The bytes C3 A9 give 3 from the first byte,
    // then 3 << 6 | 0x29 = 0xE9, with length 2.
    const auto first = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    char32_t lowest = 0;
    if (first < 0x80) {
        codePoint = first;
        return 1;
    }
    // C0 and C1 are left out because two bytes starting with them could only spell code points
    // below 0x80, which take one byte.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        lowest = 0x80;
        codePoint = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        lowest = 0x800;
        codePoint = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        lowest = 0x10000;
        codePoint = first & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The first byte alone does not rule out every overlong form: E0 80 80 passes the loop but
    // yields 0, below the 0x800 that three bytes must reach. codePoint has been written by then,
    // so it means something only when the result is not 0.
    if (codePoint < lowest || surrogate || codePoint > 0x10FFFF) {
        return 0;
    }
    return length;
}

bool IsControl(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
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
    // Nine digits reach at most 999,999,999, so the sum above cannot overflow an int. With a max
    // of 99,999,999, "100000000" passes the length check and is refused here.
    if (value > max) {
        return std::nullopt;
    }
    return value;
}

bool IsIsoUtcTime(std::string_view text)
{
    // In the pattern d stands for one digit and every other character for itself. Only the shape
    // is compared, not whether the month or hour exists.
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
    // Empty pieces are kept, so n separators give n + 1 pieces and an empty text gives one. The
    // pieces are views into text and must not outlive it.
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
    // Exactly four fields: a tab inside a name would make a fifth, which is why CleanName has to
    // drop tabs.
    if (fields.size() != 4) {
        return std::nullopt;
    }
    const std::optional<int> score = ParseNumber(fields[0], MaxHighScore);
    const std::optional<int> level = ParseNumber(fields[1], MaxHighScoreLevel);
    const std::string name(fields[3]);
    // A name that cleaning would change was not written by the game.
    if (!score || *score == 0 || !level || !IsIsoUtcTime(fields[2]) || name.empty() || CleanName(name) != name) {
        return std::nullopt;
    }
    return HighScoreEntry{*score, *level, std::string(fields[2]), name};
}

} // namespace

// Two entries are the same game only when all four fields agree. HighScoreFile::Record relies on
// this when merging, to avoid adding a kept entry twice.
bool HighScoreEntry::operator==(const HighScoreEntry& other) const
{
    return score == other.score && level == other.level && time == other.time && name == other.name;
}

std::string CleanName(std::string_view name)
{
    // Whole characters are kept or dropped, never single bytes of one, so that
    // what is dropped cannot join its neighbours into a new character: the
    // result is valid UTF-8 and cleans to itself.
    std::string cleaned;
    size_t characters = 0;
    while (!name.empty() && characters < MaxNameLength) {
        char32_t codePoint = 0;
        const size_t length = Utf8Sequence(name, codePoint);
        if (length == 0) {
            // Only one byte goes, so that a good character right behind a broken sequence
            // survives: E2 82 41 loses E2, then the stray 82, and keeps "A".
            name.remove_prefix(1);
            continue;
        }
        if (!IsControl(codePoint)) {
            cleaned.append(name.substr(0, length));
            // Counts code points, not bytes, so twenty characters can take up to 80 bytes. Dropped
            // bytes and control characters do not use up the limit.
            ++characters;
        }
        name.remove_prefix(length);
    }
    return cleaned.empty() ? "Player" : cleaned;
}

std::string LoginName()
{
    // getpwuid returns storage that a later call may overwrite, so the name is copied into the
    // returned string at once.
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
    return {std::clamp(score, 0, MaxHighScore), std::clamp(level, 0, MaxHighScoreLevel), time, CleanName(name)};
}

bool HighScoreTable::Admits(int score) const
{
    // A tie with the last entry of a full table does not enter. back() is reached only when the
    // table is full, so it is never called on an empty vector.
    return score > 0 && (entries.size() < Size || score > entries.back().score);
}

std::optional<size_t> HighScoreTable::Insert(const HighScoreEntry& entry)
{
    if (!Admits(entry.score)) {
        return std::nullopt;
    }
    // Finds the first entry with a lower score, which puts a tie below the older games: 500
    // entering 900, 500, 300 takes index 2.
    const auto place = std::upper_bound(entries.begin(), entries.end(), entry.score,
                                        [](int score, const HighScoreEntry& old) { return score > old.score; });
    // Taken before the insertion, which may reallocate the vector and invalidate place.
    const auto index = static_cast<size_t>(place - entries.begin());
    entries.insert(place, entry);
    if (entries.size() > Size) {
        // The entry that falls out is never the new one, since Admits required it to beat the last
        // of a full table.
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
    // Split gives at least one piece, so front() exists even for an empty text, which then fails
    // the comparison.
    if (lines.front() != FormatLine || lines.size() - 1 > HighScoreTable::Size) {
        return std::nullopt;
    }
    HighScoreTable table;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::optional<HighScoreEntry> entry = ParseEntry(lines[i]);
        if (!entry) {
            return std::nullopt;
        }
        // Insert cannot refuse here: there are at most ten lines and ParseEntry rejects a score of
        // 0. Ties keep their line order, and lines out of order come out sorted.
        table.Insert(*entry);
    }
    return table;
}
