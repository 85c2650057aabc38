#!/usr/bin/env bash
# The demonstration: installs what is missing, builds, creates (once) a demo SQLite database in a folder,
# starts the local EFD-Reinf simulator when it has been built (pointing the demo database's web-service
# settings at it), and runs the stand-in host with the plug-in on that database.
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
    -h|--help) sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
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

# Test certificates (client PFX of the demo companies, CA and server certificate of the simulator).
cert_args=()
if [ -f "$root/tools/pki/gerar-pki-teste.sh" ]; then
  if [ ! -f "$pki/client.pfx" ]; then
    bash "$root/tools/pki/gerar-pki-teste.sh" "$pki" "$KALVO_CERTIFICADO_SENHA" >/dev/null
  fi
  cert_args=(--certificado "$pki/client.pfx")
fi

echo "== banco de demonstração em $db"
"$cli" demo --db "sqlite:$db" "${cert_args[@]}"

sim_pid=""
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap stop_sim EXIT

if [ -x "$sim" ] && [ -f "$pki/server.pfx" ]; then
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  REINF_SIM_SENHA="$KALVO_CERTIFICADO_SENHA" "$sim" --pki "$pki" --port "$port" --state "$demo/reinf-sim.db" \
    >"$demo/reinf-sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 1 50); do
    grep -q "porta" "$demo/reinf-sim.log" 2>/dev/null && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$sim_pid" 2>/dev/null; then
    echo "== reinf-sim em https://127.0.0.1:$port (registro em $demo/reinf-sim.log)"
    # The demo database sends to the simulator: every web-service host and the CA that signed its certificate.
    sqlite3 "$db/kalvo_fis.db" \
      ".parameter set @url 'https://127.0.0.1:$port'" \
      ".parameter set @ca '$pki/ca.pem'" \
      "UPDATE reinf_configuracao SET valor = @url WHERE chave IN ('ws.producao.host', 'ws.homologacao.host', 'ws.soap.producao.host', 'ws.soap.homologacao.host');" \
      "UPDATE reinf_configuracao SET valor = @ca WHERE chave = 'ws.ca_bundle';"
  else
    echo "run-demo: o reinf-sim não iniciou; veja $demo/reinf-sim.log" >&2
    sim_pid=""
  fi
else
  echo "== reinf-sim não compilado nesta versão: a demonstração segue sem o simulador"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
  echo "== sem tela gráfica: o host roda com QT_QPA_PLATFORM=$QT_QPA_PLATFORM"
fi

echo "== kalvo-host"
"$host" --plugin "$plugin" "${host_args[@]}" "sqlite:$db"
