#pragma once
// The one exception type of the game core. Every failure is thrown as an
// `Exception` with BOOST_THROW_EXCEPTION and carries its details as tagged values,
// so that a front end's single handler can print Boost's diagnostic report with
// the message, the offending input and the file, shader source or model involved.

#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <exception>
#include <iosfwd>
#include <string>

class Exception : public boost::exception, public std::exception {};

// The file that could not be opened or read: the name as the caller passed it and
// where that name pointed at the time of the throw.
class ex_file_class {
public:
    explicit ex_file_class(const std::string& fileName);

    std::string fileName;
    std::string absolutePath;
};
std::ostream& operator<<(std::ostream& out, const ex_file_class& file);

// A shader's text with every line prefixed by its 1-based number, so that a
// compiler log's line numbers can be matched by eye.
class ShaderSource {
public:
    explicit ShaderSource(const std::string& source);

    std::string numberedText;
};
std::ostream& operator<<(std::ostream& out, const ShaderSource& source);

// The tags; each is only ever used as the first parameter of boost::error_info,
// and its name is what the diagnostic report shows.
struct tag_error_message;
struct tag_error_detail;
struct tag_error_file;
struct tag_error_source;
struct tag_error_model;

using ErrorMessage = boost::error_info<tag_error_message, std::string>;
using ErrorDetail = boost::error_info<tag_error_detail, std::string>;
using ErrorFile = boost::error_info<tag_error_file, ex_file_class>;
using ErrorSource = boost::error_info<tag_error_source, ShaderSource>;
using ErrorModel = boost::error_info<tag_error_model, std::string>;

// How a detail prints in the report: Boost joins the tag lines into a C string,
// so a NUL byte in a line read from a damaged file would end the report there and
// drop the tag lines after it, the message among them. Each NUL byte prints as
// the two characters \0 instead; the carried value is unchanged. Boost finds this
// overload through the tag's namespace. ex_file_class and ShaderSource, which can
// carry file contents too, print their NUL bytes the same way.
std::string to_string(const ErrorDetail& detail);

// The report a front end prints for anything it catches.
std::string DiagnosticReport(const std::exception& exception);
