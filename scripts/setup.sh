#!/bin/sh
# Installs the Debian packages one job needs and that are not there yet, and
# says which before it starts. Usage: sh scripts/setup.sh [JOB...]
#   run    build and run the viewer (the default)
#   test   run + GoogleTest, Google Benchmark (the test build compiles the
#          benchmarks), the tools the test suite calls (Neovim, Vim and Node
#          for the editor set-ups among them), and everything of web (the
#          suite plays the web reader in a browser)
#   deb    run + what `make deb` needs to build the package, the web reader
#          in it included, and `make deb-test` to check, install and start it
#   fuzz   run + clang and its sanitizer runtime for the libFuzzer targets
#   bench  run + Google Benchmark and /usr/bin/time
#   web    run + Emscripten, stb_image, the Liberation fonts and the font
#          tools `make web` embeds them with, and headless Chromium with
#          Selenium for the browser test
set -e

# Qt's TextToSpeech CMake package needs QmlIntegration, from qt6-declarative-dev,
# which qt6-speech-dev does not pull in.
RUN="cmake g++ make pkg-config qt6-base-dev qt6-speech-dev qt6-speech-speechd-plugin qt6-declarative-dev
     rapidjson-dev fonts-liberation"
TEST="libgtest-dev libbenchmark-dev desktop-file-utils shared-mime-info appstream graphviz groff-base dpkg-dev file lintian
      xvfb xauth xdotool dbus-daemon at-spi2-core python3-pyatspi
      speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
      neovim vim nodejs"
# git dates the package by the last commit and lists the files to build from;
# binutils strips; the rest validates the package and starts its window.
DEB="dpkg-dev file lintian git binutils appstream desktop-file-utils xvfb xauth xdotool"
FUZZ="clang libclang-rt-14-dev"
BENCH="libbenchmark-dev time"
# What building the web reader takes; the package carries it, so deb has it too.
WEB_READER="emscripten libstb-dev fonts-liberation2 python3-fonttools python3-brotli"
WEB="$WEB_READER python3-pil python3-numpy chromium chromium-driver python3-selenium"

[ $# -eq 0 ] && set -- run
pkgs="$RUN"
for job in "$@"; do
    case "$job" in
    run) ;;
    test) pkgs="$pkgs $TEST $WEB" ;;
    deb) pkgs="$pkgs $DEB $WEB_READER" ;;
    fuzz) pkgs="$pkgs $FUZZ" ;;
    bench) pkgs="$pkgs $BENCH" ;;
    web) pkgs="$pkgs $WEB" ;;
    *)
        echo "setup.sh: unknown job '$job' (run, test, deb, fuzz, bench or web)" >&2
        exit 2
        ;;
    esac
done

missing=""
for p in $pkgs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup.sh ($*): installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
