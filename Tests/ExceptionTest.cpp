/*
 * Checks the text that DiagnosticReport makes from a caught exception. Small functions each throw
 * one kind of exception, ReportOf turns it into a report, and the tests search that for the throw
 * location, the dynamic type and the attached tags. Tags appear only when they were attached, and
 * an exception from a library has none. The other tests print the file and shader values by
 * themselves and check that NUL bytes do not reach the report.
 */
#include "Exception.h"
#include "Messages.h"

#include <boost/filesystem.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace {

// Takes a plain function, whose name can then be looked for in the report. What does not derive
// from std::exception passes through uncaught.
std::string ReportOf(void (*thrower)())
{
    try {
        thrower();
    } catch (const std::exception& exception) {
        return DiagnosticReport(exception);
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

// The rest of the report's line that starts with prefix, or "" when none does.
std::string LineAfter(const std::string& report, const std::string& prefix)
{
    const size_t start = report.find(prefix);
    if (start == std::string::npos) {
        return {};
    }
    const size_t from = start + prefix.size();
    // Without a line end find returns npos. The count is then larger than what remains, and substr
    // stops at the end of the text.
    return report.substr(from, report.find('\n', from) - from);
}

void ThrowMessageOnly()
{
    // The macro records file, line and function along with the exception; a plain throw would
    // leave the report without them.
    BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::ValueNotFound));
}

void ThrowWithDetailAndFile()
{
    BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::ConfigLineNotParsed) << ErrorDetail("a=b=c")
                                      << ErrorFile(ex_file_class("Config.cfg")));
}

void ThrowBadCast()
{
    boost::lexical_cast<int>("twelve");
}

} // namespace

TEST(ExceptionTest, MessageOnlyReportNamesLocationFunctionTypeWhatAndOneTag)
{
    const std::string report = ReportOf(ThrowMessageOnly);
    EXPECT_NE(report.find("ExceptionTest.cpp("), std::string::npos) << report;
    EXPECT_NE(report.find("): Throw in function "), std::string::npos) << report;
    EXPECT_NE(report.find("ThrowMessageOnly"), std::string::npos) << report;
    // The macro throws a wrapper class derived from Exception, so the dynamic type is not
    // Exception itself, while handlers for Exception still catch it.
    EXPECT_EQ(LineAfter(report, "Dynamic exception type: "), "boost::wrapexcept<Exception>") << report;
    EXPECT_NE(report.find("std::exception::what: "), std::string::npos) << report;
    EXPECT_NE(report.find("[tag_error_message*] = Value not found\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("tag_error_detail"), std::string::npos) << report;
}

TEST(ExceptionTest, ReportCarriesDetailAndFileWithAbsolutePath)
{
    const std::string report = ReportOf(ThrowWithDetailAndFile);
    // The absolute path is worked out from the name and the working directory; the test creates no
    // such file.
    const std::string absolute = (boost::filesystem::current_path() / "Config.cfg").string();
    EXPECT_NE(report.find("[tag_error_detail*] = a=b=c\n"), std::string::npos) << report;
    EXPECT_NE(report.find("[tag_error_file*] = Config.cfg loaded at: " + absolute + "\n"), std::string::npos) << report;
}

TEST(ExceptionTest, CaughtAsEveryDocumentedBase)
{
    EXPECT_THROW(ThrowMessageOnly(), Exception);
    EXPECT_THROW(ThrowMessageOnly(), boost::exception);
    // ReportOf depends on this base, since it is the one it catches.
    EXPECT_THROW(ThrowMessageOnly(), std::exception);
}

TEST(ExceptionTest, LibraryExceptionReportsItsOwnTypeWithoutTags)
{
    const std::string report = ReportOf(ThrowBadCast);
    EXPECT_NE(report.find("bad_lexical_cast"), std::string::npos) << report;
    EXPECT_EQ(report.find("[tag_error"), std::string::npos) << report;
}

TEST(ExceptionTest, FileClassPrintsNameThenAbsoluteFormFromWorkingDirectory)
{
    const ex_file_class file("Resources/Missing.obj");
    std::ostringstream printed;
    printed << file;
    EXPECT_EQ(printed.str(), "Resources/Missing.obj loaded at: " +
                                 (boost::filesystem::current_path() / "Resources/Missing.obj").string());
}

TEST(ExceptionTest, ShaderSourceNumbersEveryLine)
{
    struct Case {
        const char* source;
        const char* numbered;
    };
    const Case cases[] = {
        {"a\nb", "\n1: a\n2: b"},
        {"a\nb\n", "\n1: a\n2: b\n3: "},
        {"", "\n1: "},
        {"a\r\nb", "\n1: a\r\n2: b"},
    };
    for (const Case& c : cases) {
        std::ostringstream printed;
        printed << ShaderSource(c.source);
        EXPECT_EQ(printed.str(), c.numbered) << "source: " << c.source;
    }
}

TEST(ExceptionTest, NulBytesFromADamagedFileShowAsBackslashZeroAndEndNoReport)
{
    // A line, a file name and a shader read from damaged files, each holding a NUL byte.
    const std::string nul("a\0b", 3);
    std::string report;
    try {
        // The string was built with its length, 3, as the literal alone would end at the NUL. It
        // goes through three tags because each value type has its own way into the report.
        BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::LineNotParsed) << ErrorDetail(nul)
                                          << ErrorFile(ex_file_class(nul)) << ErrorSource(ShaderSource(nul)));
    } catch (const std::exception& exception) {
        report = DiagnosticReport(exception);
    }
    // In the report this is four characters: a, a backslash, the digit 0 and b.
    EXPECT_NE(report.find("[tag_error_detail*] = a\\0b\n"), std::string::npos) << report;
    EXPECT_NE(report.find("[tag_error_file*] = a\\0b loaded at: "), std::string::npos) << report;
    EXPECT_NE(report.find("[tag_error_source*] = \n1: a\\0b\n"), std::string::npos) << report;
    EXPECT_NE(report.find("[tag_error_message*] = line could not be parsed\n"), std::string::npos) << report;
    // A NUL would cut the report short wherever it is used as a C string. The message checked
    // above shows that the other tags survive.
    EXPECT_EQ(report.find('\0'), std::string::npos);
}
