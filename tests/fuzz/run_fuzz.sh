#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (a build of their own, apart from
# the main one) and runs them, seeded with the committed sample files.
#
#   run_fuzz.sh SOURCE_DIR WORK_DIR CLANGXX [RUNS [TARGET...]]
#       every target for a short fixed number of inputs, on fresh corpora
#       (what CI runs);
#   run_fuzz.sh SOURCE_DIR WORK_DIR CLANGXX --time SECONDS [TARGET...]
#       the named targets (all when none is named) each for SECONDS, keeping
#       their corpora in WORK_DIR between runs.
#
# Targets: fuzz_save_reader, fuzz_prefs, fuzz_catalogues, fuzz_config, fuzz_script, fuzz_cipher.
set -euo pipefail
src=$1
work=$2
cxx=$3
shift 3
runs=3000
seconds=
if [[ ${1:-} == --time ]]; then
  seconds=${2:?--time needs a number of seconds}
  shift 2
elif [[ $# -gt 0 ]]; then
  runs=$1
  shift
fi
all=(fuzz_save_reader fuzz_prefs fuzz_catalogues fuzz_config fuzz_script fuzz_cipher)
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=("${all[@]}")
mkdir -p "$work"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$src")

build() {  # name sources... -- libraries...
  local name=$1
  shift
  local sources=() libs=()
  while [[ $# -gt 0 && $1 != -- ]]; do sources+=("$1"); shift; done
  [[ ${1:-} == -- ]] && shift
  libs=("$@")
  local out="$work/$name"
  # Rebuild only when a source or a header it may use is newer than the program.
  local stale=1
  if [[ -x "$out" ]]; then
    stale=0
    for f in "${sources[@]}" "$src"/platform/nrbf/*.h "$src"/platform/cipher/*.h "$src"/game/data/*.h "$src"/game/track/*.h \
      "$src"/game/core/config.h "$src"/app/script.h "$src"/engine/core/*.h; do
      [[ "$f" -nt "$out" ]] && stale=1 && break
    done
  fi
  if [[ $stale == 1 ]]; then
    echo "building $name"
    "$cxx" "${flags[@]}" "${sources[@]}" -o "$out" -lfmt "${libs[@]}"
  fi
}

# name: the sources and libraries of each target, its seeds and its input size.
declare -A max_len=([fuzz_save_reader]=16384 [fuzz_prefs]=4096 [fuzz_catalogues]=4096 [fuzz_config]=16384 [fuzz_script]=4096 [fuzz_cipher]=8192)
build_target() {
  local core=("$src/engine/core/prefs.cpp" "$src/engine/core/file_io.cpp" "$src/engine/core/log.cpp")
  case $1 in
    fuzz_save_reader)
      build fuzz_save_reader "$src/tests/fuzz/fuzz_save_reader.cpp" "$src"/platform/nrbf/*.cpp \
        "$src/game/data/save_file.cpp" "$src/game/data/save_data.cpp" "$src/game/data/virtual_item.cpp" \
        "$src/game/data/virtual_storage_file.cpp" ;;
    fuzz_prefs) build fuzz_prefs "$src/tests/fuzz/fuzz_prefs.cpp" "${core[@]}" ;;
    fuzz_catalogues)
      build fuzz_catalogues "$src/tests/fuzz/fuzz_catalogues.cpp" "$src/game/data/catalogue_reader.cpp" \
        "$src/game/track/obstacle_names.cpp" "${core[@]}" -- -lpugixml ;;
    fuzz_config) build fuzz_config "$src/tests/fuzz/fuzz_config.cpp" "$src/game/core/config.cpp" "${core[@]}" ;;
    fuzz_script) build fuzz_script "$src/tests/fuzz/fuzz_script.cpp" "$src/app/script.cpp" "${core[@]}" ;;
    fuzz_cipher)
      build fuzz_cipher "$src/tests/fuzz/fuzz_cipher.cpp" "$src/platform/cipher/xml_cipher.cpp" "${core[@]}" \
        -- -lpugixml -lcrypto ;;
    *) echo "no fuzz target $1 (targets: ${all[*]})" >&2; exit 2 ;;
  esac
}
seed() {  # name corpus
  case $1 in
    fuzz_save_reader) cp "$src"/tests/peer/fixtures/*.KESTO "$2/" ;;
    fuzz_prefs) cp "$src"/tests/fuzz/seeds/prefs/* "$2/" ;;
    fuzz_catalogues) cp "$src"/assets/xml/*.xml "$2/" ;;
    fuzz_config) cp "$src"/assets/config/*.json "$2/" ;;
    fuzz_script) cp "$src"/tests/fuzz/seeds/script/* "$2/" ;;
    fuzz_cipher) cp "$src"/tests/fuzz/seeds/cipher/* "$2/" ;;
  esac
}

for t in "${targets[@]}"; do build_target "$t"; done
for t in "${targets[@]}"; do
  corpus="$work/corpus_${t#fuzz_}"
  if [[ -z $seconds ]]; then
    # Fresh corpora each run, so the fixed run count means the same work.
    rm -rf "$corpus"
  fi
  mkdir -p "$corpus"
  seed "$t" "$corpus"
  limit=(-runs="$runs")
  [[ -n $seconds ]] && limit=(-max_total_time="$seconds")
  echo "fuzzing $t"
  "$work/$t" "${limit[@]}" -max_len="${max_len[$t]}" -rss_limit_mb=1024 -timeout=10 "$corpus"
done
echo "fuzz runs passed"
