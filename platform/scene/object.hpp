#pragma once
// Scene objects, their transforms and their components.
//
// Ownership: a scene owns its root objects, a parent owns its children, an object owns its
// components. Everything else holds a Handle, which reads empty once its target is destroyed.
// Destroy() takes effect at once for calls and handles; the memory is freed at the end of the frame.
//
// Lifecycle of a component: Awake (when its object is first active) → OnEnable → Start (before its
// first frame) → FixedUpdate per physics step, Update per frame, LateUpdate after all per-frame work →
// OnDisable → OnDestroy. Deactivating an object disables its components and stops their timed
// sequences and delayed calls.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/handle.hpp"

namespace platform {

class GameObject;
class Component;
class Scene;
struct BuildAccess;
class Collider;
class Rigidbody;
struct TypeInfo;
struct Sequence;

/// A contact point of a collision: world position and the normal pointing away from the other collider.
struct ContactPoint {
  Vector3 point;
  Vector3 normal;
};

/// What a component receives in OnCollisionEnter.
struct Collision {
  Collider* collider = nullptr;      ///< the other collider
  GameObject* gameObject = nullptr;  ///< the other collider's object
  Rigidbody* rigidbody = nullptr;    ///< the other body, if any
  std::vector<ContactPoint> contacts;  ///< never empty
  Vector3 relativeVelocity;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, else the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t index) const;
  /// Position among the parent's children (or the scene's roots); the last sibling is drawn on top.
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  /// A descendant by a path of child names separated by '/'.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform& ancestor) const;

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalPosition(Vector3 p);
  void setLocalRotation(Quaternion q);
  void setLocalScale(Vector3 s);
  void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void setPosition(Vector3 p);
  void setRotation(Quaternion q);
  void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  void Translate(Vector3 delta) { setPosition(position() + delta); }
  void Rotate(Vector3 eulerDegrees) { setLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }
  void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

  /// Bumped whenever this transform or an ancestor moves; lets systems skip unchanged poses.
  std::uint64_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Objects;
  friend struct BuildAccess;
  void Touch();

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  std::uint64_t version_ = 0;
};

class GameObject : public Tracked {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation propagates to the children: they run only while every ancestor is active.
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c), &TypeOf<T>());
    return raw;
  }
  /// Adds a component of a reflected class by its name; nullptr when the class is unknown.
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false);
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false);
  template <class T>
  T* GetComponentInParent();
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Depth-first walk of this object and its descendants (parents before children).
  template <class F>
  void Visit(F&& f, bool includeInactive = true);

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend class Objects;
  friend struct BuildAccess;
  template <class T>
  static const TypeInfo& TypeOf();
  void Attach(std::unique_ptr<Component> c, const TypeInfo* type);
  void PropagateActive(bool parentActive);
  void MarkDestroyed();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  Scene* scene_ = nullptr;  ///< set on root objects; children ask their root
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  const TypeInfo& type() const { return *type_; }
  const std::string& name() const { return owner_->name(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }
  bool destroyed() const { return destroyed_; }

  template <class T>
  T* GetComponent() const { return owner_->GetComponent<T>(); }

  // Delayed calls by operation name (the operation must be declared in the class's reflection).
  void Invoke(const std::string& operation, float delaySeconds);
  void InvokeRepeating(const std::string& operation, float delaySeconds, float repeatSeconds);
  void CancelInvoke(const std::string& operation);
  void CancelInvoke();
  bool IsInvoking(const std::string& operation) const;

  // Timed sequences (C++20 coroutines) owned by this component.
  struct SequenceId {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
  };
  SequenceId StartCoroutine(Sequence sequence);
  void StopCoroutine(SequenceId id);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  /// Called once after a scene load or prefab copy has set the component's reflected fields.
  virtual void OnAfterLoad() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Objects;
  friend struct BuildAccess;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool callbacksOn_ = false;  ///< between OnEnable and OnDisable
  bool destroyed_ = false;
};

/// For the scene builder only: sets up detached hierarchies without lifecycle calls.
struct BuildAccess {
  static void SetActiveSelf(GameObject& o, bool active) { o.activeSelf_ = active; }
  static void SetEnabledFlag(Component& c, bool enabled) { c.enabled_ = enabled; }
  static void AppendChild(Transform& parent, std::unique_ptr<GameObject> child) {
    child->transform_.parent_ = &parent;
    parent.children_.push_back(std::move(child));
  }
};

/// Creation, copying, destruction and search of scene objects.
class Objects {
 public:
  /// An empty active object at the root of the active scene.
  static GameObject* Create(std::string name);
  /// Copies `original` with all its children and components; references inside the copied
  /// hierarchy point into the copy. The copy goes under `parent`, or the active scene's roots.
  static GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
  static GameObject* Instantiate(GameObject& original, Vector3 position, Quaternion rotation,
                                 Transform* parent = nullptr);
  template <class T>
  static T* Instantiate(T& original, Transform* parent = nullptr) {
    return CopyComponent(original, Instantiate(original.gameObject(), parent));
  }
  template <class T>
  static T* Instantiate(T& original, Vector3 position, Quaternion rotation) {
    return CopyComponent(original, Instantiate(original.gameObject(), position, rotation));
  }
  static void Destroy(GameObject* object, float delaySeconds = 0.0f);
  static void Destroy(Component* component);
  /// Moves a root object (or the root of its hierarchy) into the keep-alive scene.
  static void DontDestroyOnLoad(GameObject* object);

  /// Search of the loaded scenes, keep-alive objects included.
  static GameObject* Find(std::string_view nameOrPath);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  static std::vector<GameObject*> AllRoots();

 private:
  template <class T>
  static T* CopyComponent(T& original, GameObject* copy) {
    if (!copy) return nullptr;
    // The copy has the same component layout; pick the one at the same index.
    auto& src = original.gameObject().components();
    for (std::size_t i = 0; i < src.size(); ++i)
      if (src[i].get() == &original) return dynamic_cast<T*>(copy->components()[i].get());
    return copy->GetComponent<T>();
  }
};

// ---- templates ----

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class F>
void GameObject::Visit(F&& f, bool includeInactive) {
  if (destroyed_) return;
  if (!includeInactive && !activeInHierarchy_) return;
  f(*this);
  for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
    transform_.children_[i]->Visit(f, includeInactive);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) {
  T* found = nullptr;
  Visit(
      [&](GameObject& o) {
        if (!found) found = o.GetComponent<T>();
      },
      includeInactive);
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) {
  std::vector<T*> out;
  Visit(
      [&](GameObject& o) {
        for (auto* c : o.GetComponents<T>()) out.push_back(c);
      },
      includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() {
  for (Transform* t = &transform_; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Objects::FindObjectOfType(bool includeInactive) {
  for (GameObject* root : AllRoots()) {
    if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Objects::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* root : AllRoots()) {
    for (T* c : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
  }
  return out;
}

}  // namespace platform
