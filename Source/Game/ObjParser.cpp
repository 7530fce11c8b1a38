#include "ObjParser.h"

#include "Exception.h"
#include "MaterialLib.h"
#include "Messages.h"
#include "NumberParser.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <cstring>
#include <iostream>

namespace {

constexpr size_t CornersPerTriangle = 3;
constexpr size_t IndicesPerCorner = 3; // position, texture coordinate, normal
constexpr size_t PositionFloats = 3;   // x, y, z
constexpr size_t TexCoordFloats = 2;   // u, v
constexpr size_t NormalFloats = 3;     // x, y, z
constexpr size_t ObjectNameOffset = 2; // characters of "o " before an object's name

// ISO 8859-1 text: E4 is a-umlaut, FC is u-umlaut.
constexpr const char* SeveralObjectsWarning =
    "WARNUNG: Datei enth\xE4lt mehr als ein Objekt. Dies wird NICHT unterst\xFCtzt!!";

enum IndexKind { PositionIndex, TexCoordIndex, NormalIndex, IndexKindCount };

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

// Spaces, carriage returns and line feeds go from both ends; tabs stay, so a
// tab-led line keeps its tab and is rejected as an unknown statement.
std::string_view Trim(std::string_view line)
{
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && IsTrimmed(line[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimmed(line[end - 1])) {
        --end;
    }
    return line.substr(begin, end - begin);
}

// The common corner form, three plain digit runs joined by two slashes, from the
// start of [p, end); p is left just past it. False for anything else.
bool ScanPlainCorner(const char*& p, const char* end, int32_t indices[IndicesPerCorner])
{
    const char* q = p;
    for (size_t part = 0; part < IndicesPerCorner; ++part) {
        if (part > 0) {
            if (q == end || *q != '/') {
                return false;
            }
            ++q;
        }
        if (!ScanPlainInt(q, end, indices[part])) {
            return false;
        }
    }
    p = q;
    return true;
}

// The three slash-separated parts of a face corner; false unless there are exactly three.
bool SplitCorner(std::string_view corner, std::string_view parts[IndicesPerCorner])
{
    size_t partCount = 0;
    size_t begin = 0;
    for (size_t i = 0; i <= corner.size(); ++i) {
        if (i == corner.size() || corner[i] == '/') {
            if (partCount == IndicesPerCorner) {
                return false;
            }
            parts[partCount++] = corner.substr(begin, i - begin);
            begin = i + 1;
        }
    }
    return partCount == IndicesPerCorner;
}

// A whole corner word: false when it does not split into three parts; a part
// that is no integer throws the converter's error.
bool ReadCorner(std::string_view corner, int32_t indices[IndicesPerCorner])
{
    const char* p = corner.data();
    const char* const end = p + corner.size();
    if (ScanPlainCorner(p, end, indices) && p == end) {
        return true;
    }
    std::string_view parts[IndicesPerCorner];
    if (!SplitCorner(corner, parts)) {
        return false;
    }
    for (size_t kind = 0; kind < IndicesPerCorner; ++kind) {
        indices[kind] = ParseObjInt(parts[kind]);
    }
    return true;
}

// Walks the words of one trimmed line, which single spaces separate: two spaces
// in a row hold an empty word. The common words, plain numbers and plain corners,
// are converted in the same pass that finds their end; any other word is cut out
// first and converted the thorough way.
class WordCursor {
public:
    explicit WordCursor(std::string_view line) : next(line.data()), end(line.data() + line.size())
    {
        keyword = TakeWord();
    }

    std::string_view keyword;

    bool HasWord() const { return more; }

    std::string_view TakeWord()
    {
        const char* const begin = next;
        while (next != end && *next != ' ') {
            ++next;
        }
        const std::string_view word(begin, static_cast<size_t>(next - begin));
        StepOverSpace();
        return word;
    }

    float TakeFloat()
    {
        const char* p = next;
        float value = 0.0f;
        if (ScanPlainFloat(p, end, value) && EndsWord(p)) {
            next = p;
            StepOverSpace();
            return value;
        }
        return ParseObjFloat(TakeWord());
    }

    // False when the corner does not split into three parts; a part that is no
    // integer throws the converter's error.
    bool TakeCorner(int32_t indices[IndicesPerCorner])
    {
        const char* p = next;
        if (ScanPlainCorner(p, end, indices) && EndsWord(p)) {
            next = p;
            StepOverSpace();
            return true;
        }
        return ReadCorner(TakeWord(), indices);
    }

    // Whether the next word is the line's last one.
    bool NextIsLast() const { return std::memchr(next, ' ', static_cast<size_t>(end - next)) == nullptr; }

private:
    bool EndsWord(const char* p) const { return p == end || *p == ' '; }

    void StepOverSpace()
    {
        more = next != end;
        if (more) {
            ++next;
        }
    }

    const char* next;
    const char* end;
    bool more = true;
};

class Parser {
public:
    Parser(const std::string& directory, MaterialLib& materials, ObjData& data, const boost::source_location& loader)
        : directory(directory), materials(materials), data(data), loader(loader)
    {
    }

    void ParseLine(std::string_view line);
    void CheckIndexRanges() const;

private:
    [[noreturn]] void ThrowLineNotParsed(std::string_view line) const
    {
        boost::throw_exception(Exception() << ErrorMessage(Messages::LineNotParsed) << ErrorDetail(std::string(line)),
                               loader);
    }

    [[noreturn]] void ThrowFaceValuesNotCorrect(std::string_view line) const
    {
        boost::throw_exception(
            Exception() << ErrorMessage(Messages::FaceValuesNotCorrect) << ErrorDetail(std::string(line)), loader);
    }

    // Values beyond the count the keyword needs are ignored (a "vt" line's third value).
    void ParseVector(std::string_view line, WordCursor& words, size_t count, std::vector<float>& list);
    void ParseFace(std::string_view line, WordCursor& words);
    void ParseObjectName(std::string_view line);
    // The word after the keyword, which must be there.
    std::string_view SecondWord(std::string_view line, WordCursor& words);
    // Rejects indices below 1 and notes the largest of each kind.
    void CheckIndices(std::string_view line, const int32_t corner[IndicesPerCorner]);
    void AppendTriangle(const int32_t* first, const int32_t* second, const int32_t* third);

    // The largest index of one kind that any face uses, and the first line using it:
    // an index beyond its list is only known to be wrong once the whole file is read.
    struct LargestIndex {
        int32_t index = 0;
        std::string_view line;
    };

    const std::string& directory;
    MaterialLib& materials;
    ObjData& data;
    const boost::source_location& loader;
    LargestIndex largest[IndexKindCount];
    int objectCount = 0;
};

void Parser::ParseLine(std::string_view line)
{
    WordCursor words(line);
    const std::string_view keyword = words.keyword;
    if (keyword == "v") {
        ParseVector(line, words, PositionFloats, data.positions);
    } else if (keyword == "vt") {
        ParseVector(line, words, TexCoordFloats, data.texCoords);
    } else if (keyword == "vn") {
        ParseVector(line, words, NormalFloats, data.normals);
    } else if (keyword == "f") {
        ParseFace(line, words);
    } else if (keyword == "#" || keyword == "s") {
        return;
    } else if (keyword == "usemtl") {
        const std::string name(SecondWord(line, words));
        data.subMeshes.push_back(SubMesh{data.triangleCount, materials.GetMaterial(name)});
    } else if (keyword == "mtllib") {
        const std::string fileName(SecondWord(line, words));
        if (fileName.empty()) {
            ThrowLineNotParsed(line);
        }
        materials.Load(fileName, directory);
    } else if (keyword == "o") {
        ParseObjectName(line);
    } else {
        ThrowLineNotParsed(line);
    }
}

void Parser::ParseVector(std::string_view line, WordCursor& words, size_t count, std::vector<float>& list)
{
    for (size_t i = 0; i < count; ++i) {
        if (!words.HasWord()) {
            ThrowLineNotParsed(line);
        }
        list.push_back(words.TakeFloat());
    }
}

std::string_view Parser::SecondWord(std::string_view line, WordCursor& words)
{
    if (!words.HasWord()) {
        ThrowLineNotParsed(line);
    }
    return words.TakeWord();
}

void Parser::ParseObjectName(std::string_view line)
{
    ++objectCount;
    if (objectCount > 1) {
        std::cerr << SeveralObjectsWarning << std::endl;
        return;
    }
    if (line.size() <= ObjectNameOffset) {
        ThrowLineNotParsed(line);
    }
    std::cout << "Lade Objekt " << line.substr(ObjectNameOffset) << std::endl;
}

// The first triangle turns any bad number into "line could not be parsed"; the
// fourth corner of a quadrilateral lets the converter's own error through.
void Parser::ParseFace(std::string_view line, WordCursor& words)
{
    constexpr size_t MaxCorners = 4;
    int32_t corners[MaxCorners][IndicesPerCorner];
    for (size_t corner = 0; corner < CornersPerTriangle; ++corner) {
        if (!words.HasWord()) {
            ThrowLineNotParsed(line);
        }
        bool split = false;
        try {
            split = words.TakeCorner(corners[corner]);
        } catch (const boost::bad_lexical_cast&) {
            ThrowLineNotParsed(line);
        }
        if (!split) {
            ThrowFaceValuesNotCorrect(line);
        }
        CheckIndices(line, corners[corner]);
    }
    AppendTriangle(corners[0], corners[1], corners[2]);
    // Only a quadrilateral gets a second triangle: the further corners of a
    // polygon with five or more are ignored, unread.
    if (!words.HasWord() || !words.NextIsLast()) {
        return;
    }
    if (!words.TakeCorner(corners[3])) {
        ThrowFaceValuesNotCorrect(line);
    }
    CheckIndices(line, corners[3]);
    // The second triangle of a quadrilateral is its third, fourth and first corner.
    AppendTriangle(corners[2], corners[3], corners[0]);
}

void Parser::CheckIndices(std::string_view line, const int32_t corner[IndicesPerCorner])
{
    for (size_t kind = 0; kind < IndicesPerCorner; ++kind) {
        // Relative (negative) indices are not supported, and 0 names no line at all.
        if (corner[kind] < 1) {
            ThrowLineNotParsed(line);
        }
        if (corner[kind] > largest[kind].index) {
            largest[kind] = LargestIndex{corner[kind], line};
        }
    }
}

void Parser::AppendTriangle(const int32_t* first, const int32_t* second, const int32_t* third)
{
    std::vector<int32_t>& corners = data.corners;
    corners.insert(corners.end(), first, first + IndicesPerCorner);
    corners.insert(corners.end(), second, second + IndicesPerCorner);
    corners.insert(corners.end(), third, third + IndicesPerCorner);
    ++data.triangleCount;
}

void Parser::CheckIndexRanges() const
{
    const size_t lineCounts[IndexKindCount] = {data.positions.size() / PositionFloats,
                                               data.texCoords.size() / TexCoordFloats,
                                               data.normals.size() / NormalFloats};
    for (size_t kind = 0; kind < IndexKindCount; ++kind) {
        if (static_cast<size_t>(largest[kind].index) > lineCounts[kind]) {
            ThrowLineNotParsed(largest[kind].line);
        }
    }
}

// Sizes the lists for the lines that look like their statements, so that they
// are allocated once instead of being copied as they grow. A line that only
// looks like one costs a little unused capacity, nothing more.
void ReserveLists(std::string_view text, ObjData& data)
{
    size_t positions = 0;
    size_t texCoords = 0;
    size_t normals = 0;
    size_t faces = 0;
    for (const char* line = text.data(); line != nullptr && line + 1 < text.data() + text.size();) {
        if (line[0] == 'f') {
            ++faces;
        } else if (line[0] == 'v') {
            positions += line[1] == ' ';
            texCoords += line[1] == 't';
            normals += line[1] == 'n';
        }
        const char* const newline =
            static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(text.data() + text.size() - line)));
        line = newline ? newline + 1 : nullptr;
    }
    data.positions.reserve(positions * PositionFloats);
    data.texCoords.reserve(texCoords * TexCoordFloats);
    data.normals.reserve(normals * NormalFloats);
    data.corners.reserve(faces * CornersPerTriangle * IndicesPerCorner);
}

} // namespace

void ParseObj(std::string_view text, const std::string& directory, MaterialLib& materials, ObjData& data,
              const boost::source_location& loader)
{
    ReserveLists(text, data);
    Parser parser(directory, materials, data, loader);
    size_t begin = 0;
    while (begin < text.size()) {
        const void* newline = std::memchr(text.data() + begin, '\n', text.size() - begin);
        const size_t end = newline ? static_cast<size_t>(static_cast<const char*>(newline) - text.data()) : text.size();
        const std::string_view line = Trim(text.substr(begin, end - begin));
        begin = end + 1;
        if (!line.empty()) {
            parser.ParseLine(line);
        }
    }
    parser.CheckIndexRanges();
}
