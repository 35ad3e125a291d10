#!/usr/bin/env bash
# Installs what is missing and builds. With arguments, starts the measurement program with
# them. Without, shows the program's main job until its main window lands: a demo program
# folder is written under build/demo, the acquisition station's call is played against its
# last analysis (station_sim), and the verdict the program left for the station is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

if [ "$#" -gt 0 ]; then
  exec build/bin/VentrixDravik "$@"
fi

demo="$PWD/build/demo"
given=$(build/bin/station_sim --demo "$demo")
exec build/bin/station_sim --program "$demo/VentrixDravik" --instrument 0 --after "$given"
