/*
 * Holds the static events and callback slots that join the vehicle code to the session; a session
 * call runs its slot's function if one is set.
 */
#include "vehicle/session_hooks.hpp"

#include <utility>

platform::Event<> SessionEvents::OnGameStarted;
platform::Event<> SessionEvents::OnGameFinished;
platform::Event<int> SessionEvents::_checkflipnowevent;
platform::Event<int> SessionEvents::_checkdragowevent;

SessionCalls::Slots& SessionCalls::slots() {
  static Slots installed;
  return installed;
}

void SessionCalls::Launch() {
  if (slots().launch) slots().launch();
}

void SessionCalls::FinishReached() {
  if (slots().finishReached) slots().finishReached();
}

// Replaces both callbacks together; passing empty functions turns the two calls back into no-ops.
void SessionCalls::Install(std::function<void()> launch, std::function<void()> finishReached) {
  slots().launch = std::move(launch);
  slots().finishReached = std::move(finishReached);
}

std::function<void()> GarageLighting::Enableupgradeset;
std::function<void()> GarageLighting::Enablenormalset;
