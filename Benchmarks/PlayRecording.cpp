/*
 * Turns a recorded game into text and back. The reader works line by line and changes from key
 * lines to runs of ticks when it meets "input"; nothing changes it back, so every key must stand
 * before that line. Runs are expanded to one entry per tick on reading and folded together again
 * on writing. Both directions report failure by exception.
 */
#include "PlayRecording.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const std::string& path, int line, const std::string& what)
{
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

} // namespace

PlayRecording ReadPlayRecording(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error(path + ": cannot be read");
    }
    PlayRecording recording;
    bool inInput = false;
    std::string text;
    for (int number = 1; std::getline(file, text); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line. A blank or comment-only
        // line yields no key and is skipped, but still counts towards the line number in errors.
        const std::string content = text.substr(0, text.find('#'));
        std::istringstream line(content);
        std::string key;
        if (!(line >> key)) {
            continue;
        }
        if (inInput) {
            int count = 0;
            TickInput input;
            int button = 0;
            // The first stream has already consumed the count as its key, so the run is parsed
            // again from the start: "3 -2 1" appends three ticks with step -2 and the button down.
            std::istringstream run(content);
            if (!(run >> count >> input.mouseStep >> button) || count < 1 || (button != 0 && button != 1)) {
                Fail(path, number, "expected \"count step button\"");
            }
            input.button = button == 1;
            recording.ticks.insert(recording.ticks.end(), static_cast<std::size_t>(count), input);
        } else if (key == "input") {
            inInput = true;
        } else if (!((key == "seed" && line >> recording.seed) || (key == "level" && line >> recording.level) ||
                     (key == "tick" && line >> recording.tickStep) ||
                     (key == "score" && line >> recording.finalScore))) {
            Fail(path, number, "unknown or unreadable line \"" + text + "\"");
        }
    }
    // The defaults, 0 and an empty list, make a missing "tick" line or missing runs fail here.
    if (recording.tickStep <= 0.0f || recording.ticks.empty()) {
        throw std::runtime_error(path + ": no tick length or no input");
    }
    return recording;
}

void WritePlayRecording(const PlayRecording& recording, const std::string& path)
{
    std::ofstream file(path);
    file << "# lagunar play recording, made by lagunar_play_benchmark --record\n"
         << "seed " << recording.seed << "\nlevel " << recording.level << "\ntick " << recording.tickStep << "\nscore "
         << recording.finalScore << "\n"
         << "# runs of equal ticks: count, mouse step in pixels, button down (1) or up (0)\ninput\n";
    for (std::size_t first = 0; first < recording.ticks.size();) {
        // Starting one past first makes every count at least 1, which the reader demands, and lets
        // the outer loop advance.
        std::size_t end = first + 1;
        while (end < recording.ticks.size() && recording.ticks[end] == recording.ticks[first]) {
            ++end;
        }
        file << end - first << ' ' << recording.ticks[first].mouseStep << ' ' << (recording.ticks[first].button ? 1 : 0)
             << '\n';
        first = end;
    }
    // A failed open is noticed here too, since writes to an unopened stream do nothing and leave
    // it failed.
    if (!file) {
        throw std::runtime_error(path + ": cannot be written");
    }
}
