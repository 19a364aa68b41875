#!/bin/sh
# Writes the seed corpora of the fuzzers into OUT/<target>/: the example
# stories and the test fixtures, a few small stories of every version, font
# lines and image lines taken from the stories, and every kept regression.
# Usage: fuzz/seed_corpus.sh OUT
set -e
out=${1:?usage: seed_corpus.sh OUT}
root=$(cd "$(dirname "$0")/.." && pwd)
targets="parse draw keys fontspec imageline picture canvas lsp"
for t in $targets; do mkdir -p "$out/$t"; done

n=0
story() { # story NAME LINE... : the lines joined with CR LF
    name=$1; shift
    for t in parse draw keys; do printf '%s\r\n' "$@" > "$out/$t/$name"; done
}

# Whole files: the stories and everything the tests keep as fixtures.
for f in "$root"/examples/* $(find "$root/tests/fixtures" -type f); do
    n=$((n + 1))
    for t in parse draw keys; do cp "$f" "$out/$t/file-$n-$(basename "$f")"; done
done

S=$(printf '\247')
story v1.qkn 'QKN V1,0' '<DATA>' 'Ann' '1,0' '0' '<FONT>' 'Arial/12//000000' 'Arial/18/B/000000' \
    'Arial/12/I/800000' 'Arial/12/B/000080' 'Arial/12/BU/000000' 'Arial/10/I/008000' '<TITLE>' \
    'One' '<BODY>' '$$Start' 'Text "speech" (aside) more' "${S}SELECT Go?" \
    "${S}POS North ?= North #n" "${S}POS Stay ?= . #s" "${S}&" '$$North' 'Cold.' '<END>'
story v2.qkn 'QKN V2,0' '<CONTROLS>' 'useformatspeech=1' 'useformatcomment=0' '<UFONT>' \
    'Courier/14/B/40C0FF' '<BODY>' '$$A' "x ${S}\$1user${S}% back ${S}\$ ${S}\$2 ${S}${S}%" \
    '"open speech' 'closes" here (and' 'a comment) ends' "${S}TITLE Title" '$$B' '<END>'
story v3.qkn 'QKN V3,0' '<BODY>' '$$A' "${S}SELECT Where?" "${S}POS Other ?= %%OPEN <b.qkn> B #o" \
    "${S}POS Close ?= %%CLOSE #c" "${S}POS End ?= %%END #e" "${S}POS Loop ?= A #l" "${S}&" \
    '$$B' "${S}SELECT" "${S}&" '<END>'
story v4.qkn 'QKN V4,0' '<BODY>' '$$A' "${S}IMAGE <a.bmp> [10/20] \$FFFFFF" \
    "${S}IMAGE <missing.bmp> [0/0]" 'after' '$$A' '$$' "${S}SELECT unclosed" "${S}POS x ?= A #1"
story bare.qkn 'QKN' '<BODY>' '$$' '' '$$$$' 'tail'

# Font lines: every line of the stories shaped like 'Name/Size/Styles/Colour'.
i=0
for f in "$root"/examples/*.qkn; do
    grep -a '^[^/<$]*/-*[0-9]*/[A-Za-z]*/' "$f" | tr -d '\r' | while IFS= read -r line; do
        i=$((i + 1)); printf '%s' "$line" > "$out/fontspec/story-$(basename "$f")-$i"
    done
done
for spec in 'Arial/12//000000' 'Arial/-16/BIU/FFFFFF' 'A/0//0' 'A/100000/b/$1' 'x' 'a/b/c/d/e'; do
    i=$((i + 1)); printf '%s' "$spec" > "$out/fontspec/seed-$i"
done

# Image lines, without their "§IMAGE " prefix.
i=0
for f in "$root"/examples/*.qkn; do
    grep -a "^${S}IMAGE " "$f" | tr -d '\r' | cut -c8- | while IFS= read -r line; do
        i=$((i + 1)); printf '%s' "$line" > "$out/imageline/story-$(basename "$f")-$i"
    done
done
for img in '<a.bmp> [10/20] $FFFFFF' '<A.BMP> [-5/7]' '<a.bmp> [1/2]$00' '<..\a.bmp> [0/0]' \
    '<a.bmp> [x/1]' '<a.bmp> [1/99999999999]' '<a.bmp> [/] $' '<> [0/0]' '[0/0] <a.bmp>'; do
    i=$((i + 1)); printf '%s' "$img" > "$out/imageline/seed-$i"
done

# Pictures: every picture the stories and the tests use.
for f in "$root"/examples/*.bmp "$root"/tests/fixtures/pictures/*.bmp "$root"/tests/fixtures/pictures/*.png; do
    if [ -f "$f" ]; then cp "$f" "$out/picture/"; fi
done

# Canvas: a first byte n, then a story whose text between the first two DEL
# characters stands 2^(n mod 16) times; the example stories as they are.
for f in "$root"/examples/*.qkn; do
    { printf '\000'; cat "$f"; } > "$out/canvas/story-$(basename "$f")"
done
canvas() { # canvas NAME FIRST-BYTE-IN-OCTAL TEXT
    printf "\\$2%s" "$3" > "$out/canvas/$1"
}
canvas soft-hyphens 017 "$(printf 'QKN V4,0\r\n<BODY>\r\n$$A\r\nx\177\255\255\255\255\177y\r\n')"
canvas nul-speech 016 "$(printf 'QKN V4,0\r\n<BODY>\r\n$$A\r\n"\177\001\235\177"\r\n')"
canvas user-fonts 014 "$(printf 'QKN V4,0\r\n<UFONT>\r\n\177Face/-9/BI/FF\r\nArial/30//0\r\n\177<BODY>\r\n$$A\r\n%s$1a%s$7b%s$%%c%s$999d\r\n' "$S" "$S" "$S" "$S")"
canvas many-lines 012 "$(printf 'QKN V4,0\r\n<BODY>\r\n$$A\r\n\177line "say" (aside)\r\n\177$$B\r\n')"

# What once failed is the best start for finding what is near it.
for t in $targets; do
    if [ -d "$root/fuzz/regressions/$t" ]; then
        find "$root/fuzz/regressions/$t" -type f ! -name '.*' -exec cp {} "$out/$t/" \;
    fi
done
