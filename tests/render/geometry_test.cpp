// UI fill shapes, 2D transforms and the camera's projection, without a window.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ui_geometry.hpp"
#include "platform/render/view.hpp"

using namespace platform;
using namespace platform::render;

namespace {

// Checks the geometry behind the renderer against points and areas worked out by hand. Fill shapes
// come back as a flat list of triangle corners in a unit square with y down; Inside asks whether
// some triangle covers a point, and Area adds up the triangles' sizes. The other tests send single
// points through 2D transforms, the camera's projection and its view matrix.
bool Inside(const std::vector<Vector2>& triangles, Vector2 p) {
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    Vector2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // The sign tells on which side of the edge from u to v the point lies. Accepting three equal
    // signs of either kind makes the result independent of winding, and zero fits both, so points
    // on an edge count as inside.
    auto side = [&](Vector2 u, Vector2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
  }
  return false;
}

float Area(const std::vector<Vector2>& triangles) {
  float area = 0;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    Vector2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // The absolute value lets either winding count. Overlapping triangles would be added twice and
    // push a full square above 1.
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

TEST(FillTest, ShowsThePartTheOriginAndAmountSay) {
  struct Case {
    const char* name;
    ImageFill fill;
    Vector2 shown, hidden;  // (0,0) top-left
  };
  // Each fill lists method, amount, origin and, for radial ones, direction. In the last row, 0.9
  // clockwise from the top leaves open the 36° just left of the top: (0.45, 0.1) is about 7° from
  // the top and so hidden, (0.3, 0.4) about 63° and so shown.
  const Case cases[] = {
      {"horizontal from left", {FillMethod::Horizontal, 0.3f, 0}, {0.1f, 0.5f}, {0.5f, 0.5f}},
      {"horizontal from right", {FillMethod::Horizontal, 0.3f, 1}, {0.9f, 0.5f}, {0.5f, 0.5f}},
      {"vertical from bottom", {FillMethod::Vertical, 0.3f, 0}, {0.5f, 0.9f}, {0.5f, 0.5f}},
      {"vertical from top", {FillMethod::Vertical, 0.3f, 1}, {0.5f, 0.1f}, {0.5f, 0.5f}},
      {"radial from top, clockwise", {FillMethod::Radial360, 0.25f, 2, true}, {0.7f, 0.2f}, {0.3f, 0.2f}},
      {"radial from top, counter-clockwise", {FillMethod::Radial360, 0.25f, 2, false}, {0.3f, 0.2f}, {0.7f, 0.2f}},
      {"radial from bottom, clockwise", {FillMethod::Radial360, 0.25f, 0, true}, {0.3f, 0.8f}, {0.7f, 0.8f}},
      {"radial from right, clockwise", {FillMethod::Radial360, 0.25f, 1, true}, {0.8f, 0.7f}, {0.8f, 0.3f}},
      {"radial from left, clockwise", {FillMethod::Radial360, 0.25f, 3, true}, {0.2f, 0.3f}, {0.2f, 0.7f}},
      {"radial, most of it", {FillMethod::Radial360, 0.9f, 2, true}, {0.3f, 0.4f}, {0.45f, 0.1f}},
  };
  for (const Case& c : cases) {
    auto triangles = FillTriangles(c.fill);
    EXPECT_TRUE(Inside(triangles, c.shown)) << c.name;
    EXPECT_FALSE(Inside(triangles, c.hidden)) << c.name;
  }
}

TEST(FillTest, EmptyAndFullAndClampedAmounts) {
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
    EXPECT_TRUE(FillTriangles({m, 0.0f}).empty());
    // Amounts outside 0 to 1 act as the nearest limit: -2 gives no triangles, 7 the full square.
    EXPECT_TRUE(FillTriangles({m, -2.0f}).empty());
    EXPECT_NEAR(Area(FillTriangles({m, 1.0f})), 1.0f, 1e-5f);
    EXPECT_NEAR(Area(FillTriangles({m, 7.0f})), 1.0f, 1e-5f);
  }
  EXPECT_NEAR(Area(FillTriangles({FillMethod::Horizontal, 0.4f})), 0.4f, 1e-6f);
  // Radial sweeps cover the square's area in proportion at the corners' angles.
  EXPECT_NEAR(Area(FillTriangles({FillMethod::Radial360, 0.125f, 2})), 0.125f, 1e-5f);
  EXPECT_NEAR(Area(FillTriangles({FillMethod::Radial360, 0.5f, 0})), 0.5f, 1e-5f);
}

TEST(Transform2DTest, RotationTurnsCounterClockwiseOnScreenAboutThePivot) {
  Transform2D quarter = Transform2D::Rotation(90.0f, {10, 10});
  Vector2 p = quarter.Apply({20, 10});  // right of the pivot → above it (y down)
  EXPECT_NEAR(p.x, 10.0f, 1e-4f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  Vector2 pivot = quarter.Apply({10, 10});
  EXPECT_NEAR(pivot.x, 10.0f, 1e-4f);
  EXPECT_NEAR(pivot.y, 10.0f, 1e-4f);

  // The right-hand factor acts first: (1, 1) scales to (2, 3) and then moves to (7, 3). The other
  // order would give (12, 3).
  Transform2D both = Transform2D::Translation({5, 0}) * Transform2D::Scale({2, 3});
  Vector2 q = both.Apply({1, 1});
  EXPECT_FLOAT_EQ(q.x, 7.0f);
  EXPECT_FLOAT_EQ(q.y, 3.0f);
  EXPECT_TRUE(Transform2D::Translation({3, 4}).translationOnly());
  EXPECT_FALSE(quarter.translationOnly());
}

TEST(CameraTest, WorldPointsLandWhereTheCameraSeesThem) {
  Camera camera;
  camera.position = {0, 1, -10};
  camera.rotation = Quaternion::Euler(0, 0, 0);
  const float w = 640, h = 480;
  Vector3 ahead = WorldToScreenPoint(camera, {0, 1, 0}, w, h);
  EXPECT_NEAR(ahead.x, w / 2, 1e-3f);
  EXPECT_NEAR(ahead.y, h / 2, 1e-3f);
  // The z result is the distance along the view direction, here from -10 to 0, and not a
  // depth-buffer value.
  EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
  EXPECT_GT(WorldToScreenPoint(camera, {2, 1, 0}, w, h).x, w / 2);  // +x is to the right
  EXPECT_LT(WorldToScreenPoint(camera, {0, 3, 0}, w, h).y, h / 2);  // +y is up on screen
  EXPECT_LT(WorldToScreenPoint(camera, {0, 1, -20}, w, h).z, 0.0f);  // behind

  // Half the vertical field of view reaches the top edge.
  camera.fieldOfView = 90.0f;
  // Half of 90° is 45°, so at depth 10 the top edge lies 10 above the camera's own height of 1, at
  // y = 11.
  EXPECT_NEAR(WorldToScreenPoint(camera, {0, 11, 0}, w, h).y, 0.0f, 1e-2f);

  // Turned 90° to the right (yaw), the camera looks along +x.
  camera.rotation = Quaternion::Euler(0, 90, 0);
  Vector3 right = WorldToScreenPoint(camera, {10, 1, -10}, w, h);
  EXPECT_NEAR(right.x, w / 2, 1e-2f);
  EXPECT_NEAR(right.z, 10.0f, 1e-3f);
}

TEST(CameraTest, ViewMatrixPutsTheLookDirectionAlongMinusZ) {
  Camera camera;
  camera.position = {3, 2, 1};
  camera.rotation = Quaternion::Euler(20, 40, 0);
  Vector3 forwardPoint = camera.position + camera.rotation * Vector3::forward() * 5.0f;
  // The camera looks along +z in the world but along -z in eye space, so five units ahead must
  // give (0, 0, -5). The tilted, turned and shifted camera makes the matrix undo both rotation and
  // position.
  Vector3 eye = ViewMatrix(camera).MultiplyPoint(forwardPoint);
  EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
  EXPECT_NEAR(eye.y, 0.0f, 1e-4f);
  EXPECT_NEAR(eye.z, -5.0f, 1e-4f);
}

}  // namespace
