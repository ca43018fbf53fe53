#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: an optimised
# build with warnings as errors, and a build under address+undefined sanitizers.
# Checks formatting first; finishes with a short libFuzzer run so that the harnesses
# keep building.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "=== format: clang-format over every source"
scripts/check-format.sh

for preset in ci asan; do
  echo "=== $preset: configure, build, test"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

echo "=== tsan: the concurrent parts under the thread sanitizer"
cmake --preset tsan
cmake --build --preset tsan --target tavelin_concurrency_tests
ctest --preset tsan -L 'concurrency|effects|platform'

echo "=== fuzz: build and a short run"
scripts/fuzz.sh --all 20
