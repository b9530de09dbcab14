#pragma once
// How a mesh renderer paints its mesh, as authored in scene files:
//   "material": {"color": "#d02020", "mainTexture": "textures/road", "vertexColors": true,
//                "renderMode": 1, "lit": true, "cull": 0, "mainTextureScale": [4, 1]}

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

  static void Reflect(TypeBuilder<Material>& t);
};

}  // namespace platform
