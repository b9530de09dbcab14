#!/bin/sh
# Takes the game's screenshots under Xvfb at 1280x720: for levels 1, 4 and 10 the menu, the garage,
# the run-up, mid-flight with the boost, the first impact, the wreck and the finish page. Full-size
# frames go to OUT (default build/screenshots); the few kept in docs/screenshots are written there at
# half size.
#   scripts/screenshots.sh [BUILD_DIR] [OUT]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/test}
out=${2:-build/screenshots}
kept="level1-runup level1-finish level4-flight level4-impact level10-menu level10-wreck"
mkdir -p "$out" docs/screenshots
for n in 1 4 10; do
  script=$(mktemp)
  cat > "$script" <<EOS
until visible @C_GameManager.mainMenu timeout 20
call C_API.UnlockLevel $n
call @Selecttheme.Changetheme $n
wait 1
until visible @C_GameManager.mainMenu timeout 30
wait 1.5
screenshot $out/level$n-menu.png
click /Canvas/MainMenu/Garage
wait 1
screenshot $out/level$n-garage.png
click /Canvas/Garage/Select
wait 1
until visible @C_GameManager.mainMenu timeout 10
click /Canvas/MainMenu/Play
key up down
wait 3
screenshot $out/level$n-runup.png
until @C_GameManager.playerVehicle.Islaunched == true timeout 60
hold
wait 0.7
screenshot $out/level$n-flight.png
until @C_GameManager.playerVehicle.isCrashed == true timeout 60
wait 0.25
screenshot $out/level$n-impact.png
wait 1.5
screenshot $out/level$n-wreck.png
until visible @C_GameManager.finishMenu timeout 120
release
key up up
wait 3
screenshot $out/level$n-finish.png
EOS
  ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x720x24" "$build/app/crashgame" --windowed --script "$script" \
    --data-dir "$(mktemp -d)" > /dev/null
  rm -f "$script"
done
for shot in $kept; do
  python3 scripts/shrink_png.py "$out/$shot.png" "docs/screenshots/$shot.png"
done
echo "screenshots under $out; kept in docs/screenshots: $kept"
