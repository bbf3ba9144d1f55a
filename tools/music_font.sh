#!/usr/bin/env bash
# Puts the music font (Bravura, SIL Open Font License) with its glyph metadata and its licence into
# the folder given, where the program looks for them (NOTARION_FONT_DIR in CMakeLists.txt). The files
# come from the font's package tarball on the npm registry, fetched with curl and checked against
# the digest below before anything is unpacked: no Node.js or npm is needed.
#   tools/music_font.sh FOLDER
set -euo pipefail
DEST="${1:?usage: tools/music_font.sh FOLDER}"
URL="https://registry.npmjs.org/@vexflow-fonts/bravura/-/bravura-1.0.2.tgz"
# The registry's dist.integrity of @vexflow-fonts/bravura 1.0.2 (sha512-n3KC5hpv…MBeg4w==), in hex.
SHA512="9f7282e61a6fd421286426cc278dd6794abbd5c208c9c3949567b6454e4e38820aad0f55f27d0a57cbffa17fcc0c7a244d7bd4c93a38bc9d9db283323017a0e3"
FILES=(bravura.otf metadata.json LICENSE.txt)

if ! command -v curl >/dev/null 2>&1; then
  echo "music font: curl is missing: install the Debian packages curl and ca-certificates (tools/setup.sh installs them)" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! curl -fsSL --retry 3 --connect-timeout 30 -o "$work/font.tgz" "$URL"; then
  echo "music font: could not fetch $URL; the set-up stops here (run it again when the registry can be reached)" >&2
  exit 1
fi
got="$(sha512sum "$work/font.tgz" | cut -d' ' -f1)"
if [ "$got" != "$SHA512" ]; then
  echo "music font: $URL is not the expected file (its sha512 is $got, expected $SHA512); nothing was unpacked" >&2
  exit 1
fi
tar -xzf "$work/font.tgz" -C "$work" "${FILES[@]/#/package/}"
mkdir -p "$DEST"
for f in "${FILES[@]}"; do
  # Each file arrives whole: copied beside its place, then renamed over it.
  cp "$work/package/$f" "$DEST/.$f.part"
  mv -f "$DEST/.$f.part" "$DEST/$f"
done
echo "music font: Bravura 1.0.2 in $DEST"
