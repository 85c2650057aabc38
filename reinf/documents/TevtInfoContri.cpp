/*
 * Writes R-1000 as a table event. ModoLancamento picks the element that wraps the content, and
 * also decides how much goes inside: the period alone for an exclusion, the registration data
 * otherwise, plus a new validity period for an alteration.
 */
#include "reinf/documents/TevtInfoContri.h"

#include "reinf/documents/ReinfFormat.h"

namespace kalvo::reinf {

namespace {

// The result is used as an XML element name. Inclusion has no case of its own and shares the
// default, so a newly added mode would be written as an inclusion unless it gets a case.
const char* operacao(TModoLancamento m) {
  switch (m) {
    case TModoLancamento::mlAlteracao: return "alteracao";
    case TModoLancamento::mlExclusao: return "exclusao";
    default: return "inclusao";
  }
}

}  // namespace

void TevtInfoContri::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoTabela(w, ideEvento, cfg);
}

void TevtInfoContri::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  w.abrir("infoContri");
  w.abrir(operacao(ModoLancamento));
  gerarIdePeriodo(w, "idePeriodo", infoContri.idePeriodo);
  if (ModoLancamento != TModoLancamento::mlExclusao) {
    const TinfoCadastro& c = infoContri.infoCadastro;
    w.abrir("infoCadastro");
    w.texto("classTrib", codigo(c.classTrib), 2, 2, true);
    w.texto("indEscrituracao", codigo(c.indEscrituracao), 1, 1, true);
    w.texto("indDesoneracao", codigo(c.indDesoneracao), 1, 1, true);
    w.texto("indAcordoIsenMulta", codigo(c.indAcordoIsenMulta), 1, 1, true);
    // The taxpayer type comes from ideContri, not from the registration data; for another type
    // indSitPJ is skipped whatever its value.
    if (ideContri.tpInsc == TtpInsc::tiCNPJ) w.texto("indSitPJ", codigo(c.indSitPJ), 1, 1, false);
    if (cfg.VersaoDF >= TVersaoReinf::v2_01_01) {
      w.texto("indUniao", c.indUniao, 1, 1, false);
      w.data("dtTransfFinsLucr", c.dtTransfFinsLucr, false);
      w.data("dtObito", c.dtObito, false);
    }
    w.abrir("contato");
    w.texto("nmCtt", c.contato.nmCtt, 1, 70, true);
    // Punctuation is stripped before the length check: "000.000.000-00" has 14 characters, and 11
    // remain.
    w.texto("cpfCtt", ReinfFormat::somenteAlfanumericos(c.contato.cpfCtt), 11, 11, true);
    w.texto("foneFixo", c.contato.foneFixo, 1, 13, false);
    w.texto("foneCel", c.contato.foneCel, 1, 13, false);
    w.texto("email", c.contato.email, 1, 60, false);
    w.fechar();
    w.limite("softHouse", "Lista de Software House", c.softHouse.Count(), 99);
    for (const auto& s : c.softHouse) {
      w.abrir("softHouse");
      w.texto("cnpjSoftHouse", ReinfFormat::somenteAlfanumericos(s.cnpjSoftHouse), 14, 14, true);
      w.texto("nmRazao", s.nmRazao, 1, 100, true);
      w.texto("nmCont", s.nmCont, 1, 70, true);
      w.texto("telefone", s.telefone, 1, 13, false);
      w.texto("email", s.email, 1, 60, false);
      w.fechar();
    }
    // ideEFR decides the whole group, so a cnpjEFR without it is not written.
    if (!ReinfFormat::limparTexto(c.infoEFR.ideEFR).empty()) {
      w.abrir("infoEFR");
      w.texto("ideEFR", c.infoEFR.ideEFR, 1, 1, true);
      w.texto("cnpjEFR", c.infoEFR.cnpjEFR, 14, 14, false);
      w.fechar();
    }
    w.fechar();  // infoCadastro
    // Placed after infoCadastro closes, as a sibling of it inside the operation element.
    if (ModoLancamento == TModoLancamento::mlAlteracao &&
        !ReinfFormat::limparTexto(infoContri.novaValidade.iniValid).empty())
      gerarIdePeriodo(w, "novaValidade", infoContri.novaValidade);
  }
  w.fechar();  // operation
  w.fechar();  // infoContri
}

}  // namespace kalvo::reinf
