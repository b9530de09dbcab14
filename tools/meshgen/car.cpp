/*
 * Turns a table of car designs into meshes and a JSON sidecar. x points right, y up and z forward,
 * in metres. A body is described by curves along z, from which a cross-section can be taken at any
 * z; a parameter g runs up its half outline from bottom centre (0) to top centre (7). The body
 * mesh stitches such sections into rings, and the hood and door panels sample the same surface, so
 * a change to a curve or to the meaning of g moves the shell, its colours and the panels together.
 * The sidecar is written last because it reads the bounds of the built meshes.
 */
#include "car.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace meshgen {
namespace {

using platform::Mesh;
namespace mathf = platform::mathf;

const Color kGlass{0.07f, 0.09f, 0.12f};
const Color kUnderbody{0.11f, 0.11f, 0.12f};
const Color kGrille{0.06f, 0.06f, 0.07f};
const Color kHeadlight{1.0f, 0.96f, 0.78f};
const Color kTaillight{0.85f, 0.04f, 0.04f};
const Color kBedCover{0.16f, 0.16f, 0.17f};
const Color kBumper{0.13f, 0.13f, 0.14f};
const Color kTyre{0.09f, 0.09f, 0.1f};
const Color kRim{0.78f, 0.79f, 0.82f};
const Color kRimInner{0.35f, 0.36f, 0.38f};

// Samples per piece of the half cross-section: bottom, lower corner, side, belt crease, glasshouse
// side, roof corner, roof. Fixed counts keep each feature on the same vertex column along the car.
constexpr std::array<int, 7> kPieceSamples = {5, 4, 6, 3, 6, 4, 6};
// Must equal the sum of kPieceSamples plus one: 5 + 4 + 6 + 3 + 6 + 4 + 6 = 34, plus 1. Change
// them together.
constexpr int kHalfPoints = 35;  // the samples above plus the top centre
// The bottom and top centre points are shared by both halves, hence 68 rather than 70.
constexpr int kRingPoints = 2 * kHalfPoints - 2;
constexpr int kMainStations = 64;
constexpr int kCapRings = 5;

// Rounds the crossover of a plain maximum: where a equals b the result is k / 2 higher, and far
// apart it approaches the larger one.
float SmoothMax(float a, float b, float k) { return 0.5f * (a + b + std::sqrt((a - b) * (a - b) + k * k)); }
float Smoothstep(float t) {
  t = mathf::Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

// One cross-section of the body: a half outline from the bottom centre to the top centre through
// four corners, each rounded by a quadratic arc.
struct Section {
  // `belt` and `top` are heights, the half widths are measured from the centre line, and `cabin`
  // runs from 0 (hood, boot) to 1 (full glasshouse).
  float z = 0, halfWidth = 0, bottom = 0, belt = 0, top = 0, roofHalfWidth = 0, cabin = 0;
  std::array<Vector2, 5> corner;  // bottom centre, lower corner, belt, roof corner, top centre
  // Arc reach per corner, by the same index as `corner`; the two centre points stay at 0.
  std::array<float, 5> rounding{};

  Vector2 Center() const { return {0.0f, 0.5f * (bottom + top)}; }

  // Point at g in [0, 7] along the right half: piece floor(g), fraction g − floor(g).
  Vector2 At(float g) const {
    // Values of g outside the range stick to the end points, which the finite differences in
    // SurfaceNormal rely on: -0.01 gives the bottom centre.
    int piece = std::clamp(static_cast<int>(std::floor(g)), 0, 6);
    float t = std::clamp(g - static_cast<float>(piece), 0.0f, 1.0f);
    if (g >= 7.0f) piece = 6, t = 1.0f;
    // Where the arc of corner i meets the edge toward a neighbour. It reads corners i - 1 and i +
    // 1, so i must be 1, 2 or 3.
    auto tangentPoint = [&](int i, int toward) {
      Vector2 d = corner[toward] - corner[i];
      float length = d.magnitude();
      // Capping the reach at 45% of both adjoining edges keeps two arcs on one edge from meeting:
      // on a 0.2 m edge each takes at most 0.09 m.
      float reach = std::min({rounding[i], 0.45f * (corner[i - 1] - corner[i]).magnitude(),
                              0.45f * (corner[i + 1] - corner[i]).magnitude()});
      return length > 1e-6f ? corner[i] + d * (reach / length) : corner[i];
    };
    if (piece % 2 == 1) {  // arcs at corners 1, 2, 3
      // Pieces 1, 3 and 5 map to corners 1, 2 and 3. The arc is a quadratic Bézier with the sharp
      // corner as its control point, so it leaves both edges tangentially.
      int i = piece / 2 + 1;
      Vector2 a = tangentPoint(i, i - 1), b = tangentPoint(i, i + 1);
      float u = 1.0f - t;
      return a * (u * u) + corner[i] * (2.0f * u * t) + b * (t * t);
    }
    // Pieces 0, 2, 4 and 6 map to edges 0-1, 1-2, 2-3 and 3-4. The straight part ends at the same
    // tangent points the arcs use, so the outline has no gaps.
    int from = piece / 2, to = from + 1;  // straight pieces between corners
    Vector2 a = from == 0 ? corner[0] : tangentPoint(from, from + 1);
    Vector2 b = to == 4 ? corner[4] : tangentPoint(to, to - 1);
    return Vector2::Lerp(a, b, t);
  }
};

struct Axle {
  float z, radius;
};

// The body as a continuous surface, from which the shell and the panels are sampled. It keeps a
// reference to the design, so the design must outlive it.
class Body {
 public:
  explicit Body(const CarDesign& d)
      : d_(d), top_(d.top), belt_(d.belt), plan_(d.plan),
        axles_{Axle{d.wheelbaseCenter + d.wheelbase * 0.5f, d.wheelRadius},
               Axle{d.wheelbaseCenter - d.wheelbase * 0.5f, d.wheelRadius}} {
    // The sections stop here and the rounded caps take over: the hatchback, 3.9 m long with a nose
    // radius of 0.22, has its front station at z = 1.73.
    frontStation_ = d.length * 0.5f - d.noseRadius;
    rearStation_ = -d.length * 0.5f + d.tailRadius;
    // The glasshouse's full-height span, whose middle carries the B pillar.
    float first = 1e9f, last = -1e9f;
    for (float z = rearStation_; z <= frontStation_; z += 0.01f)
      if (SectionAt(z).cabin > 0.6f) first = std::min(first, z), last = std::max(last, z);
    // Without such a span the pillar sits at 1e9, out of reach of the distance test in BodyColor,
    // so no pillar is painted.
    pillarZ_ = first < last ? 0.5f * (first + last) : 1e9f;
  }

  float Bottom(float z) const {
    float bottom = d_.bottom;
    for (const Axle& axle : axles_) {
      // The arch is a circle a little larger than the wheel, around the axle at wheel-radius
      // height. On the hatchback the reach is 0.35, so over the axle the lower edge rises from
      // 0.22 to about 0.65.
      float reach = axle.radius + (d_.bigWheels ? 0.07f : 0.05f), dz = z - axle.z;
      if (std::fabs(dz) < reach)
        bottom = SmoothMax(bottom, axle.radius + std::sqrt(reach * reach - dz * dz), 0.05f);
    }
    // Leaves at least 10 cm of side below the belt, so the outline cannot turn over. On the sports
    // car the front arch would reach about 0.71, but the belt there, near 0.68, holds it to 0.58.
    return std::min(bottom, belt_(z) - 0.1f);
  }

  Section SectionAt(float z) const {
    Section s;
    s.z = z;
    s.halfWidth = d_.halfWidth * plan_(z);
    s.bottom = Bottom(z);
    s.belt = belt_(z);
    // Keeps the top above the belt where the two curves come close, so that the edge between them
    // keeps some height.
    s.top = std::max(top_(z), s.belt + 0.04f);
    // A rise of 7 cm or less above the belt counts as no cabin. With cabinHeight 0.5, a rise of
    // 0.285 gives 0.215 / 0.43 = 0.5. cabinHeight must stay above 0.07, or the divisor is no
    // longer positive.
    s.cabin = mathf::Clamp01((s.top - s.belt - 0.07f) / (d_.cabinHeight - 0.07f));
    // Along the hood the top is nearly as wide as the body; toward the full cabin it narrows to
    // the roofWidth share.
    s.roofHalfWidth = mathf::LerpUnclamped(s.halfWidth - 0.07f, s.halfWidth * d_.roofWidth, Smoothstep(s.cabin));
    // The lower corner is tucked in 3 cm and the top centre raised 1.5 cm, which gives the sides a
    // slight lean and the roof a slight crown.
    s.corner = {Vector2{0.0f, s.bottom}, Vector2{s.halfWidth - 0.03f, s.bottom}, Vector2{s.halfWidth, s.belt},
                Vector2{s.roofHalfWidth, s.top}, Vector2{0.0f, s.top + 0.015f}};
    s.rounding = {0.0f, 0.11f, 0.05f, mathf::LerpUnclamped(0.05f, 0.12f, s.cabin), 0.0f};
    return s;
  }

  // Point on the body surface: g in [0, 7] on the right half, mirrored for `left`.
  Vector3 Surface(float g, float z, bool left) const {
    // Describes the plain cross-sections; the shrinking of the end caps is not part of it, so
    // callers should stay between the two stations.
    Vector2 p = SectionAt(z).At(g);
    return {left ? -p.x : p.x, p.y, z};
  }

  // Outward normal there, by finite differences.
  Vector3 SurfaceNormal(float g, float z, bool left) const {
    // At g = 0 or 7 one of the two samples sticks to the end, which shortens the difference but
    // leaves it usable once normalized.
    Vector3 dg = Surface(g + 0.01f, z, left) - Surface(g - 0.01f, z, left);
    Vector3 dz = Surface(g, z + 0.01f, left) - Surface(g, z - 0.01f, left);
    Vector3 n = Vector3::Cross(dg, dz).normalized();
    // Mirroring reverses the sign of the cross product, so the direction is settled by comparing
    // with the line from the section's centre to the point.
    Vector3 out = Surface(g, z, left) - Vector3{0.0f, SectionAt(z).Center().y, z};
    return Vector3::Dot(n, out) < 0.0f ? -n : n;
  }

  // Rings run from the rear cap to the front cap: 5 + 64 + 5 = 74 rings of 68 points, closed by a
  // pole vertex at each end. The order of the rings fixes the winding of the quads.
  Mesh Build() const {
    std::vector<float> stations = MainStations();
    MeshBuilder b;
    std::vector<std::vector<int>> rings;
    auto addRing = [&](const Section& s, float z, float scale) {
      Vector2 c = s.Center();
      std::vector<int> ring;
      ring.reserve(kRingPoints);
      for (int i = 0; i < kRingPoints; ++i) {
        bool left = i >= kHalfPoints;
        // The right half climbs from sample 0 to 34, then the left half comes back down from 33 to
        // 1, so neither centre point is doubled.
        int k = left ? kRingPoints - i : i;
        float g = HalfSampleG(k);
        // Scaling toward the section's centre shrinks the ring in the caps; a scale below 1 also
        // tells BodyColor that this is a cap.
        Vector2 p = c + (s.At(g) - c) * scale;
        Vector3 position{left ? -p.x : p.x, p.y, z};
        ring.push_back(b.Vertex(position, BodyColor(s, g, position, scale < 1.0f)));
      }
      rings.push_back(std::move(ring));
    };
    const Section rear = SectionAt(rearStation_), front = SectionAt(frontStation_);
    // Counts down so the smallest ring comes first. The angle is k sixths of 90 degrees: at k = 5
    // the ring has 26% of its size and sits 97% of the radius out. k = 0 would repeat the station
    // ring and k = 6 is the pole.
    for (int k = kCapRings; k >= 1; --k) {
      float angle = mathf::PI * 0.5f * static_cast<float>(k) / (kCapRings + 1);
      addRing(rear, rearStation_ - d_.tailRadius * std::sin(angle), std::cos(angle));
    }
    for (float z : stations) addRing(SectionAt(z), z, 1.0f);
    for (int k = 1; k <= kCapRings; ++k) {
      float angle = mathf::PI * 0.5f * static_cast<float>(k) / (kCapRings + 1);
      addRing(front, frontStation_ + d_.noseRadius * std::sin(angle), std::cos(angle));
    }
    for (size_t r = 0; r + 1 < rings.size(); ++r)
      for (int i = 0; i < kRingPoints; ++i) {
        int i1 = (i + 1) % kRingPoints;
        b.Quad(rings[r][i], rings[r][i1], rings[r + 1][i1], rings[r + 1][i]);
      }
    Vector3 rearPole{0.0f, rear.Center().y, -d_.length * 0.5f};
    Vector3 frontPole{0.0f, front.Center().y, d_.length * 0.5f};
    // g = 3 lies on the side of the body, which keeps the pole from being painted as underbody.
    int back = b.Vertex(rearPole, BodyColor(rear, 3.0f, rearPole, true));
    int nose = b.Vertex(frontPole, BodyColor(front, 3.0f, frontPole, true));
    for (int i = 0; i < kRingPoints; ++i) {
      int i1 = (i + 1) % kRingPoints;
      // The ends look in opposite directions, so their fans run round the ring in opposite order.
      b.Triangle(back, rings.front()[i1], rings.front()[i]);
      b.Triangle(nose, rings.back()[i], rings.back()[i1]);
    }
    return b.Build(d_.name);
  }

  // A panel that sits on the body: the surface over g in [g0, g1] (right half; left mirrored, or
  // across the top centre when `acrossTop`), z in [z0, z1], lifted `lift` and `thickness` thick.
  MeshBuilder Panel(float g0, float g1, float z0, float z1, bool acrossTop, Color color) const {
    const int columns = 14, rows = 16;
    // The inner face lies 18 mm below the body surface, so the panel's edge sinks into the shell
    // instead of floating above it.
    const float lift = 0.012f, thickness = 0.03f;
    auto point = [&](float u, float v, float offset) {
      float z = mathf::LerpUnclamped(z0, z1, v);
      float g;
      bool left = false;
      if (acrossTop) {
        left = u < 0.5f;
        // u runs up the left half and down the right. For the hood, u = 0.25 and u = 0.75 both
        // give g = 6.175, on opposite sides, and u = 0.5 is the top centre.
        g = mathf::LerpUnclamped(g0, g1, left ? u * 2.0f : (1.0f - u) * 2.0f);
      } else {
        g = mathf::LerpUnclamped(g0, g1, u);
      }
      return Surface(g, z, left) + SurfaceNormal(g, z, left) * offset;
    };
    MeshBuilder panel;
    auto outer = [&](float u, float v) { return point(u, v, lift); };
    // Running u backwards makes this face look the other way, so one `flip` decision serves both
    // faces.
    auto inner = [&](float u, float v) { return point(1.0f - u, v, lift - thickness); };
    auto paint = [&](float, float) { return color; };
    // Which way the grid faces depends on how u and v run over the surface; checked once.
    Vector3 du = outer(0.51f, 0.5f) - outer(0.49f, 0.5f), dv = outer(0.5f, 0.51f) - outer(0.5f, 0.49f);
    // n follows the offset direction, so it points out of the body whichever half the panel is on.
    Vector3 mid = outer(0.5f, 0.5f), n = point(0.5f, 0.5f, lift + 0.01f) - mid;
    bool flip = Vector3::Dot(Vector3::Cross(du, dv), n) < 0.0f;
    auto face = [&](auto&& at) {
      if (flip) panel.Patch(columns, rows, [&](float u, float v) { return at(u, 1.0f - v); }, paint);
      else panel.Patch(columns, rows, at, paint);
    };
    face(outer);
    face(inner);
    // Rim: four strips joining the outer and inner faces, shaded a little darker.
    Color rim = Shade(color, 0.7f);
    auto strip = [&](auto&& edge) {  // edge(s) gives (u, v) along one border, s in [0, 1]
      // With a single row, t is exactly 0 or 1 and picks the outer or the inner face. The strips
      // have vertices of their own, so the rim keeps a hard edge and its darker colour.
      panel.Patch(24, 1, [&](float s, float t) {
        auto [u, v] = edge(s);
        return t < 0.5f ? point(u, v, lift) : point(u, v, lift - thickness);
      }, [&](float, float) { return rim; });
    };
    strip([](float s) { return std::pair{s, 0.0f}; });
    strip([](float s) { return std::pair{1.0f, s}; });
    strip([](float s) { return std::pair{1.0f - s, 1.0f}; });
    strip([](float s) { return std::pair{0.0f, 1.0f - s}; });
    return panel;
  }

  float FrontStation() const { return frontStation_; }
  float RearStation() const { return rearStation_; }

 private:
  // Turns a sample number into g: k = 5 starts piece 1 (g = 1), k = 7 is halfway through it (1.5),
  // and k = 34 is the top centre (7).
  static float HalfSampleG(int k) {
    int piece = 0;
    while (piece < 7 && k >= kPieceSamples[piece]) k -= kPieceSamples[piece++];
    return piece == 7 ? 7.0f : static_cast<float>(piece) + static_cast<float>(k) / kPieceSamples[piece];
  }

  // Stations between the end caps, closer together where the outline bends (windscreen, wheel
  // arches, the step behind a pickup's cab).
  std::vector<float> MainStations() const {
    const int samples = 2000;
    std::vector<float> zs(samples + 1), measure(samples + 1, 0.0f);
    for (int i = 0; i <= samples; ++i) zs[i] = mathf::LerpUnclamped(rearStation_, frontStation_, float(i) / samples);
    for (int i = 1; i <= samples; ++i) {
      float dz = zs[i] - zs[i - 1];
      float dTop = std::fabs(top_(zs[i]) - top_(zs[i - 1])), dBottom = std::fabs(Bottom(zs[i]) - Bottom(zs[i - 1]));
      // Weighted length along the car: 1 cm in which the top drops 2 cm counts as 0.034, over
      // three times a flat centimetre. Equal shares of this length then put more stations there.
      measure[i] = measure[i - 1] + dz + 1.2f * dTop + 0.8f * dBottom;
    }
    std::vector<float> stations;
    for (int k = 0; k < kMainStations; ++k) {
      float target = measure.back() * static_cast<float>(k) / (kMainStations - 1);
      int i = static_cast<int>(std::lower_bound(measure.begin(), measure.end(), target) - measure.begin());
      // The first target is 0 and finds index 0, while rounding may push the last one past the
      // end; both must leave a valid i - 1 and i.
      i = std::clamp(i, 1, samples);
      float span = measure[i] - measure[i - 1];
      float t = span > 0 ? (target - measure[i - 1]) / span : 0.0f;
      stations.push_back(mathf::LerpUnclamped(zs[i - 1], zs[i], t));
    }
    // Interpolation may miss the ends by a rounding error, and the caps start from these exact
    // positions.
    stations.front() = rearStation_;
    stations.back() = frontStation_;
    return stations;
  }

  // `inCap`: on the rounded ends, whose rings shrink to the poles; no glass there.
  Color BodyColor(const Section& s, float g, Vector3 p, bool inCap) const {
    // The tests run in order and the first match wins: underbody, lights and grille, bed cover,
    // cap paint, then glass.
    const float ax = std::fabs(p.x), w = s.halfWidth;
    const float halfLength = d_.length * 0.5f;
    if (g < 1.5f) return kUnderbody;
    if (p.z > halfLength - d_.noseRadius * 0.6f) {  // the front face
      // Measured from the belt at the station, since the cap rings shrink and carry no belt height
      // of their own at this z.
      const float belt = belt_(frontStation_);
      if (p.y > belt - 0.17f && p.y < belt - 0.04f && ax > 0.5f * w && ax < 0.9f * w) return kHeadlight;
      if (ax < 0.42f * w && p.y > s.bottom + 0.08f && p.y < belt - 0.06f) return kGrille;
    }
    if (p.z < -halfLength + d_.tailRadius * 0.6f) {  // the rear face
      const float belt = belt_(rearStation_);
      if (p.y > belt - 0.2f && p.y < belt - 0.05f && ax > 0.55f * w && ax < 0.95f * w) return kTaillight;
    }
    // Rise of the top per metre, taken over 4 cm.
    const float slope = (top_(s.z + 0.02f) - top_(s.z - 0.02f)) / 0.04f;
    if (d_.bedCover && s.z > d_.bedBack && s.z < d_.bedFront && g > 5.4f) return kBedCover;
    if (inCap) return d_.paint;
    // Side windows: the straight piece between belt and roof corner, where the cabin is tall
    // enough, except 6 cm either side of the pillar.
    if (g > 4.1f && g < 5.05f && s.cabin > 0.55f && std::fabs(s.z - pillarZ_) > 0.06f) return kGlass;
    // Windscreen and rear window: steep parts of the top. The hatchback falls 0.44 over 0.6 m
    // ahead of its roof, a slope of about 0.73, and so gets glass; its hood, at about 0.22, stays
    // painted.
    if (g > 5.5f && std::fabs(slope) > 0.3f && s.cabin > 0.25f) return kGlass;
    return d_.paint;
  }

  const CarDesign& d_;
  Curve top_, belt_, plan_;
  std::array<Axle, 2> axles_;
  float frontStation_ = 0, rearStation_ = 0, pillarZ_ = 0;
};

// A bar across one end of the car, bent back round the corners.
MeshBuilder Bumper(const CarDesign& d, bool front) {
  const float end = front ? d.length * 0.5f : -d.length * 0.5f;
  const float sign = front ? 1.0f : -1.0f;
  const float halfWidth = d.halfWidth * (front ? 0.96f : 0.97f) + 0.02f;
  const float y = d.bottom + 0.17f;
  const float height = 0.2f, depth = 0.14f;
  const int along = 40, around = 16;
  auto path = [&](float x) {
    // The fourth power keeps the middle nearly straight and bends the ends: on the hatchback's
    // front the setback is 3 cm in the centre, about 4.5 cm halfway out and 27 cm at the tips.
    float t = std::fabs(x) / halfWidth;
    return Vector3{x, y, end - sign * (0.03f + (front ? d.noseRadius : d.tailRadius) * 1.1f * std::pow(t, 4.0f))};
  };
  MeshBuilder b;
  std::vector<std::vector<int>> rings;
  for (int i = 0; i <= along; ++i) {
    float x = mathf::LerpUnclamped(-halfWidth, halfWidth, float(i) / along);
    Vector3 c = path(x);
    Vector3 tangent = (path(x + 0.01f) - path(x - 0.01f)).normalized();
    Vector3 out = Vector3::Cross(tangent, Vector3::up()) * -sign;  // away from the car
    if (Vector3::Dot(out, Vector3{0, 0, sign}) < 0 && std::fabs(x) < 0.5f) out = -out;
    std::vector<int> ring;
    for (int k = 0; k < around; ++k) {
      // Rounded rectangle: a superellipse of the bar's height and depth.
      float a = 2.0f * mathf::PI * float(k) / around;
      float cy = std::cos(a), cz = std::sin(a);
      // The power 0.4 pushes points toward the corners: at 45 degrees they reach 87% of both half
      // sizes instead of the 71% of an ellipse. copysign restores the quadrant lost by fabs.
      float ey = std::copysign(std::pow(std::fabs(cy), 0.4f), cy) * height * 0.5f;
      float ez = std::copysign(std::pow(std::fabs(cz), 0.4f), cz) * depth * 0.5f;
      ring.push_back(b.Vertex(c + Vector3::up() * ey + out * ez, kBumper));
    }
    rings.push_back(std::move(ring));
  }
  for (int i = 0; i < along; ++i)
    for (int k = 0; k < around; ++k) {
      int k1 = (k + 1) % around;
      b.Quad(rings[i][k], rings[i + 1][k], rings[i + 1][k1], rings[i][k1]);
    }
  for (int side = 0; side < 2; ++side) {
    const auto& ring = side == 0 ? rings.front() : rings.back();
    Vector3 center;
    for (int v : ring) center += b.positions()[v];
    // Closes the open end of the bar with a fan around the average of its ring.
    int c = b.Vertex(center / float(around), kBumper);
    for (int k = 0; k < around; ++k) {
      int k1 = (k + 1) % around;
      if (side == 0) b.Triangle(c, ring[k], ring[k1]);
      else b.Triangle(c, ring[k1], ring[k]);
    }
  }
  return b;
}

// Declared here because BuildCar uses it before its definition further down.
MeshBuilder Mirrored(const MeshBuilder& source, Vector3 scale);

// Millimetres, as doubles, so the file shows 0.47 rather than the float nearest to it.
double Millimetres(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

// Values stay in metres, rounded to three decimals: 0.12345 becomes 0.123.
nlohmann::ordered_json Point(Vector3 p) {
  return nlohmann::ordered_json::array({Millimetres(p.x), Millimetres(p.y), Millimetres(p.z)});
}

}  // namespace

// The wheel turns about x with its outer face toward +x, centred on the origin. The doubled points
// at 0.66 R are the hard colour edges between rim and tyre.
Mesh BuildWheel(const std::string& name, float radius, float width, bool chunky) {
  const float h = width * 0.5f, R = radius;
  // Inner face first, then the tread, then the outer face: the lathe's faces then point outward.
  std::vector<ProfilePoint> profile = {
      {0.0f, -h + 0.03f, kRimInner},        {0.5f * R, -h + 0.03f, kRimInner},
      {0.66f * R, -h, kRimInner},           {0.66f * R, -h, kTyre},
      {0.9f * R, -h, kTyre},                {0.97f * R, -h + 0.025f, kTyre},
      {R, -h + 0.06f, kTyre},               {R, h - 0.06f, kTyre},
      {0.97f * R, h - 0.025f, kTyre},       {0.9f * R, h, kTyre},
      {0.66f * R, h, kTyre},                {0.66f * R, h, kRim},
      {0.62f * R, h - 0.02f, kRim},         {0.2f * R, h - (chunky ? 0.12f : 0.06f), kRim},
      {0.12f * R, h - 0.01f, kRim},         {0.0f, h - 0.01f, kRim},
  };
  MeshBuilder b;
  b.Lathe(profile, Vector3::zero(), Vector3::right(), chunky ? 40 : 28);
  const int spokes = chunky ? 6 : 5;
  for (int i = 0; i < spokes; ++i) {
    Quaternion turn = Quaternion::AngleAxis(360.0f * i / spokes, Vector3::right());
    float dish = h - (chunky ? 0.09f : 0.045f);
    // Position and box turn together, so the long side stays radial: a spoke reaches from 0.175 R
    // to 0.625 R. The shift along x is unaffected, being along the turning axis.
    b.Box(turn * Vector3{0.0f, 0.4f * R, 0.0f} + Vector3{dish, 0, 0}, {0.03f, 0.45f * R, 0.09f * R}, kRim, turn);
  }
  if (chunky) {
    const int lugs = 18;
    for (int i = 0; i < lugs; ++i) {
      // Lugs sit 20 degrees apart, starting at 10. Being 7 cm thick and centred on the radius,
      // they stand about 3.5 cm beyond the radius that the sidecar gives.
      Quaternion turn = Quaternion::AngleAxis(360.0f * (i + 0.5f) / lugs, Vector3::right());
      b.Box(turn * Vector3{0.0f, R, 0.0f}, {width * 0.86f, 0.07f, 0.13f * R}, kTyre, turn);
    }
  }
  return b.Build(name);
}

// Builds the meshes first, then the sidecar. Mesh names and sidecar paths are put together
// separately from the design's name and must stay in agreement.
CarModel BuildCar(const CarDesign& d) {
  Body body(d);
  CarModel model;
  model.body = body.Build();

  const float front = d.length * 0.5f;
  MeshBuilder bumperFront = Bumper(d, true);
  MeshBuilder bumperRear = Bumper(d, false);
  MeshBuilder hood = body.Panel(5.35f, 7.0f, d.hoodBack, d.hoodFront, true, Shade(d.paint, 0.92f));
  // From a fifth of the way up the side to just past the middle of the belt crease, which leaves
  // the window to the shell.
  MeshBuilder doorRight = body.Panel(2.2f, 3.55f, d.doorBack, d.doorFront, false, Shade(d.paint, 0.95f));
  MeshBuilder doorLeft = Mirrored(doorRight, {-1.0f, 1.0f, 1.0f});
  // The order matters: the sidecar code below takes the hood as parts[2] and the right door as
  // parts[4].
  model.parts.push_back(bumperFront.Build(d.name + "_bumper_front"));
  model.parts.push_back(bumperRear.Build(d.name + "_bumper_rear"));
  model.parts.push_back(hood.Build(d.name + "_hood"));
  model.parts.push_back(doorLeft.Build(d.name + "_door_left"));
  model.parts.push_back(doorRight.Build(d.name + "_door_right"));
  model.wheel = BuildWheel(d.name + "_wheel", d.wheelRadius, d.wheelWidth, d.bigWheels);

  // The sidecar: where the vehicle assembly puts wheels, mass and the loose parts' joints.
  using json = nlohmann::ordered_json;
  platform::Bounds bounds = model.body.bounds();
  json car;
  car["name"] = d.name;
  car["body"] = "meshes/" + d.name + ".obj";
  car["wheelMesh"] = "meshes/" + d.name + "_wheel.obj";
  car["size"] = Point(bounds.size());
  float frontAxle = d.wheelbaseCenter + d.wheelbase * 0.5f, rearAxle = d.wheelbaseCenter - d.wheelbase * 0.5f;
  // At wheel-centre height or 22 cm above the underside, whichever is higher, and 10 cm ahead of
  // the middle of the wheelbase. For the hatchback that is y = 0.44, z = 0.1.
  car["centerOfMass"] = Point({0.0f, std::max(d.wheelRadius, d.bottom + 0.22f), d.wheelbaseCenter + 0.1f});
  json wheels = json::array();
  // Left is negative x. The single wheel mesh has its outer face toward +x, so wheels on the left
  // are marked as mirrored.
  for (auto [name, x, z, isFront] :
       {std::tuple{"front_left", -d.track * 0.5f, frontAxle, true}, std::tuple{"front_right", d.track * 0.5f, frontAxle, true},
        std::tuple{"rear_left", -d.track * 0.5f, rearAxle, false}, std::tuple{"rear_right", d.track * 0.5f, rearAxle, false}})
    wheels.push_back({{"name", name},
                      {"center", Point({x, d.wheelRadius, z})},
                      {"radius", Millimetres(d.wheelRadius)},
                      {"width", Millimetres(d.wheelWidth)},
                      {"front", isFront},
                      {"mirrored", x < 0.0f}});
  car["wheels"] = wheels;
  const platform::Bounds hoodBounds = model.parts[2].bounds();
  const platform::Bounds doorBounds = model.parts[4].bounds();
  json parts = json::array();
  auto part = [&](const std::string& name, Vector3 anchor, Vector3 axis) {
    parts.push_back({{"name", name}, {"mesh", "meshes/" + d.name + "_" + name + ".obj"}, {"anchor", Point(anchor)},
                     {"hingeAxis", Point(axis)}});
  };
  // Repeats the height used in Bumper; change both together.
  const float bumperY = d.bottom + 0.17f;
  part("bumper_front", {0.0f, bumperY, front - 0.1f}, Vector3::up());
  part("bumper_rear", {0.0f, bumperY, -front + 0.1f}, Vector3::up());
  // Hinged along its rear edge, at the panel's highest point; the doors below hinge at their front
  // edge, with the left one negating the right one's bounds.
  part("hood", {0.0f, hoodBounds.max().y, d.hoodBack}, Vector3::right());
  float doorY = 0.5f * (doorBounds.min().y + doorBounds.max().y);
  part("door_left", {-doorBounds.max().x, doorY, d.doorFront}, Vector3::up());
  part("door_right", {doorBounds.max().x, doorY, d.doorFront}, Vector3::up());
  car["parts"] = parts;
  model.sidecarJson = car.dump(2) + "\n";
  return model;
}

namespace {
MeshBuilder Mirrored(const MeshBuilder& source, Vector3 scale) {
  // Rebuilt vertex by vertex: mirrored positions, and the winding reversed so faces still face out.
  MeshBuilder out;
  // Going through Build rounds positions and colours, and keeps vertex order, so the triangle
  // indices carry over unchanged.
  platform::Mesh m = source.Build("mirror");
  for (size_t i = 0; i < m.vertices().size(); ++i) out.Vertex(Vector3::Scale(m.vertices()[i], scale), m.colors()[i]);
  const auto& t = m.triangles();
  // Swapping two corners is right for a scale with one negative factor; a scale that does not
  // mirror would turn the faces inward.
  for (size_t i = 0; i + 2 < t.size(); i += 3) out.Triangle(t[i], t[i + 2], t[i + 1]);
  return out;
}
}  // namespace

// In each table `top` and `belt` pair z with a height, and `plan` pairs z with a share of
// halfWidth. Their points span half the length either way; beyond the ends a curve stays constant.
// Fields not set here keep the defaults of CarDesign.
std::vector<CarDesign> CarDesigns() {
  std::vector<CarDesign> cars;
  {
    CarDesign c;
    c.name = "hatchback";
    c.paint = {0.95f, 0.74f, 0.1f};
    c.length = 3.9f, c.halfWidth = 0.86f, c.bottom = 0.22f;
    c.top = {{-1.95f, 1.0f}, {-1.8f, 1.08f}, {-1.62f, 1.38f}, {-1.4f, 1.47f}, {-0.2f, 1.48f}, {0.45f, 1.42f},
             {1.05f, 0.98f}, {1.5f, 0.88f}, {1.95f, 0.78f}};
    c.belt = {{-1.95f, 0.92f}, {-1.0f, 0.93f}, {0.5f, 0.9f}, {1.95f, 0.74f}};
    c.plan = {{-1.95f, 0.9f}, {-1.5f, 0.98f}, {-0.5f, 1.0f}, {0.8f, 1.0f}, {1.6f, 0.96f}, {1.95f, 0.88f}};
    c.cabinHeight = 0.5f, c.roofWidth = 0.76f;
    c.wheelRadius = 0.3f, c.wheelWidth = 0.2f, c.wheelbase = 2.45f, c.wheelbaseCenter = 0.0f, c.track = 1.48f;
    c.hoodBack = 1.08f, c.hoodFront = 1.72f, c.doorFront = 0.55f, c.doorBack = -0.45f;
    c.noseRadius = 0.22f, c.tailRadius = 0.16f;
    cars.push_back(c);
  }
  {
    CarDesign c;
    c.name = "sedan";
    c.paint = {0.14f, 0.34f, 0.8f};
    c.length = 4.7f, c.halfWidth = 0.9f, c.bottom = 0.25f;
    c.top = {{-2.35f, 0.88f}, {-2.1f, 1.0f}, {-1.4f, 1.03f}, {-0.9f, 1.38f}, {-0.5f, 1.45f}, {0.4f, 1.45f},
             {1.0f, 1.05f}, {1.9f, 0.93f}, {2.35f, 0.8f}};
    c.belt = {{-2.35f, 0.85f}, {-1.4f, 0.95f}, {0.0f, 0.93f}, {1.0f, 0.9f}, {2.35f, 0.76f}};
    c.plan = {{-2.35f, 0.88f}, {-1.8f, 0.98f}, {0.0f, 1.0f}, {1.8f, 0.97f}, {2.35f, 0.87f}};
    c.cabinHeight = 0.5f;
    c.wheelRadius = 0.33f, c.wheelWidth = 0.22f, c.wheelbase = 2.8f, c.wheelbaseCenter = 0.0f, c.track = 1.56f;
    c.hoodBack = 1.05f, c.hoodFront = 2.1f, c.doorFront = 0.75f, c.doorBack = -0.35f;
    cars.push_back(c);
  }
  {
    CarDesign c;
    c.name = "muscle";
    c.paint = {0.78f, 0.08f, 0.07f};
    c.length = 4.8f, c.halfWidth = 0.95f, c.bottom = 0.22f;
    c.top = {{-2.4f, 0.9f}, {-2.2f, 1.03f}, {-1.7f, 1.0f}, {-1.0f, 1.22f}, {-0.4f, 1.32f}, {0.1f, 1.32f},
             {0.65f, 1.0f}, {1.6f, 0.95f}, {2.4f, 0.84f}};
    c.belt = {{-2.4f, 0.87f}, {0.0f, 0.92f}, {2.4f, 0.8f}};
    c.plan = {{-2.4f, 0.92f}, {-1.6f, 1.0f}, {0.0f, 0.98f}, {1.6f, 0.98f}, {2.4f, 0.9f}};
    c.cabinHeight = 0.38f, c.roofWidth = 0.68f;
    c.wheelRadius = 0.35f, c.wheelWidth = 0.27f, c.wheelbase = 2.85f, c.wheelbaseCenter = -0.1f, c.track = 1.62f;
    c.hoodBack = 0.7f, c.hoodFront = 2.15f, c.doorFront = 0.55f, c.doorBack = -0.6f;
    cars.push_back(c);
  }
  {
    CarDesign c;
    c.name = "pickup";
    c.paint = {0.2f, 0.45f, 0.25f};
    c.length = 5.2f, c.halfWidth = 0.97f, c.bottom = 0.45f;
    c.top = {{-2.6f, 1.28f}, {-2.5f, 1.3f}, {-0.45f, 1.3f}, {-0.33f, 1.88f}, {0.5f, 1.9f}, {1.0f, 1.45f},
             {2.0f, 1.3f}, {2.6f, 1.15f}};
    c.belt = {{-2.6f, 1.24f}, {-0.45f, 1.25f}, {1.0f, 1.25f}, {2.6f, 1.1f}};
    c.plan = {{-2.6f, 0.96f}, {-2.3f, 1.0f}, {2.0f, 1.0f}, {2.6f, 0.92f}};
    c.cabinHeight = 0.6f, c.roofWidth = 0.8f;
    // The cover stops 2 cm short of z = -0.45, where the top starts to climb the back of the cab.
    c.bedCover = true, c.bedBack = -2.5f, c.bedFront = -0.47f;
    c.wheelRadius = 0.4f, c.wheelWidth = 0.27f, c.wheelbase = 3.2f, c.wheelbaseCenter = -0.15f, c.track = 1.7f;
    c.hoodBack = 1.02f, c.hoodFront = 2.35f, c.doorFront = 0.75f, c.doorBack = -0.3f;
    c.noseRadius = 0.2f, c.tailRadius = 0.12f;
    cars.push_back(c);
  }
  {
    CarDesign c;
    c.name = "sports";
    c.paint = {1.0f, 0.45f, 0.05f};
    c.length = 4.4f, c.halfWidth = 0.95f, c.bottom = 0.16f;
    c.top = {{-2.2f, 0.78f}, {-2.05f, 0.87f}, {-1.5f, 0.88f}, {-0.6f, 1.15f}, {-0.1f, 1.18f}, {0.5f, 1.02f},
             {1.2f, 0.8f}, {2.2f, 0.6f}};
    c.belt = {{-2.2f, 0.74f}, {-1.0f, 0.8f}, {0.3f, 0.78f}, {2.2f, 0.55f}};
    c.plan = {{-2.2f, 0.9f}, {-1.2f, 1.0f}, {0.2f, 0.95f}, {1.3f, 0.98f}, {2.2f, 0.85f}};
    c.cabinHeight = 0.36f, c.roofWidth = 0.6f;
    c.wheelRadius = 0.33f, c.wheelWidth = 0.26f, c.wheelbase = 2.6f, c.wheelbaseCenter = -0.05f, c.track = 1.62f;
    c.hoodBack = 0.55f, c.hoodFront = 1.95f, c.doorFront = 0.35f, c.doorBack = -0.6f;
    cars.push_back(c);
  }
  {
    CarDesign c;
    c.name = "monster";
    c.paint = {0.5f, 0.15f, 0.7f};
    c.length = 4.6f, c.halfWidth = 1.05f, c.bottom = 1.0f;
    c.top = {{-2.3f, 1.95f}, {-0.4f, 1.95f}, {-0.28f, 2.45f}, {0.5f, 2.48f}, {0.95f, 2.05f}, {2.3f, 1.9f}};
    c.belt = {{-2.3f, 1.88f}, {0.0f, 1.9f}, {2.3f, 1.83f}};
    c.plan = {{-2.3f, 0.95f}, {-2.0f, 1.0f}, {2.0f, 1.0f}, {2.3f, 0.94f}};
    c.cabinHeight = 0.55f, c.roofWidth = 0.8f;
    c.bedCover = true, c.bedBack = -2.2f, c.bedFront = -0.42f;
    c.wheelRadius = 0.78f, c.wheelWidth = 0.6f, c.wheelbase = 2.9f, c.wheelbaseCenter = 0.0f, c.track = 2.2f;
    c.hoodBack = 1.0f, c.hoodFront = 2.05f, c.doorFront = 0.5f, c.doorBack = -0.25f;
    // Widens the wheel arch gap from 5 to 7 cm and selects the wheel with lugs.
    c.bigWheels = true;
    cars.push_back(c);
  }
  return cars;
}

}  // namespace meshgen
