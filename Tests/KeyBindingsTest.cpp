// lagunar's keys: the keys screen names exactly the keys the frame loop handles,
// each once, beside what it does.

#include "KeyBindings.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The key names of a line of the keys screen: everything before the gap, split at the commas.
std::set<std::string> NamesOf(const std::string& line)
{
    std::set<std::string> names;
    const std::string keys = line.substr(0, line.find("   "));
    size_t start = 0;
    while (start <= keys.size()) {
        const size_t comma = keys.find(", ", start);
        names.insert(keys.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 2;
    }
    return names;
}

TEST(KeyBindingsTest, KeysScreenNamesExactlyTheHandledKeysEachOnce)
{
    std::set<std::string> handled;
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) {
        if (const std::optional<KeyBinding> binding = BindingOf(key)) {
            EXPECT_EQ(binding->key, key);
            EXPECT_TRUE(handled.insert(binding->name).second) << binding->name << " names two keys";
        }
    }
    std::set<std::string> listed;
    const HudPanel panel = KeysPanel();
    EXPECT_EQ(panel.title, "Keys");
    ASSERT_FALSE(panel.lines.empty());
    EXPECT_EQ(panel.lines.front().rfind("Mouse", 0), 0u) << "the mouse comes first";
    for (size_t line = 1; line < panel.lines.size(); ++line) {
        SCOPED_TRACE(panel.lines[line]);
        EXPECT_NE(panel.lines[line].find("   "), std::string::npos) << "keys and what they do, apart";
        for (const std::string& name : NamesOf(panel.lines[line])) {
            EXPECT_TRUE(listed.insert(name).second) << name << " listed twice";
        }
    }
    EXPECT_EQ(listed, handled);
    for (const char* name :
         {"Left", "A", "Right", "D", "Space", "P", "N", "M", "H", "F", "F11", "1", "2", "3", "F1", "Escape"}) {
        EXPECT_EQ(handled.count(name), 1u) << name;
    }
}

} // namespace
