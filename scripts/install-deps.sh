#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing for those already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n fonts-liberation2 libqpdf-dev libzip-dev zlib1g-dev
  locales
  clang libclang-rt-14-dev clang-format
  python3 python3-xlrd python3-lxml
  libreoffice-calc-nogui libreoffice-writer-nogui unrtf poppler-utils
  alsa-utils
  libxcb1-dev libxcb-ewmh-dev libx11-dev
  xvfb xdotool adwaita-icon-theme
  cups printer-driver-cups-pdf libcups2-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  # -q: a line per step (each download, each package unpacked and set up), no progress bars.
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
    -o Dpkg::Use-Pty=0 "${missing[@]}"
  echo "install-deps: done"
fi

# The demo shows dates and numbers as the laboratory sees them (scripts/run.sh --window
# starts the programs in ru_RU.UTF-8): generate that locale once.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
  echo "Generating the locale ru_RU.UTF-8"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i ru_RU -c -f UTF-8 -A /usr/share/locale/locale.alias ru_RU.UTF-8
fi
