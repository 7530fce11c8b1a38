#pragma once
// Reads a sound effect file through libsndfile (WAV, FLAC or Ogg Vorbis) into
// 16-bit samples. An effect is placed in the scene, so it must have a single
// channel. Needs no audio device: the asset tests read the files the same way.

#include <cstdint>
#include <string>
#include <vector>

struct DecodedSound {
    std::vector<int16_t> samples; // one channel
    int sampleRate = 0;           // samples per second
};

// Throws the game's Exception, naming the file and what is wrong with it, for a
// file that is missing, unreadable, cut short, not mono, empty or far longer than
// any effect.
DecodedSound ReadSoundFile(const std::string& path);
