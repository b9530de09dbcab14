/*
 * Holds the GLSL text of the vertex and fragment stages, which fit together through varyings of
 * the same name. The mesh, depth and sky stages each form a pair, while the particle and UI vertex
 * stages both hand v_uv and v_color to kTexturedFragment. Attribute locations are fixed in the
 * text, so vertex layouts must agree with them: colour is at 3 for meshes but at 2 for particles
 * and UI. Renaming a varying or uniform means changing its other stage or the code that looks it
 * up.
 */
#pragma once
// GLSL sources of the renderer. Written once for GLSL 330 core and GLSL ES 300: the version line
// (and the ES precision line) is put in front when the shader is compiled.

namespace platform::render::shaders {

// Lit meshes: Lambert and Blinn specular from one directional light, dimmed where the shadow map
// says the sun is hidden; ambient blended from the ground's colour below to the sky's above; fog.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
uniform vec4 u_uvTransform;  // scale xy, offset zw
uniform float u_mapping;  // texture coordinates: 0 the mesh's, 1 from the world position, 2 from the mesh's
uniform mat4 u_shadowMatrix;  // world to shadow-map texture space
out vec3 v_world;
out vec4 v_shadow;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_shadow = u_shadowMatrix * world;
  v_normal = u_normalMatrix * a_normal;
  vec2 uv = a_uv;
  if (u_mapping > 0.5) {
    // Box projection from the world (1) or the mesh's own (2) position: the face's main axis picks the
    // plane, so ground, walls, slopes and props take a texture without coordinates of their own.
    vec3 p = u_mapping < 1.5 ? world.xyz : a_position;
    vec3 an = abs(u_mapping < 1.5 ? v_normal : a_normal);
    uv = an.y >= an.x && an.y >= an.z ? p.xz : (an.x >= an.z ? p.zy : p.xy);
  }
  uv = uv * u_uvTransform.xy + u_uvTransform.zw;
  v_uv = vec2(uv.x, 1.0 - uv.y);  // mesh uvs start at the bottom of the picture, texture rows at the top
  v_color = a_color;
  gl_Position = u_viewProjection * world;
}
)";

// Sunlit returns 1 for full sun, also outside the shadow map. Shadows reach full strength 1/12 of
// the map in from its border: at 0.04 from it fade is 0.48, so strength 0.8 in full shadow leaves
// 1 - 0.384 = 0.616. Back faces flip the normal, so two-sided meshes are lit on both sides. The
// step term keeps highlights off faces turned from the light. Linear fog from 50 to 150 leaves
// half the colour at distance 100, and the 1e-4 floor prevents a division by zero when start
// equals end.
inline constexpr const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
uniform sampler2D u_texture;
uniform highp sampler2DShadow u_shadowMap;
uniform vec4 u_color;
uniform float u_vertexColorWeight;
uniform float u_lit;
uniform vec3 u_lightDirection;  // direction the light travels
uniform vec3 u_lightColor;      // colour × intensity
uniform vec3 u_ambient;         // from the sky, on faces turned up
uniform vec3 u_groundAmbient;   // from the ground, on faces turned down
uniform vec3 u_cameraPosition;
uniform vec2 u_specular;        // strength, shininess
uniform float u_shadowStrength; // 0: no shadows received
uniform float u_shadowTexel;    // one texel of the shadow map in texture units
uniform float u_fogMode;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 u_fogParams; // start, end, density
uniform vec3 u_fogColor;
layout(location = 0) out vec4 o_color;

float Sunlit() {
  if (u_shadowStrength <= 0.0) return 1.0;
  vec3 s = v_shadow.xyz / v_shadow.w;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  // Four filtered taps: soft edges without a wide kernel.
  float d = u_shadowTexel * 0.75;
  float lit = texture(u_shadowMap, vec3(s.xy + vec2(-d, -d), s.z)) +
              texture(u_shadowMap, vec3(s.xy + vec2(d, -d), s.z)) +
              texture(u_shadowMap, vec3(s.xy + vec2(-d, d), s.z)) +
              texture(u_shadowMap, vec3(s.xy + vec2(d, d), s.z));
  // Fade out towards the edge of the map so its border never shows as a line.
  vec2 edge = min(s.xy, 1.0 - s.xy);
  float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
  return mix(1.0, lit * 0.25, u_shadowStrength * fade);
}

void main() {
  vec4 albedo = u_color * texture(u_texture, v_uv) * mix(vec4(1.0), v_color, u_vertexColorWeight);
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float sunlit = Sunlit();
  float diffuse = max(dot(n, -u_lightDirection), 0.0) * sunlit;
  vec3 ambient = mix(u_groundAmbient, u_ambient, n.y * 0.5 + 0.5);
  vec3 light = ambient + u_lightColor * diffuse;
  vec3 rgb = albedo.rgb * mix(vec3(1.0), light, u_lit);
  vec3 toEye = normalize(u_cameraPosition - v_world);
  if (u_specular.x > 0.0 && u_lit > 0.5) {
    vec3 h = normalize(toEye - u_lightDirection);
    float highlight = pow(max(dot(n, h), 0.0), u_specular.y) * step(0.0, -dot(n, u_lightDirection));
    // Grazing angles mirror the sky a little, so painted curves read even in the shade.
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 5.0);
    rgb += u_specular.x * (u_lightColor * highlight * sunlit + u_ambient * fresnel * 0.6);
  }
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

// Shadow casters: depth only, seen from the sun.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * (u_model * vec4(a_position, 1.0)); }
)";

// The colour is a constant; the depth comes from the rasterised position, as gl_FragDepth is not
// written. No texture or alpha is read, so a caster with see-through texels still shades with its
// whole triangles.
inline constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// The sky behind everything: one triangle over the screen at the far plane, drawn where no mesh is.
// Gradient from the horizon to the zenith, the sun's disc and glow, and drifting clouds.
inline constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns v_ndc, spread over the triangle (-1,-1), (3,-1), (-1,3), back into a view ray.
// u_sunDirection must have unit length, since its dot product is compared with a cosine, and it
// points opposite to the mesh shader's u_lightDirection. Below the horizon u_below is reached at
// up = -1/6. Adding 0.08 to up limits how far clouds stretch near the horizon. The noise weights
// sum to 1, so cover 0.4 starts clouds at n = 0.6 and completes them at 0.85. The disc is mixed in
// last and therefore shows over clouds.
inline constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverseViewProjection;
uniform vec3 u_cameraPosition;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_below;
uniform vec3 u_sunDirection;  // towards the sun
uniform vec3 u_sunColor;
uniform vec2 u_sun;           // cosine of the disc's radius, glow strength
uniform vec4 u_clouds;        // cover 0..1, drift x, drift z, scale
uniform vec3 u_cloudColor;
layout(location = 0) out vec4 o_color;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x),
             mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
  vec4 far = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_cameraPosition);
  float up = dir.y;
  vec3 rgb = up >= 0.0 ? mix(u_horizon, u_zenith, pow(clamp(up, 0.0, 1.0), 0.55))
                       : mix(u_horizon, u_below, clamp(-up * 6.0, 0.0, 1.0));
  float toSun = dot(dir, u_sunDirection);
  rgb += u_sunColor * (pow(max(toSun, 0.0), 48.0) * u_sun.y + pow(max(toSun, 0.0), 6.0) * u_sun.y * 0.25);
  if (u_clouds.x > 0.0 && up > 0.02) {
    vec2 p = dir.xz / (up + 0.08) * u_clouds.w + u_clouds.yz;
    float n = Noise(p) * 0.55 + Noise(p * 2.3 + 5.1) * 0.3 + Noise(p * 5.2 + 1.7) * 0.15;
    float cover = smoothstep(1.0 - u_clouds.x, 1.0 - u_clouds.x + 0.25, n) * smoothstep(0.02, 0.25, up);
    vec3 cloud = u_cloudColor * (0.82 + 0.18 * n) + u_sunColor * pow(max(toSun, 0.0), 8.0) * 0.3;
    rgb = mix(rgb, cloud, cover * 0.9);
  }
  float disc = smoothstep(u_sun.x - 0.00015, u_sun.x + 0.00005, toSun);
  rgb = mix(rgb, u_sunColor * 1.6 + 0.2, disc * step(0.0, up + 0.02));
  o_color = vec4(rgb, 1.0);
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

// Takes two-dimensional positions and sets z to 0, so depth says nothing about which element lies
// on top; draw order decides. With a projection such as Ortho(0, width, height, 0, -1, 1), pixel
// (0, 0) lands at the top-left corner of the screen and (width, height) at the bottom-right.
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

// A u_coverage of 0 multiplies all four channels of the texel, and 1 keeps the vertex colour and
// scales its alpha by red: colour (1, 0, 0, 0.8) over red 0.5 gives (1, 0, 0, 0.4). A fully
// covered texel leaves the colour unchanged, which is how flat rectangles can come from a glyph
// atlas. Values between 0 and 1 would blend the two readings. Alpha is not premultiplied here, so
// the blend mode has to weigh the colour by it.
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
