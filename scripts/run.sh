#!/usr/bin/env bash
# Installs what is missing and builds. Without arguments, shows the program's main job, the
# automatic run after an analysis: a demo program folder is written under build/demo, the
# acquisition station's call is played against its last analysis (station_sim), and the
# verdict the program left for the station is printed.
# --window: opens the main window on the demo program folder build/demo-window, whose lists
# show a measurement, three calibration mixtures and an accuracy check, in the locale
# ru_RU.UTF-8.
# Other arguments: starts the measurement program with them.
set -euo pipefail
cd "$(dirname "$0")/.."
# A machine without a locale (no LANG) gets C.UTF-8, which every system has.
[ -n "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ] || export LANG=C.UTF-8

scripts/install-deps.sh
scripts/build.sh

if [ "${1:-}" = "--window" ]; then
  program=$(build/bin/station_sim --demo-window "$PWD/build/demo-window")
  # The demo as the laboratory sees it: dates as 17.12.2026, decimal commas. The programs
  # follow the locale they are started in; install-deps.sh generated this one.
  LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 exec "$program"
fi

if [ "$#" -gt 0 ]; then
  exec build/bin/VentrixDravik "$@"
fi

demo="$PWD/build/demo"
given=$(build/bin/station_sim --demo "$demo")
exec build/bin/station_sim --program "$demo/VentrixDravik" --instrument 0 --after "$given"
