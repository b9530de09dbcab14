/*
 * Prepares an obstacle when it starts: rests its body if asked, then moves its hierarchy to the
 * layer named in the settings. The layer step can succeed, leave the layers as authored, or fall
 * back to layer 0, and both failures are logged. The points and the crashed flag are just stored
 * and reflected here.
 */
#include "vehicle/c_obstable.hpp"

#include "platform/physics/physics_components.hpp"
#include "vehicle/c_settings.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "C_Obstable";
}

void C_Obstable::Start() {
  // Put to rest here rather than in Awake: a body on a child joins the world only after this
  // object's Awake, and Start still comes before the first physics step.
  if (isSleeping)
    if (Rigidbody* body = gameObject().GetComponentInChildren<Rigidbody>(true)) body->Sleep();
  CheckLayers();
}

void C_Obstable::CheckLayers() {
  C_Settings* settings = C_Settings::Instance();
  if (!settings) {
    log::Error(kTag, std::string("no settings asset at ") + C_Settings::kResourcePath + ": obstacle '" +
                         gameObject().name() + "' keeps its layers.");
    return;
  }
  // An unset name is caught before the lookup, so the log can tell it from a name that matches no
  // layer.
  if (settings->obstacleLayer.empty()) {
    log::Error(kTag, "Obstacle Layer is missing in Settings. Go to Skarvel --> Edit Settings, and set the layer of "
                     "Obstacle.");
    return;
  }
  const int layer = Layers::NameToLayer(settings->obstacleLayer);
  if (layer < 0) {
    log::Error(kTag,
               "Obstacle Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> Project "
               "Settings --> Tags & Layers, and create a new layer named ''" +
                   settings->obstacleLayer + "''.");
    log::Error(kTag, "From now on, ''Setting Tags and Layers'' disabled! You can enable this when you created this "
                     "layer.");
    // The fallback overwrites the layers that children were authored with, unlike the two earlier
    // exits, which leave them alone.
    gameObject().Visit([](GameObject& o) { o.setLayer(0); });
    return;
  }
  gameObject().Visit([layer](GameObject& o) { o.setLayer(layer); });
}

void C_Obstable::Reflect(TypeBuilder<C_Obstable>& t) {
  t.Field("obstacleName", &C_Obstable::obstacleName)
      .Field("points", &C_Obstable::points)
      .Field("isCrashed", &C_Obstable::isCrashed)
      .Field("isSleeping", &C_Obstable::isSleeping);
  // Running this again reads the layer name afresh from the loaded settings.
  t.Operation("CheckLayers", &C_Obstable::CheckLayers);
}
PLATFORM_REGISTER_TYPE(C_Obstable);
