/*
 * Writes the XML groups of R-2050: the establishment's totals come first, then one tipoCom group
 * per kind of sale with its processes. Identification is delegated to ideEventoPeriodico, and the
 * layout version plays no part in the groups.
 */
#include "reinf/documents/TevtComProd.h"

namespace kalvo::reinf {

void TevtComProd::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, true);
}

void TevtComProd::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao&) const {
  const TideEstab& e = infoComProd.ideEstab;
  w.abrir("infoComProd");
  w.abrir("ideEstab");
  w.texto("tpInscEstab", codigo(e.tpInscEstab), 1, 1, true);
  w.texto("nrInscEstab", e.nrInscEstab, 1, 14, true);
  w.decimal("vlrRecBrutaTotal", e.vlrRecBrutaTotal, true);
  // The apurado and suspended totals are copied from the caller's fields; suspended amounts
  // entered per process further down are not summed into them.
  w.decimal("vlrCPApur", e.vlrCPApur, true);
  w.decimal("vlrRatApur", e.vlrRatApur, true);
  w.decimal("vlrSenarApur", e.vlrSenarApur, true);
  w.decimal("vlrCPSuspTotal", e.vlrCPSuspTotal, false);
  w.decimal("vlrRatSuspTotal", e.vlrRatSuspTotal, false);
  w.decimal("vlrSenarSuspTotal", e.vlrSenarSuspTotal, false);
  w.limite("tipoCom", "Lista de Tipos de Comercialização", e.tipoCom.Count(), 4);
  for (const auto& t : e.tipoCom) {
    w.abrir("tipoCom");
    w.texto("indCom", codigo(t.indCom), 1, 1, true);
    w.decimal("vlrRecBruta", t.vlrRecBruta, true);
    // The limit applies per tipoCom, so 4 kinds of sale with 50 processes each allow 200 in one
    // event.
    w.limite("infoProc", "Lista de Informações de Processos", t.infoProc.Count(), 50);
    for (const auto& p : t.infoProc) {
      w.abrir("infoProc");
      w.texto("tpProc", codigo(p.tpProc), 1, 1, true);
      w.texto("nrProc", p.nrProc, 1, 21, true);
      w.texto("codSusp", p.codSusp, 1, 14, false);
      w.decimal("vlrCPSusp", p.vlrCPSusp, false);
      w.decimal("vlrRatSusp", p.vlrRatSusp, false);
      w.decimal("vlrSenarSusp", p.vlrSenarSusp, false);
      w.fechar();
    }
    w.fechar();
  }
  w.fechar();
  w.fechar();
}

}  // namespace kalvo::reinf
