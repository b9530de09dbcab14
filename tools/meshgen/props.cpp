#include "props.hpp"

#include <cmath>
#include <cstdint>

#include "builder.hpp"

namespace meshgen {
namespace {

using platform::Mesh;
namespace mathf = platform::mathf;

const Color kConcrete{0.56f, 0.58f, 0.62f};
const Color kHazardYellow{0.98f, 0.78f, 0.08f};
const Color kHazardBlack{0.08f, 0.08f, 0.08f};
const Color kAsphalt{0.22f, 0.22f, 0.24f};
const Color kPaintWhite{0.93f, 0.93f, 0.9f};
const Color kWood{0.64f, 0.46f, 0.25f};
const Color kWoodFrame{0.44f, 0.29f, 0.14f};
const Color kTyre{0.09f, 0.09f, 0.1f};
const Color kGlass{0.07f, 0.09f, 0.12f};

// Deterministic per-position variation in [-1, 1], for ground that is not a flat colour.
float Hash(float x, float z) {
  auto h = static_cast<std::uint32_t>(static_cast<int>(std::floor(x * 7.0f)) * 73856093) ^
           static_cast<std::uint32_t>(static_cast<int>(std::floor(z * 7.0f)) * 19349663);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffff) / 32767.5f - 1.0f;
}

// A ramp of the given side profile y(z), z in [0, length], across x in [-width/2, width/2]: a
// driving surface with a hazard-striped lip, solid sides, a back wall and a floor.
Mesh Ramp(const std::string& name, float width, float length, float height, const std::function<float(float)>& profile) {
  MeshBuilder b;
  const float hw = width * 0.5f;
  const float lip = 0.6f;
  const int rows = 32;
  auto surface = [&](float z0, float z1) {
    return [=, &profile](float u, float v) {
      float z = mathf::LerpUnclamped(z0, z1, v);
      return Vector3{mathf::LerpUnclamped(-hw, hw, u), profile(z), z};
    };
  };
  b.Patch(6, rows, surface(0.0f, length - lip), [&](float u, float) { return Shade(kConcrete, 0.95f + 0.1f * u); },
          Vector3::up());
  // Chevrons along the lip: stripes across the width, alternating colour.
  const int stripes = 12;
  for (int i = 0; i < stripes; ++i) {
    float u0 = float(i) / stripes, u1 = float(i + 1) / stripes;
    Color c = i % 2 == 0 ? kHazardYellow : kHazardBlack;
    b.Patch(1, 4, [&](float u, float v) { return surface(length - lip, length)(mathf::LerpUnclamped(u0, u1, u), v); },
            [&](float, float) { return c; }, Vector3::up());
  }
  for (float side : {-1.0f, 1.0f}) {
    b.Patch(rows, 2, [&](float u, float v) {
      float z = u * length;
      return Vector3{side * hw, v * profile(z), z};
    }, [&](float, float v) { return Shade(kConcrete, 0.75f + 0.1f * v); }, Vector3{side, 0.0f, 0.0f});
  }
  b.Patch(2, 2, [&](float u, float v) { return Vector3{mathf::LerpUnclamped(-hw, hw, u), v * height, length}; },
          [&](float, float) { return Shade(kConcrete, 0.7f); }, Vector3::forward());
  b.Patch(2, 2, [&](float u, float v) { return Vector3{mathf::LerpUnclamped(-hw, hw, u), 0.0f, v * length}; },
          [&](float, float) { return Shade(kConcrete, 0.5f); }, Vector3::down());
  return b.Build(name);
}

Mesh KickerRamp() {
  // A circular arc that leaves the ground flat and ends at the lip at about 37°.
  const float length = 12.0f, height = 4.0f;
  const float radius = (length * length + height * height) / (2.0f * height);
  return Ramp("ramp_kicker", 6.0f, length, height,
              [=](float z) { return radius - std::sqrt(std::fmax(0.0f, radius * radius - z * z)); });
}

Mesh WedgeRamp() {
  const float length = 8.0f, height = 2.5f;
  return Ramp("ramp_wedge", 5.0f, length, height, [=](float z) { return height * z / length; });
}

// 20 × 20 m of grass, centred on the origin.
Mesh GroundTile() {
  MeshBuilder b;
  const Color grass{0.3f, 0.55f, 0.22f};
  b.Patch(10, 10, [](float u, float v) { return Vector3{u * 20.0f - 10.0f, 0.0f, v * 20.0f - 10.0f}; },
          [&](float u, float v) { return Shade(grass, 1.0f + 0.08f * Hash(u * 20.0f, v * 20.0f)); }, Vector3::up());
  return b.Build("ground_tile");
}

// 10 m of two-lane road along +z from the origin, 10 m wide, with edge lines and a dashed centre.
Mesh RoadStrip() {
  MeshBuilder b;
  auto flat = [&](float x0, float x1, float z0, float z1, Color c) {
    b.FlatQuad({x0, 0.0f, z0}, {x0, 0.0f, z1}, {x1, 0.0f, z1}, {x1, 0.0f, z0}, c);
  };
  const float xs[] = {-5.0f, -4.5f, -4.3f, -0.08f, 0.08f, 4.3f, 4.5f, 5.0f};
  const Color colors[] = {kAsphalt, kPaintWhite, kAsphalt, kAsphalt /* centre, split below */, kAsphalt, kPaintWhite,
                          kAsphalt};
  for (int i = 0; i < 7; ++i) {
    if (i == 3) {
      const float zs[] = {0.0f, 1.0f, 4.0f, 6.0f, 9.0f, 10.0f};
      for (int k = 0; k < 5; ++k) flat(xs[i], xs[i + 1], zs[k], zs[k + 1], k % 2 == 1 ? kPaintWhite : kAsphalt);
      continue;
    }
    flat(xs[i], xs[i + 1], 0.0f, 10.0f, colors[i]);
  }
  return b.Build("road_strip");
}

// Box whose faces are 3 × 3 panels: a frame of width `border` round a centre panel.
void FramedBox(MeshBuilder& b, Vector3 center, Vector3 size, float border, Color frame, Color panel) {
  struct Face {
    Vector3 n, u, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  for (const Face& f : faces) {
    float hn = std::fabs(Vector3::Dot(f.n, size)) * 0.5f;
    float hu = std::fabs(Vector3::Dot(f.u, size)) * 0.5f, hv = std::fabs(Vector3::Dot(f.v, size)) * 0.5f;
    const float us[] = {-hu, -hu + border, hu - border, hu}, vs[] = {-hv, -hv + border, hv - border, hv};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        auto p = [&](float a, float c) { return center + f.n * hn + f.u * a + f.v * c; };
        Color color = i == 1 && j == 1 ? panel : frame;
        b.FlatQuad(p(us[i], vs[j]), p(us[i + 1], vs[j]), p(us[i + 1], vs[j + 1]), p(us[i], vs[j + 1]), color);
      }
  }
}

// A 1 m wooden crate standing on the origin.
Mesh Crate() {
  MeshBuilder b;
  FramedBox(b, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0.12f, kWoodFrame, kWood);
  return b.Build("crate");
}

// A 0.6 × 0.5 × 0.6 m cardboard box with a strip of tape over the top.
Mesh CardboardBox() {
  MeshBuilder b;
  const Color cardboard{0.72f, 0.55f, 0.34f};
  b.Box({0.0f, 0.25f, 0.0f}, {0.6f, 0.5f, 0.6f}, cardboard);
  b.Box({0.0f, 0.5f, 0.0f}, {0.12f, 0.008f, 0.602f}, {0.82f, 0.75f, 0.55f});
  return b.Build("box");
}

// An oil drum, 0.56 m across and 0.9 m tall, with two rolling hoops.
Mesh Barrel() {
  MeshBuilder b;
  const Color body{0.72f, 0.12f, 0.08f}, hoop{0.5f, 0.08f, 0.05f}, lid{0.6f, 0.6f, 0.62f};
  const float r = 0.28f;
  std::vector<ProfilePoint> profile = {{0.0f, 0.0f, lid},    {r - 0.01f, 0.0f, lid},  {r - 0.01f, 0.0f, body},
                                       {r, 0.02f, body},      {r, 0.27f, body},        {r, 0.27f, hoop},
                                       {r + 0.015f, 0.29f, hoop}, {r + 0.015f, 0.31f, hoop}, {r, 0.33f, hoop},
                                       {r, 0.33f, body},      {r, 0.57f, body},        {r, 0.57f, hoop},
                                       {r + 0.015f, 0.59f, hoop}, {r + 0.015f, 0.61f, hoop}, {r, 0.63f, hoop},
                                       {r, 0.63f, body},      {r, 0.88f, body},        {r - 0.01f, 0.9f, body},
                                       {r - 0.01f, 0.9f, lid},   {0.0f, 0.9f, lid}};
  b.Lathe(profile, Vector3::zero(), Vector3::up(), 24);
  return b.Build("barrel");
}

// A traffic cone 0.75 m tall on a 0.42 m square foot.
Mesh TrafficCone() {
  MeshBuilder b;
  const Color orange{1.0f, 0.42f, 0.05f};
  b.Box({0.0f, 0.02f, 0.0f}, {0.42f, 0.04f, 0.42f}, kHazardBlack);
  auto radius = [](float y) { return mathf::LerpUnclamped(0.16f, 0.025f, (y - 0.04f) / 0.71f); };
  std::vector<ProfilePoint> profile = {{radius(0.04f), 0.04f, orange}, {radius(0.3f), 0.3f, orange},
                                       {radius(0.3f), 0.3f, kPaintWhite}, {radius(0.45f), 0.45f, kPaintWhite},
                                       {radius(0.45f), 0.45f, orange}, {radius(0.75f), 0.75f, orange},
                                       {0.0f, 0.75f, orange}};
  b.Lathe(profile, Vector3::zero(), Vector3::up(), 20);
  return b.Build("cone");
}

// One brick of a breakable wall, 0.5 × 0.25 × 0.25 m, centred on the origin.
Mesh Brick() {
  MeshBuilder b;
  FramedBox(b, Vector3::zero(), {0.5f, 0.25f, 0.25f}, 0.02f, {0.52f, 0.2f, 0.14f}, {0.66f, 0.27f, 0.19f});
  return b.Build("brick");
}

// A boxy car for the traffic, 4.2 m long, standing on the origin and facing +z. Its paint is white
// so that the material colour tints it.
Mesh TrafficCar() {
  MeshBuilder b;
  const Color paint = Color::white();
  b.Box({0.0f, 0.62f, 0.0f}, {1.72f, 0.6f, 4.2f}, paint);
  b.Box({0.0f, 1.14f, -0.25f}, {1.5f, 0.46f, 2.1f}, kGlass);
  b.Box({0.0f, 1.39f, -0.25f}, {1.54f, 0.06f, 2.0f}, paint);
  for (float x : {-0.55f, 0.55f}) {
    b.Box({x, 0.78f, 2.1f}, {0.36f, 0.12f, 0.02f}, {1.0f, 0.96f, 0.78f});
    b.Box({x, 0.78f, -2.1f}, {0.36f, 0.12f, 0.02f}, {0.85f, 0.04f, 0.04f});
  }
  std::vector<ProfilePoint> wheel = {{0.0f, -0.11f, kTyre}, {0.32f, -0.11f, kTyre}, {0.32f, 0.11f, kTyre},
                                     {0.0f, 0.11f, kTyre}};
  for (float x : {-0.78f, 0.78f})
    for (float z : {-1.35f, 1.35f}) b.Lathe(wheel, {x, 0.32f, z}, Vector3::right(), 16);
  return b.Build("traffic_car");
}

// A fir tree about 4 m tall.
Mesh Tree() {
  MeshBuilder b;
  const Color bark{0.4f, 0.27f, 0.15f}, leaves{0.16f, 0.42f, 0.18f};
  b.Lathe({{0.0f, 0.0f, bark}, {0.16f, 0.0f, bark}, {0.12f, 1.3f, bark}, {0.0f, 1.3f, bark}}, Vector3::zero(),
          Vector3::up(), 10);
  const float tiers[][3] = {{1.0f, 1.25f, 1.5f}, {1.8f, 1.0f, 1.4f}, {2.6f, 0.72f, 1.3f}};
  for (int i = 0; i < 3; ++i) {
    auto [base, radius, height] = std::tuple{tiers[i][0], tiers[i][1], tiers[i][2]};
    Color c = Shade(leaves, 1.0f + 0.12f * i);
    b.Lathe({{0.0f, base, c}, {radius, base, c}, {radius * 0.55f, base + height * 0.45f, c}, {0.0f, base + height, c}},
            Vector3::zero(), Vector3::up(), 16);
  }
  return b.Build("tree");
}

// A street lamp 6 m tall whose arm reaches 1.3 m along +z.
Mesh LampPost() {
  MeshBuilder b;
  const Color metal{0.32f, 0.34f, 0.36f}, light{1.0f, 0.95f, 0.7f};
  b.Lathe({{0.0f, 0.0f, metal}, {0.18f, 0.0f, metal}, {0.16f, 0.4f, metal}, {0.07f, 0.45f, metal},
           {0.06f, 6.0f, metal}, {0.0f, 6.0f, metal}},
          Vector3::zero(), Vector3::up(), 12);
  b.Box({0.0f, 5.9f, 0.65f}, {0.08f, 0.08f, 1.3f}, metal);
  b.Box({0.0f, 5.85f, 1.3f}, {0.32f, 0.14f, 0.6f}, metal);
  b.Box({0.0f, 5.77f, 1.3f}, {0.26f, 0.02f, 0.5f}, light);
  return b.Build("lamp_post");
}

}  // namespace

std::vector<Mesh> BuildProps() {
  return {KickerRamp(), WedgeRamp(), GroundTile(), RoadStrip(), Crate(), CardboardBox(), Barrel(),
          TrafficCone(), Brick(), TrafficCar(), Tree(), LampPost()};
}

}  // namespace meshgen
