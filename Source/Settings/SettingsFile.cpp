#include "SettingsFile.h"

#include "ReplacementFile.h"

#include <boost/algorithm/string.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

constexpr mode_t NewFileMode = 0644; // a new settings file: the player's to edit, anyone's to read

// The key a line sets, read exactly as ConfigFile reads it (only blanks go, tabs
// stay part of the key), or nothing for a comment, a blank line or a line that
// does not split in two.
std::optional<std::string> KeyOfLine(std::string line)
{
    boost::trim_if(line, boost::is_any_of(" \n\r"));
    boost::erase_all(line, " ");
    if (line.empty() || line[0] == '#') {
        return std::nullopt;
    }
    std::vector<std::string> tokens;
    boost::split(tokens, line, boost::is_any_of("="));
    if (tokens.size() != 2) {
        return std::nullopt;
    }
    return tokens[0];
}

// The line with its value replaced: the blanks after "=" and the blanks and CR
// before the line's end stay, whatever stood between them goes.
std::string WithValue(const std::string& line, const std::string& value)
{
    const std::size_t equals = line.find('=');
    std::size_t begin = equals + 1;
    while (begin < line.size() && line[begin] == ' ') {
        ++begin;
    }
    std::size_t end = line.size();
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\r')) {
        --end;
    }
    return line.substr(0, begin) + value + line.substr(end);
}

// A key's comment as the shipped file writes it, one "# " line each.
std::string CommentLines(std::string_view key, const std::string& lineEnd)
{
    const SettingRule* rule = FindSettingRule(key);
    if (!rule) {
        return "";
    }
    std::vector<std::string> lines;
    boost::split(lines, rule->comment, boost::is_any_of("\n"));
    std::string text;
    for (const std::string& line : lines) {
        text += "# " + line + lineEnd;
    }
    return text;
}

std::string Reason(int error)
{
    return std::strerror(error);
}

// text becomes the file at path, or the file stays as it was and failure says why.
bool ReplaceFile(const std::string& path, std::string_view text, mode_t mode, std::string& failure)
{
    RemoveLeftoverReplacements(path);
    ReplacementFile replacement(path);
    if (!replacement.IsOpen()) {
        failure = "cannot make a file beside it: " + Reason(errno);
        return false;
    }
    if (!replacement.SetMode(mode) || !replacement.WriteAndSync(text) || !replacement.Replace()) {
        failure = Reason(errno);
        return false;
    }
    return true;
}

std::string KeyList(const std::vector<SettingText>& changes)
{
    std::vector<std::string> named;
    for (const auto& [key, value] : changes) {
        if (std::find(named.begin(), named.end(), key) == named.end()) {
            named.push_back(key);
        }
    }
    return boost::join(named, ", ");
}

} // namespace

std::string WithSettingsChanged(const std::string& text, const std::vector<SettingText>& changes)
{
    std::vector<std::string> lines;
    boost::split(lines, text, boost::is_any_of("\n"));
    std::map<std::string, std::size_t> lastLineOfKey;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const std::optional<std::string> key = KeyOfLine(lines[i])) {
            lastLineOfKey[*key] = i;
        }
    }

    std::vector<SettingText> missing;
    for (const auto& [key, value] : changes) {
        assert(value.find_first_of("=#\r\n") == std::string::npos && "a value is one word");
        const auto line = lastLineOfKey.find(key);
        if (line != lastLineOfKey.end()) {
            lines[line->second] = WithValue(lines[line->second], value);
            continue;
        }
        const auto added = std::find_if(missing.begin(), missing.end(),
                                        [&key = key](const SettingText& setting) { return setting.first == key; });
        if (added != missing.end()) {
            added->second = value;
        } else {
            missing.emplace_back(key, value);
        }
    }

    std::string result = boost::join(lines, "\n");
    if (missing.empty()) {
        return result;
    }
    // Added lines end as the file's first line does.
    const std::size_t firstEnd = text.find('\n');
    const std::string lineEnd =
        firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
    if (!result.empty() && result.back() != '\n') {
        result += lineEnd;
    }
    for (const auto& [key, value] : missing) {
        result += CommentLines(key, lineEnd) + key + " = " + value + lineEnd;
    }
    return result;
}

bool WriteSettings(const std::string& path, const std::vector<SettingText>& changes, std::ostream& log)
{
    const auto report = [&](const std::string& reason) {
        log << "Settings " << KeyList(changes) << " not saved in " << path << " (" << reason
            << "); they hold until the program ends" << std::endl;
        return false;
    };

    struct stat old {};
    const bool exists = stat(path.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        return report(Reason(errno));
    }
    if (exists && !S_ISREG(old.st_mode)) {
        return report("not a file");
    }
    std::string text;
    if (exists) {
        std::ifstream file(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), {});
        // A file that is there but cannot be read is not made over without its other settings.
        if (!file.is_open() || file.bad()) {
            return report("cannot read it");
        }
    }
    const std::string changed = WithSettingsChanged(text, changes);
    if (exists && changed == text) {
        return true;
    }
    std::string failure;
    if (!ReplaceFile(path, changed, exists ? (old.st_mode & 07777) : NewFileMode, failure)) {
        return report(failure);
    }
    return true;
}

bool WriteSetting(const std::string& path, const std::string& key, const std::string& value, std::ostream& log)
{
    return WriteSettings(path, {{key, value}}, log);
}
