#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the score reader briefly, and runs every test
# through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WERROR=OFF; [ -n "${CI:-}" ] && WERROR=ON
export NOTARION_CMAKE_ARGS="${NOTARION_CMAKE_ARGS:-} -DNOTARION_WERROR=$WERROR"
"$ROOT/tools/setup.sh"
BUILD="${NOTARION_BUILD_DIR:-$ROOT/build}"
export QT_QPA_PLATFORM=offscreen
if [ -x "$ROOT/tools/fuzz.sh" ]; then "$ROOT/tools/fuzz.sh"; fi
cd "$BUILD"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300
