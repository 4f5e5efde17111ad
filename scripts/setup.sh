#!/usr/bin/env bash
# Installs, from Debian's archive, every package the build, the program and the
# tests need that this machine does not have yet. Safe to run again.
# With package names as arguments, installs those that are missing instead.
set -euo pipefail

packages=(
  cmake g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libsqlcipher-dev sqlcipher
  libbenchmark-dev
  fonts-wqy-microhei fonts-noto-cjk
  xvfb xauth xdotool x11-utils libxcb1-dev
  desktop-file-utils libglib2.0-bin appstream
  fcitx5-frontend-qt6
  fcitx5 fcitx5-chinese-addons openbox dbus
)
if (($#)); then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
