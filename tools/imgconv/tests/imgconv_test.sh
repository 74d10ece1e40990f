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
# JPEG: what we write at -q decodes in djpeg close to the source; --eighth decodes like
# djpeg -scale 1/8 (within 2 per sample).
"$imgconv" "$work/a.bmp" "$work/a.jpg" -q 95
/usr/bin/djpeg -pnm "$work/a.jpg" > "$work/a.djpeg.ppm"
"$convert" "$work/a.bmp" "$work/a.flat.ppm"
/usr/bin/cjpeg -quality 95 "$work/a.flat.ppm" | /usr/bin/djpeg -pnm > "$work/a.cjpeg.ppm"
ours=$(/usr/bin/compare-im6.q16 -metric PSNR "$work/a.djpeg.ppm" "$work/a.flat.ppm" null: 2>&1 || true)
theirs=$(/usr/bin/compare-im6.q16 -metric PSNR "$work/a.cjpeg.ppm" "$work/a.flat.ppm" null: 2>&1 || true)
/usr/bin/python3 -c 'import sys; a, b = (float(v.split()[0]) for v in sys.argv[1:]); sys.exit(0 if a >= b - 0.5 else 1)' "$ours" "$theirs" ||
    { echo "FAIL: the JPEG we wrote is $ours dB from the source, cjpeg's $theirs dB" >&2; fail=1; }
"$convert" -size 400x320 plasma:fractal -seed 7 -quality 90 "$work/e.jpg"
"$imgconv" "$work/e.jpg" "$work/e8.ppm" --eighth
/usr/bin/djpeg -scale 1/8 -dct int -pnm "$work/e.jpg" > "$work/e8.djpeg.ppm"
diff=$(/usr/bin/python3 -c 'import sys
def body(p):
    d = open(p, "rb").read()
    for _ in range(3): d = d[d.index(b"\n") + 1:]
    return d
a, b = body(sys.argv[1]), body(sys.argv[2])
print(len(a) != len(b) or sum(abs(x - y) > 2 for x, y in zip(a, b)))' "$work/e8.ppm" "$work/e8.djpeg.ppm")
[[ $diff == 0 ]] || { echo "FAIL: --eighth differs from djpeg in $diff samples" >&2; fail=1; }
# A JPEG whose data end early is written as far as it was read, with a warning and status 3.
head -c $(( $(stat -c %s "$work/e.jpg") * 6 / 10 )) "$work/e.jpg" > "$work/cut.jpg"
status=0
"$imgconv" "$work/cut.jpg" "$work/cut.ppm" 2> "$work/cut.err" || status=$?
[[ $status == 3 ]] && grep -q "warning: .*data end early" "$work/cut.err" &&
    [[ $(head -c 2 "$work/cut.ppm") == P6 ]] || { echo "FAIL: cut JPEG gave status $status: $(cat "$work/cut.err")" >&2; fail=1; }
if "$imgconv" "$work/b.png" "$work/x.ppm" --eighth 2>/dev/null; then echo "FAIL: --eighth of a PNG accepted" >&2; fail=1; fi
info=$("$imgconv" --info "$work/b.png")
grep -q "^width 45$" <<<"$info" && grep -q "^channels 4$" <<<"$info" || { echo "FAIL: --info: $info" >&2; fail=1; }
if "$imgconv" "$work/a.bmp" "$work/x.tiff" 2>/dev/null; then echo "FAIL: unknown output accepted" >&2; fail=1; fi
if "$imgconv" "$work/missing.png" "$work/x.png" 2>/dev/null; then echo "FAIL: missing input accepted" >&2; fail=1; fi
[[ ! -e $work/x.png ]] || { echo "FAIL: output left behind" >&2; fail=1; }
exit $fail
