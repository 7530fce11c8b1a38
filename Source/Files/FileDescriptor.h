#pragma once
// An open file descriptor of the files the game keeps for the player (the
// high-score table, its lock, the settings and their temporary files), closed
// when it goes; closing also releases a flock held on it.

#include <unistd.h>

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    bool IsOpen() const { return fd >= 0; }
    // Closes it now, for the result: some file systems report the last write's failure only here.
    bool Close()
    {
        const int closing = fd;
        fd = -1;
        return close(closing) == 0;
    }

private:
    int fd;
};
