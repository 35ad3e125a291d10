#!/usr/bin/env bash
# Two scripts/start-cups.sh started at once where no scheduler runs (two checkouts' test runs
# on a fresh machine): both succeed, and one scheduler serves the cups-pdf queue. Played on a
# scheduler of the test's own (its own configuration, port and folders, reached through
# CUPS_SERVER), so the machine's scheduler and queues stay as they are.
#
#   start-cups-twice.sh PATH/TO/start-cups.sh
#
# Exit status 77 (skipped) where no scheduler can be started: not root, or CUPS or cups-pdf
# missing.
set -euo pipefail
start_cups=$1

[ "$(id -u)" -eq 0 ] || { echo "start-cups-twice: a scheduler of its own needs root; skipped"; exit 77; }
command -v cupsd >/dev/null && [ -e /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] ||
  { echo "start-cups-twice: no CUPS or cups-pdf; skipped"; exit 77; }

dir=$(mktemp -d /tmp/ventrix-cups-XXXXXX)
# Every scheduler of this configuration is the test's own: stopped (and waited for) by its id.
stop_schedulers() {
  local pid
  for pid in $(pgrep -f -- "$dir/cupsd.conf" || true); do
    kill "$pid" 2>/dev/null && tail --pid="$pid" -f /dev/null || true
  done
}
trap 'stop_schedulers; rm -rf "$dir"' EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$dir"/{root,spool/tmp,cache,state,log}
chmod 755 "$dir"
cat >"$dir/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
SystemGroup root
CONF

export CUPS_SERVER=127.0.0.1:$port VENTRIX_CUPSD_CONFIG_DIR=$dir LC_ALL=C
"$start_cups" >"$dir/first.log" 2>&1 &
first=$!
"$start_cups" >"$dir/second.log" 2>&1 &
second=$!

failed=0
for run in first second; do
  pid=${!run}
  if ! wait "$pid"; then
    echo "start-cups-twice: the $run start failed:"
    cat "$dir/$run.log"
    failed=1
  fi
done
schedulers=$(pgrep -fc -- "$dir/cupsd.conf" || true)
if [ "$schedulers" != 1 ]; then
  echo "start-cups-twice: $schedulers schedulers of the test's configuration run, not one"
  failed=1
fi
if ! lpstat -p VentrixPDF 2>&1 | grep -q enabled || ! lpstat -a VentrixPDF 2>&1 | grep -q accepting; then
  echo "start-cups-twice: the queue is not ready:"
  lpstat -p VentrixPDF -a VentrixPDF 2>&1 || true
  failed=1
fi
exit "$failed"
