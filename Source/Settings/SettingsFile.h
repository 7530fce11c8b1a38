#pragma once
// Writes settings changed while playing back into "Config.cfg", the player's own
// file: only the value text of each changed key is replaced, and every other byte
// (comments, blank lines, order, unknown keys, tabs, CR LF line ends, the
// player's spelling of other values) stays as it was. The new text goes to a
// temporary file in the same folder, is flushed to the disk and renamed over the
// old file, so that a crash or a full disk leaves either the old file or the new
// one, never a part of either.

#include "PlayerSettings.h"

#include <iosfwd>
#include <string>
#include <vector>

// The text of a settings file with each change applied: the line that sets the
// key (the last one, as ConfigFile reads it) gets the new value in place of its
// old one, keeping the blanks and line end around it; a key the text does not set
// is added at the end, under its comment from SettingRules, with the line ends
// the text already uses. Values are single words without "=", "#" or line ends.
std::string WithSettingsChanged(const std::string& text, const std::vector<SettingText>& changes);

// Applies the changes to the file at path (a missing file is made). A file that
// cannot be read or written gives one line on log and false, and is left as it
// was: the change then holds for this session only.
bool WriteSettings(const std::string& path, const std::vector<SettingText>& changes, std::ostream& log);
bool WriteSetting(const std::string& path, const std::string& key, const std::string& value, std::ostream& log);
