#!/usr/bin/env bash
# Builds the fuzz preset and runs a libFuzzer harness.
#
#   scripts/fuzz.sh [--target NAME] [SECONDS] [--merge] [-- LIBFUZZER_FLAGS...]
#   scripts/fuzz.sh --all SECONDS [--merge] [-- LIBFUZZER_FLAGS...]
#
# NAME is a harness, fuzz/NAME_fuzz.cpp (default parser); --all runs every one,
# one after another, for SECONDS each. SECONDS (default 600) bounds a run. The
# fuzzer works on a scratch copy of fuzz/corpus/NAME, so the committed corpus
# stays as it is; with --merge, the inputs that add coverage are merged back into
# it afterwards. Crash inputs land in the scratch folder's artifacts/; copy one
# into fuzz/regressions/NAME/ (under a name not starting with "crash-", which
# .gitignore drops) to keep it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=600
merge=0
all=0
targets=()
extra=()
while (($#)); do
  case "$1" in
    --merge) merge=1 ;;
    --all) all=1 ;;
    --target)
      (($# > 1)) || { echo "fuzz.sh: --target needs a name" >&2; exit 2; }
      targets+=("$2"); shift ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *[!0-9]*|'') echo "fuzz.sh: unknown argument: $1" >&2; exit 2 ;;
    *) seconds="$1" ;;
  esac
  shift
done

cd "$root"
if ((all)); then
  ((${#targets[@]} == 0)) || { echo "fuzz.sh: --all and --target exclude each other" >&2; exit 2; }
  for harness in fuzz/*_fuzz.cpp; do
    name="${harness#fuzz/}"
    targets+=("${name%_fuzz.cpp}")
  done
fi
((${#targets[@]})) || targets=(parser)
for name in "${targets[@]}"; do
  [[ -f "fuzz/${name}_fuzz.cpp" ]] || { echo "fuzz.sh: no harness fuzz/${name}_fuzz.cpp" >&2; exit 2; }
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/tavelin_fuzz_}"

# Runs harness $1; returns the fuzzer's status.
run() {
  local name="$1"
  local fuzzer="$root/build/fuzz/fuzz/tavelin_fuzz_$name"
  local corpus="$root/fuzz/corpus/$name"
  local work
  work="$(mktemp -d "${TMPDIR:-/tmp}/tavelin-fuzz-$name.XXXXXX")"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -R "$corpus/." "$work/corpus/" 2>/dev/null || true
  cp -R "$root/fuzz/regressions/$name/." "$work/corpus/" 2>/dev/null || true
  local flags=(-max_total_time="$seconds" -max_len=4096 -timeout=10
               -artifact_prefix="$work/artifacts/" -print_final_stats=1)
  [[ -f "$root/fuzz/$name.dict" ]] && flags+=(-dict="$root/fuzz/$name.dict")

  echo "fuzz.sh: $name for ${seconds}s over a copy of the corpus in $work" >&2
  local status=0
  "$fuzzer" "$work/corpus" "${flags[@]}" "${extra[@]}" || status=$?
  if ((status != 0)); then
    echo "fuzz.sh: $name stopped with status $status; inputs in $work/artifacts:" >&2
    ls -l "$work/artifacts" >&2
    return "$status"
  fi
  if ((merge)); then
    mkdir -p "$corpus"
    "$fuzzer" -merge=1 -max_len=4096 "$corpus" "$work/corpus"
  fi
  echo "fuzz.sh: $name done; scratch corpus kept in $work" >&2
}

# With several harnesses a failure does not stop the others; the first status is kept.
final=0
for name in "${targets[@]}"; do
  status=0
  run "$name" || status=$?
  ((final != 0 || status == 0)) || final=$status
done
exit "$final"
