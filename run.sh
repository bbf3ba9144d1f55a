#!/usr/bin/env bash
# Installs what is missing, builds the editor (not the tests or benchmarks: ./test.sh builds
# those) and starts it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$ROOT/tools/setup.sh" notarion
BUILD="${NOTARION_BUILD_DIR:-$ROOT/build}"
exec "$BUILD/notarion" "$@"
