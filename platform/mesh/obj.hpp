#pragma once
// Wavefront OBJ, the subset our tools write and common exporters produce:
//   v x y z [r g b]    position, with an optional vertex colour in [0, 1] (the common extension);
//                      a vertex without one is white when any vertex of the file has one
//   vt u v [w]         texture coordinate (w ignored)
//   vn x y z           normal
//   f a b c ...        a face of three or more corners, each `v`, `v/vt`, `v//vn` or `v/vt/vn`, indices
//                      from 1 or negative (relative to the end); polygons are fanned from the first corner
// Groups, objects, materials and smoothing groups (o, g, s, usemtl, mtllib, …) are accepted and
// ignored: the colour of a part travels in its vertex colours, not in a material. Free-form statements
// (curv, surf, …) are accepted and ignored too; any other statement is an error.
// Normals are taken from the file when every face corner names one, else computed smooth.
// When every corner uses one index for all its parts (`i`, `i/i`, `i//i`, `i/i/i`, as our writer
// writes), the file's vertices are kept as they are, in order. Otherwise each distinct v/vt/vn triple
// becomes one mesh vertex, so a position used with different normals or uv gets split vertices there
// (hard edges, seams), and positions no face uses are dropped.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mesh/mesh.hpp"

namespace platform {

/// Reads a mesh file. On any fault logs one error line "FILE:LINE: what is wrong" and returns nothing.
/// The mesh is named after the file's first `o` statement, else after the file name without extension.
std::optional<Mesh> LoadObj(const std::filesystem::path& path);
/// Same, from text already in memory; `sourceName` names it in the error line.
std::optional<Mesh> ParseObj(std::string_view text, std::string_view sourceName);

/// The mesh as OBJ text: positions (with colours when the mesh has them), uv and normals when
/// present, one `f` per triangle. Floats are written in their shortest exact form, so reading the text
/// back gives bit-identical vertices.
std::string FormatObj(const Mesh& mesh);
/// Writes FormatObj to `path` through a temporary file, so a failed write never leaves half a file.
/// Logs one error line and returns false on failure.
bool SaveObj(const Mesh& mesh, const std::filesystem::path& path);

}  // namespace platform
