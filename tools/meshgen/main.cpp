// meshgen: writes every model of the game into assets/meshes (or the folder given), prints what it
// wrote, and fails if a car body is not a closed surface facing outward.
//
//   meshgen [OUTPUT_DIR]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "car.hpp"
#include "platform/mesh/obj.hpp"
#include "props.hpp"

namespace {

// Takes the mesh by value, so stripping its normals leaves the caller's copy alone. The file is
// named after the mesh, so two meshes with the same name would overwrite each other in one folder.
// totalBytes grows only after a successful write.
bool Save(platform::Mesh mesh, const std::filesystem::path& folder, size_t& totalBytes) {
  // Normals are left out of the files: the loader recomputes the same smooth normals.
  mesh.SetNormals({});
  std::filesystem::path path = folder / (mesh.name() + ".obj");
  if (!platform::SaveObj(mesh, path)) return false;
  size_t bytes = std::filesystem::file_size(path);
  totalBytes += bytes;
  std::printf("  %-26s %6d vertices %6d triangles %8zu bytes\n", path.filename().c_str(), mesh.vertexCount(),
              mesh.triangleCount(), bytes);
  return true;
}

// Writes to a sibling ".tmp" file and renames it over the target, so the target's old content
// stays in place until the new text has been written out.
bool SaveText(const std::string& text, const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    // The inner block ends the stream's life, which flushes and closes the file before the rename.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) {
      std::fprintf(stderr, "meshgen: %s: cannot write\n", path.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) std::fprintf(stderr, "meshgen: %s: %s\n", path.c_str(), ec.message().c_str());
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
    std::printf("usage: meshgen [OUTPUT_DIR]\nWrites the game's models (OBJ) and car sidecars (JSON); default folder %s\n",
                CRASHGAME_SOURCE_ASSETS "/meshes");
    return argc > 2 ? 2 : 0;
  }
  const std::filesystem::path folder = argc == 2 ? argv[1] : CRASHGAME_SOURCE_ASSETS "/meshes";
  std::error_code ec;
  // A folder that already exists is not an error here, so repeated runs work.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "meshgen: %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  size_t totalBytes = 0;
  bool ok = true;
  for (const meshgen::CarDesign& design : meshgen::CarDesigns()) {
    meshgen::CarModel car = meshgen::BuildCar(design);
    // An inward-facing body only clears ok: its files are still written, and the run ends with
    // exit code 1.
    if (float volume = meshgen::SignedVolume(car.body); volume <= 0.0f) {
      std::fprintf(stderr, "meshgen: %s: the body faces inward (volume %.3f)\n", design.name.c_str(), volume);
      ok = false;
    }
    std::printf("%s\n", design.name.c_str());
    // Save stands left of && so that it runs even when ok is already false; swapped, the first
    // failure would skip all later files.
    ok = Save(car.body, folder, totalBytes) && ok;
    for (platform::Mesh& part : car.parts) ok = Save(std::move(part), folder, totalBytes) && ok;
    ok = Save(car.wheel, folder, totalBytes) && ok;
    ok = SaveText(car.sidecarJson, folder / (design.name + ".json")) && ok;
  }
  std::printf("props\n");
  // The vector returned by BuildProps lives until the loop ends, so its meshes can be moved out.
  for (platform::Mesh& prop : meshgen::BuildProps()) ok = Save(std::move(prop), folder, totalBytes) && ok;
  std::printf("%zu bytes of meshes in %s\n", totalBytes, folder.c_str());
  return ok ? 0 : 1;
}
