#pragma once
// The economy folder's chief header: coins, level flags, bool flags and the vehicle catalogue.

#include "economy/c_api.hpp"
#include "economy/c_player_prefs_x.hpp"
#include "economy/player_vehicles.hpp"
#include "economy/date_controller.hpp"
