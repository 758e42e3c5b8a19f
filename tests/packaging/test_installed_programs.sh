#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the build into a temporary prefix whose bin/ the test user may not
# write to, then runs the installed programs there from a folder the user may
# not write to either: their files go to the user's data folder, never beside
# the binaries. Run as root, the programs run as nobody.
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/quorix bin/quorix-cli share/quorix/quorix.HTM share/applications/$id.desktop \
            share/icons/hicolor/scalable/apps/$id.svg share/metainfo/$id.metainfo.xml \
            share/man/man1/quorix.1.gz share/man/man1/quorix-cli.1.gz \
            share/bash-completion/completions/quorix-cli share/doc/quorix/copyright; do
  [ -f "$prefix/$file" ] || fail "the install has no $file"
done

mkdir -m 700 "$work/home" "$work/run" "$work/out"
mkdir -m 555 "$work/locked"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$work/home" "$work/run" "$work/out"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
user_env=(env -i "HOME=$work/home" "XDG_RUNTIME_DIR=$work/run" PATH=/usr/bin:/bin
          QT_QPA_PLATFORM=offscreen)
data=$work/home/.local/share/quorix
cd "$work/locked"

read_firmware() {
  rm -f "$work/out/fw.bin" "$data/quorix-cli.LRF"
  "${user_env[@]}" "${as_user[@]}" "$prefix/bin/quorix-cli" --plain --port sim \
    --firmware-out "$work/out/fw.bin" RFW >"$work/cli.log" 2>&1 ||
    { cat "$work/cli.log"; fail "quorix-cli RFW exited with $?"; }
  [ "$(stat -c %s "$work/out/fw.bin")" -eq 2097152 ] || fail "the firmware read is not 2 MiB"
  [ -f "$data/quorix-cli.LRF" ] || fail "no temporary image in $data"
}
# Installed is installed, even in a bin/ the user may write to (~/.local/bin).
[ ${#as_user[@]} -eq 0 ] || chown 65534 "$prefix/bin"
read_firmware
[ ! -e "$prefix/bin/quorix-cli.LRF" ] || fail "a temporary image beside quorix-cli"
chown "$(id -u)" "$prefix/bin"
chmod a-w "$prefix/bin"
read_firmware

# The desktop program ends through its close sequence on SIGTERM (settings and
# logbook written) once its handler is in place.
"${user_env[@]}" "${as_user[@]}" "$prefix/bin/quorix" >"$work/gui.log" 2>&1 &
gui=$!
catches_sigterm() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$gui/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}
for _ in $(seq 600); do catches_sigterm && break; kill -0 $gui 2>/dev/null || break; sleep 0.1; done
kill -TERM $gui 2>/dev/null || { cat "$work/gui.log"; fail "quorix ended on its own"; }
wait $gui || { cat "$work/gui.log"; fail "quorix exited with $? after SIGTERM"; }
[ -f "$data/quorix.INI" ] || { cat "$work/gui.log"; fail "no settings file in $data"; }
[ -f "$data/quorix.LOG" ] || fail "no logbook in $data"

left=$(find "$prefix/bin" -mindepth 1 ! -name quorix ! -name quorix-cli)
[ -z "$left" ] || fail "files beside the installed programs: $left"
echo "files of the installed programs: $(ls "$data" | tr '\n' ' ')"
