/*
 * Writes the body of an R-1070 table event, where ModoLancamento picks the operation element and
 * decides how much goes inside it. All three operations identify the process and its validity; an
 * exclusion stops there. A judicial process adds its court data, and an alteration may add a new
 * validity period.
 */
#include "reinf/documents/TevtTabProcesso.h"

#include "reinf/documents/ReinfFormat.h"

namespace kalvo::reinf {

void TevtTabProcesso::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoTabela(w, ideEvento, cfg);
}

void TevtTabProcesso::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  const TideProcesso& p = infoProcesso.ideProcesso;
  w.abrir("infoProcesso");
  // A mode other than alteration or exclusion falls through to "inclusao".
  w.abrir(ModoLancamento == TModoLancamento::mlAlteracao  ? "alteracao"
          : ModoLancamento == TModoLancamento::mlExclusao ? "exclusao"
                                                          : "inclusao");
  w.abrir("ideProcesso");
  w.texto("tpProc", codigo(p.tpProc), 1, 1, true);
  w.texto("nrProc", p.nrProc, 1, 21, true);
  w.texto("iniValid", p.iniValid, 7, 7, true);
  w.texto("fimValid", p.fimValid, 7, 7, false);
  if (ModoLancamento != TModoLancamento::mlExclusao) {
    // Tested before the dereference; an unset optional produces no element.
    if (p.indAutoria) w.texto("indAutoria", codigo(*p.indAutoria), 1, 1, false);
    w.limite("infoSusp", "Lista de Informações de Suspensão", p.infoSusp.Count(), 50);
    for (const auto& s : p.infoSusp) {
      w.abrir("infoSusp");
      // 123 becomes "00000000000123", which meets the fixed length of 14.
      if (s.codSusp > 0) w.texto("codSusp", ReinfFormat::zerosEsquerda(s.codSusp, 14), 14, 14, false);
      w.texto("indSusp", codigo(s.indSusp), 2, 2, true);
      w.data("dtDecisao", s.dtDecisao, true);
      w.texto("indDeposito", codigo(s.indDeposito), 1, 1, true);
      w.fechar();
    }
    if (p.tpProc == TtpProc::tpJudicial) {
      // Court 7 is written "07" up to v1_03_02 and "0007" afterwards.
      const int digitosVara = cfg.VersaoDF <= TVersaoReinf::v1_03_02 ? 2 : 4;
      w.abrir("dadosProcJud");
      w.texto("ufVara", p.dadosProcJud.ufVara, 2, 2, true);
      w.inteiro("codMunic", p.dadosProcJud.codMunic, 7, 7, true);
      w.texto("idVara", ReinfFormat::zerosEsquerda(p.dadosProcJud.idVara, digitosVara), 1, 4, true);
      w.fechar();
    }
  }
  w.fechar();  // ideProcesso
  // Comes after ideProcesso is closed, so the new period is its sibling inside the operation
  // element.
  if (ModoLancamento == TModoLancamento::mlAlteracao &&
      !ReinfFormat::limparTexto(infoProcesso.novaValidade.iniValid).empty())
    gerarIdePeriodo(w, "novaValidade", infoProcesso.novaValidade);
  w.fechar();  // operation
  w.fechar();  // infoProcesso
}

}  // namespace kalvo::reinf
