/*
 * Runs the life of scene objects: it issues the slot and generation pairs that liveness checks
 * compare, keeps the tree of transforms with its poses, and drives the component callbacks.
 * Ownership moves as a unique_ptr between a scene's root list and a parent's children_, while
 * parent_, owner_ and scene_ are plain back pointers. Activity flows down the tree:
 * PropagateActive combines the parent's state with activeSelf_ and calls components only where the
 * result changed. Destruction has two stages, first MarkDestroyed for callbacks and expiry, then a
 * detach that hands the memory to the engine. Callbacks can re-enter this code, so component flags
 * are set before the calls they guard.
 */
#include "platform/scene/object.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/scene/engine.hpp"
#include "platform/scene/loader.hpp"

namespace platform {

// ---------------------------------------------------------------- handle table

namespace {
// A slot is a reusable index into generations; free holds the indices whose last user has expired.
// The table grows only when free is empty.
struct SlotTable {
  std::vector<std::uint32_t> generations;
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};
// Never destroyed: objects held by other statics (cached prefab templates) may outlive main.
SlotTable& Slots() {
  static SlotTable* t = new SlotTable;
  return *t;
}
}  // namespace

Tracked::Tracked() {
  auto& t = Slots();
  if (t.free.empty()) {
    slot_ = static_cast<std::uint32_t>(t.generations.size());
    // Generations start at 1, so a pair with generation 0 does not match a new slot.
    t.generations.push_back(1);
  } else {
    slot_ = t.free.back();
    t.free.pop_back();
  }
  generation_ = t.generations[slot_];
  ++t.live;
}

Tracked::~Tracked() { Expire(); }

bool Tracked::alive() const { return detail::SlotAlive(slot_, generation_); }

// Bumping the generation makes older pairs stale: after slot 3 at generation 1 expires, (3, 1)
// reads dead and the next user gets (3, 2). The comparison at the top makes a second call
// harmless, which matters because MarkDestroyed expires an object early and its destructor calls
// this again, perhaps when the slot already has a new user.
void Tracked::Expire() {
  auto& t = Slots();
  if (t.generations[slot_] != generation_) return;
  ++t.generations[slot_];
  t.free.push_back(slot_);
  --t.live;
}

bool detail::SlotAlive(std::uint32_t slot, std::uint32_t generation) {
  auto& t = Slots();
  return slot < t.generations.size() && t.generations[slot] == generation;
}

std::size_t Engine::liveTrackedCount() { return Slots().live; }

// ---------------------------------------------------------------- transform

Transform* Transform::GetChild(std::size_t index) const {
  return index < children_.size() ? &children_[index]->transform() : nullptr;
}

// World poses are computed from the parent chain on demand, so a change here alters the pose of
// the whole subtree and each descendant's version has to move too.
void Transform::Touch() {
  ++version_;
  for (auto& c : children_) c->transform().Touch();
}

void Transform::setLocalPosition(Vector3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::setLocalRotation(Quaternion q) {
  // Normalized on entry, because the world rotation is a product of these values and errors in
  // length would multiply down the chain.
  localRotation_ = Quaternion::Normalize(q);
  Touch();
}
void Transform::setLocalScale(Vector3 s) {
  localScale_ = s;
  Touch();
}

// The parent's full matrix applies, scale included: under an unrotated parent at (10, 0, 0) with
// scale 2, local (1, 0, 0) gives (12, 0, 0).
Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  return parent_->rotation() * localRotation_;
}

// Multiplies scales axis by axis and ignores rotations between the levels, so under a rotated
// parent with uneven scale it is only an approximation of what the matrix does.
Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  return Vector3::Scale(parent_->lossyScale(), localScale_);
}

void Transform::setPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::setRotation(Quaternion q) {
  // World rotation is parent * local, so the local one is the parent's inverse times q, in that
  // order.
  localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
  Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  setRotation(q);
  setPosition(p);
}

// Nothing is cached: each call rebuilds the product from the root down to this transform, so its
// cost grows with depth.
Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
  Vector3 d = worldPoint - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // is.
  if (d.sqrMagnitude() < 1e-12f) return;
  setRotation(Quaternion::LookRotation(d, up));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform, so a transform counts as its own child. SetParent relies on
// that to refuse parenting an object to itself as well as to a descendant.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// Takes the first live child with a matching name at each level and does not go back to try a
// later sibling of the same name. An empty path returns this transform, and a trailing slash is
// ignored: "A/" finds A. Inactive children match too.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& c : cur->children_) {
      if (!c->destroyed() && c->name() == part) {
        next = &c->transform();
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// A root asks its scene for the index; an object with neither parent nor scene reports 0.
int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto& list = parent_->children_;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == &owner_) return static_cast<int>(i);
    return 0;
  }
  Scene* s = owner_.scene();
  return s ? s->RootIndex(&owner_) : 0;
}

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    auto& list = parent_->children_;
    int from = GetSiblingIndex();
    auto item = std::move(list[from]);
    list.erase(list.begin() + from);
    // The clamp comes after the removal, so the list size is the last valid place. With three
    // children, moving the first to 1 << 30 leaves two in the list, clamps to 2 and inserts at the
    // end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(item));
    return;
  }
  if (Scene* s = owner_.scene()) s->MoveRoot(&owner_, index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    log::Error("scene", "cannot parent '" + owner_.name() + "' under its own descendant");
    return;
  }
  // The world pose must be read before parent_ changes, since these getters walk the old chain.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  // Take ownership out of the current container.
  std::unique_ptr<GameObject> self;
  Scene* scene = owner_.scene();
  if (parent_) {
    auto& list = parent_->children_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == &owner_) {
        self = std::move(*it);
        list.erase(it);
        break;
      }
    }
  } else if (scene) {
    self = scene->DetachRoot(&owner_);
  }
  if (!self) {
    // A free-standing object owned by its creator: only parent it when it has no owner yet.
    log::Error("scene", "cannot re-parent '" + owner_.name() + "': it has no owner in a scene");
    return;
  }

  parent_ = newParent;
  // Only roots carry scene_; a child finds its scene through its root, so the old pointer must not
  // stay behind.
  owner_.scene_ = nullptr;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
  } else {
    Scene* target = scene ? scene : (Engine::Exists() ? Engine::Get().activeScene() : nullptr);
    if (!target) return;
    target->AddRoot(std::move(self));
  }
  if (worldPositionStays) {
    // Divides out the new parent's scale: world scale 2 under a parent of scale 4 becomes local
    // 0.5. The setters below convert through parent_, which already points to the new parent.
    localScale_ = newParent ? Vector3{worldScale.x / newParent->lossyScale().x, worldScale.y / newParent->lossyScale().y,
                                      worldScale.z / newParent->lossyScale().z}
                            : worldScale;
    setRotation(worldRot);
    setPosition(worldPos);
  }
  Touch();
  // Moving between an active and an inactive parent switches the subtree on or off; if the state
  // is unchanged, PropagateActive returns without callbacks.
  bool parentActive = newParent ? newParent->gameObject().activeInHierarchy() : owner_.scene_ != nullptr;
  owner_.PropagateActive(parentActive);
}

// ---------------------------------------------------------------- game object

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

// Cleared by hand because members are destroyed in reverse order of declaration, which would take
// components_ before the children held in transform_.
GameObject::~GameObject() {
  // Children and components go first; their handles expire with them.
  transform_.children_.clear();
  components_.clear();
}

Scene* GameObject::scene() const {
  const GameObject* o = this;
  while (o->transform_.parent_) o = &o->transform_.parent_->gameObject();
  return o->scene_;
}

void GameObject::SetActive(bool active) {
  if (destroyed_) return;
  activeSelf_ = active;
  // A root counts as having an active parent only while it is in a scene, so a detached hierarchy
  // just records activeSelf_ and runs no callbacks.
  bool parentActive = transform_.parent_ ? transform_.parent_->gameObject().activeInHierarchy_ : scene_ != nullptr;
  PropagateActive(parentActive);
}

// Returns early when the effective state does not change, since the children's input is then
// unchanged as well. When switching on, each component gets Awake and OnEnable back to back, so
// the first one's OnEnable runs before the second one's Awake.
void GameObject::PropagateActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyed_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    // Indexed loop with the size read each time, because a callback may add components and
    // reallocate the vector. One added here is woken by Attach at once, and its flags make this
    // loop pass over it.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      // Awake runs once per component and does not depend on enabled_; only OnEnable does.
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!activeInHierarchy_) return;  // Awake deactivated us
      }
      if (c->enabled_ && !c->callbacksOn_ && !c->destroyed_) {
        c->callbacksOn_ = true;
        Engine::Get().ComponentEnabled(*c);
        c->OnEnable();
        if (!activeInHierarchy_) return;
      }
    }
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->callbacksOn_) {
        c->callbacksOn_ = false;
        Engine::Get().ComponentDisabled(*c);
        c->OnDisable();
      }
      // Done for disabled components too, since their sequences and delayed calls may be running
      // without callbacksOn_.
      Engine::Get().StopSequences(*c);
      Engine::Get().CancelInvokes(*c, nullptr);
    }
  }
  for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
    // Passes the current member and not the local now, because a callback above may have changed
    // the state again.
    transform_.children_[i]->PropagateActive(activeInHierarchy_);
  }
}

// The back pointers are set before Awake, so Awake can use gameObject(), while the component's
// constructor cannot. On an inactive object the callbacks wait for PropagateActive.
void GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->type_ = type;
  components_.push_back(std::move(c));
  if (activeInHierarchy_) {
    raw->awoken_ = true;
    raw->Awake();
    if (activeInHierarchy_ && raw->enabled_ && !raw->destroyed_ && !raw->callbacksOn_) {
      raw->callbacksOn_ = true;
      Engine::Get().ComponentEnabled(*raw);
      raw->OnEnable();
    }
  }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.createComponent) return nullptr;
  auto c = type.createComponent();
  Component* raw = c.get();
  Attach(std::move(c), &type);
  return raw;
}

// Ends the logical life of the subtree without freeing anything: descendants stay in children_ and
// their memory goes with the topmost object.
void GameObject::MarkDestroyed() {
  if (destroyed_) return;
  // Children first, so a parent's OnDestroy still sees a consistent (already quiet) hierarchy.
  for (std::size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->MarkDestroyed();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (c->callbacksOn_) {
      c->callbacksOn_ = false;
      if (Engine::Exists()) Engine::Get().ComponentDisabled(*c);
      c->OnDisable();
    }
    if (Engine::Exists()) {
      Engine::Get().StopSequences(*c);
      Engine::Get().CancelInvokes(*c, nullptr);
    }
    // Set before OnDestroy so that destroying the component again from there returns at once.
    // Handles expire only afterwards and still resolve during the callback. A component that was
    // never awake gets no OnDestroy.
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    c->Expire();
  }
  destroyed_ = true;
  activeInHierarchy_ = false;
  Expire();
}

// ---------------------------------------------------------------- component

Component::~Component() = default;

void Component::setEnabled(bool e) {
  if (enabled_ == e || destroyed_) return;
  enabled_ = e;
  // On an inactive object only the flag is stored; PropagateActive reads it when the object
  // becomes active.
  if (!owner_ || !owner_->activeInHierarchy()) return;
  if (e && !callbacksOn_) {
    // Reached when an earlier component's Awake enables this one during activation: the object is
    // already active, but the loop has not come this far.
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    callbacksOn_ = true;
    Engine::Get().ComponentEnabled(*this);
    OnEnable();
  } else if (!e && callbacksOn_) {
    callbacksOn_ = false;
    Engine::Get().ComponentDisabled(*this);
    OnDisable();
  }
}

void Component::Invoke(const std::string& operation, float delaySeconds) {
  Engine::Get().AddInvoke(*this, operation, delaySeconds, 0.0f);
}
void Component::InvokeRepeating(const std::string& operation, float delaySeconds, float repeatSeconds) {
  Engine::Get().AddInvoke(*this, operation, delaySeconds, repeatSeconds);
}
void Component::CancelInvoke(const std::string& operation) { Engine::Get().CancelInvokes(*this, &operation); }
// The null name covers all of this component's delayed calls, as in deactivation and destruction.
void Component::CancelInvoke() { Engine::Get().CancelInvokes(*this, nullptr); }
bool Component::IsInvoking(const std::string& operation) const { return Engine::Get().HasInvoke(*this, operation); }

// Requires an active object but not an enabled component. On refusal the id is 0, which tests
// false.
Component::SequenceId Component::StartCoroutine(Sequence sequence) {
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy()) {
    log::Error("scene", "a timed sequence cannot start: object '" + (owner_ ? owner_->name() : std::string("?")) +
                            "' is inactive");
    return {};
  }
  return {Engine::Get().AddSequence(*this, std::move(sequence))};
}
void Component::StopCoroutine(SequenceId id) { Engine::Get().StopSequence(*this, id.id); }
void Component::StopAllCoroutines() { Engine::Get().StopSequences(*this); }

// ---------------------------------------------------------------- objects

GameObject* Objects::Create(std::string name) {
  Scene* scene = Engine::Get().activeScene();
  if (!scene) scene = &Engine::Get().NewEmptyScene();
  GameObject* o = scene->AddRoot(std::make_unique<GameObject>(std::move(name)));
  // A new object starts with activeInHierarchy_ false, so it has to be activated after it joins
  // the scene.
  Engine::Get().Activate(*o);
  return o;
}

GameObject* Objects::Instantiate(GameObject& original, Transform* parent) {
  return CopyHierarchy(original, parent, nullptr, nullptr);
}

GameObject* Objects::Instantiate(GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  return CopyHierarchy(original, parent, &position, &rotation);
}

// A zero or negative delay destroys at once. The callbacks run before the detach, so they still
// see the object under its parent or in its scene.
void Objects::Destroy(GameObject* object, float delaySeconds) {
  if (!object || object->destroyed()) return;
  if (delaySeconds > 0.0f) {
    Engine::Get().DestroyAfter(object, delaySeconds);
    return;
  }
  object->MarkDestroyed();
  // Detach from its container; the memory goes at the end of the frame.
  std::unique_ptr<GameObject> owned;
  if (Transform* p = object->transform().parent()) {
    auto& list = p->children_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == object) {
        owned = std::move(*it);
        list.erase(it);
        break;
      }
  } else if (Scene* s = object->scene_) {
    owned = s->DetachRoot(object);
  }
  if (owned && Engine::Exists()) Engine::Get().ScheduleDestroy(std::move(owned));
}

// The list is searched only after the callbacks, since they may have changed it. Ownership goes to
// the engine instead of being freed here, because the component may be the one whose method is
// calling.
void Objects::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  GameObject& o = component->gameObject();
  if (component->callbacksOn_) {
    component->callbacksOn_ = false;
    Engine::Get().ComponentDisabled(*component);
    component->OnDisable();
  }
  Engine::Get().StopSequences(*component);
  Engine::Get().CancelInvokes(*component, nullptr);
  component->destroyed_ = true;
  if (component->awoken_) component->OnDestroy();
  component->Expire();
  auto& list = o.components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == component) {
      Engine::Get().ScheduleDestroy(std::move(*it));
      list.erase(it);
      break;
    }
}

// Works on the whole hierarchy, so passing a child moves its root as well. Only ownership changes
// hands; the object's address and handles stay valid.
void Objects::DontDestroyOnLoad(GameObject* object) {
  if (!object || object->destroyed()) return;
  GameObject* root = &object->transform().root()->gameObject();
  Scene* from = root->scene_;
  Scene& keep = Engine::Get().keepAliveScene();
  if (from == &keep || !from) return;
  auto owned = from->DetachRoot(root);
  if (owned) keep.AddRoot(std::move(owned));
}

// The active scene's roots come first, so searches prefer them to keep-alive objects. The result
// is a snapshot of plain pointers.
std::vector<GameObject*> Objects::AllRoots() {
  std::vector<GameObject*> out;
  if (!Engine::Exists()) return out;
  Engine& e = Engine::Get();
  if (Scene* s = e.activeScene())
    for (GameObject* r : s->roots()) out.push_back(r);
  for (GameObject* r : e.keepAliveScene().roots()) out.push_back(r);
  return out;
}

// A plain name searches active objects only, depth first, while a path starting with '/' can also
// reach inactive ones. Visit cannot be stopped early, so the found check keeps the first match.
GameObject* Objects::Find(std::string_view nameOrPath) {
  if (!nameOrPath.empty() && nameOrPath.front() == '/') return detail::FindByPath(std::string(nameOrPath));
  GameObject* found = nullptr;
  for (GameObject* root : AllRoots()) {
    root->Visit(
        [&](GameObject& o) {
          if (!found && o.name() == nameOrPath) found = &o;
        },
        false);
    if (found) break;
  }
  return found;
}

// "/Root/Child" splits into the root name "Root" and the rest "Child". If several roots share the
// name, a failed lookup in one moves on to the next.
GameObject* detail::FindByPath(const std::string& path) {
  std::string_view p = path;
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  auto slash = p.find('/');
  std::string_view first = p.substr(0, slash);
  for (GameObject* root : Objects::AllRoots()) {
    if (root->name() != first) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform().Find(p.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace platform
