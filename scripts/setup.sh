#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/setup.sh [extra-package...]
set -euo pipefail

# fonts-dejavu-core: the fonts a Debian desktop gives by default, in which the layout test
# measures every text (the offscreen platform finds them through fontconfig).
# libxcb1-dev: the title bars' requests to the X11 window manager. qt6-translations-l10n: Qt's
# own texts (standard buttons, file dialogs) in the program's languages.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev
    qt6-translations-l10n fonts-dejavu-core "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
