#!/usr/bin/env bash
# Test PKI for the simulator and the transport tests. Everything is created anew in the folder given.
#
#   gerar-pki-teste.sh PASTA [SENHA] [CNPJ] [CNPJ_PROCURADOR]
#
# CNPJ is the holder of the client certificates (default 41.872.596/0001-05, the demonstration taxpayer);
# CNPJ_PROCURADOR the holder of client-procurador.pfx (default M3.N8P.2Q6/0001-02, an accounting office).
# Both may be numeric or alphanumeric (12 characters [0-9A-Z] and 2 check digits), punctuated or bare; a
# CNPJ whose check digits do not match is refused.
#
# PASTA receives:
#   ca.pem / ca.key                 test CA (trust anchor of the client and of the simulator)
#   server.pem / server.key         server certificate for 127.0.0.1 and localhost, signed by the CA
#   server.pfx                      the same key and certificate as PKCS#12 (the simulator signs its answers with it)
#   client.pfx (client.pem/.key)    client certificate, subject "EMPRESA DEMONSTRACAO LTDA:<CNPJ>", AES-256 PKCS#12
#   client-expired.pfx              client certificate valid from 2020-01-01 to 2021-01-01
#   client-legacy.pfx               the client key and certificate in an old-style PKCS#12 (RC2-40 / 3DES)
#   other-ca.pem, client-other.pfx  a second CA and a client certificate it issued (refused by the simulator)
#   client-procurador.pfx           client certificate of CNPJ_PROCURADOR, issued by the CA (an attorney's)
# All PFX files use SENHA (default "1234"). Nothing here is meant for production use.
set -euo pipefail
[ $# -ge 1 ] || { echo "Uso: $0 PASTA [SENHA] [CNPJ]" >&2; exit 2; }
OUT="$1"; PASS="${2:-1234}"; CNPJ="${3:-41872596000105}"; PROCURADOR="${4:-M3N8P2Q6000102}"

# The CNPJ bare and in capitals, its check digits confirmed: each character is worth its ASCII code minus 48,
# weights 2 to 9 from the right, a remainder below 2 gives 0.
cnpj() {
  local t dv soma peso i r
  t=$(printf '%s' "$1" | tr 'a-z' 'A-Z' | tr -d './ -')
  if ! [[ "$t" =~ ^[0-9A-Z]{12}[0-9]{2}$ ]]; then
    echo "CNPJ inválido: $1 (informe 12 letras maiúsculas ou números e 2 dígitos verificadores)" >&2; return 1
  fi
  dv=${t:0:12}
  for _ in 1 2; do
    soma=0; peso=2
    for ((i = ${#dv} - 1; i >= 0; i--)); do
      soma=$((soma + ($(printf '%d' "'${dv:i:1}") - 48) * peso))
      peso=$((peso == 9 ? 2 : peso + 1))
    done
    r=$((soma % 11)); dv="$dv$((r < 2 ? 0 : 11 - r))"
  done
  [ "$dv" = "$t" ] || { echo "CNPJ inválido: $1 (os dígitos verificadores não conferem)" >&2; return 1; }
  printf '%s' "$t"
}
CNPJ=$(cnpj "$CNPJ") || exit 2
PROCURADOR=$(cnpj "$PROCURADOR") || exit 2
mkdir -p "$OUT"; cd "$OUT"
umask 077
export PKI_PASS="$PASS"

key() { openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1" 2>/dev/null; }

# CAs
for ca in ca other-ca; do
  key "$ca.key"
  openssl req -x509 -new -key "$ca.key" -sha256 -days 3650 -subj "/C=BR/O=Kalvo Teste/CN=Kalvo $ca de teste" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" -out "$ca.pem"
done

cat > ext-server.cnf <<CNF
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
CNF
cat > ext-client.cnf <<CNF
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage=clientAuth
CNF

issue() { # name ca subject extfile [startdate enddate]
  local name=$1 ca=$2 subj=$3 ext=$4
  key "$name.key"
  openssl req -new -key "$name.key" -subj "$subj" -out "$name.csr"
  if [ $# -ge 6 ]; then
    mkdir -p "ca-db-$name"; : > "ca-db-$name/index.txt"; echo 1000 > "ca-db-$name/serial"
    cat > "ca-$name.cnf" <<CNF
[ ca ]
default_ca = teste
[ teste ]
dir = ca-db-$name
database = \$dir/index.txt
serial = \$dir/serial
new_certs_dir = \$dir
default_md = sha256
policy = livre
copy_extensions = none
[ livre ]
commonName = supplied
organizationName = optional
countryName = optional
CNF
    openssl ca -batch -notext -config "ca-$name.cnf" -cert "$ca.pem" -keyfile "$ca.key" -in "$name.csr" \
      -startdate "$5" -enddate "$6" -extfile "$ext" -out "$name.pem" 2>/dev/null
  else
    openssl x509 -req -in "$name.csr" -CA "$ca.pem" -CAkey "$ca.key" -CAcreateserial -sha256 -days 825 \
      -extfile "$ext" -out "$name.pem" 2>/dev/null
  fi
}

issue server ca "/C=BR/O=Kalvo Teste/CN=localhost" ext-server.cnf
issue client ca "/C=BR/O=ICP-Brasil Teste/CN=EMPRESA DEMONSTRACAO LTDA:$CNPJ" ext-client.cnf
issue client-expired ca "/C=BR/O=ICP-Brasil Teste/CN=EMPRESA DEMONSTRACAO LTDA:$CNPJ" ext-client.cnf \
  20200101000000Z 20210101000000Z
issue client-other other-ca "/C=BR/O=Outra AC/CN=EMPRESA ESTRANHA LTDA:11222333000181" ext-client.cnf
issue client-procurador ca "/C=BR/O=ICP-Brasil Teste/CN=ESCRITORIO CONTABIL PROCURADOR LTDA:$PROCURADOR" ext-client.cnf

p12() { # name ca [extra options]
  local name=$1 ca=$2; shift 2
  openssl pkcs12 -export "$@" -inkey "$name.key" -in "$name.pem" -certfile "$ca.pem" \
    -passout env:PKI_PASS -out "$name.pfx"
}
p12 server ca
p12 client ca
p12 client-expired ca
p12 client-other other-ca
p12 client-procurador ca
openssl pkcs12 -export -legacy -inkey client.key -in client.pem -certfile ca.pem \
  -passout env:PKI_PASS -out client-legacy.pfx

rm -rf ./*.csr ./*.srl ca-db-* ca-*.cnf ext-*.cnf
chmod 600 ./*.key ./*.pfx
echo "PKI de teste gerada em $OUT"
