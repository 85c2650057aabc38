/*
 * Turns a filled event into its XML document, signs it and validates it against its schema.
 * GerarXML writes the common frame and calls the derived class for the event's own groups. Signing
 * then replaces XML with the signed text, and validation passes its errors to registrarValidacao,
 * which records them and throws. The steps must run in that order, since each works on the XML the
 * previous one left. The group writers at the end serve the derived classes during generation.
 */
#include "reinf/documents/TReinfEvento.h"

#include <cctype>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>

#include "reinf/documents/ReinfFormat.h"
#include "reinf/documents/ReinfNamespaces.h"
#include "reinf/documents/SchemaCatalog.h"
#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/XmlInput.h"
#include "reinf/documents/XmlSigner.h"

#include <libxml/tree.h>

namespace kalvo::reinf {

namespace {

std::string completarDireita(std::string s, std::size_t n) {
  // Cutting comes first because n - s.size() is unsigned and would wrap around for a longer text.
  // "12345678" with n = 14 becomes "12345678000000".
  if (s.size() > n) s.resize(n);
  s.append(n - s.size(), '0');
  return s;
}

// Schema file of a schema name and version in a schema folder, looked up once per process: the folder is
// searched the first time, later validations reuse the path (a file removed since is still reported by the
// validator, naming it).
std::string arquivoSchema(const std::string& pasta, const std::string& nome, const std::string& versao) {
  static std::mutex mutex;
  static std::map<std::string, std::string> encontrados;
  // The line breaks keep the three parts apart, so different combinations do not run together into
  // one key.
  const std::string chave = pasta + '\n' + nome + '\n' + versao;
  std::lock_guard<std::mutex> trava(mutex);
  auto it = encontrados.find(chave);
  // The search runs under the lock, so threads asking for the same schema search once. If it
  // throws, nothing is stored and the next call searches again.
  if (it == encontrados.end()) it = encontrados.emplace(chave, SchemaCatalog(pasta).schemaFile(nome, versao)).first;
  return it->second;
}

int sortearSequencial() {
  // One generator per thread, so drawing needs no lock. The upper bound keeps the number within
  // the five digits the Id has for it.
  thread_local std::mt19937 gerador{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 99998)(gerador);
}

}  // namespace

std::string TReinfEvento::Namespace(const TReinfConfiguracao& cfg) const {
  return std::string(ReinfNamespaces::base) + std::string(Schema()) + "/v" + cfg.versaoTexto();
}

// For a company with CNPJ 12345678000195, on 7 March 2024 at 14:05:09 with sequence 42, the parts
// are "ID", "1", "12345678000000", "20240307", "140509" and "00042": 2 + 1 + 14 + 8 + 6 + 5 = 36
// characters.
std::string TReinfEvento::GerarChaveReinf(const TideContri& contri, TTipoContribuinte tipo, const std::tm& agora,
                                          int& sequencial) {
  if (sequencial == 0) sequencial = sortearSequencial();
  const std::string inscricao = ReinfFormat::somenteAlfanumericos(contri.nrInsc);
  // Public bodies and individuals keep the whole inscription; the others keep its first 8
  // characters, and zeros fill the rest up to 14.
  const bool inscricaoInteira = tipo == TTipoContribuinte::tcOrgaoPublico || tipo == TTipoContribuinte::tcPessoaFisica;
  std::string id = "ID" + codigo(contri.tpInsc);
  id += completarDireita(inscricaoInteira ? inscricao : inscricao.substr(0, 8), 14);
  // std::tm counts years from 1900 and months from 0, hence the two additions.
  id += ReinfFormat::zerosEsquerda(agora.tm_year + 1900, 4);
  id += ReinfFormat::zerosEsquerda(agora.tm_mon + 1, 2);
  id += ReinfFormat::zerosEsquerda(agora.tm_mday, 2);
  id += ReinfFormat::zerosEsquerda(agora.tm_hour, 2);
  id += ReinfFormat::zerosEsquerda(agora.tm_min, 2);
  id += ReinfFormat::zerosEsquerda(agora.tm_sec, 2);
  id += ReinfFormat::zerosEsquerda(sequencial, 5);
  return id;
}

bool TReinfEvento::GerarXML(const TReinfConfiguracao& cfg) {
  // A failed generation leaves no document behind, never the previous one.
  XML.clear();
  Alertas.clear();
  try {
    VersaoDF = cfg.VersaoDF;
    // An Id of full length is kept, so generating the event again does not change its identity;
    // any other value is replaced.
    if (Id.size() != 36) {
      const std::time_t t = std::time(nullptr);
      std::tm agora{};
      // localtime_r fills a local structure, so models working on other threads do not share a
      // buffer with it.
      localtime_r(&t, &agora);
      Id = GerarChaveReinf(ideContri, cfg.TipoContribuinte, agora, Sequencial);
    }
    ReinfXmlWriter w(cfg.FormatoAlerta);
    w.declaracao();
    w.abrir("Reinf", "xmlns", Namespace(cfg));
    w.abrir(Elemento(), "id", Id);
    gerarIdeEvento(w, cfg);
    gerarIdeContri(w, cfg);
    gerarGrupos(w, cfg);
    // Two groups are open here: this closes the event element, the next call closes Reinf.
    w.fechar();
    w.fechar();
    Alertas = w.alertas();
    XML = w.extrairXml();
    // Runs after XML and Alertas are stored, because an override may sign and validate the
    // document. It stays inside the try, so its errors also carry the Id.
    aposGerar(cfg);
    return !XML.empty();
  } catch (const std::exception& e) {
    throw std::runtime_error("ID: " + Id + "\n " + e.what());
  }
}

void TReinfEvento::aposGerar(const TReinfConfiguracao&) {}

void TReinfEvento::Assinar(const TReinfConfiguracao& cfg) {
  if (!cfg.Certificado) throw std::runtime_error("Certificado digital não informado para assinar o evento " + Id);
  std::string texto = XML;
  if (texto.rfind("<?xml", 0) != 0) texto.insert(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  std::string assinado = XmlSigner(cfg.Certificado).sign(texto, std::string(Elemento()));
  for (const char* declaracao :
       {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", "<?xml version=\"1.0\"?>"}) {
    // Searches again from the start after each removal until the declaration no longer occurs.
    for (auto p = assinado.find(declaracao); p != std::string::npos; p = assinado.find(declaracao))
      assinado.erase(p, std::char_traits<char>::length(declaracao));
  }
  // Assigned last, so a signer error leaves the unsigned text in XML.
  XML = std::move(assinado);
}

void TReinfEvento::Validar(const TReinfConfiguracao& cfg) {
  const std::string versao = cfg.versaoTexto();
  registrarValidacao(SchemaValidator::validate(XML, arquivoSchema(cfg.PathSchemas, std::string(Schema()), versao)),
                     cfg);
}

void TReinfEvento::AssinarEValidar(const TReinfConfiguracao& cfg) {
  // Tested before parsing, so a missing certificate leaves XML untouched.
  if (!cfg.Certificado) throw std::runtime_error("Certificado digital não informado para assinar o evento " + Id);
  const std::string elemento(Elemento());
  const XmlDocPtr doc = XmlInput::parse(XML, "documento a assinar (" + elemento + ")");
  XmlSigner(cfg.Certificado).signTree(doc.get(), elemento);
  // Has to follow signTree, which puts the signature into the tree. The same tree then goes to the
  // validator, which saves parsing the signed text again.
  XML = XmlSigner::serialize(doc.get());
  const std::string versao = cfg.versaoTexto();
  registrarValidacao(
      SchemaValidator::validate(doc.get(), arquivoSchema(cfg.PathSchemas, std::string(Schema()), versao)), cfg);
}

void TReinfEvento::registrarValidacao(const std::vector<std::string>& erros, const TReinfConfiguracao& cfg) {
  // A successful validation wipes the messages of an earlier failure, so they do not linger on a
  // corrected event.
  if (erros.empty()) {
    ErroValidacao.clear();
    ErroValidacaoCompleto.clear();
    return;
  }
  const std::string versao = cfg.versaoTexto();
  std::string detalhes;
  for (const auto& e : erros) {
    // The separator goes in before each line but the first, so the text does not end in a line
    // break.
    if (!detalhes.empty()) detalhes += '\n';
    detalhes += e;
  }
  ErroValidacao = "Falha na validação dos dados do evento: " + std::string(Schema()) + " v" + versao;
  // Alerts gathered during generation join the short message, next to the schema failure they may
  // help explain.
  for (const auto& a : Alertas) ErroValidacao += "\n" + a;
  ErroValidacaoCompleto = detalhes;
  // Both fields are filled before the throw, so a caller can read them after catching it.
  // ExibirErroSchema affects the exception text alone; ErroValidacaoCompleto keeps the details
  // either way.
  throw std::runtime_error(cfg.ExibirErroSchema ? ErroValidacao + "\n" + detalhes : ErroValidacao);
}

void TReinfEvento::ArmazenarXML(const std::string& texto, const TReinfConfiguracao& cfg) {
  std::string minusculo = texto;
  // Lower case serves the signature search only; the text is stored with its own case.
  for (char& c : minusculo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  XML = texto;
  // Changing a signed document would break its signature, so it is kept as received; Id and the
  // validation messages are not updated on this path.
  if (minusculo.find("<signature") != std::string::npos) return;
  Assinar(cfg);
  // Assinar leaves only text behind, so the signed document is parsed again to reach its id
  // attribute.
  const XmlDocPtr doc = XmlInput::parse(XML, std::string(TipoEvento()));
  const xmlNode* raiz = xmlDocGetRootElement(doc.get());
  for (const xmlNode* n = raiz ? raiz->children : nullptr; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    // Takes the first child element of the root that has an id; if there is none, Id keeps its
    // value. xmlGetProp returns a copy owned by the caller, so it is freed once Id holds the text.
    if (xmlChar* id = xmlGetProp(n, reinterpret_cast<const xmlChar*>("id"))) {
      Id = reinterpret_cast<const char*>(id);
      xmlFree(id);
      break;
    }
  }
  Validar(cfg);
}

void TReinfEvento::ideEventoTabela(ReinfXmlWriter& w, const TIdeEvento& ide, const TReinfConfiguracao& cfg) {
  w.abrir("ideEvento");
  w.texto("tpAmb", codigo(cfg.Ambiente), 1, 1, true);
  w.texto("procEmi", codigo(ide.procEmi), 1, 1, true);
  w.texto("verProc", ide.verProc, 1, 20, true);
  w.fechar();
}

void TReinfEvento::ideEventoPeriodico(ReinfXmlWriter& w, const TIdeEvento2& ide, const TReinfConfiguracao& cfg,
                                      bool comIndRetif) {
  w.abrir("ideEvento");
  if (comIndRetif) w.texto("indRetif", codigo(ide.indRetif), 1, 1, true);
  // The receipt number goes out only for a rectification; on an original it is left out even when
  // filled.
  if (ide.indRetif == TindRetif::trRetificacao) w.texto("nrRecibo", ide.nrRecibo, 1, 40, true);
  w.texto("perApur", ide.perApur, 7, 7, true);
  w.texto("tpAmb", codigo(cfg.Ambiente), 1, 1, true);
  w.texto("procEmi", codigo(ide.procEmi), 1, 1, true);
  w.texto("verProc", ide.verProc, 1, 20, true);
  w.fechar();
}

void TReinfEvento::gerarIdePeriodo(ReinfXmlWriter& w, std::string_view tag, const TidePeriodo& p) {
  w.abrir(tag);
  w.texto("iniValid", p.iniValid, 7, 7, true);
  w.texto("fimValid", p.fimValid, 7, 7, false);
  w.fechar();
}

void TReinfEvento::gerarIdeContri(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  std::string inscricao = ReinfFormat::somenteAlfanumericos(ideContri.nrInsc);
  int tamanho = 14;
  // A company's CNPJ 12345678000195 is written as its root, 12345678. A CNPJ of another taxpayer
  // type keeps 14 characters and a CPF 11.
  if (ideContri.tpInsc == TtpInsc::tiCNPJ && cfg.TipoContribuinte == TTipoContribuinte::tcPessoaJuridica)
    tamanho = 8;
  else if (ideContri.tpInsc == TtpInsc::tiCPF)
    tamanho = 11;
  // Only shortens: unlike in the Id, a short inscription gets no zeros and reaches the writer as
  // it is.
  if (inscricao.size() > static_cast<std::size_t>(tamanho)) inscricao.resize(static_cast<std::size_t>(tamanho));
  w.abrir("ideContri");
  w.texto("tpInsc", codigo(ideContri.tpInsc), 1, 1, true);
  w.texto("nrInsc", inscricao, tamanho, tamanho, true);
  // A blank natJur drops the whole group, so no empty infoComplContri is written.
  if (!ReinfFormat::limparTexto(ideContri.infoComplContri.natJur).empty()) {
    w.abrir("infoComplContri");
    w.texto("natJur", ideContri.infoComplContri.natJur, 4, 4, true);
    w.fechar();
  }
  w.fechar();
}

void TReinfEvento::gerarIdeRespInf(ReinfXmlWriter& w, const TideRespInf& r) {
  if (ReinfFormat::limparTexto(r.nmResp).empty() || ReinfFormat::limparTexto(r.cpfResp).empty()) return;
  w.abrir("ideRespInf");
  w.texto("nmResp", r.nmResp, 1, 70, true);
  // Punctuation is removed first so the length fits: 123.456.789-01 has 14 characters, its digits
  // are 11.
  w.texto("cpfResp", ReinfFormat::somenteAlfanumericos(r.cpfResp), 11, 11, true);
  w.texto("telefone", r.telefone, 1, 13, false);
  w.texto("email", r.email, 1, 60, false);
  w.fechar();
}

void TReinfEvento::gerarDespProcJud(ReinfXmlWriter& w, const TdespProcJud& d) {
  // Written as a negated comparison so that NaN, which is not greater than zero, also leaves the
  // group out.
  if (!(d.vlrDespCustas > 0)) return;
  w.abrir("despProcJud");
  w.decimal("vlrDespCustas", d.vlrDespCustas, true);
  w.decimal("vlrDespAdvogados", d.vlrDespAdvogados, true);
  // The count is handed over before the loop, which itself writes every lawyer in the list.
  w.limite("ideAdv", "Identificação do Advogado", d.ideAdv.Count(), 99);
  for (const auto& a : d.ideAdv) {
    w.abrir("ideAdv");
    w.texto("tpInscAdv", codigo(a.tpInscAdv), 1, 1, true);
    w.texto("nrInscAdv", a.nrInscAdv, 11, 14, true);
    w.decimal("vlrAdv", a.vlrAdv, false);
    w.fechar();
  }
  w.fechar();
}

void TReinfEvento::gerarEndExt(ReinfXmlWriter& w, const TendExt& e) {
  // The other fields do not count here: an address with only cidade filled is not written.
  if (ReinfFormat::limparTexto(e.dscLograd).empty() && ReinfFormat::limparTexto(e.codPostal).empty()) return;
  w.abrir("endExt");
  w.texto("dscLograd", e.dscLograd, 1, 80, false);
  w.texto("nrLograd", e.nrLograd, 1, 10, false);
  w.texto("complem", e.complem, 1, 30, false);
  w.texto("bairro", e.bairro, 1, 60, false);
  w.texto("cidade", e.cidade, 1, 40, false);
  w.texto("estado", e.estado, 1, 40, false);
  w.texto("codPostal", e.codPostal, 1, 12, false);
  w.texto("telef", e.telef, 1, 15, false);
  w.fechar();
}

}  // namespace kalvo::reinf
