#pragma once
// The shell around the game: the first-run tutorial, the settings page, the exit confirmation, the
// first-launch full-screen switch, the saved shell settings, and the small animation components the
// pages carry (pulse, slide, pop-in, label slide with count-up, fade, self-hide, show-on-create).
//
// This is the chief header of the ui folder: it brings in every public class of it.

#include "ui/disableit.hpp"
#include "ui/enableobjs.hpp"
#include "ui/exit_pop_up.hpp"
#include "ui/fade_effect_handler.hpp"
#include "ui/full_screen_controller.hpp"
#include "ui/loop_scale_tween_anim.hpp"
#include "ui/move_tween_anim.hpp"
#include "ui/sc_button_slide_animation.hpp"
#include "ui/sc_count_animation.hpp"
#include "ui/scale_tween_anim.hpp"
#include "ui/settingspage.hpp"
#include "ui/shell_links.hpp"
#include "ui/shell_settings.hpp"
#include "ui/shell_sounds.hpp"
#include "ui/tutorialscript.hpp"
