#pragma once
// The few widget operations the session's pages use, in one place. Every call accepts an empty
// handle and then does nothing, as a page without that widget would.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/scene.hpp"

namespace platform {
class Text;
class Image;
class Slider;
class Button;
class ScrollRect;
class Sprite;
}  // namespace platform

class Widgets {
 public:
  static void SetText(const platform::Handle<platform::Text>& text, const std::string& value);
  static void SetTexts(const std::vector<platform::Handle<platform::Text>>& texts, const std::string& value);
  static std::string GetText(const platform::Handle<platform::Text>& text);
  /// The first text on the object or its descendants.
  static platform::Text* FindText(platform::GameObject* object);

  /// Fill amounts are held within [0, 1].
  static void SetFill(const platform::Handle<platform::Image>& image, float fill);
  static float GetFill(const platform::Handle<platform::Image>& image);
  static void SetPicture(const platform::Handle<platform::Image>& image, const platform::Res<platform::Sprite>& picture);
  /// Whether the image on `object` catches touches.
  static void SetRaycastTarget(platform::GameObject* object, bool catches);

  static void SetValue(const platform::Handle<platform::Slider>& slider, float value);

  static void SetInteractable(const platform::Handle<platform::Button>& button, bool interactable);
  static bool IsInteractable(const platform::Handle<platform::Button>& button);
  /// Shows or hides the button's object.
  static void Show(const platform::Handle<platform::Button>& button, bool shown);
  static bool IsShown(const platform::Handle<platform::Button>& button);
  /// The text of the button's first child that carries one.
  static void SetChildText(const platform::Handle<platform::Button>& button, const std::string& value);
  /// Drops the listeners added at run time and adds `listener`; the scene's own bindings stay.
  static void ReplaceRuntimeListeners(platform::Button* button, std::function<void()> listener);

  static void SetScrolling(const platform::Handle<platform::ScrollRect>& scroll, bool horizontal, bool vertical);

  /// Shows or hides an object; an empty handle does nothing.
  static void Show(const platform::Handle<platform::GameObject>& object, bool shown);
  static bool IsShown(const platform::Handle<platform::GameObject>& object);
};
