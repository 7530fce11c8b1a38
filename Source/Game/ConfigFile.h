#pragma once
// The key-value settings of "Config.cfg", read once at construction. Values stay
// text until a look-up converts them, so a bad value fails only when it is asked for.
// Each key's line is kept too, for a report about the key itself.

#include "Exception.h"
#include "Messages.h"

#include <boost/lexical_cast.hpp>

#include <map>
#include <string>

class ConfigFile {
public:
    explicit ConfigFile(std::string fileName);
    // The file's settings when it exists, else none, so every look-up with a
    // fallback gives its default: for a program to which the file is optional.
    static ConfigFile IfPresent(const std::string& fileName);

    template <typename T> T GetValue(std::string key) const;
    // As above, but a missing key gives fallback: settings added later keep older files working.
    template <typename T> T GetValue(std::string key, T fallback) const;

    // A whole number from min to max, or fallback when the key is missing; a value
    // outside the range is reported like a value that is not a number.
    int GetValueInRange(std::string key, int fallback, int min, int max) const;

    // Every key with the line, counted from 1, that set it last.
    const std::map<std::string, int>& KeyLines() const;
    const std::string& FileName() const;

private:
    ConfigFile() = default;

    std::string fileName;
    std::map<std::string, std::string> values;
    std::map<std::string, int> keyLines;
};

template <typename T> T ConfigFile::GetValue(std::string key) const
{
    const auto entry = values.find(key);
    if (entry == values.end()) {
        BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::ValueNotFound) << ErrorDetail(key));
    }
    return boost::lexical_cast<T>(entry->second);
}

template <typename T> T ConfigFile::GetValue(std::string key, T fallback) const
{
    if (values.find(key) == values.end()) {
        return fallback;
    }
    return GetValue<T>(key);
}
