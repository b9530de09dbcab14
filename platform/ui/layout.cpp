/*
 * Computes where each object of a canvas tree lies by passing a Node from parent to child, and
 * answers drawing and touch queries from the result. Walk collects the graphics bottom first;
 * DrawList reads them forwards and the raycasts backwards. Resolve builds the node of a single
 * object with the same helpers, going down its chain of ancestors. No nodes are kept between
 * calls, so each query lays out again and sees the current state, at the price of a new walk.
 */
#include "platform/ui/layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/parts.hpp"
#include "platform/ui/rect_transform.hpp"

namespace platform::ui {
namespace {
using detail::Parts;
using detail::PartsOf;

Canvas* TopCanvas(GameObject& o) {
  // Overwritten at each canvas on the way up, so the last one found, the topmost, remains.
  Canvas* top = nullptr;
  for (Transform* t = &o.transform(); t; t = t->parent())
    if (Canvas* c = PartsOf(t->gameObject()).canvas) top = c;
  return top;
}

// Alphas of 0.5 under 0.5 give 0.25, or 0.5 if the inner group ignores its parents. The clip is
// left alone, so ignoring parent groups does not escape a mask.
void ApplyGroup(Node& n, const CanvasGroup* g) {
  if (!g) return;
  float a = mathf::Clamp01(g->alpha);
  if (g->ignoreParentGroups) {
    n.alpha = a;
    n.blocksRaycasts = g->blocksRaycasts;
    n.interactable = g->interactable;
  } else {
    n.alpha *= a;
    n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
    n.interactable = n.interactable && g->interactable;
  }
}

Node RootNode(Canvas& c, const Parts& parts) {
  c.UpdateTransform();
  Node n;
  n.canvas = &c;
  n.rect = c.rect();
  n.toScreen = c.toScreen();
  ApplyGroup(n, parts.group);
  return n;
}

Node ChildNode(const Node& parent, GameObject& child, const Parts& parts) {
  // Starting from a copy hands down canvas, clip, alpha and flags; an object without a
  // RectTransform also keeps its parent's rectangle.
  Node n = parent;
  if (parts.rect) n.rect = parts.rect->Layout(parent.rect);
  const Transform& t = child.transform();
  // The pose is read after Layout, which may have moved the Transform to follow its anchors.
  n.toScreen = parent.toScreen * Affine2D::FromPose(t.localPosition(), t.localRotation(), t.localScale());
  ApplyGroup(n, parts.group);
  return n;
}

// What the children of an object inherit: its node, clipped by its mask if it has one.
Node ForChildren(const Node& n, const Parts& parts) {
  if (!parts.mask && !parts.rectMask) return n;
  Node base = n;
  Rect bounds = n.toScreen.Bounds(n.rect);
  // Nested masks narrow each other: spans 0 to 100 and 50 to 150 leave 50 to 100. The bounds are
  // axis-aligned, so a turned mask clips to the box around it. The object's own node stays
  // unclipped by its own mask.
  base.clip = n.clipped ? Rect::Intersect(n.clip, bounds) : bounds;
  base.clipped = true;
  return base;
}

struct Entry {
  Graphic* graphic;
  Node node;
  bool hiddenMaskGraphic;
};

void Walk(GameObject& o, const Node& n, const Parts& parts, std::vector<Entry>* out) {
  // Added before the children are visited, which puts a parent beneath them. With a null list the
  // walk does layout alone.
  if (parts.graphic && out) out->push_back({parts.graphic, n, parts.mask && !parts.mask->showMaskGraphic});
  Node base = ForChildren(n, parts);
  Transform& t = o.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i)->gameObject();
    if (!child.activeInHierarchy() || child.destroyed()) continue;
    Parts childParts = PartsOf(child);
    Walk(child, ChildNode(base, child, childParts), childParts, out);
  }
}

void WalkAll(std::vector<Entry>* out) {
  for (Canvas* c : Canvas::RootCanvases()) {
    Parts parts = PartsOf(c->gameObject());
    Walk(c->gameObject(), RootNode(*c, parts), parts, out);
  }
}

std::vector<Entry> Entries() {
  std::vector<Entry> out;
  out.reserve(256);
  WalkAll(&out);
  return out;
}

// Alpha, `interactable` and hiddenMaskGraphic are not consulted, so a transparent or locked widget
// still stops touches. The full rectangle counts, including the margins that preserveAspect leaves
// empty.
bool Catches(const Entry& e, Vector2 p) {
  if (!e.graphic->raycastTarget || !e.node.blocksRaycasts) return false;
  if (e.node.clipped && !e.node.clip.Contains(p)) return false;
  // The clip is in screen pixels, but the rectangle is tested in own units, which keeps turned
  // widgets exact. A transform with no inverse, such as one scaled to zero, catches nothing.
  auto inverse = e.node.toScreen.Inverse();
  return inverse && e.node.rect.Contains(inverse->Apply(p));
}

GraphicKind KindOf(Graphic* g) {
  // The exact types are compared first; the casts below catch derived classes.
  const std::type_info& t = typeid(*g);
  if (t == typeid(Image)) return GraphicKind::Image;
  if (t == typeid(Text)) return GraphicKind::Text;
  if (t == typeid(RawImage)) return GraphicKind::RawImage;
  if (dynamic_cast<Image*>(g)) return GraphicKind::Image;
  if (dynamic_cast<RawImage*>(g)) return GraphicKind::RawImage;
  if (dynamic_cast<Text*>(g)) return GraphicKind::Text;
  return GraphicKind::Other;
}
}  // namespace

std::optional<Node> Resolve(GameObject& object) {
  Canvas* root = TopCanvas(object);
  if (!root) return std::nullopt;
  std::vector<GameObject*> chain;  // from just below the canvas down to `object`
  // The loop must meet the root, since TopCanvas found it on this same path. For the canvas object
  // itself the chain stays empty and the root node is returned.
  for (Transform* t = &object.transform(); &t->gameObject() != &root->gameObject(); t = t->parent())
    chain.insert(chain.begin(), &t->gameObject());
  Parts parts = PartsOf(root->gameObject());
  Node n = RootNode(*root, parts);
  for (GameObject* o : chain) {
    Parts childParts = PartsOf(*o);
    // `parts` still belongs to the parent here, so it is the parent's mask that clips this object.
    n = ChildNode(ForChildren(n, parts), *o, childParts);
    parts = childParts;
  }
  return n;
}

std::optional<Rect> ScreenRect(GameObject& object) {
  auto n = Resolve(object);
  if (!n) return std::nullopt;
  return n->toScreen.Bounds(n->rect);
}

std::optional<Vector2> ScreenCenter(GameObject& object) {
  auto n = Resolve(object);
  if (!n) return std::nullopt;
  return n->toScreen.Apply(n->rect.center());
}

bool IsOnScreen(GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  auto n = Resolve(object);
  // Resolve does not test whether things are active, so the object and its canvas are checked
  // here.
  if (!n || !n->canvas->isActiveAndEnabled()) return false;
  Vector2 screen = Canvas::screenSize();
  Rect visible = Rect::Intersect(n->toScreen.Bounds(n->rect), Rect(0, 0, screen.x, screen.y));
  if (n->clipped) visible = Rect::Intersect(visible, n->clip);
  return !visible.empty();
}

std::vector<DrawItem> DrawList() {
  std::vector<DrawItem> items;
  auto entries = Entries();
  items.reserve(entries.size());
  for (const Entry& e : entries) {
    if (e.hiddenMaskGraphic) continue;
    DrawItem d;
    d.graphic = e.graphic;
    d.kind = KindOf(e.graphic);
    d.canvas = e.node.canvas;
    d.rect = e.node.rect;
    if (d.kind == GraphicKind::Image) {
      auto* rt = e.graphic->GetComponent<RectTransform>();
      // The cast holds because KindOf reports Image just for Image and classes derived from it.
      d.rect = static_cast<Image*>(e.graphic)->DrawnRect(e.node.rect, rt ? rt->pivot() : Vector2(0.5f, 0.5f));
    }
    d.toScreen = e.node.toScreen;
    d.corners = d.toScreen.Corners(d.rect);
    d.screenRect = d.toScreen.Bounds(d.rect);
    d.clipped = e.node.clipped;
    d.clip = e.node.clip;
    d.alpha = e.node.alpha;
    d.color = e.graphic->drawColor();
    // Lengths of the transformed x and y axes, so rotation does not matter: scale 2 turned by 90
    // degrees still gives 2 and 2.
    d.scale = {std::hypot(d.toScreen.a, d.toScreen.b), std::hypot(d.toScreen.c, d.toScreen.d)};
    // Either factor at zero hides the widget.
    if (d.alpha * d.color.a <= 0.0f) continue;
    if (d.screenRect.empty()) continue;
    if (d.clipped && Rect::Intersect(d.screenRect, d.clip).empty()) continue;
    items.push_back(d);
  }
  return items;
}

std::vector<Hit> RaycastAll(Vector2 p) {
  std::vector<Hit> hits;
  auto entries = Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (Catches(*it, p)) hits.push_back({it->graphic});
  return hits;
}

Hit Raycast(Vector2 p) {
  auto entries = Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (Catches(*it, p)) return {it->graphic};
  return {};
}

// The walk is run for its effect on the Transforms; no entries are collected.
void UpdateLayout() { WalkAll(nullptr); }

void LayoutSystem::Render() { UpdateLayout(); }

// The two flips cancel for the content's orientation. With an identity toScreen and a height of
// 720, a rectangle from y 10 to 30 becomes a box from -30 to -10; its bottom edge, -10, flips back
// to 10 and lands at 710 from the top.
TopDownPlacement ToTopDown(const Rect& rect, const Affine2D& toScreen, float screenHeight) {
  const Affine2D flipScreen{1, 0, 0, -1, 0, screenHeight};
  const Affine2D flipLocal{1, 0, 0, -1, 0, 0};
  return {Rect(rect.x, -(rect.y + rect.height), rect.width, rect.height), flipScreen * toScreen * flipLocal};
}

}  // namespace platform::ui
