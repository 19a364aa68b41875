#!/bin/sh
# `make deb-test`: builds the Debian package twice from this checkout as it
# stands, uncommitted work included, each time in a folder of its own, and
# checks it the way Debian's tools and a user's machine meet it:
#   - both builds give the same bytes (reproducible);
#   - the hardened Release build compiles without a warning, lintian finds no
#     error, warning or pedantic tag, and the program is hardened and free of
#     the build folders' names;
#   - the AppStream metainfo, the installed tree and the launcher validate;
#     the fields, the icons and the metainfo are where they belong;
#   - it carries the web reader, one page that fetches nothing from outside;
#   - as root: apt installs it without its Recommends, the reader lands where
#     the program looks for it, the window opens on the example story under
#     Xvfb and quits, and a purge leaves no file behind.
# It stops at the first problem, says why and exits 1. Not root, the install
# cannot be tried: it says so, and under CI (CI set) that is a failure.
set -eu

ID=org.example.qkn_viewer
READER=/usr/share/qkn-viewer/qkn-reader.html
STORY_TITLE="The Lantern Forest"
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qkn-deb-test.XXXXXX")
installed=0

say() { echo "package-test: $*"; }
fail() {
    echo "package-test: FAIL: $*" >&2
    exit 1
}
cleanup() {
    # A failure after the install must not leave the package on the machine.
    [ "$installed" = 1 ] && apt-get purge -y -qq qkn-viewer >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

need_tools() {
    for tool in git make cmake dpkg-deb lintian appstreamcli desktop-file-validate readelf \
        file xvfb-run xdotool; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (sh scripts/setup.sh deb)"
    done
}

# The files git knows or would add, as they are on disk now. The second copy
# is extracted with today's file times, the first keeps the checkout's: a
# file time that leaks into the package makes the two differ.
copy_checkout() { # DIR [tar option]
    mkdir -p "$1"
    git -C "$top" ls-files --deleted >"$work/deleted"
    git -C "$top" ls-files --cached --others --exclude-standard | grep -vxF -f "$work/deleted" |
        (cd "$top" && tar -cf - -T -) | tar -xf - -C "$1" ${2:-}
}

build_in() { # DIR
    start=$(date +%s)
    CCACHE_DISABLE=1 make -C "$1" deb JOBS="$jobs" >"$1.log" 2>&1 ||
        { tail -n 40 "$1.log"; fail "make deb failed in $1 (log above)"; }
    # -Wdate-time among them: a date compiled in would break reproducibility.
    if grep -n 'warning:' "$1.log"; then fail "the hardened Release build warns (above)"; fi
    say "built $1 in $(($(date +%s) - start)) s"
}

explain_difference() { # DEB1 DEB2
    for n in 1 2; do
        eval "deb=\$$n"
        dpkg-deb -R "$deb" "$work/diff$n"
        dpkg-deb -c "$deb" >"$work/list$n"
        ar tv "$deb" >"$work/ar$n"
    done
    diff "$work/ar1" "$work/ar2" || true
    diff "$work/list1" "$work/list2" || true
    diff -r "$work/diff1" "$work/diff2" | head -n 20 || true
}

check_reproducible() { # DEB1 DEB2
    cmp -s "$1" "$2" && { say "both builds gave the same bytes: $(sha256sum <"$1")"; return; }
    explain_difference "$1" "$2"
    fail "two builds of one commit differ (above)"
}

check_lintian() { # DEB
    status=0
    report=$(lintian --info --display-info --pedantic "$1" 2>&1) || status=$?
    say "lintian --info --display-info --pedantic (exit $status):"
    printf '%s\n' "$report"
    # The last is overridden for the web reader: the override must keep working.
    notes='hardening-no-bindnow|hardening-no-fortify-functions|binary-has-unneeded-section'
    notes="$notes|package-contains-documentation-outside-usr-share-doc"
    bad=$(printf '%s\n' "$report" | grep -E "^[EWP]: |: ($notes)( |\$)" || true)
    [ -z "$bad" ] || fail "lintian: $bad"
    [ "$status" = 0 ] || fail "lintian exited with $status"
}

# Runs an appstreamcli validation that must pass without a single note,
# pedantic ones included.
appstream_clean() { # appstreamcli ARGS...
    out=$("$@" 2>&1) || fail "$* failed:
$out"
    ! printf '%s\n' "$out" | grep -qE '^ *[EWIP]: ' || fail "$*:
$out"
}

check_metadata() { # TREE
    metainfo=$1/usr/share/metainfo/$ID.metainfo.xml
    [ -f "$metainfo" ] || fail "no /usr/share/metainfo/$ID.metainfo.xml in the package"
    appstream_clean appstreamcli validate --pedantic --no-net "$metainfo"
    appstream_clean appstreamcli validate-tree --pedantic --no-net "$1"
    desktop=$1/usr/share/applications/qkn-viewer.desktop
    out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
    say "metainfo, tree and launcher validate"
}

check_fields() { # DEB TREE
    depends=$(dpkg-deb --field "$1" Depends)
    printf '%s\n' "$depends" | grep -qE '(^|, )qt6-qpa-plugins( |,|$)' ||
        fail "Depends lacks qt6-qpa-plugins: $depends"
    section=$(dpkg-deb --field "$1" Section)
    categories=$(sed -n 's/^Categories=//p' "$2/usr/share/applications/qkn-viewer.desktop")
    # Software centres and Debian's archive should file the program alike.
    case "$categories" in
    Game\;* | *\;Game\;*) [ "$section" = games ] || fail "a Game ($categories) in section $section" ;;
    *) [ "$section" != games ] || fail "section games, but the launcher says $categories" ;;
    esac
    say "Depends: $depends; Section: $section; Categories: $categories"
}

check_icons() { # TREE
    icons=$1/usr/share/icons/hicolor
    for name in apps/qkn-viewer mimetypes/application-x-qkn-story; do
        [ -f "$icons/scalable/$name.svg" ] || fail "no scalable/$name.svg"
        for size in 48 64 128 256; do
            png=$icons/${size}x$size/$name.png
            file -b "$png" 2>&1 | grep -q "^PNG image data, $size x $size," ||
                fail "$png is no ${size}x$size PNG: $(file -b "$png" 2>&1)"
        done
    done
}

check_binary() { # TREE
    program=$1/usr/bin/qkn-viewer
    readelf -h "$program" | grep -q 'Type: *DYN' || fail "the program is not position-independent"
    readelf -l "$program" | grep -q GNU_RELRO || fail "the program has no RELRO segment"
    readelf -d "$program" | grep -q 'FLAGS_1.*NOW.*PIE' || fail "the program binds lazily or is no PIE"
    symbols=$(readelf --dyn-syms -W "$program")
    printf '%s\n' "$symbols" | grep -q __stack_chk_fail || fail "no stack protector"
    printf '%s\n' "$symbols" | grep -v __stack_chk_fail | grep -q '__[a-z_]*_chk@' ||
        fail "no fortified function: was -D_FORTIFY_SOURCE passed?"
    ! readelf -S -W "$program" | grep -qE ' \.(comment|note) ' ||
        fail "a .comment or .note section is left"
    ! grep -r -l -F -a "$work" "$1" || fail "the build folder's name is in the files above"
}

# The reader is one page: the compiled core inside it (SINGLE_FILE embeds the
# WebAssembly module, whose base64 starts AGFzbQ), a Content-Security-Policy
# and nothing it would load from a server.
check_web_reader() { # TREE
    page=$1$READER
    [ -f "$page" ] || fail "no $READER in the package"
    [ "$(stat -c %a "$page")" = 644 ] || fail "$READER has mode $(stat -c %a "$page"), not 644"
    grep -q 'role="document"' "$page" || fail "$READER holds no reader page (no role=\"document\")"
    grep -q 'base64,AGFzbQ' "$page" || fail "$READER has no WebAssembly module inside"
    grep -qi '<meta http-equiv="Content-Security-Policy"' "$page" ||
        fail "$READER has no Content-Security-Policy"
    # An address in an attribute, a style or a script call, quoted or not.
    remote='((src|href|action) *= *|(url|fetch|import) *\( *).?(https?:)?//|@import'
    fetched=$(grep -oiE "($remote)[^ ]{0,60}" "$page" | head -n 5 || true)
    [ -z "$fetched" ] || fail "$READER loads from outside: $fetched"
    say "the web reader is in the package, self-contained ($(stat -c %s "$page") bytes)"
}

# The installed program's --export-web makes a one-file book from the
# installed reader: the example story with its picture, warning of nothing.
check_export() {
    book=$work/forest-book.html
    (cd "$top/examples" && qkn-viewer --export-web -o "$book" forest.qkn) 2>"$work/export.err" ||
        { cat "$work/export.err"; fail "the installed program did not export a book"; }
    [ -s "$work/export.err" ] && { cat "$work/export.err"; fail "the export of the example warned"; }
    grep -q '"path":"lantern.bmp"' "$book" || fail "the book does not carry the story's picture"
    grep -q '<title>QKN-Viewer V4.0 The Lantern Forest</title>' "$book" ||
        fail "the book is not captioned by the story's title"
    say "the installed program exports a book of $(wc -c <"$book") bytes"
}

# Under Xvfb, in the checkout: start the installed program on a story, wait
# for its window, quit it with Ctrl+Q and give back the program's exit status.
# Passed to sh -c with the story as $1.
WINDOW_RUN='
qkn-viewer "$1" &
pid=$!
tries=0
until win=$(xdotool search --name "$2" 2>/dev/null); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?
        echo "the program ended with status $status before its window opened" >&2; exit 1; }
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || { kill "$pid"; echo "no window named \"$2\" in 60 s" >&2; exit 1; }
    sleep 0.2
done
win=$(echo "$win" | head -n 1)
echo "window: $(xdotool getwindowname "$win")"
xdotool windowfocus --sync "$win" key ctrl+q
tries=0
while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { kill "$pid"; echo "Ctrl+Q did not quit in 20 s" >&2; exit 1; }
    sleep 0.2
done
wait "$pid"
'

# What apt and the triggers of the desktop packages print on a problem. apt's
# note that its download user cannot reach a folder is about the machine.
check_apt_log() { # LOG WHAT
    cat "$1"
    if grep -v '^W: Download is performed unsandboxed' "$1" |
        grep -E '^(E|W): |^dpkg: |[Ee]rror:|[Ww]arning:|WARNING|[Ff]ailed'; then
        fail "$2 reported the problems above"
    fi
}

install_run_purge() { # DEB
    if [ "$(id -u)" -ne 0 ]; then
        [ -z "${CI:-}" ] || fail "not root: cannot install the package under CI"
        say "NOT RUN: installing, starting and purging the package need root"
        return
    fi
    if dpkg-query -W -f='${Status}' qkn-viewer 2>/dev/null | grep -q 'ok installed'; then
        fail "qkn-viewer is installed on this machine: apt-get purge qkn-viewer first"
    fi
    chmod 755 "$work" # lets apt's download user read the file
    installed=1
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$1" \
        >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install failed"; }
    check_apt_log "$work/install.log" "installing"
    check_registered
    cmp -s "$work/tree$READER" "$READER" || fail "the install did not put the web reader at $READER"
    check_export
    mkdir "$work/home" && mkdir -m 700 "$work/run"
    (cd "$top" && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run \
        xvfb-run -a -s '-screen 0 1280x1024x24' sh -c "$WINDOW_RUN" sh examples/forest.qkn \
        "$STORY_TITLE") || fail "the installed program's window did not start and quit"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y qkn-viewer >"$work/purge.log" 2>&1 ||
        { cat "$work/purge.log"; fail "apt-get purge failed"; }
    installed=0
    check_apt_log "$work/purge.log" "purging"
    check_nothing_left "$1"
}

# The triggers of the desktop packages that are there picked the files up.
check_registered() {
    if command -v update-mime-database >/dev/null 2>&1; then
        [ -f /usr/share/mime/application/x-qkn-story.xml ] ||
            fail "the MIME database does not know application/x-qkn-story after the install"
    fi
    if command -v update-desktop-database >/dev/null 2>&1; then
        grep -q '^application/x-qkn-story=.*qkn-viewer.desktop' \
            /usr/share/applications/mimeinfo.cache ||
            fail "the desktop database does not map .qkn stories to qkn-viewer.desktop"
    fi
}

check_nothing_left() { # DEB
    dpkg-query -W -f='${Status}' qkn-viewer 2>/dev/null | grep -qv 'not-installed' &&
        fail "dpkg still knows qkn-viewer after the purge"
    dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | while IFS= read -r entry; do
        path=/${entry#./}
        if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
    done >"$work/left"
    [ ! -s "$work/left" ] || fail "the purge left: $(cat "$work/left")"
    [ ! -e /usr/share/mime/application/x-qkn-story.xml ] ||
        fail "the MIME database keeps application/x-qkn-story after the purge"
    ! grep -s qkn-viewer.desktop /usr/share/applications/mimeinfo.cache ||
        fail "the desktop database keeps qkn-viewer.desktop after the purge"
    say "installed, started, quit and purged: no file left"
}

main() {
    need_tools
    begin=$(date +%s)
    jobs=${JOBS:-$(nproc)}
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}
    export SOURCE_DATE_EPOCH
    say "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, two builds in $work"
    copy_checkout "$work/one"
    copy_checkout "$work/second-copy" -m
    build_in "$work/one"
    build_in "$work/second-copy"
    deb=$(ls "$work"/one/build-release/qkn-viewer_*.deb)
    check_reproducible "$deb" "$(ls "$work"/second-copy/build-release/qkn-viewer_*.deb)"
    check_lintian "$deb"
    dpkg-deb -x "$deb" "$work/tree"
    check_metadata "$work/tree"
    check_fields "$deb" "$work/tree"
    check_icons "$work/tree"
    check_binary "$work/tree"
    check_web_reader "$work/tree"
    install_run_purge "$deb"
    say "all checks passed in $(($(date +%s) - begin)) s"
}

main
