#!/usr/bin/env bash
# Installs what is needed, builds tavelin in release mode and runs the main job
# that exists so far: parsing large generated request files (the parser benchmark).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
build/release/bench/tavelin_bench --benchmark_filter='parse' "$@"
