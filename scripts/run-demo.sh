#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on the sample database.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
./build/bin/tarvex_demo "$@"
