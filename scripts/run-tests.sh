#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
# Services the tests use are started by the test fixtures themselves where they
# need one (see tests/README.md).
ctest --test-dir build --output-on-failure -j"$(nproc)"
