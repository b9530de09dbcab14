#pragma once
// Everything a scene behaviour needs from the user-interface layer.

#include "platform/ui/canvas.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/pointer_events.hpp"
#include "platform/ui/rect.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/texture.hpp"
#include "platform/ui/ui_event.hpp"
