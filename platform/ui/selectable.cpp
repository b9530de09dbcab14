/*
 * Gives controls their look for the normal, pressed and disabled states, and turns clicks into
 * button and toggle events. The state is not stored but derived from pressed_ and the interactable
 * flags; ApplyState compares it with the one last shown and starts a tint or swaps a sprite.
 * Pointer calls apply a change at once, while Update catches the others and advances the fade.
 * Button and Toggle build on this and check for themselves that they may act before they invoke
 * their events.
 */
#include "platform/ui/selectable.hpp"

#include "platform/core/time.hpp"
#include "platform/ui/canvas.hpp"

namespace platform {

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& t) {
  t.Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
}
PLATFORM_REGISTER_TYPE(ColorBlock);

void SpriteState::Reflect(TypeBuilder<SpriteState>& t) {
  t.Field("highlightedSprite", &SpriteState::highlightedSprite)
      .Field("pressedSprite", &SpriteState::pressedSprite)
      .Field("selectedSprite", &SpriteState::selectedSprite)
      .Field("disabledSprite", &SpriteState::disabledSprite);
}
PLATFORM_REGISTER_TYPE(SpriteState);

// ---------------------------------------------------------------- Selectable

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // Starts at the control's own object, so a CanvasGroup beside it counts too. Disabled groups are
  // passed over.
  for (Transform* t = &transform(); t; t = t->parent()) {
    auto* g = t->gameObject().GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    if (!g->interactable) return false;
    // Tested after the group's own flag: such a group can still block the control, but nothing
    // above it can.
    if (g->ignoreParentGroups) break;
  }
  return true;
}

Selectable::State Selectable::currentState() const {
  // Disabled outranks pressed, so a control switched off while held looks disabled at once, and
  // looks pressed again if it is switched back on before the release.
  if (!IsInteractable()) return State::Disabled;
  return pressed_ ? State::Pressed : State::Normal;
}

Graphic* Selectable::transitionGraphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::ApplyState(bool instant) {
  State state = currentState();
  // An unchanged state returns early, which keeps the per-frame call from restarting a running
  // fade. `instant` overrides this.
  if (haveState_ && state == shown_ && !instant) return;
  haveState_ = true;
  shown_ = state;
  Graphic* g = transitionGraphic();
  if (!g) return;
  if (transition == Transition::ColorTint) {
    Color c = state == State::Disabled ? colors.disabledColor
              : state == State::Pressed ? colors.pressedColor
                                         : colors.normalColor;
    float m = colors.colorMultiplier;
    // The fade starts from the colour now on show, so a release halfway through a press fade turns
    // back without a jump.
    tintFrom_ = g->rendererColor();
    tintTo_ = Color(c.r * m, c.g * m, c.b * m, c.a * m);
    fadeElapsed_ = 0;
    if (instant || colors.fadeDuration <= 0) g->setRendererColor(tintTo_);
  } else if (transition == Transition::SpriteSwap) {
    if (auto* image = dynamic_cast<Image*>(g)) {
      // The last branch makes the whole expression a temporary, which the const reference keeps
      // alive to the end of the block. In the normal state the empty Res takes the pressed or
      // disabled sprite off the image.
      const Res<Sprite>& s = state == State::Disabled ? spriteState.disabledSprite
                             : state == State::Pressed ? spriteState.pressedSprite
                                                        : Res<Sprite>{};
      image->overrideSprite = s.ptr;
    }
  }
}

void Selectable::Update() {
  // Polled each frame because a change to `interactable`, here or on a CanvasGroup above, does not
  // call this component.
  ApplyState(false);
  Graphic* g = transitionGraphic();
  // Once the target colour is reached there is no more work until ApplyState sets another.
  if (transition != Transition::ColorTint || !g || g->rendererColor() == tintTo_) return;
  fadeElapsed_ += Time::unscaledDeltaTime();
  // 0.05 s into a fade of 0.2 s gives 0.25. A duration of zero goes straight to the target instead
  // of dividing by it.
  float t = colors.fadeDuration > 0 ? fadeElapsed_ / colors.fadeDuration : 1.0f;
  g->setRendererColor(Color::Lerp(tintFrom_, tintTo_, t));
}

void Selectable::OnPointerDown(PointerEventData&) {
  pressed_ = true;
  ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyState(false);
}

// Applied instantly, so that a control does not fade in from the white that OnDisable leaves.
void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
  // A disabled component gets no OnPointerUp, so without this the control would come back still
  // pressed.
  pressed_ = false;
  haveState_ = false;
  Graphic* g = transitionGraphic();
  if (!g) return;
  // Takes the tint off, so the graphic is drawn untinted while nothing here manages it.
  if (transition == Transition::ColorTint) g->setRendererColor(Color::white());
  if (auto* image = dynamic_cast<Image*>(g); image && transition == Transition::SpriteSwap) image->overrideSprite = nullptr;
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("spriteState", &Selectable::spriteState)
      .Field("targetGraphic", &Selectable::targetGraphic);
}
PLATFORM_REGISTER_TYPE(Selectable);

// ---------------------------------------------------------------- Button

void Button::Press() {
  // Checked here and not in OnPointerClick, so direct calls to Press obey the same rule as clicks.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke(gameObject().name());
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// Base brings in the Selectable fields, which would otherwise be absent from Button's own list.
void Button::Reflect(TypeBuilder<Button>& t) { t.Base<Selectable>().Field("onClick", &Button::onClick); }
PLATFORM_REGISTER_TYPE(Button);

// ---------------------------------------------------------------- Toggle

void Toggle::setIsOn(bool on) {
  // Setting the current value raises no event. As isOn_ changes before the event goes out, a
  // listener that sets the same value again returns here instead of looping.
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on, gameObject().name());
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) {
    Color c = g->rendererColor();
    // Only alpha changes, so the graphic keeps its red, green and blue. It is hidden by being
    // transparent and stays enabled.
    c.a = isOn_ ? 1.0f : 0.0f;
    g->setRendererColor(c);
  }
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // Loading through Reflect can fill isOn_ without passing setIsOn, so the graphic is matched to
  // it here, without an event.
  ShowGraphic();
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Base<Selectable>()
      .Field("isOn", &Toggle::isOn_)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged);
}
PLATFORM_REGISTER_TYPE(Toggle);

}  // namespace platform
