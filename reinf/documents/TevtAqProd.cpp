/*
 * Writes the R-2055 body: one acquiring establishment, one producer, its acquisitions and the
 * court proceedings of each acquisition. Element order and nesting come entirely from the order of
 * the calls, so each abrir needs its fechar at the same level.
 */
#include "reinf/documents/TevtAqProd.h"

namespace kalvo::reinf {

void TevtAqProd::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, true);
}

void TevtAqProd::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao&) const {
  const TideEstabAdquir& a = infoAquisProd.ideEstabAdquir;
  const TideProdutor& p = a.ideProdutor;
  w.abrir("infoAquisProd");
  w.abrir("ideEstabAdquir");
  w.texto("tpInscAdq", codigo(a.tpInscAdq), 1, 1, true);
  w.texto("nrInscAdq", a.nrInscAdq, 1, 14, true);
  w.abrir("ideProdutor");
  w.texto("tpInscProd", codigo(p.tpInscProd), 1, 1, true);
  w.texto("nrInscProd", p.nrInscProd, 1, 14, true);
  w.texto("indOpcCP", p.indOpcCP, 1, 1, false);
  w.limite("detAquis", "Detalhamento das Aquisições", p.detAquis.Count(), 4);
  for (const auto& d : p.detAquis) {
    w.abrir("detAquis");
    w.texto("indAquis", codigo(d.indAquis), 1, 1, true);
    w.decimal("vlrBruto", d.vlrBruto, true);
    w.decimal("vlrCPDescPR", d.vlrCPDescPR, true);
    w.decimal("vlrRatDescPR", d.vlrRatDescPR, true);
    w.decimal("vlrSenarDesc", d.vlrSenarDesc, true);
    // This count is per acquisition: two detAquis rows with 30 proceedings each are checked as 30
    // and 30 against 50, not as 60.
    w.limite("infoProcJud", "Lista de Processos Judiciais", d.infoProcJud.Count(), 50);
    for (const auto& j : d.infoProcJud) {
      w.abrir("infoProcJud");
      w.texto("nrProcJud", j.nrProcJud, 1, 21, true);
      w.texto("codSusp", j.codSusp, 1, 14, false);
      w.decimal("vlrCPNRet", j.vlrCPNRet, false);
      w.decimal("vlrRatNRet", j.vlrRatNRet, false);
      w.decimal("vlrSenarNRet", j.vlrSenarNRet, false);
      w.fechar();
    }
    w.fechar();
  }
  // These three calls close ideProdutor, ideEstabAdquir and infoAquisProd, the reverse of the
  // order in which they were opened.
  w.fechar();
  w.fechar();
  w.fechar();
}

}  // namespace kalvo::reinf
