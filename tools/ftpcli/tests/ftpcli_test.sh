#!/usr/bin/env bash
# ftpcli against a pyftpdlib server on 127.0.0.1: every command once, and the errors.
# Arguments: FTPCLI FTP_SERVER_SCRIPT
set -euo pipefail
tool="$1" server="$2"
python=/usr/bin/python3
[[ -x "$python" ]] || { echo "$python missing (package python3)" >&2; exit 1; }
work=$(mktemp -d)
server_pid=
cleanup() { [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/root" "$work/local"

coproc SERVER { exec "$python" "$server" "$work/root" cli "cli-pw"; }
server_pid=$SERVER_PID
read -r port <&"${SERVER[0]}"
base="ftp://cli@127.0.0.1:$port"
export FTP_PASSWORD=cli-pw

head -c 20000 /dev/urandom > "$work/local/a.bin"
printf 'hello\n' > "$work/local/b.txt"
"$tool" mkdir "$base/site"
"$tool" put "$base/site" "$work/local/a.bin" "$work/local/b.txt"
cmp "$work/local/a.bin" "$work/root/site/a.bin"
cmp "$work/local/b.txt" "$work/root/site/b.txt"
listing=$("$tool" ls "$base/site")
grep -q ' 20000  .*  a.bin$' <<<"$listing" || { echo "bad listing: $listing"; exit 1; }
"$tool" get "$base/site/a.bin" "$work/local/back.bin"
cmp "$work/local/a.bin" "$work/local/back.bin"
"$tool" rm "$base/site/a.bin"
"$tool" rm "$base/site/b.txt"
"$tool" rmdir "$base/site"
[[ ! -e "$work/root/site" ]]

# Failures print the client's error text and exit non-zero.
if out=$(FTP_PASSWORD=wrong "$tool" ls "$base/" 2>&1); then echo "wrong password accepted"; exit 1; fi
grep -q 'The host returned the following response:' <<<"$out" || { echo "unexpected: $out"; exit 1; }
grep -q '530' <<<"$out" || { echo "unexpected: $out"; exit 1; }
if out=$("$tool" rmdir "$base/nothing" 2>&1); then echo "rmdir of nothing succeeded"; exit 1; fi
grep -q '^ftpcli: FTP error: The host returned the following response:' <<<"$out" || { echo "unexpected: $out"; exit 1; }
if "$tool" frobnicate "$base/" 2>/dev/null; then echo "unknown command accepted"; exit 1; fi
echo "ftpcli ok"
