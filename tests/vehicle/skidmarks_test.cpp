// The skid-mark builder: the ring of marks, the trails and the quads of the rebuilt mesh.

#include "platform/mesh/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

class SkidmarksTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    GameObject* o = Objects::Create("Skidmarks");
    o->AddComponent<MeshFilter>();
    marks = o->AddComponent<C_Skidmarks>();
    mesh = marks->mesh();
    ASSERT_NE(mesh, nullptr);
  }
  /// A straight trail along +z on flat ground, `count` marks 0.5 m apart.
  int Trail(int count, float x = 0, float intensity = 0.8f) {
    int last = -1;
    for (int i = 0; i < count; ++i) last = marks->AddSkidMark({x, 0, 0.5f * static_cast<float>(i)}, {0, 1, 0}, intensity, last);
    return last;
  }
  int Quads() const { return mesh->vertexCount() / 4; }
  C_Skidmarks* marks = nullptr;
  Mesh* mesh = nullptr;
};

TEST_F(SkidmarksTest, TheMeshHolderDrawsTheBuildersMeshAndTheBuilderSitsAtTheOrigin) {
  EXPECT_EQ(marks->GetComponent<MeshFilter>()->sharedMesh().get(), mesh);
  marks->transform().setPosition({4, 1, -3});
  Steps(1);
  EXPECT_EQ(marks->transform().position(), Vector3::zero());
}

TEST_F(SkidmarksTest, IntensityIsCappedAtOneAndANegativeOneAddsNothing) {
  EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, {0, 1, 0}, 1.7f, -1), 0);
  EXPECT_FLOAT_EQ(marks->skidmarks[0].intensity, 1.0f);
  EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, {0, 1, 0}, -0.1f, 0), -1);
  EXPECT_EQ(marks->numMarks, 1);
  EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, {0, 1, 0}, 0.0f, 0), 1);  // stored, and invisible
  EXPECT_FLOAT_EQ(marks->skidmarks[1].intensity, 0.0f);
}

TEST_F(SkidmarksTest, ASecondMarkDrawsOneQuadAcrossTheDirectionOfTravel) {
  const int first = marks->AddSkidMark({0, 0, 0}, {0, 1, 0}, 0.5f, -1);
  EXPECT_EQ(first, 0);
  Steps(1);
  EXPECT_EQ(Quads(), 0) << "the first mark of a trail draws nothing";
  EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, {0, 1, 0}, 1.0f, first), 1);
  EXPECT_TRUE(marks->updated);
  Steps(1);
  EXPECT_FALSE(marks->updated);
  ASSERT_EQ(Quads(), 1);
  const auto& v = mesh->vertices();
  // Lifted 0.02 m; 0.275 m wide across the travel: the "left" edge is along cross(travel, up) = −x.
  const float half = 0.275f * 0.5f;
  const Vector3 expected[] = {{-half, 0.02f, 0}, {half, 0.02f, 0}, {-half, 0.02f, 1}, {half, 0.02f, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(v[i].x, expected[i].x, 1e-6f) << i;
    EXPECT_NEAR(v[i].y, expected[i].y, 1e-6f) << i;
    EXPECT_NEAR(v[i].z, expected[i].z, 1e-6f) << i;
  }
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 1, 2, 3, 1}));
  EXPECT_FLOAT_EQ(mesh->colors()[0].a, 0.5f);
  EXPECT_FLOAT_EQ(mesh->colors()[3].a, 1.0f);
  EXPECT_EQ(mesh->colors()[2].r, 0.0f);
  EXPECT_EQ(mesh->uv()[1], (Vector2{1, 0}));
  EXPECT_EQ(mesh->uv()[2], (Vector2{0, 1}));
  EXPECT_FLOAT_EQ(mesh->tangents()[0].x, -1.0f);
  EXPECT_FLOAT_EQ(mesh->tangents()[0].w, 1.0f);
}

TEST_F(SkidmarksTest, AFullRingDropsTheOldestSegmentAndThenOverwritesSlotZero) {
  Trail(1024);
  Steps(1);
  // 1023 links; the one from mark 0 to mark 1 leads to the oldest mark and is not drawn.
  EXPECT_EQ(Quads(), 1022);
  EXPECT_EQ(marks->AddSkidMark({0, 0, 512}, {0, 1, 0}, 0.8f, 1023), 1024);
  EXPECT_EQ(marks->skidmarks[0].lastIndex, 1023);
  Steps(1);
  EXPECT_EQ(Quads(), 1022);  // 1 → 2 now leads to the oldest mark; 1023 → 1024 is new
  bool drawsTheNewSegment = false;
  for (int k = 0; k < Quads(); ++k)
    if (mesh->vertices()[4 * k + 2].z == 512.0f) drawsTheNewSegment = true;
  EXPECT_TRUE(drawsTheNewSegment);
}

TEST_F(SkidmarksTest, NoRebuildInAFrameWithoutNewMarks) {
  Trail(3);
  Steps(1);
  ASSERT_EQ(Quads(), 2);
  mesh->Clear();
  Steps(2);
  EXPECT_EQ(mesh->vertexCount(), 0);
  Trail(2, 5.0f);
  Steps(1);
  EXPECT_EQ(Quads(), 3);
}

TEST_F(SkidmarksTest, HardSlidesLeaveWiderMarksAndOldMarksFade) {
  marks->slipWidth = 0.6f;
  marks->ageFade = 0.5f;
  marks->opacity = 0.8f;
  // Width across the trail of the newest quad, for a light and a hard slide.
  auto widthOf = [&](float intensity, float x) {
    Trail(2, x, intensity);
    Steps(1);
    const auto& v = mesh->vertices();
    return Vector3::Distance(v[v.size() - 2], v[v.size() - 1]);
  };
  const float light = widthOf(0.2f, 0), hard = widthOf(1.0f, 3);
  EXPECT_NEAR(hard, 0.275f, 1e-5f);
  EXPECT_NEAR(light, 0.275f * (0.4f + 0.6f * 0.2f), 1e-5f);

  // The newest mark has the whole alpha; one that has aged by half the ring has lost a quarter.
  const int ring = marks->maxMarks;
  Trail(ring / 2, 6, 1.0f);
  Steps(1);
  const auto& colors = mesh->colors();
  const auto& v = mesh->vertices();
  float newest = 0, oldest = 1;
  for (std::size_t k = 0; k < colors.size(); ++k) {
    if (std::fabs(v[k].x - 6) > 0.5f) continue;
    newest = std::max(newest, colors[k].a);
    oldest = std::min(oldest, colors[k].a);
  }
  EXPECT_NEAR(newest, 0.8f, 1e-4f);
  EXPECT_NEAR(oldest, 0.8f * (1 - 0.5f * (ring / 2 - 1) / static_cast<float>(ring)), 1e-3f);
}

}  // namespace
}  // namespace vehicle_test
