/*
 * Fits canvases to the screen and lists the root ones in a fixed order. One screen size, shared by
 * all canvases, is combined with each canvas's scaling settings into a scale, from which its
 * rectangle, screen mapping and root transform follow. Setting the screen size only stores it;
 * transforms change when UpdateTransform next runs. Enabling and disabling keep up a shared list
 * of handles, which RootCanvases filters and sorts.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/parts.hpp"

namespace platform {
namespace {
Vector2 g_screen{1280, 720};

// Enabled canvases; dead handles are dropped on the next read.
std::vector<Handle<Canvas>>& Registered() {
  static std::vector<Handle<Canvas>> list;
  return list;
}

// Position of an object in the loaded scenes: root index among all roots, then sibling indices.
std::vector<int> HierarchyKey(GameObject& o) {
  // Keys compare element by element, so a parent sorts before its descendants: {0} comes before
  // {0, 1}, which comes before {1}.
  std::vector<int> key;
  Transform* t = &o.transform();
  for (; t->parent(); t = t->parent()) key.insert(key.begin(), t->GetSiblingIndex());
  auto roots = Objects::AllRoots();
  auto it = std::find(roots.begin(), roots.end(), &t->gameObject());
  // A root that is not found gets the number of roots as its index, placing it after all the
  // listed ones.
  key.insert(key.begin(), static_cast<int>(it - roots.begin()));
  return key;
}
}  // namespace

void Canvas::SetScreenSize(int width, int height) {
  // At least one pixel each way keeps the ratios in currentScale above zero, which their
  // logarithms need.
  g_screen = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}
Vector2 Canvas::screenSize() { return g_screen; }

// Gives screen pixels per canvas unit. A scale factor or reference size that is not positive falls
// back to 1, so callers can divide by the result.
float Canvas::currentScale() const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1.0f;
  float sx = g_screen.x / referenceResolution.x, sy = g_screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    // The smaller ratio keeps the whole reference area visible: a 1280 by 720 screen with a 1000
    // by 1000 reference gives 0.72, and Shrink gives 1.28.
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at a match of
      // 0.5 give 1, where a plain average would give 1.25.
      float blend = mathf::LerpUnclamped(std::log2(sx), std::log2(sy), mathf::Clamp01(matchWidthOrHeight));
      return std::pow(2.0f, blend);
    }
  }
}

// In canvas units and centred on the origin: 1280 by 720 at scale 2 gives a corner of (-320, -180)
// and a size of 640 by 360.
Rect Canvas::rect() const {
  float s = currentScale();
  Vector2 size = g_screen / s;
  return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

Affine2D Canvas::toScreen() const {
  float s = currentScale();
  return Affine2D::Translation(g_screen * 0.5f) * Affine2D::Scale({s, s});
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (ui::detail::PartsOf(t->gameObject()).canvas) return false;
  return true;
}

// The walk goes on to the top of the hierarchy, so the outermost canvas wins over nearer ones;
// with no canvas above, the result is this one.
Canvas* Canvas::rootCanvas() {
  Canvas* top = this;
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = ui::detail::PartsOf(t->gameObject()).canvas) top = c;
  return top;
}

// Position, scale and rotation of a root canvas are owned by this method, so values set elsewhere
// are overwritten. Nested canvases keep their own. Each setter runs only on a difference, leaving
// an up-to-date transform untouched.
void Canvas::UpdateTransform() {
  if (!isRootCanvas()) return;
  Transform& t = transform();
  float s = currentScale();
  Vector3 pos(g_screen.x * 0.5f, g_screen.y * 0.5f, 0);
  if (t.position() != pos) t.setPosition(pos);
  if (t.localScale() != Vector3(s, s, 1)) t.setLocalScale({s, s, 1});
  if (t.localRotation() != Quaternion::identity()) t.setLocalRotation(Quaternion::identity());
}

std::vector<Canvas*> Canvas::RootCanvases() {
  auto& list = Registered();
  // Must come before the loop below, which dereferences every handle left in the list.
  std::erase_if(list, [](const Handle<Canvas>& h) { return !h; });
  struct Entry {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Entry> roots;
  for (auto& h : list)
    if (h->isActiveAndEnabled() && h->isRootCanvas()) roots.push_back({h.get(), HierarchyKey(h->gameObject())});
  // The hierarchy decides only between equal sorting orders: order 0 with key {3} still comes
  // before order 1 with key {0}. The keys were built beforehand, so comparing does not walk the
  // hierarchy again.
  std::stable_sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  for (auto& e : roots) out.push_back(e.canvas);
  return out;
}

void Canvas::OnEnable() {
  auto& list = Registered();
  // Keeps each canvas in the list at most once, so RootCanvases does not return it twice.
  if (std::none_of(list.begin(), list.end(), [this](const Handle<Canvas>& h) { return h.get() == this; }))
    list.push_back(Handle<Canvas>(this));
  UpdateTransform();
  // A scene with a canvas takes touches and keeps its layout up to date.
  if (Engine::Exists()) {
    Engine::Get().System<EventSystem>();
    Engine::Get().System<ui::LayoutSystem>();
  }
}

void Canvas::OnDisable() {
  std::erase_if(Registered(), [this](const Handle<Canvas>& h) { return !h || h.get() == this; });
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  // The strings are separate from the member names, so renaming a member does not change the name
  // it is registered under.
  t.Field("uiScaleMode", &Canvas::uiScaleMode)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("screenMatchMode", &Canvas::screenMatchMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
}
PLATFORM_REGISTER_TYPE(Canvas);

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
PLATFORM_REGISTER_TYPE(CanvasGroup);

}  // namespace platform
