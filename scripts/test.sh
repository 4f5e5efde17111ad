#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (warnings as errors,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs the whole suite.
# Arguments go to ctest (e.g. -R store); without them, the test of running out
# of memory also runs in a plain build of its own (build-test-plain/), as the
# address sanitizer leaves no room to limit the address space.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="${MJJX_TEST_BUILD_DIR:-$root/build-test}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DMJJX_SANITIZE=ON -DMJJX_WERROR=ON >/dev/null
cmake --build "$build" -j2
(cd "$build" && ctest --output-on-failure -j2 "$@")

if [ $# -eq 0 ]; then
    plain="${MJJX_PLAIN_TEST_BUILD_DIR:-$root/build-test-plain}"
    cmake -S "$root" -B "$plain" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DMJJX_SANITIZE=OFF -DMJJX_WERROR=ON >/dev/null
    cmake --build "$plain" -j2 --target test_memory
    (cd "$plain" && ctest --output-on-failure -R '^memory\.LargeTextLimitTest$' --no-tests=error)
fi
