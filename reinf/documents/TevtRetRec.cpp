/*
 * Writes the body of an R-4080 event in a single method, with one nested loop per list level:
 * ideRend, then infoRec, then infoProcRet. Each loop closes its own element before the next pass,
 * so siblings stay side by side instead of nesting. Only the receipt's observ depends on the
 * configured version.
 */
#include "reinf/documents/TevtRetRec.h"

namespace kalvo::reinf {

void TevtRetRec::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  // Uses the same periodic helper and final argument as R-4020 and R-2010.
  ideEventoPeriodico(w, ideEvento, cfg, true);
}

void TevtRetRec::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  const bool v2_01_02 = cfg.VersaoDF >= TVersaoReinf::v2_01_02;
  w.abrir("ideEstab");
  w.texto("tpInscEstab", codigo(ideEstab.tpInscEstab), 1, 1, true);
  w.texto("nrInscEstab", ideEstab.nrInscEstab, 1, 14, true);
  w.abrir("ideFont");
  w.texto("cnpjFont", ideEstab.ideFont.cnpjFont, 14, 14, true);
  w.limite("ideRend", "Identificação do rendimento", ideEstab.ideFont.ideRend.Count(), 100);
  for (const auto& r : ideEstab.ideFont.ideRend) {
    w.abrir("ideRend");
    w.texto("natRend", r.natRend, 5, 5, true);
    w.texto("observ", r.observ, 1, 200, false);
    // Checked once per ideRend, so each entry has its own allowance of 999 receipts.
    w.limite("infoRec", "Informações relativas ao recebimento", r.infoRec.Count(), 999);
    for (const auto& i : r.infoRec) {
      w.abrir("infoRec");
      w.data("dtFG", i.dtFG, true);
      w.decimal("vlrBruto", i.vlrBruto, true);
      w.decimal("vlrBaseIR", i.vlrBaseIR, true);
      w.decimal("vlrIR", i.vlrIR, true);
      // Before v2_01_02 the text is dropped without notice. The observ of ideRend above is written
      // in every version.
      if (v2_01_02) w.texto("observ", i.observ, 1, 200, false);
      w.limite("infoProcRet", "Lista de Processos", i.infoProcRet.Count(), 50);
      for (const auto& p : i.infoProcRet) {
        w.abrir("infoProcRet");
        w.texto("tpProcRet", codigo(p.tpProcRet), 1, 1, true);
        w.texto("nrProcRet", p.nrProcRet, 1, 21, true);
        w.texto("codSusp", p.codSusp, 1, 14, false);
        w.decimal("vlrBaseSuspIR", p.vlrBaseSuspIR, false);
        w.decimal("vlrNIR", p.vlrNIR, false);
        w.decimal("vlrDepIR", p.vlrDepIR, false);
        w.fechar();
      }
      w.fechar();
    }
    w.fechar();
  }
  w.fechar();  // ideFont
  w.fechar();  // ideEstab
}

}  // namespace kalvo::reinf
