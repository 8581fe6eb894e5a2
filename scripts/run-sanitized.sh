#!/usr/bin/env bash
# Builds the library and the tests with the sanitizers, each kind in its own
# build folder, and runs them:
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite
#               (the saved fuzz inputs included);
#   build-tsan  ThreadSanitizer: the test of several host threads at once.
# Any report of a sanitizer fails its test. Leaks and races inside
# third-party libraries are suppressed by scripts/sanitizers/lsan.supp and
# tsan.supp (and only those).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
supp="$PWD/scripts/sanitizers"

# Full stacks on allocation, so that a suppression can name the library
# that allocated even when the frames below it belong to another one.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"

# The build itself runs its generators (sample database, style files) and the
# test discovery under the sanitizers too.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j"$jobs"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_SANITIZE=thread >/dev/null
cmake --build build-tsan -j"$jobs" --target tarvexdll tarvex_sample_db test_e2e_threads

# Half as many at once: every sanitised process takes several times the
# memory of a plain one.
ctest --test-dir build-asan --output-on-failure -j"$(( (jobs + 1) / 2 ))"
ctest --test-dir build-tsan --output-on-failure -R '^ThreadedHost\.'
