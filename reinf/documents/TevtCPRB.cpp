/*
 * Writes the XML groups of R-2060: the establishment with its totals, then one tipoCod group per
 * activity code, holding that activity's adjustments followed by its processes. Values go out as
 * the caller stored them, and element order follows the order of the calls.
 */
#include "reinf/documents/TevtCPRB.h"

namespace kalvo::reinf {

void TevtCPRB::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, true);
}

// The configuration goes unnamed because no element here depends on the layout version.
void TevtCPRB::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao&) const {
  const TideEstab& e = infoCPRB.ideEstab;
  w.abrir("infoCPRB");
  w.abrir("ideEstab");
  w.texto("tpInscEstab", codigo(e.tpInscEstab), 1, 1, true);
  w.texto("nrInscEstab", e.nrInscEstab, 1, 14, true);
  // Totals are not added up from the activities: two activities of 100.00 and 50.00 leave
  // vlrRecBrutaTotal at 0 until the caller sets it to 150.00.
  w.decimal("vlrRecBrutaTotal", e.vlrRecBrutaTotal, true);
  w.decimal("vlrCPApurTotal", e.vlrCPApurTotal, true);
  w.decimal("vlrCPRBSuspTotal", e.vlrCPRBSuspTotal, false);
  w.limite("tipoCod", "Lista de Códigos de Atividade", e.tipoCod.Count(), 999);
  for (const auto& t : e.tipoCod) {
    w.abrir("tipoCod");
    w.texto("codAtivEcon", t.codAtivEcon, 1, 8, true);
    w.decimal("vlrRecBrutaAtiv", t.vlrRecBrutaAtiv, true);
    w.decimal("vlrExcRecBruta", t.vlrExcRecBruta, true);
    w.decimal("vlrAdicRecBruta", t.vlrAdicRecBruta, true);
    w.decimal("vlrBcCPRB", t.vlrBcCPRB, true);
    w.decimal("vlrCPRBapur", t.vlrCPRBapur, false);
    w.limite("tipoAjuste", "Lista de Ajustes", t.tipoAjuste.Count(), 999);
    for (const auto& a : t.tipoAjuste) {
      w.abrir("tipoAjuste");
      w.texto("tpAjuste", codigo(a.tpAjuste), 1, 1, true);
      w.texto("codAjuste", codigo(a.codAjuste), 1, 2, true);
      w.decimal("vlrAjuste", a.vlrAjuste, true);
      w.texto("descAjuste", a.descAjuste, 1, 20, true);
      // Exactly seven characters are asked for: "2024-05" fits, "2024-5" has only six.
      w.texto("dtAjuste", a.dtAjuste, 7, 7, true);
      w.fechar();
    }
    w.limite("infoProc", "Lista de Informações de Processos", t.infoProc.Count(), 50);
    for (const auto& p : t.infoProc) {
      w.abrir("infoProc");
      w.texto("tpProc", codigo(p.tpProc), 1, 1, true);
      w.texto("nrProc", p.nrProc, 1, 21, true);
      w.texto("codSusp", p.codSusp, 1, 14, false);
      w.decimal("vlrCPRBSusp", p.vlrCPRBSusp, true);
      w.fechar();
    }
    w.fechar();
  }
  // Closes ideEstab first, then infoCPRB, the reverse of the opening order.
  w.fechar();
  w.fechar();
}

}  // namespace kalvo::reinf
