#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, quietly and only what is
# missing. Safe to run again; needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libbullet-dev libsdl2-dev libepoxy-dev libgl1-mesa-dri libopenal-dev libsndfile1-dev libstb-dev
  libpugixml-dev libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev libspdlog-dev
  libcpp-httplib-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth xdotool
  python3 dpkg-dev desktop-file-utils clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
