#pragma once
// The model cache file: a model's final arrays and material ranges exactly as
// `StaticModel` holds them, so a later run reads them back in a few block reads
// instead of parsing OBJ text. The format has no header or checksum; the reader
// therefore checks every count against what is left of the file and the arrays
// against each other, and rejects a file that is truncated, inconsistent or longer
// than its contents, rather than reading or allocating beyond it.
//
// Fields, all little-endian 32-bit: position count and floats, normal count and
// floats, texture coordinate count and floats, index count and indices, sub-mesh
// count, then per sub-mesh its first face, the byte length of its texture path
// and the path's bytes (no terminating zero).

#include <string>
#include <vector>

class StaticModel;

// Writes to a temporary file beside path and renames it into place, so that an
// interrupted run never leaves a truncated cache. A location that cannot be
// written is silently skipped: the next run parses the OBJ file again.
void WriteModelCacheFile(const std::string& path, const StaticModel& model);

// Fills the model's arrays and sub-mesh first faces, and texturePaths with one
// path per sub-mesh (empty for none); loads no texture. False, with the model
// partly filled, for a file that cannot be read or is not a sound cache file.
bool ReadModelCacheFile(const std::string& path, StaticModel& model, std::vector<std::string>& texturePaths);
