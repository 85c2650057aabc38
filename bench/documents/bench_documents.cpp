// Throughput of the document pipeline: generate, sign and validate R-2010 and R-4020 documents (several invoices /
// payments each) in one process, against the raw RSA-2048 signing rate of the same key (EVP_DigestSign over
// SHA-256 in a loop, one core). The pipeline runs on one thread and on as many workers as the machine has cores
// (one document model each, the configuration and its key shared), in rounds interleaved with the raw signing.
// Prints documents per second, the median ratios to the raw rate and the peak resident memory. A throw-away key and certificate are made in
// memory; nothing is written to disk.
//
// Usage: bench_documents [schema folder] [workers]

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/TEventos.h"

using namespace kalvo::reinf;
using namespace std::chrono;
using Relogio = steady_clock;

namespace {

struct PkeyFree { void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); } };
struct X509Free { void operator()(X509* p) const { X509_free(p); } };
struct P12Free { void operator()(PKCS12* p) const { PKCS12_free(p); } };
struct MdCtxFree { void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); } };

// A PKCS#12 (in memory) with a fresh RSA-2048 key and a self-signed certificate.
std::string pfxDescartavel(const std::string& senha) {
  std::unique_ptr<EVP_PKEY, PkeyFree> chave(EVP_RSA_gen(2048));
  std::unique_ptr<X509, X509Free> cert(X509_new());
  if (!chave || !cert) throw std::runtime_error("falha ao criar a chave de teste");
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400L * 30);
  X509_set_pubkey(cert.get(), chave.get());
  X509_NAME* nome = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("EMPRESA TESTE LTDA:12345678000195"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), nome);
  if (!X509_sign(cert.get(), chave.get(), EVP_sha256())) throw std::runtime_error("falha ao assinar o certificado");
  std::unique_ptr<PKCS12, P12Free> p12(
      PKCS12_create(senha.c_str(), "bench", chave.get(), cert.get(), nullptr, 0, 0, 0, 0, 0));
  unsigned char* der = nullptr;
  const int n = i2d_PKCS12(p12.get(), &der);
  if (n <= 0) throw std::runtime_error("falha ao gravar o PKCS#12");
  std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  return bytes;
}

void preencher2010(TevtServTom& e, int k) {
  e.ideContri.nrInsc = "12345678000195";
  e.Sequencial = k + 1;
  e.ideEvento.perApur = "2024-03";
  e.ideEvento.verProc = "Kalvo 1.0";
  auto& estab = e.infoServTom.ideEstabObra;
  estab.nrInscEstab = "12345678000195";
  auto& p = estab.idePrestServ;
  p.cnpjPrestador = "98765432000198";
  p.vlrTotalBruto = 5000 + k;
  p.vlrTotalBaseRet = 5000 + k;
  p.vlrTotalRetPrinc = 550.55;
  for (int i = 0; i < 5; ++i) {
    auto& nf = p.nfs.New();
    nf.serie = "1";
    nf.numDocto = std::to_string(k * 10 + i);
    nf.dtEmissaoNF = year{2024} / 3 / (i + 1);
    nf.vlrBruto = 1000 + k * 0.01;
    nf.obs = "Serviço de manutenção predial";
    auto& tp = nf.infoTpServ.New();
    tp.tpServico = "100000003";
    tp.vlrBaseRet = 1000;
    tp.vlrRetencao = 110.11;
  }
}

void preencher4020(TevtRetPJ& e, int k) {
  e.ideContri.nrInsc = "12345678000195";
  e.Sequencial = k + 1;
  e.ideEvento.perApur = "2024-03";
  e.ideEvento.verProc = "Kalvo 1.0";
  e.ideEstab.nrInscEstab = "12345678000195";
  auto& b = e.ideEstab.ideBenef;
  b.cnpjBenef = "98765432000198";
  b.nmBenef = "Consultoria Ômega";
  for (int i = 0; i < 4; ++i) {
    auto& pg = b.idePgto.New();
    pg.natRend = i % 2 ? "17001" : "17002";
    for (int j = 0; j < 2; ++j) {
      auto& ip = pg.infoPgto.New();
      ip.dtFG = year{2024} / 3 / (i * 2 + j + 1);
      ip.vlrBruto = 2000 + k;
      ip.retencoes.vlrBaseIR = 2000 + k;
      ip.retencoes.vlrIR = 30.005;
      ip.retencoes.vlrCSLL = 20;
    }
  }
}

long picoMemoriaKb() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss;
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Signatures per second of the key over a document-sized buffer: SHA-256 + RSA-2048, one core.
double taxaAssinaturaBruta(EVP_PKEY* chave, int assinaturas) {
  const std::string amostra(2048, 'x');
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> md(EVP_MD_CTX_new());
  unsigned char sig[512];
  const auto r0 = Relogio::now();
  for (int i = 0; i < assinaturas; ++i) {
    std::size_t len = sizeof sig;
    if (EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, chave) != 1 ||
        EVP_DigestSign(md.get(), sig, &len, reinterpret_cast<const unsigned char*>(amostra.data()), amostra.size()) != 1)
      throw std::runtime_error("EVP_DigestSign falhou");
    EVP_MD_CTX_reset(md.get());
  }
  return assinaturas / duration<double>(Relogio::now() - r0).count();
}

// Documents per second of the pipeline (one R-2010 and one R-4020 per step, `passos` steps from `inicio`) on
// `trabalhadores` threads, each with its own document model, as the transmitter uses one (clear, fill, generate,
// sign and validate).
double taxaPipeline(const TReinfConfiguracao& cfg, int inicio, int passos, unsigned trabalhadores) {
  std::vector<std::exception_ptr> falhas(trabalhadores);
  std::vector<std::thread> threads;
  const auto p0 = Relogio::now();
  for (unsigned t = 0; t < trabalhadores; ++t) {
    threads.emplace_back([&, t] {
      try {
        TEventos modelo(cfg);
        for (int k = inicio + static_cast<int>(t); k < inicio + passos; k += static_cast<int>(trabalhadores)) {
          modelo.Clear();
          preencher2010(modelo.ReinfEventos.R2010.New().evtServTom, k);
          preencher4020(modelo.ReinfEventos.R4020.New().evtRetPJ, k);
          modelo.GerarXMLs();
        }
      } catch (...) {
        falhas[t] = std::current_exception();
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const auto& f : falhas)
    if (f) std::rethrow_exception(f);
  return 2.0 * passos / duration<double>(Relogio::now() - p0).count();
}

}  // namespace

int main(int argc, char** argv) try {
  const std::string senha = "bench-senha";
  TReinfConfiguracao cfg;
  cfg.PathSchemas = argc > 1 ? argv[1] : KALVO_BENCH_SCHEMA_DIR;
  cfg.Certificado = Certificate::fromPfxData(pfxDescartavel(senha), senha, "certificado de teste");
  const unsigned nucleos = std::max(1u, std::thread::hardware_concurrency());
  const unsigned trabalhadores = argc > 2 ? static_cast<unsigned>(std::max(1, std::atoi(argv[2]))) : nucleos;

  // What one step holds, and where its time goes (the first step also compiles the two schemas).
  TEventos eventos(cfg);
  preencher2010(eventos.ReinfEventos.R2010.New().evtServTom, 0);
  preencher4020(eventos.ReinfEventos.R4020.New().evtRetPJ, 0);
  eventos.GerarXMLs();
  const std::size_t bytes =
      eventos.ReinfEventos.R2010[0].evtServTom.XML.size() + eventos.ReinfEventos.R4020[0].evtRetPJ.XML.size();
  duration<double> tGerar{}, tAssinarValidar{};
  const int passosDivisao = 500;
  for (int k = 0; k < passosDivisao; ++k) {
    eventos.Clear();
    preencher2010(eventos.ReinfEventos.R2010.New().evtServTom, k);
    preencher4020(eventos.ReinfEventos.R4020.New().evtRetPJ, k);
    const auto a = Relogio::now();
    eventos.Gerar();
    const auto b = Relogio::now();
    eventos.AssinarEValidar();
    tGerar += b - a;
    tAssinarValidar += Relogio::now() - b;
  }

  // Rounds of the raw signing, the pipeline on one thread and on every core, in turn, so that the other load of a
  // shared machine falls on all three alike; the ratios are taken per round and their medians printed.
  const int rodadas = 7, passos = 300;
  std::vector<double> brutas, umaThread, paralela, razaoUma, razaoParalela;
  for (int r = 0; r < rodadas; ++r) {
    brutas.push_back(taxaAssinaturaBruta(cfg.Certificado->privateKey(), 2 * passos));
    umaThread.push_back(taxaPipeline(cfg, r * passos, passos, 1));
    paralela.push_back(taxaPipeline(cfg, r * passos, passos, trabalhadores));
    razaoUma.push_back(umaThread.back() / brutas.back());
    razaoParalela.push_back(paralela.back() / brutas.back());
  }

  std::printf("passo: um R-2010 (5 notas) e um R-4020 (8 pagamentos), %.1f KiB assinados\n", bytes / 1024.0);
  std::printf("divisão de %d passos numa thread: gerar %.3f s, assinar e validar %.3f s\n", passosDivisao,
              tGerar.count(), tAssinarValidar.count());
  std::printf("%d rodadas de %d documentos, medianas:\n", rodadas, 2 * passos);
  std::printf("assinatura RSA-2048 bruta (EVP_DigestSign, um núcleo): %.1f assinaturas/s\n", mediana(brutas));
  std::printf("gerar+assinar+validar, uma thread: %.1f documentos/s, razão à assinatura bruta %.3f (meta >= 0.75)\n",
              mediana(umaThread), mediana(razaoUma));
  std::printf("gerar+assinar+validar, %u threads (%u núcleos): %.1f documentos/s, razão à assinatura bruta %.3f "
              "(meta >= %.2f)\n",
              trabalhadores, nucleos, mediana(paralela), mediana(razaoParalela), 0.75 * nucleos);
  std::printf("pico de memória residente: %ld KiB\n", picoMemoriaKb());
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "%s\n", e.what());
  return 1;
}
