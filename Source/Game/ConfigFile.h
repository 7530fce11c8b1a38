#pragma once
// The key-value settings of "Config.cfg", read once at construction. Values stay
// text until a look-up converts them, so a bad value fails only when it is asked for.

#include "Exception.h"
#include "Messages.h"

#include <boost/lexical_cast.hpp>

#include <map>
#include <string>

class ConfigFile {
public:
    explicit ConfigFile(std::string fileName);

    template <typename T>
    T GetValue(std::string key) const;
    // As above, but a missing key gives fallback: settings added later keep older files working.
    template <typename T>
    T GetValue(std::string key, T fallback) const;

private:
    std::map<std::string, std::string> values;
};

template <typename T>
T ConfigFile::GetValue(std::string key) const
{
    const auto entry = values.find(key);
    if (entry == values.end()) {
        BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::ValueNotFound) << ErrorDetail(key));
    }
    return boost::lexical_cast<T>(entry->second);
}

template <typename T>
T ConfigFile::GetValue(std::string key, T fallback) const
{
    if (values.find(key) == values.end()) {
        return fallback;
    }
    return GetValue<T>(key);
}
