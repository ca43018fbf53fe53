#!/usr/bin/env bash
# Builds the fuzz preset and runs the request-file parser fuzzer.
#
#   scripts/fuzz.sh [SECONDS] [--merge] [-- LIBFUZZER_FLAGS...]
#
# SECONDS (default 600) bounds the run. The fuzzer works on a scratch copy of
# fuzz/corpus/parser, so the committed corpus stays as it is; with --merge, the
# inputs that add coverage are merged back into it afterwards. Crash inputs land
# in the scratch folder's artifacts/; copy one into fuzz/regressions/parser/
# (under a name not starting with "crash-", which .gitignore drops) to keep it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=600
merge=0
extra=()
while (($#)); do
  case "$1" in
    --merge) merge=1 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *[!0-9]*|'') echo "fuzz.sh: unknown argument: $1" >&2; exit 2 ;;
    *) seconds="$1" ;;
  esac
  shift
done

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target tavelin_fuzz_parser

corpus="$root/fuzz/corpus/parser"
work="$(mktemp -d "${TMPDIR:-/tmp}/tavelin-fuzz-parser.XXXXXX")"
mkdir -p "$work/corpus" "$work/artifacts"
cp -R "$corpus/." "$work/corpus/"
cp -R "$root/fuzz/regressions/parser/." "$work/corpus/" 2>/dev/null || true

echo "fuzz.sh: ${seconds}s over a copy of the corpus in $work" >&2
status=0
"$root/build/fuzz/fuzz/tavelin_fuzz_parser" "$work/corpus" \
  -max_total_time="$seconds" \
  -dict="$root/fuzz/parser.dict" \
  -max_len=4096 \
  -timeout=10 \
  -artifact_prefix="$work/artifacts/" \
  -print_final_stats=1 \
  "${extra[@]}" || status=$?

if ((status != 0)); then
  echo "fuzz.sh: the fuzzer stopped with status $status; inputs in $work/artifacts:" >&2
  ls -l "$work/artifacts" >&2
  exit "$status"
fi

if ((merge)); then
  "$root/build/fuzz/fuzz/tavelin_fuzz_parser" -merge=1 -max_len=4096 "$corpus" "$work/corpus"
fi
echo "fuzz.sh: done; scratch corpus kept in $work" >&2
