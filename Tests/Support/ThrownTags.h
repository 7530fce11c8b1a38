#pragma once
// What an action threw, reduced to the tags the game attaches and the place the
// report names as the throw location, so that a test can compare a failure's
// message, detail, file, shader source, model path and thrower with plain string
// expectations. `thrown` is false when nothing was thrown.

#include "Exception.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <string>

struct ThrownTags {
    bool thrown = false;
    bool isException = false;      // the game's own Exception
    bool isBadLexicalCast = false; // the number converter's error
    std::string message;
    std::string detail;
    std::string file;   // the name as the thrower passed it
    std::string source; // the numbered shader source
    std::string model;
    std::string throwFunction; // as the compiler spells the throwing function
    std::string throwFile;     // the source file of the throw, as the compiler passed it
};

template <class Action> ThrownTags CatchTags(Action&& action)
{
    ThrownTags tags;
    try {
        action();
    } catch (const boost::exception& exception) {
        tags.thrown = true;
        tags.isException = dynamic_cast<const Exception*>(&exception) != nullptr;
        tags.isBadLexicalCast = dynamic_cast<const boost::bad_lexical_cast*>(&exception) != nullptr;
        if (const auto* message = boost::get_error_info<ErrorMessage>(exception)) {
            tags.message = *message;
        }
        if (const auto* detail = boost::get_error_info<ErrorDetail>(exception)) {
            tags.detail = *detail;
        }
        if (const auto* file = boost::get_error_info<ErrorFile>(exception)) {
            tags.file = file->fileName;
        }
        if (const auto* source = boost::get_error_info<ErrorSource>(exception)) {
            tags.source = source->numberedText;
        }
        if (const auto* model = boost::get_error_info<ErrorModel>(exception)) {
            tags.model = *model;
        }
        if (const auto* function = boost::get_error_info<boost::throw_function>(exception)) {
            tags.throwFunction = *function;
        }
        if (const auto* file = boost::get_error_info<boost::throw_file>(exception)) {
            tags.throwFile = *file;
        }
    }
    return tags;
}
