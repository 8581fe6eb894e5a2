#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
# Services the tests use are started by the test fixtures themselves where they
# need one (see tests/README.md).
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the threaded test under ThreadSanitizer, in their own build folders (CI
# runs them; TARVEX_SKIP_SANITIZERS=1 leaves them out of a quick local run).
if [ "${TARVEX_SKIP_SANITIZERS:-0}" != 1 ]; then
  ./scripts/run-sanitized.sh
fi
