#!/usr/bin/env bash
# Records real listings as seeds: MLSD and LIST from pyftpdlib, LIST from vsftpd (which
# has no MLSD), over a folder with a file, a folder, a link and awkward names.
# iis_list.txt is written by hand in the form IIS answers LIST with.
# Run from this folder: ./make_corpus.sh
set -euo pipefail
here=$(pwd)
work=$(mktemp -d)
trap 'kill $ftp_pid $vs_pid 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/root/sub dir" "$work/empty"
printf 'x%.0s' {1..1234} > "$work/root/page one.html"
: > "$work/root/empty;semi.txt"
ln -s "page one.html" "$work/root/link"
/usr/bin/python3 ../../../../support/net/tests/ftp_server.py "$work/root" u pw > "$work/port" &
ftp_pid=$!
sleep 1
port=$(head -1 "$work/port")
curl -sS -X MLSD "ftp://u:pw@127.0.0.1:$port/" > "$here/pyftpdlib_mlsd.txt"
curl -sS "ftp://u:pw@127.0.0.1:$port/" > "$here/pyftpdlib_list.txt"
vs_port=$((port + 1))
cat > "$work/vsftpd.conf" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$vs_port
background=NO
run_as_launching_user=YES
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
anon_root=$work/root
secure_chroot_dir=$work/empty
seccomp_sandbox=NO
CONF
/usr/sbin/vsftpd "$work/vsftpd.conf" &
vs_pid=$!
sleep 1
curl -sS "ftp://127.0.0.1:$vs_port/" > "$here/vsftpd_list.txt"
