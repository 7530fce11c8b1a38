/*
 * Parses lines of the form key=value into one map of texts and another of line numbers, both
 * filled in the constructor. A missing file makes the constructor throw, while IfPresent answers
 * it with an empty configuration.
 */
#include "ConfigFile.h"

#include <boost/algorithm/string.hpp>

#include <boost/filesystem.hpp>

#include <fstream>
#include <vector>

ConfigFile::ConfigFile(std::string fileName) : fileName(fileName)
{
    std::ifstream file(fileName);
    if (!file) {
        BOOST_THROW_EXCEPTION(Exception()
                              << ErrorMessage(Messages::ConfigFileNotFound) << ErrorFile(ex_file_class(fileName)));
    }

    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        lineNumber += 1;
        // Only blanks go, wherever they stand; tabs are kept and become part of a key.
        boost::trim_if(line, boost::is_any_of(" \n\r"));
        boost::erase_all(line, " ");
        if (line.empty() || line[0] == '#') {
            continue;
        }

        std::vector<std::string> tokens;
        boost::split(tokens, line, boost::is_any_of("="));
        // "a" splits into one token and "a=b=c" into three, so both throw; "a=" gives two and is
        // stored with an empty value.
        if (tokens.size() != 2) {
            BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::ConfigLineNotParsed) << ErrorDetail(line)
                                              << ErrorFile(ex_file_class(fileName)));
        }
        // A repeated key overwrites both entries, so the last line wins and its number matches the
        // value.
        values[tokens[0]] = tokens[1];
        keyLines[tokens[0]] = lineNumber;
    }
}

ConfigFile ConfigFile::IfPresent(const std::string& fileName)
{
    // Only absence is forgiven: a file that exists but cannot be opened or parsed still throws.
    if (!boost::filesystem::exists(fileName)) {
        return ConfigFile();
    }
    return ConfigFile(fileName);
}

int ConfigFile::GetValueInRange(std::string key, int fallback, int min, int max) const
{
    const int value = GetValue<int>(key, fallback);
    // Both bounds are allowed: with 0 to 100, 100 passes and 101 throws.
    if (value < min || value > max) {
        BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::ValueOutOfRange)
                                          << ErrorDetail(key + " = " + std::to_string(value) + ", allowed " +
                                                         std::to_string(min) + " to " + std::to_string(max)));
    }
    return value;
}

const std::map<std::string, int>& ConfigFile::KeyLines() const
{
    return keyLines;
}

const std::string& ConfigFile::FileName() const
{
    return fileName;
}
