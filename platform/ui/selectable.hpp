#pragma once
// Widgets the player presses: the shared base (interactable flag, pressed look), buttons and toggles.
//
// The look follows the state every frame: disabled when not interactable (the flag, or a
// CanvasGroup above with `interactable` off), pressed while a pointer is down on it, else normal.
// ColorTint fades the target graphic's tint to the state's colour over `colors.fadeDuration` of real
// time; SpriteSwap shows the state's sprite on the target image.

#include "platform/scene/reflect.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/pointer_events.hpp"
#include "platform/ui/ui_event.hpp"

namespace platform {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  static void Reflect(TypeBuilder<ColorBlock>& t);
};

struct SpriteState {
  Res<Sprite> highlightedSprite;
  Res<Sprite> pressedSprite;
  Res<Sprite> selectedSprite;
  Res<Sprite> disabledSprite;
  static void Reflect(TypeBuilder<SpriteState>& t);
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class State { Normal, Pressed, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  /// The graphic the transition acts on; none: the first graphic on this object.
  Handle<Graphic> targetGraphic;

  /// The flag, and every CanvasGroup above allows interaction.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  State currentState() const;
  Graphic* transitionGraphic() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Reflect(TypeBuilder<Selectable>& t);

 protected:
  Selectable() = default;

 private:
  void ApplyState(bool instant);
  bool pressed_ = false;
  Color tintFrom_ = Color::white();
  Color tintTo_ = Color::white();
  float fadeElapsed_ = 0;
  bool haveState_ = false;
  State shown_ = State::Normal;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  /// Clicks the button as a player would: nothing when it is not interactable or not active.
  void Press();
  void OnPointerClick(PointerEventData& eventData) override;
  static void Reflect(TypeBuilder<Button>& t);
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  /// Shown while on (a checkmark).
  Handle<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Changes the state; raises onValueChanged when it changes.
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData& eventData) override;
  void OnEnable() override;
  static void Reflect(TypeBuilder<Toggle>& t);

 private:
  void ShowGraphic();
  bool isOn_ = true;
};

}  // namespace platform
