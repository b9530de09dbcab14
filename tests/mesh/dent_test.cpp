// Dents: MeshDenter against the plain all-vertices loop, and the rules of a single dent.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/mesh/dent.hpp"
#include "tests/mesh/dent_reference.hpp"
#include "tests/support/log_capture.hpp"

namespace platform {
namespace {

using testsupport::LogCapture;

bool BitEqual(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0;
}

// A body with some irregularity: the rounded stand-in, each vertex nudged at random.
Mesh JitteredBody(std::mt19937& random) {
  Mesh mesh = testing::RoundedBody(30, 48, {1.8f, 1.4f, 4.5f});
  std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
  for (Vector3& v : mesh.EditVertices()) v += Vector3{jitter(random), jitter(random), jitter(random)};
  mesh.RecalculateNormals();
  return mesh;
}

TEST(MeshDenter, MatchesThePlainLoopBitForBit) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), symmetric(-1.0f, 1.0f);
  for (int trial = 0; trial < 6; ++trial) {
    Mesh fast = JitteredBody(random);
    Mesh plain = fast;
    const std::vector<Vector3> undented = fast.vertices();
    // Small and large cells, and one much coarser than the radius.
    MeshDenter denter(fast, trial % 3 == 0 ? 0.1f : (trial % 3 == 1 ? 0.25f : 2.0f));
    plain.RecalculateNormals();
    // Several dents in a row, so later ones start from dented vertices and meet the 0.5 limit.
    for (int dent = 0; dent < 5; ++dent) {
      std::vector<Vector3> contacts;
      int count = 1 + static_cast<int>(random() % 4);
      Vector3 around = undented[random() % undented.size()];
      for (int c = 0; c < count; ++c)
        contacts.push_back(around + Vector3{symmetric(random), symmetric(random), symmetric(random)} * 0.3f);
      DentSettings s;
      s.push = Vector3{symmetric(random), symmetric(random), symmetric(random)} * (0.1f + unit(random));
      s.radius = 0.2f + unit(random) * 0.6f;
      s.impactCosine = unit(random);
      s.randomize = unit(random) * 2.0f;
      if (trial >= 3)
        s.rotation = Quaternion::Euler(symmetric(random) * 180, symmetric(random) * 180, symmetric(random) * 180);
      denter.Dent(fast, contacts, s);
      testing::ReferenceDent(plain, undented, contacts, s);
      ASSERT_TRUE(BitEqual(fast.vertices(), plain.vertices())) << "trial " << trial << " dent " << dent;
      ASSERT_TRUE(BitEqual(fast.normals(), plain.normals())) << "trial " << trial << " dent " << dent;
      ASSERT_EQ(fast.bounds(), plain.bounds());
    }
    EXPECT_FALSE(BitEqual(fast.vertices(), undented)) << "the dents should have moved something";
  }
}

TEST(MeshDenter, NoticesChangesMadeByOthers) {
  std::mt19937 random(5);
  Mesh fast = JitteredBody(random);
  Mesh plain = fast;
  const std::vector<Vector3> undented = fast.vertices();
  MeshDenter denter(fast);
  const std::vector<Vector3> contacts{undented[100], undented[400]};
  DentSettings s;
  s.push = {0.0f, 0.0f, -0.4f};
  denter.Dent(fast, contacts, s);
  testing::ReferenceDent(plain, undented, contacts, s);
  // Someone else moves a stretch of vertices next to the second contact; the next dent must see it.
  for (Mesh* mesh : {&fast, &plain})
    for (int k = 380; k < 420; ++k) mesh->EditVertices()[k] += Vector3{0.0f, 0.3f, 0.0f};
  denter.Dent(fast, contacts, s);
  testing::ReferenceDent(plain, undented, contacts, s);
  EXPECT_TRUE(BitEqual(fast.vertices(), plain.vertices()));
  EXPECT_TRUE(BitEqual(fast.normals(), plain.normals()));
}

// A row of vertices along x; one contact point at the origin.
struct Row {
  Mesh mesh{"row"};
  explicit Row(std::vector<float> xs) {
    std::vector<Vector3> vertices;
    for (float x : xs) vertices.push_back({x, 0.0f, 0.0f});
    vertices.push_back({0.0f, 5.0f, 0.0f});  // far away, so there is a triangle to keep
    mesh.SetVertices(vertices);
    mesh.SetTriangles({0, 1, static_cast<int>(vertices.size()) - 1});
  }
};

TEST(MeshDenter, SingleDentRules) {
  DentSettings s;
  s.radius = 0.5f;
  s.randomize = 0.0f;
  const std::vector<Vector3> origin{Vector3::zero()};
  {
    // Exactly at the radius stays; just inside moves by the linear fall-off.
    Row row({0.5f, 0.25f});
    MeshDenter denter(row.mesh);
    s.push = {0.0f, 0.2f, 0.0f};
    EXPECT_EQ(denter.Dent(row.mesh, origin, s), 1);
    EXPECT_EQ(row.mesh.vertices()[0], Vector3(0.5f, 0.0f, 0.0f));
    EXPECT_NEAR(row.mesh.vertices()[1].y, 0.2f * 0.5f, 1e-6f);
  }
  {
    // Pushed 0.8 from its undented place, a vertex ends 0.5 from it, in the same direction.
    Row row({0.0f, 3.0f});
    MeshDenter denter(row.mesh);
    s.push = {0.0f, 0.48f, -0.64f};  // length 0.8
    denter.Dent(row.mesh, origin, s);
    Vector3 moved = row.mesh.vertices()[0];
    EXPECT_NEAR(moved.magnitude(), 0.5f, 1e-6f);
    EXPECT_NEAR(moved.y / moved.z, 0.48f / -0.64f, 1e-5f);
  }
  {
    // Impact cosine scales the push; rotation turns it.
    Row row({0.0f, 3.0f});
    MeshDenter denter(row.mesh);
    s.push = {0.0f, 0.2f, 0.0f};
    s.impactCosine = 0.5f;
    s.rotation = Quaternion::AngleAxis(90.0f, Vector3::forward());
    denter.Dent(row.mesh, origin, s);
    EXPECT_NEAR(row.mesh.vertices()[0].x, -0.1f, 1e-6f);
    EXPECT_NEAR(row.mesh.vertices()[0].y, 0.0f, 1e-6f);
  }
}

TEST(MeshDenter, NoiseHasTheGivenSize) {
  Row row({0.1f, 3.0f});
  MeshDenter denter(row.mesh);
  DentSettings s;
  s.push = Vector3::zero();
  s.randomize = 1.0f;
  denter.Dent(row.mesh, std::vector<Vector3>{Vector3::zero()}, s);
  // sin(1000 × (0, 0, 0.1)) → (0, 0, sin 100): a unit vector of length 1/500.
  Vector3 moved = row.mesh.vertices()[0] - Vector3{0.1f, 0.0f, 0.0f};
  EXPECT_NEAR(moved.magnitude(), 1.0f / 500.0f, 1e-7f);
  EXPECT_NEAR(moved.z, std::copysign(1.0f / 500.0f, std::sin(100.0f)), 1e-7f);
}

TEST(MeshDenter, MissLeavesTheMeshAsItWas) {
  Row row({0.0f, 1.0f});
  MeshDenter denter(row.mesh);
  const std::uint64_t version = row.mesh.version();
  DentSettings s;
  s.push = {0, 1, 0};
  const Vector3 nowhere{NAN, 0, 0};
  EXPECT_EQ(denter.Dent(row.mesh, std::vector<Vector3>{{10, 10, 10}, nowhere}, s), 0);
  EXPECT_EQ(row.mesh.version(), version) << "nothing to re-upload";
}

TEST(MeshDenter, RefusesBadInputWithOneLine) {
  Row row({0.0f, 1.0f});
  MeshDenter denter(row.mesh);
  const std::vector<Vector3> before = row.mesh.vertices();
  {
    LogCapture capture;
    DentSettings s;
    s.push = {NAN, 0, 0};
    EXPECT_EQ(denter.Dent(row.mesh, std::vector<Vector3>{Vector3::zero()}, s), 0);
    EXPECT_EQ(capture.errors.size(), 1u);
  }
  {
    LogCapture capture;
    row.mesh.SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(denter.Dent(row.mesh, std::vector<Vector3>{Vector3::zero()}, DentSettings{}), 0);
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_NE(capture.errors[0].find("'row'"), std::string::npos) << capture.errors[0];
  }
}

}  // namespace
}  // namespace platform
