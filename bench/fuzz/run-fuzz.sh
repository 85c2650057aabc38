#!/usr/bin/env bash
# Builds the fuzz entry points in build-fuzz (clang, ASan, UBSan) and runs each target for SECONDS (default
# 600), one at a time at the lowest priority, from a seed corpus made from the tests' fixtures.
# Not part of CI.
#
#   bench/fuzz/run-fuzz.sh [SECONDS] [TARGET...]
#
# Targets: fuzz_retorno_v2 fuzz_retorno_v1 fuzz_documentos_retorno fuzz_validar fuzz_assinatura
# fuzz_sim_requisicao (all when none is named).
# Folders: build-fuzz/ (the build), build-fuzz/corpus/<target>/ (the corpus that grows; seeded from
# bench/fuzz/corpus/<target>/ and the fixtures), bench/fuzz/findings/<target>/ (crashes, leaks and
# timeouts, one file per input), build-fuzz/logs/<target>.log (libFuzzer's output).
# Prints one line per target: seconds, executions, coverage (libFuzzer's cov), corpus size, new findings,
# and where the folder's findings stop (the first frame in the module's code, found by running each once).
set -euo pipefail

raiz="$(cd "$(dirname "$0")/../.." && pwd)"
segundos="${1:-600}"
shift || true
alvos=("$@")
if [ ${#alvos[@]} -eq 0 ]; then
  alvos=(fuzz_retorno_v2 fuzz_retorno_v1 fuzz_documentos_retorno fuzz_validar fuzz_assinatura fuzz_sim_requisicao)
fi
build="$raiz/build-fuzz"
achados="$raiz/bench/fuzz/findings"
cxx="${CXX_FUZZ:-clang++-14}"
cc="${CC_FUZZ:-clang-14}"

nice -n 19 cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DKALVO_FUZZ=ON -DKALVO_WITH_QT=OFF -DKALVO_BUILD_TESTS=OFF -DKALVO_BUILD_BENCH=OFF >/dev/null
nice -n 19 cmake --build "$build" -j2 --target fuzz_sementes "${alvos[@]}" >/dev/null

# The fixtures' seeds, rewritten each run (the signed ones are signed by a fresh test PKI, whose CA the
# signature target trusts), then any kept seed of bench/fuzz/corpus/<target>/.
sementes="$build/sementes"
rm -rf "$sementes"
# The test PKI keeps OpenSSL's legacy provider loaded for the life of the tool: no leak check there.
senha=$(ASAN_OPTIONS=detect_leaks=0 nice -n 19 "$build/bench/fuzz/fuzz_sementes" "$sementes")
export KALVO_FUZZ_AC="$sementes/ac.pem" KALVO_FUZZ_PFX="$sementes/assinante.pfx" KALVO_FUZZ_PFX_SENHA="$senha"

# Leaks are findings, as UB is.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

mkdir -p "$build/logs"
for alvo in "${alvos[@]}"; do
  corpus="$build/corpus/$alvo"
  mkdir -p "$corpus" "$achados/$alvo"
  cp -n "$sementes/$alvo"/* "$corpus"/ 2>/dev/null || true
  if [ -d "$raiz/bench/fuzz/corpus/$alvo" ]; then
    cp -n "$raiz/bench/fuzz/corpus/$alvo"/* "$corpus"/ 2>/dev/null || true
  fi
  log="$build/logs/$alvo.log"
  exe="$build/bench/fuzz/$alvo"
  antes=$(find "$achados/$alvo" -type f | wc -l)
  inicio=$(date +%s)
  # Fork mode: a finding is written to the findings folder and the run goes on to the end of its time.
  set +e
  (cd "$build" && nice -n 19 "$exe" "$corpus" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
     -max_total_time="$segundos" -max_len=65536 -rss_limit_mb=2048 -timeout=25 \
     -artifact_prefix="$achados/$alvo/" >"$log" 2>&1)
  rc=$?
  set -e
  fim=$(date +%s)
  ultima=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)
  execucoes=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$ultima")
  cobertura=$(sed -nE 's/.* cov: ([0-9]+) .*/\1/p' <<<"$ultima")
  # Where each finding of the whole folder stops, by the first frame in the module's code.
  lugares=$(for f in "$achados/$alvo"/*; do
      [ -f "$f" ] || continue
      { nice -n 19 "$exe" "$f" 2>&1 || true; } | { grep -oE "$raiz/(reinf|tools|db)/[^ ]+" || echo "?"; } |
        head -1 | sed -E "s|^$raiz/||"
    done | sort | uniq -c | awk '{printf "%s%s x%s", (NR>1?"; ":""), $2, $1}')
  depois=$(find "$achados/$alvo" -type f | wc -l)
  echo "$alvo: $((fim - inicio)) s, ${execucoes:-?} execuções, cobertura ${cobertura:-?}," \
       "corpus $(ls "$corpus" | wc -l), achados novos $((depois - antes)) (na pasta $depois${lugares:+: $lugares})," \
       "saída $rc, log $log"
done
