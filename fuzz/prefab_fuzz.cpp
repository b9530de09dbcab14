// Prefab files through the real loader, then through the copier that Instantiate uses (saved to
// the copy format and built again), as a prefab template is when the game places it.

#include "fuzz/fuzz_support.hpp"
#include "platform/scene/loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  try {
    platform::Json j = platform::ParseJsonText(fuzzing::Text(data, size), "prefabs/Fuzz.json");
    platform::LoadContext ctx("prefabs/Fuzz.json", nullptr);
    auto root = platform::BuildObject(j, ctx);
    ctx.setRoot(root.get());
    ctx.RunFixups();

    platform::LoadContext copyContext("copy of the prefab", nullptr);
    platform::SaveContext save(root.get(), &copyContext.externals);
    platform::Json saved = platform::SaveObject(*root, save);
    auto copy = platform::BuildObject(saved, copyContext);
    copyContext.setRoot(copy.get());
    copyContext.RunFixups();
  } catch (const platform::LoadError&) {
  }
  return 0;
}
