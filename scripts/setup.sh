#!/usr/bin/env bash
# Installs, from Debian's archive, every package the build, the program and the
# tests need that this machine does not have yet. Safe to run again.
# With package names as arguments, installs those that are missing instead (and
# the engine).
#
# The database engine is SQLCipher 4.6 from Debian's bookworm-backports (Debian
# 12's own is 3.4.1 from 2016): the script adds that suite to apt's sources when
# it is missing and takes the engine alone from it.
set -euo pipefail

packages=(
  cmake g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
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

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
updated=false
update() {
  $updated || "${sudo[@]}" apt-get update -qq
  updated=true
}

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The engine, always: at least 4.6, from backports.
engine=(libsqlcipher-dev libsqlcipher1 sqlcipher)
engine_missing=()
for p in "${engine[@]}"; do
  version=$(dpkg-query -W -f='${Status} ${Version}' "$p" 2>/dev/null || true)
  if [[ $version != "install ok installed "* ]] || ! dpkg --compare-versions "${version##* }" ge 4.6; then
    engine_missing+=("$p")
  fi
done
if ((${#engine_missing[@]})); then
  if ! grep -rqsE '^[^#]*bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "adding Debian's bookworm-backports to apt's sources, for SQLCipher 4.6"
    printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm-backports' \
      'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
      | "${sudo[@]}" tee /etc/apt/sources.list.d/bookworm-backports.sources >/dev/null
    updated=false
  fi
  echo "installing from bookworm-backports: ${engine_missing[*]}"
  update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    -t bookworm-backports "${engine[@]}"
fi
