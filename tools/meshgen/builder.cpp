/*
 * Collects coloured vertices and triangle indices and turns them into a finished mesh. The shape
 * methods add through Vertex and Triangle, so positions and colours grow in step and an index
 * stays valid once handed out. Vertices are shared where a surface should shade smoothly and
 * doubled where an edge should stay hard, since normals are smoothed over shared vertices. The
 * rest is a volume sum that tells which way faces point, and a monotone cubic curve whose slopes
 * are fixed at construction and read at evaluation.
 */
#include "builder.hpp"

#include <algorithm>
#include <cmath>

namespace meshgen {

// Equal positions are not merged: hard edges depend on getting a second vertex at the same place.
int MeshBuilder::Vertex(Vector3 position, Color color) {
  positions_.push_back(position);
  colors_.push_back(color);
  return static_cast<int>(positions_.size()) - 1;
}

void MeshBuilder::Triangle(int a, int b, int c) { triangles_.insert(triangles_.end(), {a, b, c}); }

void MeshBuilder::Quad(int a, int b, int c, int d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void MeshBuilder::FlatQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color) {
  // The four Vertex calls may run in any order, so the stored order can differ between compilers;
  // the winding does not, as each index still lands in its own corner.
  Quad(Vertex(a, color), Vertex(b, color), Vertex(c, color), Vertex(d, color));
}

void MeshBuilder::Box(Vector3 center, Vector3 size, Color color, Quaternion rotation) {
  Vector3 h = size * 0.5f;
  // Takes corner signs and scales them by the half size; the rotation comes before the centre is
  // added, which turns the box about its own middle.
  auto at = [&](float x, float y, float z) { return center + rotation * Vector3{x * h.x, y * h.y, z * h.z}; };
  FlatQuad(at(1, -1, 1), at(1, -1, -1), at(1, 1, -1), at(1, 1, 1), color);      // +x
  FlatQuad(at(-1, -1, -1), at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1), color);  // -x
  FlatQuad(at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1), at(-1, 1, -1), color);      // +y
  FlatQuad(at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), at(-1, -1, 1), color);  // -y
  FlatQuad(at(-1, -1, 1), at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1), color);      // +z
  FlatQuad(at(1, -1, -1), at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1), color);  // -z
}

void MeshBuilder::Lathe(const std::vector<ProfilePoint>& profile, Vector3 origin, Vector3 axis, int segments) {
  Vector3 n = axis.normalized();
  // The helper must not be parallel to the axis, or the cross product collapses to zero;
  // near-vertical axes therefore use x. u, v and n form a right-handed frame, which the winding
  // below relies on.
  Vector3 helper = std::fabs(n.y) < 0.9f ? Vector3::up() : Vector3::right();
  Vector3 u = Vector3::Cross(n, helper).normalized();
  Vector3 v = Vector3::Cross(n, u);
  std::vector<int> previous;
  for (size_t i = 0; i < profile.size(); ++i) {
    const ProfilePoint& p = profile[i];
    std::vector<int> ring;
    if (p.radius <= 0.0f) {
      ring.assign(1, Vertex(origin + n * p.along, p.color));
    } else {
      for (int s = 0; s < segments; ++s) {
        float angle = 2.0f * platform::mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        ring.push_back(Vertex(origin + n * p.along + (u * std::cos(angle) + v * std::sin(angle)) * p.radius, p.color));
      }
    }
    // Two rings at one place get no faces between them, and the next piece starts from the second
    // ring. The comparison is exact, so both points must carry identical values.
    bool hardEdge = i > 0 && profile[i - 1].radius == p.radius && profile[i - 1].along == p.along;
    if (!previous.empty() && !hardEdge) {
      for (int s = 0; s < segments; ++s) {
        int s1 = (s + 1) % segments;
        auto at = [](const std::vector<int>& r, int k) { return r.size() == 1 ? r[0] : r[k]; };
        int a = at(previous, s), b = at(previous, s1), c = at(ring, s1), d = at(ring, s);
        // Faces point away from the axis when the profile runs along it with growing `along`.
        if (previous.size() == 1) Triangle(a, c, d);
        else if (ring.size() == 1) Triangle(a, b, c);
        else Quad(a, b, c, d);
      }
    }
    previous = std::move(ring);
  }
}

void MeshBuilder::Patch(int columns, int rows, const std::function<Vector3(float, float)>& at,
                        const std::function<Color(float, float)>& color, Vector3 facing) {
  if (facing != Vector3::zero()) {
    // Estimates the normal at the middle by central differences. Reversing v reverses the winding,
    // and the inner call leaves `facing` at zero, so this recurses once at most.
    Vector3 normal = Vector3::Cross(at(0.51f, 0.5f) - at(0.49f, 0.5f), at(0.5f, 0.51f) - at(0.5f, 0.49f));
    if (Vector3::Dot(normal, facing) < 0.0f) {
      Patch(columns, rows, [&](float u, float v) { return at(u, 1.0f - v); },
            [&](float u, float v) { return color(u, 1.0f - v); });
      return;
    }
  }
  int first = vertexCount();
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      float u = static_cast<float>(c) / static_cast<float>(columns);
      float v = static_cast<float>(r) / static_cast<float>(rows);
      Vertex(at(u, v), color(u, v));
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Vertices lie row by row, columns + 1 to a row: with 14 columns, column 2 of row 1 is first
      // + 17 and its neighbour in the next row first + 32.
      int a = first + r * (columns + 1) + c;
      Quad(a, a + 1, a + columns + 2, a + columns + 1);
    }
}

void MeshBuilder::Append(const MeshBuilder& other) {
  // Taken before the insertion, while the count still says where the other builder's vertices will
  // start.
  int offset = vertexCount();
  positions_.insert(positions_.end(), other.positions_.begin(), other.positions_.end());
  colors_.insert(colors_.end(), other.colors_.begin(), other.colors_.end());
  for (int index : other.triangles_) triangles_.push_back(index + offset);
}

platform::Mesh MeshBuilder::Build(const std::string& name) const {
  auto round = [](float value, float step) { return std::round(value / step) * step; };
  std::vector<Vector3> positions;
  positions.reserve(positions_.size());
  for (Vector3 p : positions_) positions.push_back({round(p.x, 1e-4f), round(p.y, 1e-4f), round(p.z, 1e-4f)});
  std::vector<Color> colors;
  colors.reserve(colors_.size());
  for (Color c : colors_)
    colors.push_back({round(std::clamp(c.r, 0.0f, 1.0f), 1e-3f), round(std::clamp(c.g, 0.0f, 1.0f), 1e-3f),
                      round(std::clamp(c.b, 0.0f, 1.0f), 1e-3f), 1.0f});
  platform::Mesh mesh(name);
  mesh.SetVertices(std::move(positions));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(triangles_);
  mesh.RecalculateNormals();
  return mesh;
}

float SignedVolume(const platform::Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  double volume = 0;
  // Each term is six times the signed volume of the tetrahedron from the origin to one triangle;
  // on a closed mesh the parts outside cancel.
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    volume += Vector3::Dot(v[t[i]], Vector3::Cross(v[t[i + 1]], v[t[i + 2]]));
  return static_cast<float>(volume / 6.0);
}

Curve::Curve(std::vector<Vector2> points) : points_(std::move(points)) {
  std::sort(points_.begin(), points_.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
  const size_t n = points_.size();
  slopes_.assign(n, 0.0f);
  if (n < 2) return;
  std::vector<float> secant(n - 1);
  for (size_t i = 0; i + 1 < n; ++i)
    secant[i] = (points_[i + 1].y - points_[i].y) / std::max(1e-6f, points_[i + 1].x - points_[i].x);
  slopes_[0] = secant[0];
  slopes_[n - 1] = secant[n - 2];
  // A local peak, dip or flat neighbour gets slope 0; elsewhere the slope is the mean of the two
  // secants.
  for (size_t i = 1; i + 1 < n; ++i)
    slopes_[i] = secant[i - 1] * secant[i] <= 0.0f ? 0.0f : (secant[i - 1] + secant[i]) * 0.5f;
  // Fritsch–Carlson limit: keeps each piece monotone, so the curve never overshoots its points.
  for (size_t i = 0; i + 1 < n; ++i) {
    if (secant[i] == 0.0f) {
      slopes_[i] = slopes_[i + 1] = 0.0f;
      continue;
    }
    float a = slopes_[i] / secant[i], b = slopes_[i + 1] / secant[i];
    // Secants 1 and 0.1 give a middle slope of 0.55; on a last piece of secant 0.1 that is a =
    // 5.5, b = 1, s = 31.25, so tau = 0.54 cuts the slope to about 0.30. Slopes only shrink here,
    // so earlier pieces stay within the limit.
    float s = a * a + b * b;
    if (s > 9.0f) {
      float tau = 3.0f / std::sqrt(s);
      slopes_[i] = tau * a * secant[i];
      slopes_[i + 1] = tau * b * secant[i];
    }
  }
}

float Curve::operator()(float x) const {
  if (points_.empty()) return 0.0f;
  if (x <= points_.front().x) return points_.front().y;
  if (x >= points_.back().x) return points_.back().y;
  // The end checks above guarantee a stop, and they leave p0.x < x <= p1.x, so h is positive even
  // when points share an x.
  size_t i = 1;
  while (points_[i].x < x) ++i;
  Vector2 p0 = points_[i - 1], p1 = points_[i];
  float h = p1.x - p0.x, t = (x - p0.x) / h;
  float t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * p0.y + (t3 - 2 * t2 + t) * h * slopes_[i - 1] + (-2 * t3 + 3 * t2) * p1.y +
         (t3 - t2) * h * slopes_[i];
}

}  // namespace meshgen
