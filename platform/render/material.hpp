#pragma once
// How a mesh renderer paints its mesh, as authored in scene files:
//   "material": {"color": "#d02020", "mainTexture": "textures/road", "vertexColors": true,
//                "renderMode": 1, "lit": true, "cull": 0, "mainTextureScale": [4, 1],
//                "specular": 0.8, "shininess": 64, "castShadows": true, "receiveShadows": true}

#include "platform/core/math.hpp"
#include "platform/ui/texture.hpp"
#include "platform/scene/reflect.hpp"

namespace platform {

struct Material {
  enum class RenderMode { Opaque = 0, Transparent = 1, Additive = 2 };
  enum class Cull { Back = 0, Front = 1, Off = 2 };

  Color color = Color::white();
  Res<Texture2D> mainTexture;  // none: the colour alone
  /// Multiply by the mesh's vertex colours (the game's models carry their paint in them).
  bool vertexColors = true;
  RenderMode renderMode = RenderMode::Opaque;
  /// False: shown as it is, without the light and the sky's ambient colour.
  bool lit = true;
  Cull cull = Cull::Back;
  Vector2 mainTextureScale{1, 1};
  Vector2 mainTextureOffset{0, 0};
  /// Texture coordinates: the mesh's own (0), or projected along each face's main axis from the world
  /// position (1: ground and walls that never move) or the mesh's own position (2: props that do),
  /// in metres × mainTextureScale. For meshes that carry no texture coordinates.
  enum class Mapping { Mesh = 0, World = 1, Object = 2 };
  Mapping mapping = Mapping::Mesh;
  /// Strength of the sun's highlight (car paint, glass); 0 = matte.
  float specular = 0.0f;
  float shininess = 32.0f;
  /// Ground and roads need not cast: they have nothing below them but the world's end.
  bool castShadows = true;
  bool receiveShadows = true;

  static void Reflect(TypeBuilder<Material>& t);
};

}  // namespace platform
