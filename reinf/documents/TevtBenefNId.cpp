/*
 * Writes the XML groups of R-4040, nested four deep: establishment, nature of income, payment, and
 * the processes attached to that payment. Identification is left to ideEventoPeriodico, while
 * gerarGrupos walks the nested lists and emits a parent's own fields before its children. The
 * abrir and fechar calls must stay paired, since a missing one would shift the nesting of what
 * follows.
 */
#include "reinf/documents/TevtBenefNId.h"

namespace kalvo::reinf {

void TevtBenefNId::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, true);
}

void TevtBenefNId::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  // Relies on the TVersaoReinf values being ordered by version. Below v2_01_02 both ideEvtAdic and
  // dtEscrCont are left out, even when filled in.
  const bool v2_01_02 = cfg.VersaoDF >= TVersaoReinf::v2_01_02;
  w.abrir("ideEstab");
  w.texto("tpInscEstab", codigo(ideEstab.tpInscEstab), 1, 1, true);
  w.texto("nrInscEstab", ideEstab.nrInscEstab, 1, 14, true);
  if (v2_01_02) w.texto("ideEvtAdic", ideEstab.ideEvtAdic, 1, 8, false);
  // Limits count within one parent: 2 natures with 31 payments each allow 62 payments.
  w.limite("ideNat", "Natureza do rendimento", ideEstab.ideNat.Count(), 2);
  for (const auto& n : ideEstab.ideNat) {
    w.abrir("ideNat");
    w.texto("natRend", n.natRend, 5, 5, true);
    w.limite("infoPgto", "Informações relativas ao pagamento", n.infoPgto.Count(), 31);
    for (const auto& p : n.infoPgto) {
      w.abrir("infoPgto");
      w.data("dtFG", p.dtFG, true);
      w.decimal("vlrLiq", p.vlrLiq, false);
      w.decimal("vlrBaseIR", p.vlrBaseIR, true);
      w.decimal("vlrIR", p.vlrIR, false);
      if (v2_01_02) w.data("dtEscrCont", p.dtEscrCont, false);
      w.texto("descr", p.descr, 1, 200, true);
      w.limite("infoProcRet", "Lista de Processos", p.infoProcRet.Count(), 50);
      for (const auto& r : p.infoProcRet) {
        w.abrir("infoProcRet");
        w.texto("tpProcRet", codigo(r.tpProcRet), 1, 1, true);
        w.texto("nrProcRet", r.nrProcRet, 1, 21, true);
        w.texto("codSusp", r.codSusp, 1, 14, false);
        w.decimal("vlrBaseSuspIR", r.vlrBaseSuspIR, false);
        w.decimal("vlrNIR", r.vlrNIR, false);
        w.decimal("vlrDepIR", r.vlrDepIR, false);
        w.fechar();
      }
      w.fechar();
    }
    w.fechar();
  }
  w.fechar();
}

}  // namespace kalvo::reinf
