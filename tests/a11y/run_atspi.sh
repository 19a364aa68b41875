#!/bin/sh
# Runs the AT-SPI tests in a virtual X server and a D-Bus session of their
# own, so they need neither a desktop nor a running screen reader.
# Usage: run_atspi.sh VIEWER [TEST...]
# Without one of the tools it skips (exit 77), except in CI (CI set, and not
# "false" or "0"), where a missing tool is a missing install step: it fails.
viewer=$1
shift
missing=""
for tool in xvfb-run xauth dbus-run-session xdotool; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || missing="$missing at-spi-bus-launcher"
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || missing="$missing pyatspi"
if [ -n "$missing" ]; then
    echo "run_atspi.sh: missing$missing (sh scripts/setup.sh test installs them)"
    case "${CI:-}" in "" | false | 0) exit 77 ;; *) exit 1 ;; esac
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/atspi_test.py" "$viewer" "$@"
