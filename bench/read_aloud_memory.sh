#!/bin/sh
# The viewer's size while Read Aloud reads pages turned faster than the engine
# can say them. Usage: read_aloud_memory.sh [VIEWER] [PAGES] [DELAY_MS]
# (defaults: build/qkn-viewer, 1000 pages, 300 ms between keys). A story of
# two pages of a megabyte each, leading to each other with the key N, is read
# aloud by a speech-dispatcher of its own (espeak-ng into ALSA's null device,
# every file in a temporary folder), in a window under Xvfb and openbox
# driven by xdotool. Prints VmHWM (max RSS) and VmRSS in kB: at the start,
# after the last key and 40 s later.
set -e
VIEWER=$(realpath "${1:-build/qkn-viewer}")
PAGES=${2:-1000}
DELAY=${3:-300}
for tool in speech-dispatcher xvfb-run openbox xdotool; do
    command -v $tool >/dev/null || { echo "needs $tool" >&2; exit 77; }
done
DIR=$(mktemp -d)
trap 'kill $SERVER 2>/dev/null; rm -rf "$DIR"' EXIT

# Two pages of about 1 MB of narration each.
line="The lanterns swing slowly between the dark trees of the forest tonight."
{
    printf 'QKN V4,0\r\n<FONT>\r\nTimes New Roman/14//E0E0E0\r\n'
    printf 'Arial/20/B/00FFFF\r\nTimes New Roman/14/I/FFE0A0\r\nArial/13/B/00FF00\r\n'
    printf 'Arial/14/BU/0080FF\r\nTimes New Roman/12/I/A0A0A0\r\n<BODY>\r\n'
    for page in A:B B:A; do
        printf '$$%s\r\n' "${page%:*}"
        yes "$line" | head -n 14200 | sed 's/$/\r/'
        printf '\247SELECT Where now?\r\n\247POS Go on ?= %s #n\r\n\247&\r\n' "${page#*:}"
    done
    printf '<END>\r\n'
} >"$DIR/big.qkn"

# speech-dispatcher with espeak-ng alone, its voices without their variants.
mkdir -p "$DIR/conf" "$DIR/espeak/espeak-ng-data"
for data in /usr/lib/*/espeak-ng-data/* /usr/share/espeak-ng-data/*; do
    [ -e "$data" ] && [ "${data##*/}" != voices ] && ln -sf "$data" "$DIR/espeak/espeak-ng-data/"
done
printf 'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n%s\nDefaultModule espeak-ng\n' \
    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"' >"$DIR/conf/speechd.conf"
env XDG_CACHE_HOME="$DIR" XDG_CONFIG_HOME="$DIR" XDG_DATA_HOME="$DIR" XDG_RUNTIME_DIR="$DIR" \
    ESPEAK_DATA_PATH="$DIR/espeak" speech-dispatcher --run-single --timeout 0 \
    --communication-method unix_socket --socket-path "$DIR/sd.sock" --config-dir "$DIR/conf" \
    --pid-file "$DIR/sd.pid" --log-dir "$DIR" >"$DIR/server.log" 2>&1 &
SERVER=$!
sleep 2

export SPEECHD_ADDRESS="unix_socket:$DIR/sd.sock" SPEECHD_CMD=/bin/false QKN_VIEWER_NO_SETTINGS=1
export VIEWER PAGES DELAY STORY="$DIR/big.qkn"
xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '
    openbox 2>/dev/null & sleep 1
    "$VIEWER" "$STORY" & P=$!
    size() { awk "/VmHWM|VmRSS/ { printf \"%s %s  \", \$1, \$2 }" /proc/$P/status; echo; }
    W=$(xdotool search --sync --pid $P --onlyvisible | head -1)
    sleep 3
    xdotool windowactivate --sync $W
    xdotool key --window $W ctrl+shift+u
    sleep 1
    echo "start:       $(size)"
    xdotool key --window $W --repeat $PAGES --delay $DELAY n
    sleep 3
    echo "$PAGES pages:  $(size)"
    sleep 40
    echo "40 s later:  $(size)"
    kill $P'
