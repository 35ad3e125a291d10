#!/usr/bin/env bash
# Starts the CUPS scheduler and the cups-pdf queue VentrixPDF that the print tests print on;
# what is already running or set up is left as it is. The queue writes each job as a PDF
# into the folder /etc/cups/cups-pdf.conf names ("Out", ~/PDF of the printing user on
# Debian). Needs root; asks sudo for it otherwise.
set -euo pipefail

queue=VentrixPDF
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

scheduler_runs() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

if ! scheduler_runs; then
  "${sudo_cmd[@]}" cupsd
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
