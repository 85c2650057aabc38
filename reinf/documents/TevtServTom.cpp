/*
 * Writes the body of an R-2010 event: one establishment or construction site, one service provider
 * with its totals, then its invoices and two separate process lists. The data is copied out as the
 * caller left it, with no sums or cross-checks. The three outer groups stay open while the lists
 * are written and are closed together at the end, innermost first.
 */
#include "reinf/documents/TevtServTom.h"

namespace kalvo::reinf {

void TevtServTom::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, true);
}

// The configuration parameter is unnamed because no element in this body depends on the version.
void TevtServTom::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao&) const {
  // References, not copies, so the nested lists are read in place.
  const TideEstabObra& estab = infoServTom.ideEstabObra;
  const TidePrestServ& prest = estab.idePrestServ;
  w.abrir("infoServTom");
  w.abrir("ideEstabObra");
  w.texto("tpInscEstab", codigo(estab.tpInscEstab), 1, 1, true);
  w.texto("nrInscEstab", estab.nrInscEstab, 1, 14, true);
  w.texto("indObra", codigo(estab.indObra), 1, 1, true);
  w.abrir("idePrestServ");
  w.texto("cnpjPrestador", prest.cnpjPrestador, 14, 14, true);
  // The totals are taken from their own fields and not added up from nfs. A caller that adds an
  // invoice of 500.00 must raise vlrTotalBruto by 500.00 itself.
  w.decimal("vlrTotalBruto", prest.vlrTotalBruto, true);
  w.decimal("vlrTotalBaseRet", prest.vlrTotalBaseRet, true);
  w.decimal("vlrTotalRetPrinc", prest.vlrTotalRetPrinc, true);
  w.decimal("vlrTotalRetAdic", prest.vlrTotalRetAdic, false);
  w.decimal("vlrTotalNRetPrinc", prest.vlrTotalNRetPrinc, false);
  w.decimal("vlrTotalNRetAdic", prest.vlrTotalNRetAdic, false);
  w.texto("indCPRB", codigo(prest.indCPRB), 1, 1, true);

  w.limite("nfs", "Lista de Notas Fiscais", prest.nfs.Count(), 999);
  for (const auto& nf : prest.nfs) {
    w.abrir("nfs");
    w.texto("serie", nf.serie, 1, 5, true);
    w.texto("numDocto", nf.numDocto, 1, 15, true);
    w.data("dtEmissaoNF", nf.dtEmissaoNF, true);
    w.decimal("vlrBruto", nf.vlrBruto, true);
    w.texto("obs", nf.obs, 1, 255, false);
    // Counted per invoice: an invoice with nine entries does not reduce what the next one may
    // hold.
    w.limite("infoTpServ", "Lista de Informações sobre os tipos de serviços", nf.infoTpServ.Count(), 9);
    for (const auto& tp : nf.infoTpServ) {
      w.abrir("infoTpServ");
      w.texto("tpServico", tp.tpServico, 1, 9, true);
      w.decimal("vlrBaseRet", tp.vlrBaseRet, true);
      w.decimal("vlrRetencao", tp.vlrRetencao, true);
      w.decimal("vlrRetSub", tp.vlrRetSub, false);
      w.decimal("vlrNRetPrinc", tp.vlrNRetPrinc, false);
      w.decimal("vlrServicos15", tp.vlrServicos15, false);
      w.decimal("vlrServicos20", tp.vlrServicos20, false);
      w.decimal("vlrServicos25", tp.vlrServicos25, false);
      w.decimal("vlrAdicional", tp.vlrAdicional, false);
      w.decimal("vlrNRetAdic", tp.vlrNRetAdic, false);
      w.fechar();
    }
    w.fechar();
  }

  // The two process lists follow the invoices as their siblings, so they apply to the provider as
  // a whole and not to one invoice. Each has its own limit of 50.
  w.limite("infoProcRetPr", "Lista de Processos", prest.infoProcRetPr.Count(), 50);
  for (const auto& p : prest.infoProcRetPr) {
    w.abrir("infoProcRetPr");
    w.texto("tpProcRetPrinc", codigo(p.tpProcRetPrinc), 1, 1, true);
    w.texto("nrProcRetPrinc", p.nrProcRetPrinc, 1, 21, true);
    w.inteiro("codSuspPrinc", p.codSuspPrinc, 1, 14, false);
    w.decimal("valorPrinc", p.valorPrinc, true);
    w.fechar();
  }
  w.limite("infoProcRetAd", "Lista de Processos", prest.infoProcRetAd.Count(), 50);
  for (const auto& p : prest.infoProcRetAd) {
    w.abrir("infoProcRetAd");
    w.texto("tpProcRetAdic", codigo(p.tpProcRetAdic), 1, 1, true);
    w.texto("nrProcRetAdic", p.nrProcRetAdic, 1, 21, true);
    w.inteiro("codSuspAdic", p.codSuspAdic, 1, 14, false);
    w.decimal("valorAdic", p.valorAdic, true);
    w.fechar();
  }
  w.fechar();  // idePrestServ
  w.fechar();  // ideEstabObra
  w.fechar();  // infoServTom
}

}  // namespace kalvo::reinf
