#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$ROOT/tools/setup.sh"
BUILD="${NOTARION_BUILD_DIR:-$ROOT/build}"
exec "$BUILD/notarion" "$@"
