#!/usr/bin/env bash
# Installs what is missing, builds, (when clang is present) fuzzes the readers briefly and runs
# the tests under the sanitizers, and runs every test through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WERROR=OFF; [ -n "${CI:-}" ] && WERROR=ON
export NOTARION_CMAKE_ARGS="${NOTARION_CMAKE_ARGS:-} -DNOTARION_WERROR=$WERROR"
"$ROOT/tools/setup.sh"
BUILD="${NOTARION_BUILD_DIR:-$ROOT/build}"
export QT_QPA_PLATFORM=offscreen
# The sanitizer run comes first, so that the summary of the tests closes the run.
if [ -x "$ROOT/tools/sanitize.sh" ]; then "$ROOT/tools/sanitize.sh"; fi
cd "$BUILD"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300
