#include "reinf/documents/TReinfEvento.h"

#include <random>
#include <stdexcept>

#include "reinf/documents/ReinfFormat.h"

namespace kalvo::reinf {

namespace {

const std::string kBaseNamespace = "http://www.reinf.esocial.gov.br/schemas/";

std::string completarDireita(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  s.append(n - s.size(), '0');
  return s;
}

int sortearSequencial() {
  thread_local std::mt19937 gerador{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 99998)(gerador);
}

}  // namespace

std::string TReinfEvento::Namespace(const TReinfConfiguracao& cfg) const {
  return kBaseNamespace + std::string(Schema()) + "/v" + cfg.versaoTexto();
}

std::string TReinfEvento::GerarChaveReinf(const TideContri& contri, TTipoContribuinte tipo, const std::tm& agora,
                                          int& sequencial) {
  if (sequencial == 0) sequencial = sortearSequencial();
  const std::string inscricao = ReinfFormat::somenteAlfanumericos(contri.nrInsc);
  const bool inscricaoInteira = tipo == TTipoContribuinte::tcOrgaoPublico || tipo == TTipoContribuinte::tcPessoaFisica;
  std::string id = "ID" + codigo(contri.tpInsc);
  id += completarDireita(inscricaoInteira ? inscricao : inscricao.substr(0, 8), 14);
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
  try {
    VersaoDF = cfg.VersaoDF;
    if (Id.size() != 36) {
      const std::time_t t = std::time(nullptr);
      std::tm agora{};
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
    w.fechar();
    w.fechar();
    Alertas = w.alertas();
    XML = w.extrairXml();
    aposGerar(cfg);
    return !XML.empty();
  } catch (const std::exception& e) {
    throw std::runtime_error("ID: " + Id + "\n " + e.what());
  }
}

void TReinfEvento::aposGerar(const TReinfConfiguracao&) {}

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
  if (ideContri.tpInsc == TtpInsc::tiCNPJ && cfg.TipoContribuinte == TTipoContribuinte::tcPessoaJuridica)
    tamanho = 8;
  else if (ideContri.tpInsc == TtpInsc::tiCPF)
    tamanho = 11;
  if (inscricao.size() > static_cast<std::size_t>(tamanho)) inscricao.resize(static_cast<std::size_t>(tamanho));
  w.abrir("ideContri");
  w.texto("tpInsc", codigo(ideContri.tpInsc), 1, 1, true);
  w.texto("nrInsc", inscricao, tamanho, tamanho, true);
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
  w.texto("cpfResp", ReinfFormat::somenteAlfanumericos(r.cpfResp), 11, 11, true);
  w.texto("telefone", r.telefone, 1, 13, false);
  w.texto("email", r.email, 1, 60, false);
  w.fechar();
}

void TReinfEvento::gerarDespProcJud(ReinfXmlWriter& w, const TdespProcJud& d) {
  if (!(d.vlrDespCustas > 0)) return;
  w.abrir("despProcJud");
  w.decimal("vlrDespCustas", d.vlrDespCustas, true);
  w.decimal("vlrDespAdvogados", d.vlrDespAdvogados, true);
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
