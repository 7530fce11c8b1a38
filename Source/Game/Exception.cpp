/*
 * Formats what an exception carries into text for the report. NUL bytes are spelt out only on
 * printing, through one shared helper, while a shader's line numbers are put in once, at
 * construction.
 */
#include "Exception.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/filesystem/operations.hpp>

#include <ostream>

namespace {

std::string WithVisibleNulBytes(const std::string& text)
{
    std::string visible;
    visible.reserve(text.size());
    for (const char c : text) {
        if (c == '\0') {
            visible += "\\0";
        } else {
            visible += c;
        }
    }
    return visible;
}

} // namespace

ex_file_class::ex_file_class(const std::string& fileName)
    : fileName(fileName),
      absolutePath(boost::filesystem::absolute(fileName, boost::filesystem::current_path()).string())
{
}

std::ostream& operator<<(std::ostream& out, const ex_file_class& file)
{
    return out << WithVisibleNulBytes(file.fileName) << " loaded at: " << WithVisibleNulBytes(file.absolutePath);
}

// The added leading newline lets the loop number the first line like the others: "a\nb" becomes
// "\n1: a\n2: b". A source ending in a newline gets a numbered empty last line.
ShaderSource::ShaderSource(const std::string& source) : numberedText("\n" + source)
{
    int lineNumber = 1;
    for (auto newline = numberedText.find('\n'); newline != std::string::npos;
         newline = numberedText.find('\n', newline + 1)) {
        numberedText.insert(newline + 1, std::to_string(lineNumber++) + ": ");
    }
}

std::ostream& operator<<(std::ostream& out, const ShaderSource& source)
{
    return out << WithVisibleNulBytes(source.numberedText);
}

std::string to_string(const ErrorDetail& detail)
{
    // Boost's own layout of a tag line.
    return '[' + boost::error_info_name(detail) + "] = " + WithVisibleNulBytes(detail.value()) + '\n';
}

std::string DiagnosticReport(const std::exception& exception)
{
    // Boost looks for its own exception part at run time, so other standard exceptions get a
    // report too, without tag lines.
    return boost::diagnostic_information(exception);
}
