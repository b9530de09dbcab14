// Meshes: normals, bounds, versions, the OBJ reader and writer, and the mesh cache.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/mesh/mesh_cache.hpp"
#include "platform/mesh/obj.hpp"
#include "tests/support/log_capture.hpp"

namespace platform {
namespace {

using testsupport::LogCapture;

// Collects what is logged while it lives.
bool BitEqual(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Plain equality would accept 0 for -0 and reject a NaN equal to itself. Comparing bytes is the
// stricter test that a lossless round trip needs.
bool BitEqual(Vector3 a, Vector3 b) { return BitEqual(a.x, b.x) && BitEqual(a.y, b.y) && BitEqual(a.z, b.z); }

// Vertices go in first because SetTriangles refuses an index that names no present vertex.
Mesh MakeMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  Mesh mesh("test");
  mesh.SetVertices(std::move(vertices));
  EXPECT_TRUE(mesh.SetTriangles(std::move(triangles)));
  return mesh;
}

TEST(MeshNormals, PlaneAndHardEdgedCubeGetFaceNormals) {
  // The winding decides the side. For the first triangle the edges (0,0,1) and (1,0,1) have the
  // cross product (0,1,0), which points up.
  Mesh plane = MakeMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {0, 1, 2, 0, 2, 3});
  plane.RecalculateNormals();
  for (Vector3 n : plane.normals()) EXPECT_EQ(n, Vector3::up());

  // A cube with four vertices of its own per face: every vertex gets its face's normal.
  std::optional<Mesh> cube = ParseObj(
      "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
      "vn 0 0 -1\nvn 0 0 1\nvn -1 0 0\nvn 1 0 0\nvn 0 -1 0\nvn 0 1 0\n"
      "f 1//1 4//1 3//1 2//1\nf 5//2 6//2 7//2 8//2\nf 1//3 5//3 8//3 4//3\n"
      "f 2//4 3//4 7//4 6//4\nf 1//5 2//5 6//5 5//5\nf 4//6 8//6 7//6 3//6\n",
      "cube.obj");
  ASSERT_TRUE(cube);
  // The eight positions each meet three faces with different normals, and each pair of position
  // and normal becomes its own vertex: 6 faces × 4 corners = 24.
  ASSERT_EQ(cube->vertexCount(), 24);
  // The normals are copied out because the recalculation overwrites them. Exact equality is fair
  // here, since the faces lie along the axes.
  std::vector<Vector3> fromFile = cube->normals();
  cube->RecalculateNormals();
  EXPECT_EQ(cube->normals(), fromFile);
}

TEST(MeshNormals, SharedVertexIsAreaWeighted) {
  // Vertex 0 is shared by a 2 × 2 triangle facing +y and a 1 × 1 triangle facing +z: its normal
  // leans toward +y by the ratio of the areas (4 : 1).
  Mesh mesh = MakeMesh({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 3, 4});
  mesh.RecalculateNormals();
  // The cross products are (0,4,0) and (0,0,1), twice the areas of the triangles. Adding them
  // before normalizing gives (0,4,1), so the larger triangle pulls four times as hard. Averaging
  // unit normals would give a ratio of 1.
  Vector3 n = mesh.normals()[0];
  EXPECT_NEAR(n.y / n.z, 4.0f, 1e-5f);
  EXPECT_NEAR(n.magnitude(), 1.0f, 1e-6f);
  // Vertex 4 belongs to the second triangle alone, so nothing tilts its normal.
  EXPECT_EQ(mesh.normals()[4], Vector3::forward());
}

TEST(MeshBounds, CornersContainAndEncapsulate) {
  Mesh mesh = MakeMesh({{-1, 2, 0.5f}, {3, -1, 0}, {0, 0, -2}}, {0, 1, 2});
  const Bounds& b = mesh.bounds();  // recalculated by SetTriangles
  // The corners are taken axis by axis, so a corner need not be a vertex: here x, y and z come
  // from three different ones.
  EXPECT_EQ(b.min(), Vector3(-1, -1, -2));
  EXPECT_EQ(b.max(), Vector3(3, 2, 0.5f));
  EXPECT_EQ(b.center(), Vector3(1, 0.5f, -0.75f));
  // Extents are half the size, measured from the center: x runs from -1 to 3, so the size is 4 and
  // the extent 2.
  EXPECT_EQ(b.extents(), Vector3(2, 1.5f, 1.25f));
  EXPECT_EQ(b.size(), Vector3(4, 3, 2.5f));
  EXPECT_TRUE(b.Contains({3, 2, 0.5f}));  // faces are inside
  EXPECT_FALSE(b.Contains({3.001f, 0, 0}));

  // The arguments are center and full size, so this box runs from -1 to 1 on each axis.
  Bounds box({0, 0, 0}, {2, 2, 2});
  box.Encapsulate(Vector3{5, 0, 0});
  EXPECT_EQ(box.min(), Vector3(-1, -1, -1));
  EXPECT_EQ(box.max(), Vector3(5, 1, 1));
  // The added box spans y from -4.5 to -3.5 and lies within the old range on x and z, so just the
  // lower y moves.
  box.Encapsulate(Bounds({0, -4, 0}, {1, 1, 1}));
  EXPECT_EQ(box.min(), Vector3(-1, -4.5f, -1));

  // After moving vertices a caller must recalculate the bounds itself; until then they describe
  // the old shape.
  mesh.SetVertices({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  EXPECT_EQ(mesh.bounds().max(), Vector3(3, 2, 0.5f)) << "SetVertices leaves the bounds";
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.bounds().max(), Vector3(2, 2, 2));
}

TEST(MeshVersion, EveryChangeGivesANewVersionNeverSeenBefore) {
  Mesh mesh;
  std::vector<std::uint64_t> seen{mesh.version()};
  // The new version is compared with all those recorded so far, not just the last, so a number
  // that comes round again fails too.
  auto changed = [&] {
    for (std::uint64_t v : seen) EXPECT_NE(mesh.version(), v);
    seen.push_back(mesh.version());
  };
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  changed();
  mesh.SetTriangles({0, 1, 2});
  changed();
  mesh.RecalculateNormals();
  changed();
  // The mesh cannot see a write made through the returned reference, so asking for editable
  // vertices must itself count as a change.
  mesh.EditVertices()[0].x = 0.5f;
  changed();
  // Setting an empty list on a mesh without colours still counts; the version follows the call,
  // not a comparison of contents.
  mesh.SetColors({});
  changed();
  mesh.Clear();
  changed();
  Mesh other;
  other = mesh;  // a copy carries the version of its source
  EXPECT_EQ(other.version(), mesh.version());
}

TEST(MeshTriangles, BadIndexListIsRefusedWithOneLine) {
  Mesh mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  struct Case {
    std::vector<int> triangles;
    const char* why;
  };
  // The rows cover one index past the end, a negative one, and a list that leaves a triangle
  // incomplete.
  for (const Case& c : {Case{{0, 1, 3}, "names no vertex"}, Case{{0, 1, -1}, "names no vertex"},
                        Case{{0, 1}, "not a multiple of 3"}}) {
    LogCapture capture;
    EXPECT_FALSE(mesh.SetTriangles(c.triangles));
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_NE(capture.errors[0].find(c.why), std::string::npos) << capture.errors[0];
    // The list is checked before it is taken, so the old triangles survive a refusal.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2}));
  }
}

TEST(Obj, RoundTripIsBitIdentical) {
  // A fixed seed repeats the same mesh on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> any(-10.0f, 10.0f), unit(0.0f, 1.0f);
  Mesh mesh("round_trip");
  std::vector<Vector3> vertices, normals;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  for (int i = 0; i < 500; ++i) {
    // Scaling z down to thousandths makes the writer keep significant digits; a fixed number of
    // decimals would lose the low bits.
    vertices.push_back({any(random), any(random), any(random) * 1e-3f});
    normals.push_back(Vector3{any(random), any(random), any(random)}.normalized());
    colors.push_back({unit(random), unit(random), unit(random)});
    uv.push_back({unit(random), unit(random)});
  }
  std::vector<int> triangles;
  // Random indices name vertices out of order and may leave some unnamed. The reader must still
  // return all 500 in file order, or the comparisons by index below would fail.
  for (int i = 0; i < 900; ++i) triangles.push_back(static_cast<int>(random() % 500));
  mesh.SetVertices(vertices);
  mesh.SetNormals(normals);
  mesh.SetColors(colors);
  mesh.SetUV(uv);
  ASSERT_TRUE(mesh.SetTriangles(triangles));

  std::optional<Mesh> back = ParseObj(FormatObj(mesh), "round_trip.obj");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name(), "round_trip");
  ASSERT_EQ(back->vertexCount(), mesh.vertexCount());
  EXPECT_EQ(back->triangles(), triangles);
  for (int i = 0; i < mesh.vertexCount(); ++i) {
    ASSERT_TRUE(BitEqual(back->vertices()[i], vertices[i])) << i;
    ASSERT_TRUE(BitEqual(back->normals()[i], normals[i])) << i;
    ASSERT_EQ(back->colors()[i], colors[i]) << i;
    ASSERT_EQ(back->uv()[i], uv[i]) << i;
  }

  // Positions only: no colours, uv or normals come back, and normals are computed.
  Mesh bare("bare");
  bare.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  bare.SetTriangles({0, 1, 2});
  std::optional<Mesh> bareBack = ParseObj(FormatObj(bare), "bare.obj");
  ASSERT_TRUE(bareBack);
  EXPECT_TRUE(bareBack->colors().empty());
  EXPECT_TRUE(bareBack->uv().empty());
  EXPECT_EQ(bareBack->normals(), std::vector<Vector3>(3, Vector3::up()));
}

TEST(Obj, ReadsPolygonsRelativeIndicesSplitsAndColours) {
  // Five positions stand before the faces, so -5, -4 and -3 count back to the first, second and
  // third. The last corner leaves out its texture coordinate, and the pentagon names positions
  // alone.
  const char* text =
      "# a comment\n"
      "mtllib parts.mtl\n"
      "o Panel\n"
      "v 0 0 0 1 0 0\r\n"  // Windows line ends are fine
      "v 1 0 0\n"
      "v 1 0 1\n"
      "v 0.5 0 1.5\n"
      "v 0 0 1\n"
      "vt 0 0\nvt 1 0\n"
      "vn 0 1 0\n"
      "usemtl paint\ns 1\ng side\n"
      "f 1 5 4 3 2\n"          // a pentagon: three triangles fanned from the first corner
      "f -5/1/1 -4/2/1 -3//1\n";  // relative indices; new v/vt/vn triples become new vertices
  std::optional<Mesh> mesh = ParseObj(text, "panel.obj");
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->name(), "Panel");
  // Vertices are numbered here by first use, so the corners 1 5 4 3 2 become 0 to 4. The fan keeps
  // corner 0 in each of its triangles: 0 1 2, 0 2 3 and 0 3 4.
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 5, 6, 7}));
  // The second face reuses three positions but pairs them with other data, so it adds three
  // vertices to the pentagon's five.
  ASSERT_EQ(mesh->vertexCount(), 8);
  EXPECT_EQ(mesh->vertices()[5], Vector3(0, 0, 0));
  EXPECT_EQ(mesh->vertices()[6], Vector3(1, 0, 0));
  EXPECT_EQ(mesh->colors()[0], Color(1, 0, 0));
  EXPECT_EQ(mesh->colors()[1], Color::white()) << "uncoloured vertices are white";
  // Vertex 6 comes from the corner -4/2/1, whose second number picks the texture coordinate (1,
  // 0).
  EXPECT_EQ(mesh->uv()[6], Vector2(1, 0));
  EXPECT_EQ(mesh->uv()[0], Vector2(0, 0)) << "corners without a coordinate get zero";
  // Not every corner names a normal, so all are computed: the pentagon faces +y as wound.
  EXPECT_EQ(mesh->normals()[1], Vector3::up());
}

TEST(Obj, MalformedFileGivesOneLineNamingFileAndLine) {
  struct Case {
    const char* text;
    const char* where;  // the start of the one error line
    const char* what;
  };
  // Indices count from 1, so 0 is refused, and with three vertices -4 reaches one before the
  // first. 1e999 is well formed but too large for a float. A statement is matched as a whole word,
  // so vertex is not read as v. The last two rows fail for the file as a whole, so no line number
  // is expected.
  const Case cases[] = {
      {"v 0 0 0\nv 1 0\n", "bad.obj:2:", "'v' needs"},
      {"v 0 0 0\nv 1 zero 0\n", "bad.obj:2:", "'zero' is not a finite number"},
      {"v 1e999 0 0\n", "bad.obj:1:", "not a finite number"},
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "bad.obj:3:", "vertex index 3 is out of range"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1/2 2 3\n", "bad.obj:4:", "texture coordinate index 2 is out of range"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 -4 3\n", "bad.obj:4:", "out of range"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3:", "at least 3 corners"},
      {"v 0 0 0\nf 0 1 1\n", "bad.obj:2:", "'0' is not a vertex index"},
      {"v 0 0 0\nvertex 1 2 3\n", "bad.obj:2:", "unknown statement 'vertex'"},
      {"\x89PNG\r\n\x1a\n", "bad.obj:1:", "unknown statement"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\n", "bad.obj:", "no faces"},
      {"", "bad.obj:", "no faces"},
  };
  for (const Case& c : cases) {
    // A new capture for each row makes the count of one error apply to that row alone.
    LogCapture capture;
    EXPECT_FALSE(ParseObj(c.text, "bad.obj")) << c.text;
    ASSERT_EQ(capture.errors.size(), 1u) << c.text;
    // Searching backwards from position 0 can match just at the start, so this checks the
    // beginning of the message without scanning the rest.
    EXPECT_EQ(capture.errors[0].rfind(c.where, 0), 0u) << capture.errors[0];
    EXPECT_NE(capture.errors[0].find(c.what), std::string::npos) << capture.errors[0];
  }
}

class MeshFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path gives each test of this fixture its own folder, so they do not
    // meet each other's files when run side by side.
    root_ = std::filesystem::temp_directory_path() /
            ("mesh_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The subfolder must exist first, since opening a file stream does not create folders.
    std::filesystem::create_directories(root_ / "meshes");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void Write(const std::string& relative, const std::string& text) {
    // Binary mode keeps line ends as given. The stream is a temporary, so the file is flushed and
    // closed when the statement ends and can be read straight away.
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  std::filesystem::path root_;
};

TEST_F(MeshFiles, SaveThenLoad) {
  Mesh mesh("tri");
  mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  mesh.SetTriangles({0, 1, 2});
  ASSERT_TRUE(SaveObj(mesh, root_ / "meshes" / "tri.obj"));
  // A finished save must leave no temporary file beside the real one.
  EXPECT_FALSE(std::filesystem::exists(root_ / "meshes" / "tri.obj.tmp"));
  std::optional<Mesh> back = LoadObj(root_ / "meshes" / "tri.obj");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->vertices(), mesh.vertices());

  LogCapture capture;
  // Saving does not create a missing folder; it returns false and logs one line.
  EXPECT_FALSE(SaveObj(mesh, root_ / "no_such_folder" / "tri.obj"));
  EXPECT_EQ(capture.errors.size(), 1u);
}

TEST_F(MeshFiles, CacheLoadsEachFileOnceAndCopiesForChanges) {
  Write("meshes/tri.obj", "v 0 0 0\nv 0 0 1\nv 1 0 0\nf 1 2 3\n");
  MeshCache cache(root_);
  std::shared_ptr<const Mesh> first = cache.Get("meshes/tri.obj");
  ASSERT_TRUE(first);
  // Comparing pointers, not contents, shows that both spellings lead to one cached mesh.
  EXPECT_EQ(cache.Get("meshes/tri").get(), first.get()) << "the extension is optional";

  // Rewriting the file does not matter any more: it was read once.
  Write("meshes/tri.obj", "v 5 5 5\nv 0 0 1\nv 1 0 0\nf 1 2 3\n");
  // A second read of the file would give (5, 5, 5) here.
  EXPECT_EQ(cache.Get("meshes/tri.obj")->vertices()[0], Vector3(0, 0, 0));

  // Get shares a mesh that cannot be changed through its pointer. Instantiate gives the caller a
  // copy of its own, which is the one to edit.
  std::unique_ptr<Mesh> own = cache.Instantiate("meshes/tri.obj");
  ASSERT_TRUE(own);
  own->EditVertices()[0] = {9, 9, 9};
  EXPECT_EQ(first->vertices()[0], Vector3(0, 0, 0)) << "the shared mesh is untouched";

  LogCapture capture;
  EXPECT_EQ(cache.Get("meshes/missing.obj"), nullptr);
  // The failed load is remembered, so this second request for the same path returns null without
  // another error line.
  EXPECT_EQ(cache.Instantiate("meshes/missing.obj"), nullptr);
  ASSERT_EQ(capture.errors.size(), 1u) << "a missing file is reported once";
  EXPECT_NE(capture.errors[0].find("missing.obj"), std::string::npos);
}

}  // namespace
}  // namespace platform
