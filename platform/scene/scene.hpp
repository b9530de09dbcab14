#pragma once
// Everything a scene behaviour needs from the engine core.

#include "platform/core/clock.hpp"
#include "platform/core/events.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/engine.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/reflect.hpp"
#include "platform/scene/sequence.hpp"
