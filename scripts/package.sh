#!/usr/bin/env bash
# Makes the Debian package: a release build installed under /usr, packed by CPack with the game, its
# assets, the menu entry and the icon. Prints the package's path. Install it with
#   sudo apt install ./build/release/crashgame_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
desktop-file-validate packaging/crashgame.desktop
cmake --preset release -DCMAKE_INSTALL_PREFIX=/usr -DCRASHGAME_TESTS=OFF -DCRASHGAME_BENCH=OFF >/dev/null
cmake --build --preset release --target crashgame crashgame_icons -j "$jobs" >/dev/null
(cd build/release && cpack -G DEB >/dev/null)
ls build/release/crashgame_*.deb
