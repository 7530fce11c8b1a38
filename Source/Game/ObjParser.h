#pragma once
// The text side of the model loader: turns the bytes of a Wavefront OBJ file into
// the lists its lines give (positions, texture coordinates, normals, the corners of
// every triangle and the material ranges), ready for `StaticModel` to expand. The
// whole file is in memory, so lines and words are scanned in place rather than
// copied, and numbers are converted as they are found (NumberParser.h), exactly
// as boost::lexical_cast would convert them. Every face index is checked against
// its list before anything is expanded.

#include "StaticModel.h"

#include <boost/assert/source_location.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MaterialLib;

struct ObjData {
    std::vector<float> positions; // x, y, z of every "v" line
    std::vector<float> texCoords; // u, v of every "vt" line
    std::vector<float> normals;   // x, y, z of every "vn" line
    // Three corners per triangle, each as 1-based position, texture coordinate and
    // normal index; all of them lie within their lists once ParseObj returns.
    std::vector<int32_t> corners;
    // One entry per "usemtl" line, in file order; the terminator is not included.
    std::vector<SubMesh> subMeshes;
    int32_t triangleCount = 0;
};

// Parses the text of the OBJ file whose directory (with its trailing separator,
// or empty) is given; "mtllib" files are read into materials. Prints the object
// name and warns about further objects. Throws `Exception` with the offending line
// for statements it does not know, malformed faces, missing values and indices
// outside their lists, reported at the loader's location (a player reads which
// model operation failed, not which helper), and the converter's bad_lexical_cast
// for bad numbers.
void ParseObj(std::string_view text, const std::string& directory, MaterialLib& materials, ObjData& data,
              const boost::source_location& loader);
