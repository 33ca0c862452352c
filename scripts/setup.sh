#!/usr/bin/env bash
# Installs every Debian package Exfil needs to build, test and play. Safe to run again: packages
# already present are left alone. Uses sudo when not run as root.
set -uo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config git
  # libraries
  nlohmann-json3-dev libglm-dev libbullet-dev librecast-dev libstb-dev
  libsdl2-dev libsdl2-mixer-dev libglew-dev libgl-dev libimgui-dev
  libfreetype-dev
  # the interface font, and a virtual display with software OpenGL for window tests and
  # screenshots on machines without a screen
  fonts-wqy-microhei xvfb xauth libgl1-mesa-dri
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the fuzz preset (libFuzzer comes with clang's runtime)
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages already installed"
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: these packages are missing and sudo is not available; run as root:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -qq; then
  echo "setup: apt-get update failed (is the Debian mirror reachable?)" >&2
  exit 1
fi
if ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "setup: apt-get install failed for some of: ${missing[*]}" >&2
  exit 1
fi

failed=()
for p in "${missing[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || failed+=("$p")
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "setup: still missing after install: ${failed[*]}" >&2
  exit 1
fi
echo "setup: installed ${#missing[@]} packages"
