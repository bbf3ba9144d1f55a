#!/usr/bin/env bash
# Installs what the project needs (skipping what is already there) and builds it.
# Used by ./run.sh and ./test.sh. With target names (`tools/setup.sh notarion`) it builds only
# those and what they need: ./run.sh builds the editor alone, ./test.sh everything.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${NOTARION_BUILD_DIR:-$ROOT/build}"
# shellcheck source=tools/stage_time.sh
. "$ROOT/tools/stage_time.sh"

APT_PACKAGES=(g++ cmake ccache ninja-build pkg-config make clang libclang-rt-14-dev lld
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libasound2-dev libfluidsynth-dev fluid-soundfont-gm
  fonts-noto-cjk fonts-arphic-ukai fonts-dejavu-core tango-icon-theme xvfb xauth poppler-utils qpdf
  sox abcmidi python3-mido midicsv qt6-translations-l10n curl ca-certificates)

# NOTARION_SETUP_STEP=install installs and fetches only, NOTARION_SETUP_STEP=build builds only
# (./test.sh configures the sanitizer folders between the two, while this build runs).
STEP="${NOTARION_SETUP_STEP:-all}"
if [ "$STEP" != build ]; then
  missing=()
  for p in "${APT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    # A CI machine is thrown away after its run: dpkg need not wait for each unpacked file to reach
    # the disk (on a new machine most of the set-up is unpacking).
    APT_OPTIONS=()
    [ -n "${CI:-}" ] && APT_OPTIONS=(-o Dpkg::Options::=--force-unsafe-io)
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${APT_OPTIONS[@]}" "${missing[@]}"
  fi

  # The music font (Bravura, OFL) with its metadata, where the program looks for it (fetched and
  # checked by tools/music_font.sh; a failed fetch or a wrong file stops the set-up).
  FONT_DIR="$ROOT/.deps/npm/node_modules/@vexflow-fonts/bravura"
  if [ ! -f "$FONT_DIR/metadata.json" ] || [ ! -f "$FONT_DIR/bravura.otf" ]; then
    "$ROOT/tools/music_font.sh" "$FONT_DIR"
  fi

  stage_time "set-up (packages and the music font)"
fi
[ "$STEP" = install ] && exit 0
JOBS="$(nproc 2>/dev/null || echo 2)"
# shellcheck source=tools/generator.sh
. "$ROOT/tools/generator.sh"
cmake -S "$ROOT" -B "$BUILD" $(cmake_generator "$BUILD") -DCMAKE_BUILD_TYPE=RelWithDebInfo ${NOTARION_CMAKE_ARGS:-} >/dev/null
TARGET_ARGS=()
[ $# -gt 0 ] && TARGET_ARGS=(--target "$@")
cmake --build "$BUILD" -j "$JOBS" "${TARGET_ARGS[@]}"
stage_time "build${1:+ ($*)}"
