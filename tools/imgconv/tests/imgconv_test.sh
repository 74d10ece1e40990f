#!/usr/bin/env bash
# imgconv against ImageMagick: every picture it reads gives the same pixels as
# `convert X pam:`, and its PNG output reads back the same in ImageMagick.
set -euo pipefail
imgconv="$1"
convert=/usr/bin/convert-im6.q16
[[ -x $convert ]] || { echo "missing $convert: install imagemagick" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plasma=(-seed 5 -size 45x29 plasma:fractal)
"$convert" "${plasma[@]}" -colors 16 -type palette -compress none BMP3:"$work/a.bmp"
"$convert" "${plasma[@]}" -alpha set -channel A -fx 'i/w' +channel PNG32:"$work/b.png"
"$convert" "${plasma[@]}" -colorspace gray -define png:bit-depth=16 -define png:color-type=0 "$work/c.png"
"$convert" "${plasma[@]}" -colors 60 "$work/d.gif"
fail=0
for f in a.bmp b.png d.gif; do
    "$imgconv" "$work/$f" "$work/$f.pam"
    "$imgconv" "$work/$f" "$work/$f.png"
    "$imgconv" "$work/$f" "$work/$f.bmp"
    for out in pam png bmp; do
        if ! cmp -s <("$convert" "$work/$f.$out" -depth 8 rgba:-) <("$convert" "$work/$f" -depth 8 rgba:-); then
            echo "FAIL: $f as $out differs from ImageMagick's reading" >&2
            fail=1
        fi
    done
done
# 16-bit samples give their high byte; ImageMagick rounds: within 1.
"$imgconv" "$work/c.png" "$work/c.ppm"
"$convert" "$work/c.png" -depth 8 gray:"$work/c.theirs"
"$convert" "$work/c.ppm" -colorspace gray -depth 8 gray:"$work/c.ours"
diff=$(/usr/bin/python3 -c 'import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:])
print(len(a) != len(b) or sum(abs(x - y) > 1 for x, y in zip(a, b)))' "$work/c.theirs" "$work/c.ours")
[[ $diff == 0 ]] || { echo "FAIL: 16-bit grey off by more than 1 in $diff samples" >&2; fail=1; }
info=$("$imgconv" --info "$work/b.png")
grep -q "^width 45$" <<<"$info" && grep -q "^channels 4$" <<<"$info" || { echo "FAIL: --info: $info" >&2; fail=1; }
if "$imgconv" "$work/a.bmp" "$work/x.tiff" 2>/dev/null; then echo "FAIL: unknown output accepted" >&2; fail=1; fi
if "$imgconv" "$work/missing.png" "$work/x.png" 2>/dev/null; then echo "FAIL: missing input accepted" >&2; fail=1; fi
[[ ! -e $work/x.png ]] || { echo "FAIL: output left behind" >&2; fail=1; }
exit $fail
