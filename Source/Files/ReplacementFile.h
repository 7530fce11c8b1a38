#pragma once
// The new text of a file the game keeps for the player (the high-score table,
// "Config.cfg"), written so that a crash, a killed program or a full disk leaves
// either the old file or the new one, never a part of either: a file of its own
// beside the target (a rename is only atomic within one file system), written,
// flushed to the disk and renamed over the target, or removed when it is not.

#include "FileDescriptor.h"

#include <cstddef>
#include <string>
#include <string_view>

class ReplacementFile {
public:
    // Made as "<target>.new.XXXXXX", readable and writable by its owner alone.
    explicit ReplacementFile(const std::string& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Whether it was made; errno says why not.
    bool IsOpen() const;
    // Its permissions, e.g. the old file's.
    bool SetMode(unsigned mode);
    // The whole text on the disk, or false at the first failure, with errno set.
    bool WriteAndSync(std::string_view text);
    // What the disk gives back, up to maxBytes.
    std::string ReadBack(std::size_t maxBytes) const;
    // Closes it and renames it over the target, whose folder entry is then flushed
    // too; false, with errno set, leaves the target as it was.
    bool Replace();

private:
    std::string target;
    std::string path;
    FileDescriptor file;
    bool made;
    bool renamed = false;
};

// The folder that holds path, "." for a bare name.
std::string FolderOf(const std::string& path);

// Removes the replacement files of writers killed before their rename. Only
// those older than a minute are taken: a live writer renames or removes its own
// within a second.
void RemoveLeftoverReplacements(const std::string& target);
