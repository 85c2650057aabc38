#!/usr/bin/env bash
# The demonstration: installs what is missing, builds, creates (once) a demo SQLite database in a folder,
# starts the local EFD-Reinf simulator when it has been built (pointing the demo database's web-service
# settings at it), and runs the stand-in host with the plug-in on that database. The simulator runs while the
# host is open and is stopped when the host exits, also on Ctrl-C.
#
#   bash tools/run-demo.sh [--pasta DIR] [--sem-instalar] [--sem-compilar] [-- opções do kalvo-host]
#
# DIR (default: build/demo) keeps the database, the test certificates and the simulator's state between runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KALVO_BUILD_DIR:-$root/build}"
demo="$build/demo"
install=1
compile=1
host_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --pasta) demo="$2"; shift 2 ;;
    --sem-instalar) install=0; shift ;;
    --sem-compilar) compile=0; shift ;;
    --) shift; host_args=("$@"); break ;;
    -h|--help) sed -n '2,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run-demo: opção desconhecida: $1" >&2; exit 2 ;;
  esac
done

if [ "$install" -eq 1 ]; then
  bash "$root/tools/install-deps.sh"
fi
if [ "$compile" -eq 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
    --target kalvo-reinf kalvo-host kalvo_reinf $( [ -f "$root/tools/reinf-sim/CMakeLists.txt" ] && echo reinf-sim )
fi

cli="$build/tools/kalvo-reinf/kalvo-reinf"
host="$build/host/kalvo-host"
plugin="$build/host/libkalvo_reinf.so"
sim="$build/tools/reinf-sim/reinf-sim"
for f in "$cli" "$host" "$plugin"; do
  [ -e "$f" ] || { echo "run-demo: $f não foi gerado pela compilação" >&2; exit 1; }
done

mkdir -p "$demo"
db="$demo/banco"
pki="$demo/pki"
export KALVO_CERTIFICADO_SENHA="${KALVO_CERTIFICADO_SENHA:-1234}"

# Test certificates (client PFX of the demo companies, CA and server certificate of the simulator). The client
# certificate's holder is the demo taxpayer (Laticínios Serra Azul); the other demo taxpayers give it a power of
# attorney in the simulator, as clients of an accounting office do.
titular=41872596000105
procuracoes=(--procuracao 27615043:41872596 --procuracao R7XK4M2P:41872596)
cert_args=()
if [ -f "$root/tools/pki/gerar-pki-teste.sh" ]; then
  if [ ! -f "$pki/client.pfx" ] || [ "$(cat "$pki/titular" 2>/dev/null)" != "$titular" ]; then
    rm -rf "$pki"
    bash "$root/tools/pki/gerar-pki-teste.sh" "$pki" "$KALVO_CERTIFICADO_SENHA" "$titular" >/dev/null
    echo "$titular" > "$pki/titular"
  fi
  cert_args=(--certificado "$pki/client.pfx")
fi

echo "== banco de demonstração em $db"
"$cli" demo --db "sqlite:$db" "${cert_args[@]}"

# The simulator lives exactly as long as the host: both are stopped when the host ends, when this script fails,
# and on Ctrl-C or a termination signal. The host runs as a background job that the script waits for, so that a
# signal reaches the traps at once; such a job ignores Ctrl-C by itself, hence the explicit stop.
sim_pid=""
host_pid=""
stop_process() {  # pid name
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill -TERM "$1" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$1" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    echo "== $2 encerrado"
  fi
}
stop_all() {
  stop_process "$host_pid" kalvo-host
  stop_process "$sim_pid" reinf-sim
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if [ -x "$sim" ] && [ -f "$pki/server.pfx" ]; then
  log="$demo/reinf-sim.log"
  : >"$log"
  REINF_SIM_SENHA="$KALVO_CERTIFICADO_SENHA" "$sim" --pki "$pki" "${procuracoes[@]}" --port 0 --state "$demo/reinf-sim.db" >"$log" 2>&1 &
  sim_pid=$!
  port=""
  for _ in $(seq 1 100); do
    port="$(sed -n 's/^porta \([0-9][0-9]*\)$/\1/p' "$log" | head -n 1)"
    [ -n "$port" ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$port" ] && kill -0 "$sim_pid" 2>/dev/null; then
    echo "== reinf-sim em https://127.0.0.1:$port (pid $sim_pid, registro em $log)"
    # The demo database sends to the simulator: every web-service host and the CA that signed its certificate.
    for key in ws.producao.host ws.homologacao.host ws.soap.producao.host ws.soap.homologacao.host; do
      "$cli" configurar "$key" "https://127.0.0.1:$port" --db "sqlite:$db" >/dev/null
    done
    "$cli" configurar ws.ca_bundle "$pki/ca.pem" --db "sqlite:$db" >/dev/null
  else
    echo "run-demo: o reinf-sim não iniciou; veja $log" >&2
    stop_process "$sim_pid" reinf-sim
    sim_pid=""
  fi
else
  echo "== reinf-sim não compilado nesta versão: a demonstração segue sem o simulador"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
  # Nobody could close a modal screen nobody sees: it is opened non-modal, and the host ends at once.
  host_args=(--nao-modal "${host_args[@]}")
  echo "== sem tela gráfica: o host roda com QT_QPA_PLATFORM=$QT_QPA_PLATFORM e abre a tela sem esperar"
fi

echo "== kalvo-host"
"$host" --plugin "$plugin" "${host_args[@]}" "sqlite:$db" &
host_pid=$!
wait "$host_pid"
