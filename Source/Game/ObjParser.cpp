#include "ObjParser.h"

#include "Exception.h"
#include "MaterialLib.h"
#include "Messages.h"

#include <boost/lexical_cast.hpp>

#include <charconv>
#include <cstring>
#include <iostream>
#include <system_error>

namespace {

constexpr size_t CornersPerTriangle = 3;
constexpr size_t IndicesPerCorner = 3;   // position, texture coordinate, normal
constexpr size_t MaxKeptTokens = 5;      // the keyword and the four corners of a quadrilateral
constexpr size_t QuadTokenCount = 5;     // "f" and four corners
constexpr size_t ObjectNameOffset = 2;   // characters of "o " before an object's name
// Nine decimal digits always fit a 32-bit int, so shorter tokens need no overflow test.
constexpr size_t SafeIntDigits = 9;

// ISO 8859-1 text: E4 is a-umlaut, FC is u-umlaut.
constexpr const char* SeveralObjectsWarning =
    "WARNUNG: Datei enth\xE4lt mehr als ein Objekt. Dies wird NICHT unterst\xFCtzt!!";

enum IndexKind { PositionIndex, TexCoordIndex, NormalIndex, IndexKindCount };

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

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

// The words of a trimmed line, split at every single space: two spaces in a row
// give an empty word. Only the first words are kept; all are counted.
struct Words {
    explicit Words(std::string_view line)
    {
        size_t begin = 0;
        while (true) {
            const size_t space = line.find(' ', begin);
            const size_t end = space == std::string_view::npos ? line.size() : space;
            if (count < MaxKeptTokens) {
                words[count] = line.substr(begin, end - begin);
            }
            ++count;
            if (space == std::string_view::npos) {
                break;
            }
            begin = space + 1;
        }
    }

    std::string_view words[MaxKeptTokens];
    size_t count = 0;
};

[[noreturn]] void ThrowLineNotParsed(std::string_view line)
{
    BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::LineNotParsed) << ErrorDetail(std::string(line)));
}

[[noreturn]] void ThrowFaceValuesNotCorrect(std::string_view line)
{
    BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::FaceValuesNotCorrect)
                                      << ErrorDetail(std::string(line)));
}

// The three slash-separated parts of a face corner; false unless there are exactly three.
bool SplitCorner(std::string_view corner, std::string_view parts[IndicesPerCorner])
{
    const size_t first = corner.find('/');
    if (first == std::string_view::npos) {
        return false;
    }
    const size_t second = corner.find('/', first + 1);
    if (second == std::string_view::npos || corner.find('/', second + 1) != std::string_view::npos) {
        return false;
    }
    parts[0] = corner.substr(0, first);
    parts[1] = corner.substr(first + 1, second - first - 1);
    parts[2] = corner.substr(second + 1);
    return true;
}

class Parser {
public:
    Parser(const std::string& directory, MaterialLib& materials, ObjData& data)
        : directory(directory), materials(materials), data(data)
    {
    }

    void ParseLine(std::string_view line);
    void CheckIndexRanges() const;

private:
    void ParseVector(std::string_view line, const Words& words, size_t count, std::vector<float>& list);
    void ParseFace(std::string_view line, const Words& words);
    void ParseObjectName(std::string_view line);
    // Converts one corner and appends it; conversion failures throw the converter's error.
    void AppendCorner(std::string_view line, const std::string_view parts[IndicesPerCorner]);

    // The largest index of one kind that any face uses, and the first line using it:
    // an index beyond its list is only known to be wrong once the whole file is read.
    struct LargestIndex {
        int32_t index = 0;
        std::string_view line;
    };

    const std::string& directory;
    MaterialLib& materials;
    ObjData& data;
    LargestIndex largest[IndexKindCount];
    int objectCount = 0;
};

void Parser::ParseLine(std::string_view line)
{
    const Words words(line);
    const std::string_view keyword = words.words[0];
    if (keyword == "v") {
        ParseVector(line, words, 3, data.positions);
    } else if (keyword == "vt") {
        ParseVector(line, words, 2, data.texCoords);
    } else if (keyword == "vn") {
        ParseVector(line, words, 3, data.normals);
    } else if (keyword == "f") {
        ParseFace(line, words);
    } else if (keyword == "#" || keyword == "s") {
        return;
    } else if (keyword == "usemtl") {
        if (words.count < 2) {
            ThrowLineNotParsed(line);
        }
        data.subMeshes.push_back(SubMesh{data.triangleCount, materials.GetMaterial(std::string(words.words[1]))});
    } else if (keyword == "mtllib") {
        if (words.count < 2 || words.words[1].empty()) {
            ThrowLineNotParsed(line);
        }
        materials.Load(std::string(words.words[1]), directory);
    } else if (keyword == "o") {
        ParseObjectName(line);
    } else {
        ThrowLineNotParsed(line);
    }
}

// Values beyond the count the keyword needs are ignored (a "vt" line's third value).
void Parser::ParseVector(std::string_view line, const Words& words, size_t count, std::vector<float>& list)
{
    if (words.count < count + 1) {
        ThrowLineNotParsed(line);
    }
    for (size_t i = 1; i <= count; ++i) {
        list.push_back(ParseObjFloat(words.words[i]));
    }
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
// extra corner of a quadrilateral lets the converter's own error through.
void Parser::ParseFace(std::string_view line, const Words& words)
{
    constexpr size_t FirstCornerToken = 1;
    if (words.count < FirstCornerToken + CornersPerTriangle) {
        ThrowLineNotParsed(line);
    }
    std::string_view parts[IndicesPerCorner];
    for (size_t corner = 0; corner < CornersPerTriangle; ++corner) {
        if (!SplitCorner(words.words[FirstCornerToken + corner], parts)) {
            ThrowFaceValuesNotCorrect(line);
        }
        try {
            AppendCorner(line, parts);
        } catch (const boost::bad_lexical_cast&) {
            ThrowLineNotParsed(line);
        }
    }
    ++data.triangleCount;
    if (words.count != QuadTokenCount) {
        return;
    }
    // The second triangle of a quadrilateral is its third, fourth and first corner.
    constexpr size_t FourthCornerToken = 4;
    if (!SplitCorner(words.words[FourthCornerToken], parts)) {
        ThrowFaceValuesNotCorrect(line);
    }
    const size_t firstCorner = data.corners.size() - CornersPerTriangle * IndicesPerCorner;
    const size_t thirdCorner = firstCorner + 2 * IndicesPerCorner;
    for (size_t i = 0; i < IndicesPerCorner; ++i) {
        data.corners.push_back(data.corners[thirdCorner + i]);
    }
    AppendCorner(line, parts);
    for (size_t i = 0; i < IndicesPerCorner; ++i) {
        data.corners.push_back(data.corners[firstCorner + i]);
    }
    ++data.triangleCount;
}

void Parser::AppendCorner(std::string_view line, const std::string_view parts[IndicesPerCorner])
{
    for (size_t kind = 0; kind < IndicesPerCorner; ++kind) {
        const int32_t index = ParseObjInt(parts[kind]);
        // Relative (negative) indices are not supported, and 0 names no line at all.
        if (index < 1) {
            ThrowLineNotParsed(line);
        }
        if (index > largest[kind].index) {
            largest[kind] = LargestIndex{index, line};
        }
        data.corners.push_back(index);
    }
}

void Parser::CheckIndexRanges() const
{
    const size_t lineCounts[IndexKindCount] = {data.positions.size() / 3, data.texCoords.size() / 2,
                                               data.normals.size() / 3};
    for (size_t kind = 0; kind < IndexKindCount; ++kind) {
        if (static_cast<size_t>(largest[kind].index) > lineCounts[kind]) {
            ThrowLineNotParsed(largest[kind].line);
        }
    }
}

// Whatever the fast path does not vouch for is left to lexical_cast itself, which
// either gives the value or throws its own error.
float ConvertFloatSlowly(std::string_view token)
{
    return boost::lexical_cast<float>(std::string(token));
}

int ConvertIntSlowly(std::string_view token)
{
    return boost::lexical_cast<int>(std::string(token));
}

} // namespace

void ParseObj(std::string_view text, const std::string& directory, MaterialLib& materials, ObjData& data)
{
    Parser parser(directory, materials, data);
    size_t begin = 0;
    while (begin < text.size()) {
        const void* newline = std::memchr(text.data() + begin, '\n', text.size() - begin);
        const size_t end = newline ? static_cast<const char*>(newline) - text.data() : text.size();
        const std::string_view line = Trim(text.substr(begin, end - begin));
        begin = end + 1;
        if (!line.empty()) {
            parser.ParseLine(line);
        }
    }
    parser.CheckIndexRanges();
}

// The fast path takes plain decimal numbers, [+-]digits[.digits][(e|E)[+-]digits]
// with at least one mantissa digit, which both lexical_cast (through the stream's
// strtof) and from_chars round correctly to the same float. Anything else (inf,
// nan, stray characters) takes the slow path, and so does a value that over- or
// underflows: from_chars refuses those, while lexical_cast takes an underflow as 0.
float ParseObjFloat(std::string_view token)
{
    const char* const end = token.data() + token.size();
    const char* p = token.data();
    if (p != end && (*p == '+' || *p == '-')) {
        ++p;
    }
    // from_chars takes a minus sign but no plus sign.
    const char* const number = (p != token.data() && token[0] == '+') ? p : token.data();
    size_t mantissaDigits = 0;
    for (; p != end && IsDigit(*p); ++p) {
        ++mantissaDigits;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && IsDigit(*p); ++p) {
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return ConvertFloatSlowly(token);
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        if (p == end || !IsDigit(*p)) {
            return ConvertFloatSlowly(token);
        }
        while (p != end && IsDigit(*p)) {
            ++p;
        }
    }
    if (p != end) {
        return ConvertFloatSlowly(token);
    }
    float value = 0.0f;
    const auto [parsedEnd, error] = std::from_chars(number, end, value);
    return error == std::errc() && parsedEnd == end ? value : ConvertFloatSlowly(token);
}

int ParseObjInt(std::string_view token)
{
    size_t first = 0;
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        first = 1;
    }
    const size_t digits = token.size() - first;
    if (digits == 0 || digits > SafeIntDigits) {
        return ConvertIntSlowly(token);
    }
    int value = 0;
    for (size_t i = first; i < token.size(); ++i) {
        if (!IsDigit(token[i])) {
            return ConvertIntSlowly(token);
        }
        value = value * 10 + (token[i] - '0');
    }
    return negative ? -value : value;
}
