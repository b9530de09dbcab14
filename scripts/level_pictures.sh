#!/bin/sh
# Draws the level pictures of the level page and the next-level button from each level's own scenery:
# the game runs each level under Xvfb, the run-up is photographed, and the view over the road
# (clear of the in-run display) is cut out and shrunk to 160x90 in assets/prefabs/ui/pictures.
#   scripts/level_pictures.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/test}
shots=$(mktemp -d)
for n in 1 2 3 4 5 6 7 8 9 10; do
  script=$(mktemp)
  cat > "$script" <<EOS
until visible @C_GameManager.mainMenu timeout 20
call C_API.UnlockLevel $n
call @Selecttheme.Changetheme $n
wait 1
until visible @C_GameManager.mainMenu timeout 30
click /Canvas/MainMenu/Play
key up down
wait 2.5
screenshot $shots/level$n.png
EOS
  ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x720x24" "$build/app/crashgame" --windowed --script "$script" \
    --data-dir "$(mktemp -d)" > /dev/null
  rm -f "$script"
  python3 scripts/shrink_png.py "$shots/level$n.png" "assets/prefabs/ui/pictures/level$n.png" --factor 3 --crop 400 100 480 270
done
rm -rf "$shots"
echo "wrote assets/prefabs/ui/pictures/level1.png ... level10.png"
