#pragma once
// GLSL sources of the renderer. Written once for GLSL 330 core and GLSL ES 300: the version line
// (and the ES precision line) is put in front when the shader is compiled.

namespace platform::render::shaders {

// Lit meshes: Lambert from one directional light plus the sky's ambient colour, optional fog.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
uniform vec4 u_uvTransform;  // scale xy, offset zw
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  vec2 uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
  v_uv = vec2(uv.x, 1.0 - uv.y);  // mesh uvs start at the bottom of the picture, texture rows at the top
  v_color = a_color;
  gl_Position = u_viewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform float u_vertexColorWeight;
uniform float u_lit;
uniform vec3 u_lightDirection;  // direction the light travels
uniform vec3 u_lightColor;      // colour × intensity
uniform vec3 u_ambient;
uniform vec3 u_cameraPosition;
uniform float u_fogMode;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 u_fogParams; // start, end, density
uniform vec3 u_fogColor;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 albedo = u_color * texture(u_texture, v_uv) * mix(vec4(1.0), v_color, u_vertexColorWeight);
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, -u_lightDirection), 0.0);
  vec3 light = u_ambient + u_lightColor * diffuse;
  vec3 rgb = albedo.rgb * mix(vec3(1.0), light, u_lit);
  if (u_fogMode > 0.5) {
    float d = length(v_world - u_cameraPosition);
    float visible;
    if (u_fogMode < 1.5) visible = (u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 1e-4);
    else if (u_fogMode < 2.5) visible = exp(-u_fogParams.z * d);
    else visible = exp(-(u_fogParams.z * d) * (u_fogParams.z * d));
    rgb = mix(u_fogColor, rgb, clamp(visible, 0.0, 1.0));
  }
  o_color = vec4(rgb, albedo.a);
}
)";

// Particles and UI: colour × texture, no light. UI coverage textures (the glyph atlas) hold
// coverage in the red channel; `u_coverage` = 1 reads them as white with that alpha.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

inline constexpr const char* kTexturedFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_coverage;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  o_color = v_color * mix(t, vec4(1.0, 1.0, 1.0, t.r), u_coverage);
}
)";

}  // namespace platform::render::shaders
