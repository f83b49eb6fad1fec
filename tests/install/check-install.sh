#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a Linux desktop
# needs of it: the programs, their data found beside them, the menu entry,
# the file types, the icons and the software-centre metadata.
#   check-install.sh <build folder>
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/usr"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/vellum4 bin/vellum4-batch share/vellum4/vellum4.ppr share/vellum4/Data/Template/Template.dat \
    share/vellum4/Data/Template/LAYOUT.DAT share/vellum4/help/index.html share/doc/vellum4/copyright \
    share/applications/vellum4.desktop \
    share/mime/packages/vellum4.xml share/metainfo/jp.quillwork.vellum4.metainfo.xml \
    share/icons/hicolor/scalable/apps/vellum4.svg share/icons/hicolor/scalable/mimetypes/application-x-vellum4.svg; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
# Every picture the guide shows is installed beside it.
for picture in $(grep -o 'src="[^"]*"' "$prefix/share/vellum4/help/index.html" | sed 's/^src="//; s/"$//'); do
    [ -s "$prefix/share/vellum4/help/$picture" ] || fail "the guide's $picture is not installed"
done

# Every fixed icon size is a PNG of that size.
for size in 16 22 24 32 48 64 128 256; do
    for icon in apps/vellum4 mimetypes/application-x-vellum4; do
        png="$prefix/share/icons/hicolor/${size}x${size}/$icon.png"
        [ -s "$png" ] || fail "$png is missing"
        python3 - "$png" "$size" <<'PY' || fail "$png is not a ${size}x${size} PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
sys.exit(0 if data[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', data[16:24]) == (size, size) else 1)
PY
    done
done

# Help needs no display, in both languages.
help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vellum4" --help)" ||
    fail "vellum4 --help failed"
grep -q '使い方: vellum4' <<<"$help" || fail "no Japanese usage"
grep -q 'Usage: vellum4' <<<"$help" || fail "no English usage"

# The installed copy seeds the user's data folder from its own share/vellum4.
papers="$(XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
    "$prefix/bin/vellum4-batch" papers)" ||
    fail "vellum4-batch papers failed on the installed copy"
[ -n "$papers" ] || fail "the installed copy lists no papers"
[ -f "$scratch/data/vellum4/vellum4.ppr" ] || fail "the catalogue was not seeded from the installed data"

# The freedesktop validators, where installed.
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/vellum4.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/jp.quillwork.vellum4.metainfo.xml" >/dev/null ||
        fail "appstreamcli validate"
fi
if command -v update-mime-database >/dev/null; then
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
    for pair in x-vellum4:xv4 x-vellum4-template:xvt x-vellum3:xv3 x-vellum2:xv2; do
        grep -q ":application/${pair%%:*}:\*\.${pair##*:}$" "$prefix/share/mime/globs2" ||
            fail "*.${pair##*:} is not application/${pair%%:*}"
    done
fi
# File managers get a card's picture from the thumbnailer the package installs.
thumbnailer="$prefix/share/thumbnailers/vellum4.thumbnailer"
[ -s "$thumbnailer" ] || fail "the thumbnailer is not installed"
exec_line="$(sed -n 's/^Exec=//p' "$thumbnailer")"
[ "${exec_line%% *}" = vellum4-batch ] || fail "the thumbnailer does not run vellum4-batch"
grep -q '^MimeType=.*application/x-vellum4;' "$thumbnailer" || fail "the thumbnailer names no document type"
env=(XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch")
env "${env[@]}" "$prefix/bin/vellum4-batch" new "$scratch/card.xv4" >/dev/null || fail "vellum4-batch new failed"
# As a file manager runs it: %i the document, %o the picture, %s the size.
command_line="${exec_line//%i/$scratch/card.xv4}"
command_line="${command_line//%o/$scratch/card.png}"
command_line="${command_line//%s/128}"
(cd "$prefix/bin" && env "${env[@]}" PATH="$prefix/bin:$PATH" $command_line) || fail "the thumbnailer failed"
python3 - "$scratch/card.png" <<'PY' || fail "the thumbnail is not a PNG of at most 128 pixels"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
w, h = struct.unpack('>II', data[16:24])
sys.exit(0 if data[:8] == b'\x89PNG\r\n\x1a\n' and 0 < max(w, h) <= 128 else 1)
PY
if env "${env[@]}" "$prefix/bin/vellum4-batch" thumbnail "$scratch/missing.xv4" "$scratch/missing.png" 2>/dev/null ||
    [ -e "$scratch/missing.png" ]; then
    fail "a thumbnail of a missing document was reported as made"
fi
echo "installed tree OK"
