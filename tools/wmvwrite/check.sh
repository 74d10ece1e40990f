#!/usr/bin/env bash
# Writes a video with the system profile and with a profile file, and checks what ffprobe sees.
set -euo pipefail
tool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
/usr/bin/sox -n -r 44100 -c 2 "$dir/tone.wav" synth 1 sine 440
"$tool" "$dir/system.wmv" --frames 30 --audio "$dir/tone.wav"
probe() { /usr/bin/ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames,sample_rate -of compact "$1"; }
out="$(probe "$dir/system.wmv")"
grep -q 'codec_name=wmv2|width=320|height=240|r_frame_rate=30/1' <<<"$out"
grep -q 'nb_read_frames=30' <<<"$out"
grep -q 'codec_name=wmav2|sample_rate=44100' <<<"$out"
# A profile file: UTF-16 text, 176 x 144 at 15 fps, mono 22 kHz sound.
printf '%s' '<profile version="589824" name="Small" description="">
<streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="1" bitrate="100000">
<wmmediatype subtype="{32564D57-0000-0010-8000-00AA00389B71}" btemporalcompression="1">
<videoinfoheader dwbitrate="100000" avgtimeperframe="666667"><rcsource left="0" top="0" right="176" bottom="144"/>
<rctarget left="0" top="0" right="176" bottom="144"/>
<bitmapinfoheader biwidth="176" biheight="144" biplanes="1" bibitcount="24" bicompression="WMV2"/></videoinfoheader>
</wmmediatype></streamconfig>
<streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="2" bitrate="32000">
<wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1">
<waveformatex wFormatTag="353" nChannels="1" nSamplesPerSec="22050" nAvgBytesPerSec="4000" nBlockAlign="742" wBitsPerSample="16"/>
</wmmediatype></streamconfig></profile>' | iconv -f UTF-8 -t UTF-16LE > "$dir/small.prx"
"$tool" "$dir/file.wmv" --profile "$dir/small.prx" --frames 20 --audio "$dir/tone.wav"
out="$(probe "$dir/file.wmv")"
grep -q 'codec_name=wmv2|width=176|height=144|r_frame_rate=15/1' <<<"$out"
grep -q 'nb_read_frames=20' <<<"$out"
grep -q 'codec_name=wmav2|sample_rate=22050' <<<"$out"
# A damaged profile file is an error, not a crash.
head -c 300 "$dir/small.prx" > "$dir/bad.prx"
if "$tool" "$dir/bad.wmv" --profile "$dir/bad.prx" 2>"$dir/err"; then exit 1; fi
grep -q 'Windows Media error C00D0BC6 in WMProfileManager::LoadProfile' "$dir/err"
test ! -e "$dir/bad.wmv"
echo "wmvwrite checks passed"
