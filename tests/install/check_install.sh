#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary DESTDIR and checks the installed tree: the executables,
# the desktop entry, the icons, the AppStream metadata, the licence and the docs; the desktop
# entry and the metadata are validated where the validators are installed (scripts/setup
# installs them, so CI always validates).
# Usage: check_install.sh BUILD_DIR PREFIX
set -eu
build=$1
prefix=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FALHA: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" >/dev/null
root="$stage$prefix"

for exe in vortan vortan-cli vortan-board-sim vortan-help; do
  [ -x "$root/bin/$exe" ] || fail "bin/$exe"
done
[ -d "$root/share/vortan" ] || fail "share/vortan"
desktop="$root/share/applications/vortan.desktop"
[ -f "$desktop" ] || fail "vortan.desktop"
grep -q '^MimeType=.*text/x-csrc' "$desktop" || fail "MimeType para C"
grep -q '^MimeType=.*text/x-basic' "$desktop" || fail "MimeType para BASIC"
[ -f "$root/share/mime/packages/vortan.xml" ] || fail "tipo MIME do BASIC"
[ -f "$root/share/icons/hicolor/scalable/apps/vortan.svg" ] || fail "ícone SVG"
for size in 16 32 48 64 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/vortan.png"
  [ -f "$png" ] || fail "ícone ${size}x${size}"
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  word="0 0 $((size / 256)) $((size % 256))"
  [ "$dims" = "$word $word" ] || fail "ícone ${size}x${size} mede $dims"
done
metainfo="$root/share/metainfo/org.vortan.compilador.metainfo.xml"
[ -f "$metainfo" ] || fail "metainfo"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "licença no metainfo"
doc="$root/share/doc/vortan"
for f in README.md LICENSE copyright docs/editor.md; do
  [ -f "$doc/$f" ] || fail "doc/$f"
done
grep -q 'GNU GENERAL PUBLIC LICENSE' "$doc/LICENSE" || fail "texto da licença"
grep -q '^License: GPL-3+' "$doc/copyright" || fail "licença no copyright"

# An installed executable keeps its program directory in the user's data folder.
home="$stage/home"
mkdir -p "$home"
HOME="$home" XDG_DATA_HOME="$home/dados" "$root/bin/vortan-cli" build --board 1 /dev/null \
  >/dev/null 2>&1 || true
[ -d "$home/dados/vortan" ] || fail "pasta do programa em XDG_DATA_HOME"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >/dev/null || {
    appstreamcli validate --no-net "$metainfo" >&2
    fail "appstreamcli validate"
  }
fi
echo "instalação verificada em $root"
