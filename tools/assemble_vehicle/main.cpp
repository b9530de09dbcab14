// assemble_vehicle: the vehicle assembly step. Writes one garage vehicle prefab per entry of the tuning
// table (catalogue.json beside this tool) into assets/prefabs/vehicles/NAME.json, from the car's mesh
// sidecar (assets/meshes/CAR.json: body, wheels, centre of mass, loose parts) and the shared settings
// asset (assets/ScriptableObjects/C_Settings.json: effect templates and clips). An authoring command,
// run by hand after the meshes or the tuning change; the game never runs it.
//
//   assemble_vehicle [--assets DIR] [--catalogue FILE]

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/mesh/obj.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using platform::Bounds;
using platform::Vector3;

// Suspension travel and the spring that holds a 1500 kg car at half travel; springs scale with mass.
constexpr float kSuspensionDistance = 0.3f;
// Used twice, as the collider's targetPosition and in the height at which the collider is placed,
// so a change here moves both together.
constexpr float kSpringTargetPosition = 0.5f;
// Spring and damper are multiplied by mass / 1500: a 1200 kg car gets 0.8 of each, a spring of
// 28000 and a damper of 3600.
constexpr float kReferenceMass = 1500.0f;
constexpr float kReferenceSpring = 35000.0f;
constexpr float kReferenceDamper = 4500.0f;
// The boost emitters sit this far behind the vehicle's origin, along their own (turned) forward axis.
constexpr float kBoostEmitterDistance = 3.0f;

// The one error type that main catches. The message names the file concerned, because main adds
// nothing but the tool's name.
struct Failure {
  std::string message;
};

// An unopenable file and a syntax error both end as a Failure, so callers never see the JSON
// library's parse_error.
Json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw Failure{path.string() + ": cannot read"};
  try {
    return Json::parse(in);
  } catch (const Json::parse_error& e) {
    throw Failure{path.string() + ": " + e.what()};
  }
}

// Returns a reference into `object`, which must outlive it. Only the key's presence is checked, so
// a null value passes. `file` serves the message alone.
const Json& Need(const Json& object, const char* key, const fs::path& file) {
  if (!object.is_object() || !object.contains(key)) throw Failure{file.string() + ": missing \"" + key + "\""};
  return object[key];
}

Vector3 ToVector(const Json& j, const fs::path& file) {
  if (!j.is_array() || j.size() != 3) throw Failure{file.string() + ": expected [x, y, z]"};
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

float Round3(float v) { return std::round(v * 1000.0f) / 1000.0f; }
Json Array(Vector3 v) { return Json::array({Round3(v.x), Round3(v.y), Round3(v.z)}); }

// `resourcePath` is relative to the assets folder and keeps its extension here, unlike the mesh
// path that MeshObject writes into the prefab.
Bounds MeshBounds(const fs::path& assets, const std::string& resourcePath) {
  std::optional<platform::Mesh> mesh = platform::LoadObj(assets / resourcePath);
  if (!mesh) throw Failure{(assets / resourcePath).string() + ": cannot load the mesh"};
  return mesh->bounds();
}

/// "sounds/x" → "sounds/x" and "prefab:prefabs/x" → "prefabs/x"; null stays null.
std::string PrefabPath(const Json& reference) {
  // The null that stands in for a missing setting lands here as well. Assemble takes the empty
  // result to mean that the effect is left out.
  if (!reference.is_string()) return {};
  std::string s = reference.get<std::string>();
  const std::string scheme = "prefab:";
  // rfind from position 0 can match only at the very start, which makes it a prefix test.
  return s.rfind(scheme, 0) == 0 ? s.substr(scheme.size()) : s;
}

/// Painted panels and glass catch the sun; tyres stay matte.
enum class Finish { Matte, Paint };

// Callers extend the result: they append colliders to `components`, put a body in front or set a
// rotation, so `components` has to stay an array.
Json MeshObject(const std::string& name, const std::string& mesh, Finish finish = Finish::Paint) {
  Json material{{"vertexColors", true}};
  if (finish == Finish::Paint) {
    material["specular"] = 0.55;
    material["shininess"] = 48;
  }
  Json o;
  o["name"] = name;
  // replace_extension() without an argument drops the extension: a mesh "meshes/a.obj" is written
  // as "meshes/a".
  o["components"] = Json::array({Json{{"class", "MeshFilter"}, {"mesh", fs::path(mesh).replace_extension().string()}},
                                 Json{{"class", "MeshRenderer"}, {"material", material}}});
  return o;
}

// Shrinks the box about its centre, each axis by its own factor, so the centre is that of the
// unshrunk bounds.
Json BoxCollider(const Bounds& b, Vector3 shrink) {
  Vector3 size = Vector3::Scale(b.size(), shrink);
  // Keeps a flat mesh from giving a box without volume: a panel 0.04 thick, shrunk by 0.9 to
  // 0.036, is brought back up to 0.05.
  size = Vector3::Max(size, {0.05f, 0.05f, 0.05f});
  return Json{{"class", "BoxCollider"}, {"center", Array(b.center())}, {"size", Array(size)}};
}

/// One loose part: its own body on a configurable joint to the vehicle, each axis as the part moves
/// once the crash unlocks it (the controller locks them all at set-up and restores them then).
struct PartStyle {
  float mass;
  // Goes into the controller's detachableJoints list, not into the joint component itself.
  int strength;
  float lowX, highX;  ///< swing about the hinge axis, degrees
  float limitY, limitZ;
};

// Chosen by the exact part name, and any name not listed gets the last row. Both PartObject and
// Assemble call it, so the joint's limits and its strength come from the same row. The doors
// mirror each other: the left swings 0 to 75 degrees, the right -75 to 0.
PartStyle StyleOf(const std::string& part) {
  if (part == "hood") return {18.0f, 18000, -60.0f, 0.0f, 5.0f, 5.0f};
  if (part == "door_left") return {25.0f, 20000, 0.0f, 75.0f, 5.0f, 5.0f};
  if (part == "door_right") return {25.0f, 20000, -75.0f, 0.0f, 5.0f, 5.0f};
  return {15.0f, 12000, -20.0f, 20.0f, 15.0f, 10.0f};  // bumpers
}

// No position is written for the part, so its mesh, collider and joint anchor are all given in the
// same frame. A missing name, mesh, anchor or hingeAxis throws a Failure.
Json PartObject(const Json& part, const fs::path& assets, const fs::path& sidecarPath) {
  const std::string name = Need(part, "name", sidecarPath).get<std::string>();
  const std::string mesh = Need(part, "mesh", sidecarPath).get<std::string>();
  const Vector3 anchor = ToVector(Need(part, "anchor", sidecarPath), sidecarPath);
  const Vector3 hinge = ToVector(Need(part, "hingeAxis", sidecarPath), sidecarPath);
  // The second axis must not run parallel to the hinge, or the two would not fix the joint's
  // frame. An upright hinge (0, 1, 0) gets forward, a crosswise one (1, 0, 0) gets up.
  const Vector3 secondary = std::fabs(hinge.y) > 0.5f ? Vector3::forward() : Vector3::up();
  const PartStyle style = StyleOf(name);
  Json o = MeshObject(name, mesh);
  // Inserted at the front, so the list reads body, mesh filter, renderer, collider, joint.
  o["components"].insert(o["components"].begin(), Json{{"class", "Rigidbody"}, {"mass", Round3(style.mass)}, {"angularDrag", 0.5}});
  o["components"].push_back(BoxCollider(MeshBounds(assets, mesh), {0.9f, 0.9f, 0.9f}));
  o["components"].push_back(Json{{"class", "ConfigurableJoint"},
                                 {"connectedBody", "."},
                                 {"anchor", Array(anchor)},
                                 {"axis", Array(hinge)},
                                 {"secondaryAxis", Array(secondary)},
                                 {"xMotion", 0},
                                 {"yMotion", 0},
                                 {"zMotion", 0},
                                 {"angularXMotion", 1},
                                 {"angularYMotion", 1},
                                 {"angularZMotion", 1},
                                 {"lowAngularXLimit", Round3(style.lowX)},
                                 {"highAngularXLimit", Round3(style.highX)},
                                 {"angularYLimit", Round3(style.limitY)},
                                 {"angularZLimit", Round3(style.limitZ)}});
  return o;
}

// Refers to the effect's prefab by path instead of copying its content. The name is what the
// controller's lists use to find the instance.
Json EffectInstance(const std::string& prefab, const std::string& name, Vector3 position, Vector3 rotation) {
  return Json{{"prefab", prefab}, {"name", name}, {"position", Array(position)}, {"rotation", Array(rotation)}};
}

// For "front" the result equals `front`. For any other word except "all" it is the opposite, so
// "rear" gives false for a front wheel and true for a rear one.
bool Driven(const std::string& driven, bool front) {
  return driven == "all" || (driven == "front") == front;
}

// Builds the whole prefab in memory and writes no file. The controller refers to children by name
// or path, so each name given to a child has to match the string stored in the controller further
// down.
Json Assemble(const Json& entry, const Json& settings, const std::string& exhaustSmoke, const fs::path& assets,
              const fs::path& catalogueFile) {
  const std::string name = Need(entry, "name", catalogueFile).get<std::string>();
  // The spec'd greeting of the assembly step, so an author sees which models it touched.
  std::printf("First time setup for %s\n", name.c_str());
  const fs::path sidecarPath = assets / Need(entry, "sidecar", catalogueFile).get<std::string>();
  const Json sidecar = ReadJson(sidecarPath);
  const std::string bodyMesh = Need(sidecar, "body", sidecarPath).get<std::string>();
  const std::string wheelMesh = Need(sidecar, "wheelMesh", sidecarPath).get<std::string>();
  const Vector3 com = ToVector(Need(sidecar, "centerOfMass", sidecarPath), sidecarPath);
  // Serves both the body's collider and the place of the exhaust smoke.
  const Bounds body = MeshBounds(assets, bodyMesh);
  const float mass = Need(entry, "mass", catalogueFile).get<float>();
  const std::string driven = entry.value("driven", "all");

  Json children = Json::array();
  // An empty child that only marks a point; the controller finds it by this name.
  children.push_back(Json{{"name", "COM"}, {"position", Array(com)}});

  Json bodyObject = MeshObject("Body", bodyMesh);
  bodyObject["components"].push_back(BoxCollider(body, {0.98f, 1.0f, 0.98f}));
  children.push_back(bodyObject);

  // Filled side by side, one entry per wheel. Collider and model share the wheel's name and are
  // told apart by their parents, "Wheels" and "WheelModels".
  Json wheelColliders = Json::array(), wheelModels = Json::array(), wheels = Json::array();
  for (const Json& w : Need(sidecar, "wheels", sidecarPath)) {
    const std::string wheelName = Need(w, "name", sidecarPath).get<std::string>();
    const Vector3 centre = ToVector(Need(w, "center", sidecarPath), sidecarPath);
    const float radius = Need(w, "radius", sidecarPath).get<float>();
    const bool front = w.value("front", false);
    // The suspension top sits above the resting wheel by the travel the spring holds at rest.
    const Vector3 top = centre + Vector3::up() * (kSuspensionDistance * kSpringTargetPosition);
    const float scale = mass / kReferenceMass;
    // The collider takes the raised point while the model keeps the wheel's own centre: with the
    // centre at y 0.35, the collider is at 0.35 + 0.3 × 0.5 = 0.5 and the model at 0.35.
    wheelColliders.push_back(Json{
        {"name", wheelName},
        {"position", Array(top)},
        {"components", Json::array({Json{{"class", "WheelCollider"},
                                          {"radius", Round3(radius)},
                                          {"suspensionDistance", Round3(kSuspensionDistance)},
                                          {"suspensionSpring", Json{{"spring", std::round(kReferenceSpring * scale)},
                                                                    {"damper", std::round(kReferenceDamper * scale)},
                                                                    {"targetPosition", Round3(kSpringTargetPosition)}}}}})}});
    // The mesh is a child of the wheel model, so a mirrored wheel's half turn stays off the object
    // that the controller gets as wheelModel.
    Json mesh = MeshObject("Mesh", wheelMesh, Finish::Matte);
    if (w.value("mirrored", false)) mesh["rotation"] = Json::array({0, 180, 0});
    wheelModels.push_back(Json{{"name", wheelName}, {"position", Array(centre)}, {"children", Json::array({mesh})}});
    wheels.push_back(Json{{"wheelCollider", "Wheels/" + wheelName},
                          {"wheelModel", "WheelModels/" + wheelName},
                          {"canSteering", front},
                          {"canTorque", Driven(driven, front)},
                          {"canBrake", true}});
  }
  // Need has already refused a sidecar without the key; this refuses one whose list is empty.
  if (wheels.empty()) throw Failure{sidecarPath.string() + ": no wheels"};
  children.push_back(Json{{"name", "Wheels"}, {"children", wheelColliders}});
  children.push_back(Json{{"name", "WheelModels"}, {"children", wheelModels}});

  Json parts = Json::array(), joints = Json::array();
  // Parts are optional: a sidecar without them still gives a "Parts" child, with no children, and
  // an empty joint list.
  for (const Json& part : sidecar.value("parts", Json::array())) {
    parts.push_back(PartObject(part, assets, sidecarPath));
    // Read without a check because PartObject has just passed the same key through Need. Keep this
    // after that call: operator[] on a const object requires the key to exist.
    const std::string partName = part["name"].get<std::string>();
    joints.push_back(Json{{"joint", "Parts/" + partName}, {"strength", StyleOf(partName).strength}});
  }
  children.push_back(Json{{"name", "Parts"}, {"children", parts}});

  // Effects from the settings' templates: two boost flames and the speed streaks face backwards, the
  // flames 3 m along their own forward axis; two contact emitters wait at the origin for a hit.
  Json boost = Json::array(), contact = Json::array();
  const Vector3 backwards{0, 180, 0};
  // Flames and speed streaks sit at the height of the centre of mass.
  const float effectHeight = com.y;
  if (std::string p = PrefabPath(settings.value("boostParticles", Json())); !p.empty()) {
    for (int i = 1; i <= 2; ++i) {
      const std::string n = "BoostParticle " + std::to_string(i);
      // Turned by 180 degrees, the emitter's forward is the vehicle's -z, so 3 m along it means z
      // = -3.
      children.push_back(EffectInstance(p, n, {0, effectHeight, -kBoostEmitterDistance}, backwards));
      boost.push_back(n);
    }
  }
  if (std::string p = PrefabPath(settings.value("collisionParticles", Json())); !p.empty()) {
    for (int i = 1; i <= 2; ++i) {
      const std::string n = "ContactParticle " + std::to_string(i);
      children.push_back(EffectInstance(p, n, Vector3::zero(), Vector3::zero()));
      contact.push_back(n);
    }
  }
  // Stays null without a template, whereas the boost, contact and smoke lists stay empty arrays.
  Json speeding;
  if (std::string p = PrefabPath(settings.value("speedingParticles", Json())); !p.empty()) {
    children.push_back(EffectInstance(p, "SpeedParticle", {0, effectHeight, 0}, backwards));
    speeding = "SpeedParticle";
  }
  // This path comes from the catalogue, not the settings, and is used as it stands, without
  // PrefabPath.
  Json smoke = Json::array();
  if (!exhaustSmoke.empty()) {
    // Placed at the rear end of the body, 0.15 above its lowest point: bounds starting at y 0.2
    // and z -2.1 give (0.4, 0.35, -2.1).
    children.push_back(EffectInstance(exhaustSmoke, "ExhaustSmoke",
                                      {0.4f, body.min().y + 0.15f, body.min().z}, backwards));
    smoke.push_back("ExhaustSmoke");
  }

  // Torques and upgrade prices must be in the catalogue, while clips missing from the settings
  // become null, or an empty array for crashClip. Two names change on the way: boostClip is stored
  // as nosClip and wheelSkidClip as skidClip.
  Json controller{{"class", "C_CarController"},
                  {"COM", "COM"},
                  {"wheels", wheels},
                  {"motorTorque", Need(entry, "motorTorque", catalogueFile)},
                  {"boostTorque", Need(entry, "boostTorque", catalogueFile)},
                  {"brakeTorque", Need(entry, "brakeTorque", catalogueFile)},
                  {"boostParticles", boost},
                  {"contactParticles", contact},
                  {"Smokeparticles", smoke},
                  {"wheelParticles", settings.value("wheelParticles", Json())},
                  {"speedingParticles", speeding},
                  {"detachableJoints", joints},
                  {"engineClip", settings.value("engineClip", Json())},
                  {"windClip", settings.value("windClip", Json())},
                  {"engineStartClip", settings.value("engineStartClip", Json())},
                  {"nosClip", settings.value("boostClip", Json())},
                  {"skidClip", settings.value("wheelSkidClip", Json())},
                  {"crashClip", settings.value("crashClip", Json::array())},
                  {"deformableMeshFilters", Json::array({"Body"})},
                  {"maximumPriceForEngineUpgrade", Need(entry, "maximumPriceForEngineUpgrade", catalogueFile)},
                  {"maximumPriceForBoostUpgrade", Need(entry, "maximumPriceForBoostUpgrade", catalogueFile)},
                  {"maximumPriceForBonusUpgrade", Need(entry, "maximumPriceForBonusUpgrade", catalogueFile)}};

  // The ordered JSON type keeps insertion order, so the order of these assignments is the order of
  // the keys in the file.
  Json prefab;
  prefab["name"] = name;
  prefab["tag"] = settings.value("playerTag", "Player");
  prefab["layer"] = settings.value("playerLayer", "PlayerVehicle");
  prefab["components"] = Json::array({Json{{"class", "Rigidbody"},
                                           {"mass", mass},
                                           {"drag", 0},
                                           {"angularDrag", 0},
                                           {"interpolation", 1},
                                           {"collisionDetectionMode", 1}},
                                      controller, Json{{"class", "Checkrotation"}}});
  prefab["children"] = children;
  return prefab;
}

// Writes beside the target and then renames, so a write that fails part way leaves the previous
// prefab as it was.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  fs::path temporary = path;
  // Appends to the full name, as in "Sedan.json.tmp", which keeps the temporary file in the
  // target's folder and the rename within one file system.
  temporary += ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw Failure{path.string() + ": cannot write"};
  }
  fs::rename(temporary, path);
}

}  // namespace

// Exits with 0 on success or help, 1 on a Failure and 2 on wrong arguments. The first Failure ends
// the run, and prefabs written before it stay.
int main(int argc, char** argv) {
  // Both defaults are fixed at build time, so they do not depend on arguments.
  fs::path assets = CRASHGAME_SOURCE_ASSETS;
  fs::path catalogue = fs::path(ASSEMBLE_VEHICLE_DIR) / "catalogue.json";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last, without its value, falls through to the usage text.
    if ((a == "--assets" || a == "--catalogue") && i + 1 < argc) {
      (a == "--assets" ? assets : catalogue) = argv[++i];
    } else {
      std::printf("usage: assemble_vehicle [--assets DIR] [--catalogue FILE]\n"
                  "Writes DIR/prefabs/vehicles/NAME.json for every vehicle of the catalogue (default %s).\n",
                  catalogue.c_str());
      return a == "--help" || a == "-h" ? 0 : 2;
    }
  }
  try {
    const Json table = ReadJson(catalogue);
    const Json settings = ReadJson(assets / "ScriptableObjects" / "C_Settings.json");
    for (const Json& entry : Need(table, "vehicles", catalogue)) {
      Json prefab = Assemble(entry, settings, table.value("exhaustSmoke", ""), assets, catalogue);
      // The file is named after the vehicle, so names in the catalogue have to be unique: a second
      // entry of the same name would replace the first one's file.
      const fs::path out = assets / "prefabs" / "vehicles" / (prefab["name"].get<std::string>() + ".json");
      WriteFile(out, prefab.dump(1) + "\n");
      std::printf("  wrote %s\n", out.c_str());
    }
  } catch (const Failure& f) {
    std::fprintf(stderr, "assemble_vehicle: %s\n", f.message.c_str());
    return 1;
  }
  return 0;
}
