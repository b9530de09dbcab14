#pragma once
// Tyre marks of sliding wheels. One builder serves the scene: wheels add one mark per physics step,
// the marks live in a fixed ring (mark n in slot n mod maxMarks), each linked to the previous mark of
// its trail, and once per frame with new marks the builder rebuilds one world-space mesh of quads
// whose vertex alpha carries each mark's intensity.

#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/scene.hpp"

namespace platform {
class Mesh;
class MeshFilter;
}  // namespace platform

/// One ring slot.
struct markSection {
  platform::Vector3 pos;     ///< centre, world space, lifted by groundOffset
  platform::Vector3 normal;  ///< ground normal
  platform::Vector4 tangent; ///< (across-strip unit vector, 1)
  platform::Vector3 posl, posr;
  float intensity = 0;
  int lastIndex = -1;        ///< number of the previous mark of the trail, −1 when this one opens it
};

class C_Skidmarks : public platform::Component {
 public:
  int maxMarks = 1024;
  float markWidth = 0.275f;
  float groundOffset = 0.02f;
  /// Marks ever added; the number the next mark gets.
  int numMarks = 0;
  std::vector<markSection> skidmarks;
  /// A mark was added since the last rebuild.
  bool updated = false;
  // How the marks read (all off by default: constant width, alpha = intensity). `slipWidth` is the
  // share of the width that follows the intensity (a light slide leaves a narrow mark); `ageFade`
  // the share of the alpha the oldest mark in the ring has lost (marks fade as they age); `opacity`
  // the alpha of a full-intensity new mark.
  float slipWidth = 0;
  float ageFade = 0;
  float opacity = 1;

  /// Adds a mark and returns its number, or −1 when none was added (negative intensity). Pass −1 as
  /// `lastIndex` to start a trail, else the number this call returned for the trail's previous mark.
  int AddSkidMark(platform::Vector3 pos, platform::Vector3 normal, float intensity, int lastIndex);
  /// Rebuilds the mesh from the ring (the once-per-frame rebuild calls this when `updated`).
  void Rebuild();

  /// The mesh the builder draws (owned with the mesh holder on the builder's object).
  platform::Mesh* mesh() const { return mesh_.get(); }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  static void Reflect(platform::TypeBuilder<C_Skidmarks>& t);

 private:
  std::shared_ptr<platform::Mesh> mesh_;
  /// Slots that draw a segment in this rebuild: (current mark's slot, previous mark's slot).
  std::vector<std::pair<int, int>> segments_;
};
