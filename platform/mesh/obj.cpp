/*
 * Turns OBJ text into a Mesh and back. Reading passes the lines in order to one reader object,
 * which collects positions, colours, uvs, normals and triangles and builds the mesh after the last
 * line. Faults in the text are thrown as ParseError, then caught in ParseObj, logged and turned
 * into an empty result. Face indices are checked against what was read so far, so the data must
 * come before the faces that name it. Writing formats the whole text in memory, then swaps it into
 * place through a temporary file.
 */
#include "platform/mesh/obj.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/core/log.hpp"

namespace platform {
namespace {

// Statements of the OBJ format that carry nothing a triangle mesh of ours uses.
constexpr std::array kIgnoredStatements = {
    "o",     "g",    "s",     "mg",     "usemtl", "mtllib",     "l",          "p",
    "vp",    "cstype", "deg", "bmat",   "step",   "curv",       "curv2",      "surf",
    "parm",  "trim", "hole",  "scrv",   "sp",     "end",        "con",        "bevel",
    "c_interp", "d_interp", "lod", "shadow_obj", "trace_obj", "ctech", "stech"};

// The reader asks this last, after its own branches. The match is exact and case-sensitive, so "g"
// is skipped while "G" is an unknown statement and fails the file.
bool IsIgnoredStatement(std::string_view word) {
  for (const char* ignored : kIgnoredStatements)
    if (word == ignored) return true;
  return false;
}

// Carries the reason alone. The parsing helpers don't know where they are in the file, so ParseObj
// adds the source name and line number.
struct ParseError {
  std::string message;
};

// Splits a line into words at spaces and tabs, in one pass; a '#' ends the line (a comment).
class Words {
 public:
  // Keeps pointers into the caller's text and copies nothing, so the words it yields are valid
  // only as long as that text.
  explicit Words(std::string_view line) : next_(line.data()), end_(line.data() + line.size()) {}
  // Returns false at the end of the line and leaves `word` as it was. A '#' also ends a word it
  // touches: "v 1 2#x" yields "v", "1" and "2".
  bool Next(std::string_view& word) {
    while (next_ != end_ && (*next_ == ' ' || *next_ == '\t')) ++next_;
    if (next_ == end_ || *next_ == '#') {
      next_ = end_;
      return false;
    }
    const char* start = next_;
    while (next_ != end_ && *next_ != ' ' && *next_ != '\t' && *next_ != '#') ++next_;
    word = std::string_view(start, static_cast<size_t>(next_ - start));
    return true;
  }

 private:
  const char* next_;
  const char* end_;
};

// The whole word must be a number: "1.5x" fails because parsing stops before the x, "1e999"
// because it is out of range, and "nan" because it parses but is not finite.
float ParseFloat(std::string_view word) {
  float value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  if (first != last && *first == '+') ++first;  // from_chars refuses a leading plus
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || !std::isfinite(value))
    throw ParseError{"'" + std::string(word) + "' is not a finite number"};
  return value;
}

// Reads up to `N` numbers; returns how many there were.
template <size_t N>
size_t ParseFloats(Words& words, std::array<float, N>& out, std::string_view statement) {
  size_t count = 0;
  std::string_view word;
  while (words.Next(word)) {
    // Tested before the store, so a surplus number throws instead of writing past the array.
    // Entries with no number keep the caller's value, which is zero for the arrays passed in here.
    if (count == N)
      throw ParseError{"too many numbers after '" + std::string(statement) + "' (at most " + std::to_string(N) + ")"};
    out[count++] = ParseFloat(word);
  }
  return count;
}

// Turns a 1-based or negative OBJ index into a 0-based one, checked against what was read so far.
int ResolveIndex(std::string_view word, size_t available, const char* kind) {
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value == 0)
    throw ParseError{"'" + std::string(word) + "' is not a " + kind + " index"};
  // With 8 defined, 3 becomes 2, -1 becomes 7, and -9 becomes -1 and is refused below. The sum is
  // done in 64 bits so that it cannot overflow an int.
  long long resolved = value > 0 ? value - 1LL : static_cast<long long>(available) + value;
  if (resolved < 0 || resolved >= static_cast<long long>(available))
    throw ParseError{std::string(kind) + " index " + std::to_string(value) + " is out of range (" +
                     std::to_string(available) + " defined so far)"};
  return static_cast<int>(resolved);
}

// One face corner as 0-based indices, where -1 means the part was not given. Equality over the
// three fields decides which corners share a mesh vertex.
struct Corner {
  int position = -1, uv = -1, normal = -1;
  bool operator==(const Corner&) const = default;
};

struct CornerHash {
  size_t operator()(const Corner& c) const {
    // The casts through uint32_t keep an absent part (-1) within the low 32 bits instead of
    // spreading its sign over the whole hash. Multiplying between parts makes their order count.
    uint64_t h = static_cast<uint32_t>(c.position);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(c.uv);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(c.normal);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// Call Line for the lines in file order, then Finish once: Finish moves the triangles out and may
// rewrite the corners, so the reader cannot be used again.
class ObjReader {
 public:
  void Line(std::string_view line) {
    Words words(line);
    std::string_view statement;
    if (!words.Next(statement)) return;
    if (statement == "v") {
      std::array<float, 6> n{};
      size_t count = ParseFloats(words, n, statement);
      // With four numbers the w is read and dropped. Five fit neither form and are refused.
      if (count != 3 && count != 4 && count != 6)
        throw ParseError{"'v' needs x y z, x y z w or x y z r g b, got " + std::to_string(count) + " numbers"};
      positions_.push_back({n[0], n[1], n[2]});
      if (count == 6) {
        // Pads the vertices that came before with white. If the third vertex is the first with a
        // colour, entries 0 and 1 become white and entry 2 takes the colour.
        colors_.resize(positions_.size(), Color::white());
        colors_.back() = {n[3], n[4], n[5], 1.0f};
      }
    } else if (statement == "vt") {
      std::array<float, 3> n{};
      size_t count = ParseFloats(words, n, statement);
      if (count < 1) throw ParseError{"'vt' needs at least u"};
      uvs_.push_back({n[0], n[1]});
    } else if (statement == "vn") {
      std::array<float, 3> n{};
      if (ParseFloats(words, n, statement) != 3) throw ParseError{"'vn' needs x y z"};
      normals_.push_back({n[0], n[1], n[2]});
    } else if (statement == "f") {
      Face(words);
    } else if (statement == "o") {
      std::string_view name;
      if (name_.empty() && words.Next(name)) name_ = std::string(name);
    } else if (!IsIgnoredStatement(statement)) {
      throw ParseError{"unknown statement '" + std::string(statement) + "'"};
    }
  }

  std::optional<Mesh> Finish(std::string_view sourceName) {
    // ParseObj compares against this exact text to leave out the line number, so the two strings
    // must change together.
    if (triangles_.empty()) throw ParseError{"no faces"};
    Mesh mesh(name_.empty() ? std::filesystem::path(sourceName).stem().string() : name_);
    // The sizes must match as well, because this route gives vertex i the uv and normal number i,
    // referenced or not. With 8 positions but 6 uvs, vertices 6 and 7 would read past the uv list,
    // so such a file takes the split route.
    if (sameIndices_ && (!anyUv_ || uvs_.size() == positions_.size()) &&
        (!allNormals_ || normals_.size() == positions_.size())) {
      // Every corner names one index for all its parts (the way our writer writes): keep the file's
      // vertices as they are, in order, unreferenced ones included.
      std::vector<Corner> all(positions_.size());
      for (size_t i = 0; i < all.size(); ++i)
        all[i] = {static_cast<int>(i), anyUv_ ? static_cast<int>(i) : -1, allNormals_ ? static_cast<int>(i) : -1};
      // Must run before `corners_` is replaced: the triangles hold corner numbers, which become
      // position numbers here. If the first corner read was "5", corner 0 has position 4, so each
      // triangle entry 0 becomes 4.
      for (int& index : triangles_) index = corners_[index].position;
      corners_ = std::move(all);
    }
    std::vector<Vector3> vertices;
    vertices.reserve(corners_.size());
    for (const Corner& c : corners_) vertices.push_back(positions_[c.position]);
    mesh.SetVertices(std::move(vertices));
    if (!colors_.empty()) {
      colors_.resize(positions_.size(), Color::white());
      std::vector<Color> colors;
      colors.reserve(corners_.size());
      for (const Corner& c : corners_) colors.push_back(colors_[c.position]);
      mesh.SetColors(std::move(colors));
    }
    if (anyUv_) {
      std::vector<Vector2> uv;
      uv.reserve(corners_.size());
      // The uv list needs one entry per vertex, so a corner without a uv gets a default one.
      // Missing normals are handled differently: a single one makes the whole mesh use computed
      // normals.
      for (const Corner& c : corners_) uv.push_back(c.uv >= 0 ? uvs_[c.uv] : Vector2{});
      mesh.SetUV(std::move(uv));
    }
    mesh.SetTriangles(std::move(triangles_));
    if (allNormals_) {
      std::vector<Vector3> normals;
      normals.reserve(corners_.size());
      for (const Corner& c : corners_) normals.push_back(normals_[c.normal]);
      mesh.SetNormals(std::move(normals));
    } else {
      mesh.RecalculateNormals();
    }
    return mesh;
  }

 private:
  void Face(Words& words) {
    faceCorners_.clear();
    std::string_view word;
    while (words.Next(word)) faceCorners_.push_back(CornerIndex(word));
    if (faceCorners_.size() < 3)
      throw ParseError{"a face needs at least 3 corners, got " + std::to_string(faceCorners_.size())};
    // Corners a b c d e give abc, acd and ade: n corners make n - 2 triangles, with the winding of
    // the face kept.
    for (size_t i = 1; i + 1 < faceCorners_.size(); ++i) {
      triangles_.push_back(faceCorners_[0]);
      triangles_.push_back(faceCorners_[i]);
      triangles_.push_back(faceCorners_[i + 1]);
    }
  }

  int CornerIndex(std::string_view word) {
    Corner corner;
    // For "7//3" the rest after the first slash is "/3", so the uv word is empty and skipped and
    // the normal is 3. "7/2/" fails, since the empty normal word is not an index.
    size_t slash1 = word.find('/');
    corner.position = ResolveIndex(word.substr(0, slash1), positions_.size(), "vertex");
    if (slash1 != std::string_view::npos) {
      std::string_view rest = word.substr(slash1 + 1);
      size_t slash2 = rest.find('/');
      std::string_view uvWord = rest.substr(0, slash2);
      if (!uvWord.empty()) corner.uv = ResolveIndex(uvWord, uvs_.size(), "texture coordinate");
      if (slash2 != std::string_view::npos)
        corner.normal = ResolveIndex(rest.substr(slash2 + 1), normals_.size(), "normal");
    }
    anyUv_ = anyUv_ || corner.uv >= 0;
    allNormals_ = allNormals_ && corner.normal >= 0;
    // Bit 1 stands for a uv and bit 2 for a normal: "4//4" gives 2, "4/4/4" gives 3. The first
    // corner of the file sets the pattern that the others must repeat.
    const int pattern = (corner.uv >= 0 ? 1 : 0) | (corner.normal >= 0 ? 2 : 0);
    if (cornerPattern_ < 0) cornerPattern_ = pattern;
    sameIndices_ = sameIndices_ && pattern == cornerPattern_ && (corner.uv < 0 || corner.uv == corner.position) &&
                   (corner.normal < 0 || corner.normal == corner.position);
    // A corner seen before returns its old number; a new one gets the next. A cube's position used
    // with three normals therefore becomes three entries.
    auto [it, inserted] = cornerIndex_.try_emplace(corner, static_cast<int>(corners_.size()));
    if (inserted) corners_.push_back(corner);
    return it->second;
  }

  std::string name_;
  std::vector<Vector3> positions_;
  std::vector<Color> colors_;
  std::vector<Vector2> uvs_;
  std::vector<Vector3> normals_;
  std::vector<Corner> corners_;
  std::unordered_map<Corner, int, CornerHash> cornerIndex_;
  std::vector<int> faceCorners_;
  // Three entries per triangle, indexing `corners_` rather than `positions_` until Finish.
  std::vector<int> triangles_;
  bool anyUv_ = false;
  bool allNormals_ = true;
  bool sameIndices_ = true;  // every corner is `i`, `i/i`, `i//i` or `i/i/i`, all alike
  int cornerPattern_ = -1;
};

void AppendFloat(std::string& out, float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace

std::optional<Mesh> ParseObj(std::string_view text, std::string_view sourceName) {
  ObjReader reader;
  size_t lineNumber = 0;
  try {
    while (!text.empty()) {
      ++lineNumber;
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      // Words does not treat '\r' as a blank, so without this the last number of a line with
      // Windows line ends would fail to parse.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      reader.Line(line);
    }
    return reader.Finish(sourceName);
  } catch (const ParseError& e) {
    // "no faces" belongs to the whole file, not to its last line.
    std::string where = std::string(sourceName);
    if (e.message != "no faces") where += ":" + std::to_string(lineNumber);
    log::Always(log::Level::Error, "mesh", where + ": " + e.message);
  } catch (const std::bad_alloc&) {
    log::Always(log::Level::Error, "mesh", std::string(sourceName) + ": too large to load");
  }
  return std::nullopt;
}

std::optional<Mesh> LoadObj(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    log::Always(log::Level::Error, "mesh", path.string() + ": cannot open the mesh file");
    return std::nullopt;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  if (file.bad()) {
    log::Always(log::Level::Error, "mesh", path.string() + ": read error");
    return std::nullopt;
  }
  return ParseObj(contents.str(), path.string());
}

std::string FormatObj(const Mesh& mesh) {
  const auto& vertices = mesh.vertices();
  const size_t count = vertices.size();
  // An attribute list whose length differs from the vertex count is left out, because the faces
  // below use one index for all parts.
  const bool hasColors = mesh.colors().size() == count && count > 0;
  const bool hasUv = mesh.uv().size() == count && count > 0;
  const bool hasNormals = mesh.normals().size() == count && count > 0;

  std::string out;
  out.reserve(count * 96 + mesh.triangles().size() * 12 + 64);
  out += "# ";
  out += std::to_string(count) + " vertices, " + std::to_string(mesh.triangleCount()) + " triangles\n";
  if (!mesh.name().empty()) out += "o " + mesh.name() + "\n";
  for (size_t i = 0; i < count; ++i) {
    out += "v ";
    AppendFloat(out, vertices[i].x), out += ' ';
    AppendFloat(out, vertices[i].y), out += ' ';
    AppendFloat(out, vertices[i].z);
    if (hasColors) {
      const Color& c = mesh.colors()[i];
      out += ' ', AppendFloat(out, c.r);
      out += ' ', AppendFloat(out, c.g);
      out += ' ', AppendFloat(out, c.b);
    }
    out += '\n';
  }
  if (hasUv)
    for (Vector2 t : mesh.uv()) {
      out += "vt ";
      AppendFloat(out, t.x), out += ' ';
      AppendFloat(out, t.y), out += '\n';
    }
  if (hasNormals)
    for (Vector3 n : mesh.normals()) {
      out += "vn ";
      AppendFloat(out, n.x), out += ' ';
      AppendFloat(out, n.y), out += ' ';
      AppendFloat(out, n.z), out += '\n';
    }
  const auto& tris = mesh.triangles();
  // One or two indices left over after the last full triangle are not written.
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    out += 'f';
    for (size_t k = 0; k < 3; ++k) {
      // Mesh index 4 is written as "5/5/5", "5/5", "5//5" or "5". With the same index in all
      // parts, Finish can keep the vertices in order when the text is read back.
      std::string index = std::to_string(tris[t + k] + 1);
      out += ' ';
      out += index;
      if (hasUv && hasNormals) out += '/' + index + '/' + index;
      else if (hasUv) out += '/' + index;
      else if (hasNormals) out += "//" + index;
    }
    out += '\n';
  }
  return out;
}

bool SaveObj(const Mesh& mesh, const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  // Appends to the full name, so "sedan.obj" becomes "sedan.obj.tmp" in the same folder and the
  // rename does not cross file systems.
  temporary += ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    std::string text = FormatObj(mesh);
    if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file) {
      log::Always(log::Level::Error, "mesh", path.string() + ": cannot write the mesh file");
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  // The inner block ends first so that the stream is closed before its file is renamed.
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    log::Always(log::Level::Error, "mesh", path.string() + ": cannot replace the mesh file: " + ec.message());
    // Reuses `ec`, so the message above has to be built before this call overwrites it.
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace platform
