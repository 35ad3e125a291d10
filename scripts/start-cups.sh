#!/usr/bin/env bash
# Starts the CUPS scheduler and the cups-pdf queue VentrixPDF that the print tests print on;
# what is already running or set up is left as it is. The queue writes each job as a PDF
# into the folder /etc/cups/cups-pdf.conf names ("Out", ~/PDF of the printing user on
# Debian). Needs root; asks sudo for it otherwise.
#
# Safe to run several times at once (two checkouts' test runs): the starts take turns on a
# lock file, and a scheduler that answers counts as started, whoever started it.
# VENTRIX_CUPSD_CONFIG_DIR, when set, names a folder holding cupsd.conf and cups-files.conf
# to start the scheduler with instead of the system's (with CUPS_SERVER naming where it
# listens): the test of this script runs a scheduler of its own so.
set -euo pipefail

queue=VentrixPDF
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
lock=/tmp/ventrix-start-cups.lock

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
cupsd_cmd=(cupsd)
if [ -n "${VENTRIX_CUPSD_CONFIG_DIR:-}" ]; then
  cupsd_cmd+=(-c "$VENTRIX_CUPSD_CONFIG_DIR/cupsd.conf" -s "$VENTRIX_CUPSD_CONFIG_DIR/cups-files.conf")
fi

# One start at a time on the machine, whoever runs it. The lock is taken on the file opened
# for reading, so another user's lock file serves as well; it is created where missing.
[ -e "$lock" ] || (umask 022 && : >>"$lock") 2>/dev/null || true
exec 9<"$lock"
flock -w 300 9 || { echo "start-cups: another start kept $lock for 5 minutes" >&2; exit 1; }

# lpstat answers in the user's language: asked in C.
scheduler_runs() { LC_ALL=C lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

if ! scheduler_runs; then
  # A cupsd that fails because another one is already there (started outside this script)
  # is no failure: only a scheduler that never answers is. It does not get the lock's
  # descriptor: it would keep the lock for as long as it runs.
  "${sudo_cmd[@]}" "${cupsd_cmd[@]}" 9<&- || echo "start-cups: cupsd ended with status $?" >&2
  # cupsd goes into the background at once; it answers a little later.
  for _ in $(seq 300); do
    scheduler_runs && break
    sleep 0.1
  done
  scheduler_runs || { echo "start-cups: the CUPS scheduler does not answer" >&2; exit 1; }
fi

if ! lpstat -v "$queue" >/dev/null 2>&1; then
  "${sudo_cmd[@]}" lpadmin -p "$queue" -v cups-pdf:/ -E -P "$ppd"
fi
"${sudo_cmd[@]}" cupsenable "$queue"
"${sudo_cmd[@]}" cupsaccept "$queue"
