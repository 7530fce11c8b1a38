#pragma once
// Kept until the front ends include what they use: HighScoreTable.h for the
// table and its text, HighScoreFile.h for the file that keeps it.

#include "HighScoreFile.h"
#include "HighScoreTable.h"
