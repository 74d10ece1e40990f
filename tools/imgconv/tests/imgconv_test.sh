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
# JPEG: what we write at -q decodes in djpeg close to the source.
"$imgconv" "$work/a.bmp" "$work/a.jpg" -q 95
/usr/bin/djpeg -pnm "$work/a.jpg" > "$work/a.djpeg.ppm"
"$convert" "$work/a.bmp" "$work/a.flat.ppm"
/usr/bin/cjpeg -quality 95 "$work/a.flat.ppm" | /usr/bin/djpeg -pnm > "$work/a.cjpeg.ppm"
ours=$(/usr/bin/compare-im6.q16 -metric PSNR "$work/a.djpeg.ppm" "$work/a.flat.ppm" null: 2>&1 || true)
theirs=$(/usr/bin/compare-im6.q16 -metric PSNR "$work/a.cjpeg.ppm" "$work/a.flat.ppm" null: 2>&1 || true)
/usr/bin/python3 -c 'import sys; a, b = (float(v.split()[0]) for v in sys.argv[1:]); sys.exit(0 if a >= b - 0.5 else 1)' "$ours" "$theirs" ||
    { echo "FAIL: the JPEG we wrote is $ours dB from the source, cjpeg's $theirs dB" >&2; fail=1; }
"$convert" -size 400x320 plasma:fractal -seed 7 -quality 90 "$work/e.jpg"
# Samples of two PPM or PAM files further apart than TOLERANCE (1 when their sizes differ).
far_apart() {
    /usr/bin/python3 -c 'import sys
def body(p):
    d = open(p, "rb").read()
    if d[:2] == b"P7": return d[d.index(b"ENDHDR\n") + 7:]
    for _ in range(3): d = d[d.index(b"\n") + 1:]
    return d
a, b = body(sys.argv[1]), body(sys.argv[2])
print(int(len(a) != len(b)) or sum(abs(x - y) > int(sys.argv[3]) for x, y in zip(a, b)))' "$@"
}
# JPEG to PPM or PAM comes straight from the decoder: within 3 per sample of djpeg -dct int
# at full size; --eighth decodes like djpeg -scale 1/8 (within 2).
/usr/bin/djpeg -dct int -pnm "$work/e.jpg" > "$work/e.djpeg.ppm"
/usr/bin/djpeg -scale 1/8 -dct int -pnm "$work/e.jpg" > "$work/e8.djpeg.ppm"
"$imgconv" "$work/e.jpg" "$work/e.ppm"
"$imgconv" "$work/e.jpg" "$work/e.pam"
"$imgconv" "$work/e.jpg" "$work/e8.ppm" --eighth
for check in "e.ppm e.djpeg.ppm 3" "e.pam e.djpeg.ppm 3" "e8.ppm e8.djpeg.ppm 2"; do
    set -- $check
    diff=$(far_apart "$work/$1" "$work/$2" "$3")
    [[ $diff == 0 ]] || { echo "FAIL: $1 differs from djpeg's $2 in $diff samples" >&2; fail=1; }
done
grep -aq "^TUPLTYPE RGB$" "$work/e.pam" || { echo "FAIL: e.pam has no RGB header" >&2; fail=1; }
# The program that converts JPEG to PPM loads no toolkit: its start would cost more than the decode.
if readelf -d "$imgconv" | grep -q "NEEDED.*libQt"; then echo "FAIL: imgconv needs Qt" >&2; fail=1; fi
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
for bad in "missing.png x.png" "missing.jpg x.ppm" "e.jpg no/such/folder/x.ppm"; do
    set -- $bad
    if "$imgconv" "$work/$1" "$work/$2" 2>/dev/null; then echo "FAIL: $1 to $2 accepted" >&2; fail=1; fi
done
left=$(find "$work" -name "x.*")
[[ -z $left ]] || { echo "FAIL: output left behind: $left" >&2; fail=1; }
exit $fail
