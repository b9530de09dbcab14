/*
 * Reads and changes UI widgets on behalf of pages, resolving each handle or pointer before
 * touching the widget. Setters skip an empty target silently, while getters answer with a neutral
 * value: empty text, 0 or false. No state is kept here, so calls may come in any order.
 */
#include "session/widgets.hpp"

#include <utility>

#include "platform/ui/graphic.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"

using namespace platform;

void Widgets::SetText(const Handle<Text>& text, const std::string& value) {
  if (Text* t = text.get()) t->text = value;
}

// Goes through SetText for each entry, so empty handles inside the list are skipped and the others
// still get the value.
void Widgets::SetTexts(const std::vector<Handle<Text>>& texts, const std::string& value) {
  for (auto& t : texts) SetText(t, value);
}

// An empty handle and a widget with empty text give the same result.
std::string Widgets::GetText(const Handle<Text>& text) { return text ? text->text : std::string(); }

Text* Widgets::FindText(GameObject* object) { return object ? object->GetComponentInChildren<Text>(true) : nullptr; }

void Widgets::SetFill(const Handle<Image>& image, float fill) {
  // A fill of 1.3 is stored as 1 and −0.2 as 0.
  if (Image* i = image.get()) i->setFillAmount(mathf::Clamp01(fill));
}

float Widgets::GetFill(const Handle<Image>& image) { return image ? image->fillAmount() : 0.0f; }

void Widgets::SetPicture(const Handle<Image>& image, const Res<Sprite>& picture) {
  // The pointer and its path are handed over together so that the image's sprite and its recorded
  // path stay matched.
  if (Image* i = image.get()) i->SetSprite(picture.ptr, picture.path);
}

void Widgets::SetRaycastTarget(GameObject* object, bool catches) {
  // An object without an Image is left unchanged as well.
  if (!object) return;
  if (auto* image = object->GetComponent<Image>()) image->raycastTarget = catches;
}

void Widgets::SetValue(const Handle<Slider>& slider, float value) {
  if (Slider* s = slider.get()) s->setValue(value);
}

void Widgets::SetInteractable(const Handle<Button>& button, bool interactable) {
  if (Button* b = button.get()) b->interactable = interactable;
}

bool Widgets::IsInteractable(const Handle<Button>& button) { return button && button->interactable; }

void Widgets::Show(const Handle<Button>& button, bool shown) {
  if (Button* b = button.get()) b->gameObject().SetActive(shown);
}

bool Widgets::IsShown(const Handle<Button>& button) { return button && button->gameObject().activeSelf(); }

// Searches the direct children in order, each with its own descendants, and stops at the first
// Text found. Text on the button object itself is not considered, and if no child has one nothing
// changes.
void Widgets::SetChildText(const Handle<Button>& button, const std::string& value) {
  Button* b = button.get();
  if (!b) return;
  Transform& t = b->transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    if (Text* text = t.GetChild(i)->gameObject().GetComponentInChildren<Text>(true)) {
      text->text = value;
      return;
    }
  }
}

void Widgets::ReplaceRuntimeListeners(Button* button, std::function<void()> listener) {
  if (!button) return;
  // Removal must come before adding, or the new listener would be dropped too. Repeated calls
  // therefore leave one run-time listener rather than a growing list.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(listener));
}

void Widgets::SetScrolling(const Handle<ScrollRect>& scroll, bool horizontal, bool vertical) {
  if (ScrollRect* s = scroll.get()) {
    s->horizontal = horizontal;
    s->vertical = vertical;
  }
}

void Widgets::Show(const Handle<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

// False means either hidden or an empty handle.
bool Widgets::IsShown(const Handle<GameObject>& object) { return object && object->activeSelf(); }
