#pragma once
// Small helpers to put meshes together from primitives, each vertex carrying its colour.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/mesh/mesh.hpp"

namespace meshgen {

using platform::Color;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

/// A point of a lathe profile: distance from the axis, position along it, colour.
struct ProfilePoint {
  float radius;
  float along;
  Color color;
};

class MeshBuilder {
 public:
  int Vertex(Vector3 position, Color color);
  void Triangle(int a, int b, int c);
  /// Corners counter-clockwise seen from the front.
  void Quad(int a, int b, int c, int d);
  /// A flat quad with its own four vertices (hard edges to everything around it).
  void FlatQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color);
  /// Box with hard edges, turned by `rotation` about its centre.
  void Box(Vector3 center, Vector3 size, Color color, Quaternion rotation = Quaternion::identity());
  /// Surface of revolution about the axis through `origin` along `axis`; consecutive profile points
  /// with the same position make a hard edge (a colour boundary). Capped with a centre vertex where
  /// the profile starts or ends on the axis.
  void Lathe(const std::vector<ProfilePoint>& profile, Vector3 origin, Vector3 axis, int segments);
  /// Grid of `columns` × `rows` quads over a parametric patch, `at(u, v)` and `color(u, v)` for u, v
  /// in [0, 1]. With `facing` given, the patch is turned so that its middle faces that way.
  void Patch(int columns, int rows, const std::function<Vector3(float, float)>& at,
             const std::function<Color(float, float)>& color, Vector3 facing = Vector3::zero());
  void Append(const MeshBuilder& other);

  int vertexCount() const { return static_cast<int>(positions_.size()); }
  const std::vector<Vector3>& positions() const { return positions_; }

  /// The finished mesh: positions rounded to 0.1 mm (short, exact files), colours to 1/1000, smooth
  /// normals over shared vertices, bounds.
  platform::Mesh Build(const std::string& name) const;

 private:
  std::vector<Vector3> positions_;
  std::vector<Color> colors_;
  std::vector<int> triangles_;
};

/// Signed volume of a closed mesh; positive when its faces point outward.
float SignedVolume(const platform::Mesh& mesh);

/// A smooth curve through (x, y) points with no overshoot (monotone cubic); constant beyond the ends.
class Curve {
 public:
  Curve() = default;
  Curve(std::vector<Vector2> points);  // NOLINT: a curve is its points
  float operator()(float x) const;

 private:
  std::vector<Vector2> points_;
  std::vector<float> slopes_;
};

inline Color Shade(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

}  // namespace meshgen
