#include "SettingRules.h"

#include "ConfigFile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a value of rule must look like, in the words of the sentence's end.
std::string Expectation(const SettingRule& rule)
{
    switch (rule.kind) {
    case SettingKind::Flag:
        return "1 or 0";
    case SettingKind::WholeNumber:
        return "a whole number from " + std::to_string(rule.min) + " to " + std::to_string(rule.max);
    case SettingKind::ImageSide: {
        std::string sides;
        for (int side = rule.max; side >= rule.min; side /= 2) {
            sides += std::to_string(side) + (side / 2 >= rule.min ? (side / 4 >= rule.min ? ", " : " or ") : "");
        }
        return sides;
    }
    }
    return "";
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Converted as the reader converts it, so that the check and the read can never
// disagree on what a value means; nullopt when the reader would fail.
template <typename T> std::optional<T> Converted(const std::string& text)
{
    T value;
    if (!boost::conversion::try_lexical_convert(text, value)) {
        return std::nullopt;
    }
    return value;
}

// Whether text is a value rule allows; when it is a number that the rule does
// not allow, the report says out of range rather than not understood.
enum class Verdict { Fits, OutOfRange, NotUnderstood };

Verdict Judge(const SettingRule& rule, const std::string& text)
{
    if (rule.kind == SettingKind::Flag) {
        return Converted<bool>(text) ? Verdict::Fits : Verdict::NotUnderstood;
    }
    const std::optional<int> number = Converted<int>(text);
    if (!number) {
        return Verdict::NotUnderstood;
    }
    const bool inRange = *number >= rule.min && *number <= rule.max;
    if (!inRange || (rule.kind == SettingKind::ImageSide && !IsPowerOfTwo(*number))) {
        return Verdict::OutOfRange;
    }
    return Verdict::Fits;
}

std::string Sentence(const ConfigFile& config, int line, const SettingRule& rule, const std::string& text)
{
    std::string sentence = config.FileName() + ", line " + std::to_string(line) + ": " + std::string(rule.key);
    if (text.empty()) {
        sentence += " has no value, where " + Expectation(rule) + " is expected";
    } else {
        sentence += " = " + text + " is not " + Expectation(rule);
    }
    // The file's blanks are gone by now, so a comment after a value reads as part of it.
    if (text.find('#') != std::string::npos) {
        sentence += " (a # comment needs a line of its own)";
    }
    return sentence;
}

} // namespace

const SettingRule* FindSettingRule(std::string_view key)
{
    const auto rule =
        std::find_if(SettingRules.begin(), SettingRules.end(), [key](const SettingRule& r) { return r.key == key; });
    return rule == SettingRules.end() ? nullptr : &*rule;
}

void CheckSettings(const ConfigFile& config)
{
    std::vector<std::pair<int, const SettingRule*>> present;
    for (const auto& [key, line] : config.KeyLines()) {
        if (const SettingRule* rule = FindSettingRule(key)) {
            present.emplace_back(line, rule);
        }
    }
    std::sort(present.begin(), present.end());
    for (const auto& [line, rule] : present) {
        const std::string text = config.GetValue<std::string>(std::string(rule->key));
        const Verdict verdict = Judge(*rule, text);
        if (verdict == Verdict::Fits) {
            continue;
        }
        BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(verdict == Verdict::OutOfRange ? Messages::ValueOutOfRange
                                                                                         : Messages::ValueNotUnderstood)
                                          << ErrorDetail(Sentence(config, line, *rule, text))
                                          << ErrorFile(ex_file_class(config.FileName())));
    }
}
