/*
 * Writes the body of an R-4020 event by walking the object tree from the establishment to the
 * beneficiary, its idePgto entries and their payments. gerarGrupos opens the outer groups and
 * hands each payment to gerarInfoPgto, which decides which optional sub-groups appear. The order
 * of the writer calls is the order of the elements in the XML, and each abrir needs its matching
 * fechar, which takes no name.
 */
#include "reinf/documents/TevtRetPJ.h"

#include "reinf/documents/ReinfFormat.h"

namespace kalvo::reinf {

namespace {

// Tests the formatted text instead of the double, so an amount that prints as zeros and commas
// alone counts as absent. "0,00" gives false, while "0,01" gives true because of the 1.
bool temValor(double v) { return ReinfFormat::decimal(v).find_first_not_of("0,") != std::string::npos; }

}  // namespace

void TevtRetPJ::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  // The identification data is a member of this class, not of the base, so it has to be passed to
  // the shared helper.
  ideEventoPeriodico(w, ideEvento, cfg, true);
}

// Everything up to the final fechar lands inside one infoPgto element. The lists and optional
// groups below are its children, so none may move past that call.
void TevtRetPJ::gerarInfoPgto(ReinfXmlWriter& w, const TinfoPgtoCollectionItem& p, bool v2_01_02) {
  w.abrir("infoPgto");
  w.data("dtFG", p.dtFG, true);
  w.decimal("vlrBruto", p.vlrBruto, true);
  w.texto("indFciScp", p.indFciScp, 1, 1, false);
  w.texto("nrInscFciScp", p.nrInscFciScp, 14, 14, false);
  // The only decimal call here that sets the last two arguments itself; the others use the
  // writer's defaults.
  w.decimal("percSCP", p.percSCP, false, 1, 4);
  w.texto("indJud", p.indJud, 1, 1, false);
  w.texto("paisResidExt", p.paisResidExt, 1, 3, false);
  if (v2_01_02) w.data("dtEscrCont", p.dtEscrCont, false);
  w.texto("observ", p.observ, 1, 200, false);

  const Tretencoes& r = p.retencoes;
  // Only the five withheld amounts are tested, not their bases. With vlrBaseIR at 1000 and all
  // five amounts at 0, the group is skipped and the base is not written.
  if (temValor(r.vlrIR) || temValor(r.vlrAgreg) || temValor(r.vlrCSLL) || temValor(r.vlrCofins) ||
      temValor(r.vlrPP)) {
    w.abrir("retencoes");
    w.decimal("vlrBaseIR", r.vlrBaseIR, false);
    w.decimal("vlrIR", r.vlrIR, false);
    w.decimal("vlrBaseAgreg", r.vlrBaseAgreg, false);
    w.decimal("vlrAgreg", r.vlrAgreg, false);
    w.decimal("vlrBaseCSLL", r.vlrBaseCSLL, false);
    w.decimal("vlrCSLL", r.vlrCSLL, false);
    w.decimal("vlrBaseCofins", r.vlrBaseCofins, false);
    w.decimal("vlrCofins", r.vlrCofins, false);
    w.decimal("vlrBasePP", r.vlrBasePP, false);
    w.decimal("vlrPP", r.vlrPP, false);
    w.fechar();
  }

  // The count is passed on before the first element is opened. An empty list sends 0 here and then
  // writes nothing.
  w.limite("infoProcRet", "Lista de Processos", p.infoProcRet.Count(), 50);
  for (const auto& x : p.infoProcRet) {
    w.abrir("infoProcRet");
    w.texto("tpProcRet", codigo(x.tpProcRet), 1, 1, true);
    w.texto("nrProcRet", x.nrProcRet, 1, 21, true);
    w.texto("codSusp", x.codSusp, 1, 14, false);
    w.decimal("vlrBaseSuspIR", x.vlrBaseSuspIR, false);
    w.decimal("vlrNIR", x.vlrNIR, false);
    w.decimal("vlrDepIR", x.vlrDepIR, false);
    w.decimal("vlrBaseSuspCSLL", x.vlrBaseSuspCSLL, false);
    w.decimal("vlrNCSLL", x.vlrNCSLL, false);
    w.decimal("vlrDepCSLL", x.vlrDepCSLL, false);
    w.decimal("vlrBaseSuspCofins", x.vlrBaseSuspCofins, false);
    w.decimal("vlrNCofins", x.vlrNCofins, false);
    w.decimal("vlrDepCofins", x.vlrDepCofins, false);
    w.decimal("vlrBaseSuspPP", x.vlrBaseSuspPP, false);
    w.decimal("vlrNPP", x.vlrNPP, false);
    w.decimal("vlrDepPP", x.vlrDepPP, false);
    w.fechar();
  }

  // The number is cleaned before the test, so text that limparTexto reduces to nothing does not
  // open the group.
  if (!ReinfFormat::limparTexto(p.infoProcJud.nrProc).empty()) {
    const TinfoProcJud& j = p.infoProcJud;
    w.abrir("infoProcJud");
    w.texto("nrProc", j.nrProc, 1, 21, true);
    w.texto("indOrigRec", j.indOrigRec, 1, 1, true);
    w.texto("cnpjOrigRecurso", j.cnpjOrigRecurso, 14, 14, false);
    w.texto("desc", j.desc, 1, 50, false);
    gerarDespProcJud(w, j.despProcJud);
    w.fechar();
  }

  if (!ReinfFormat::limparTexto(p.infoPgtoExt.frmTribut).empty()) {
    const TinfoPgtoExt& x = p.infoPgtoExt;
    w.abrir("infoPgtoExt");
    w.texto("indNIF", x.indNIF, 1, 1, true);
    w.texto("nifBenef", x.nifBenef, 1, 30, false);
    w.texto("relFontPg", x.relFontPg, 3, 3, true);
    w.texto("frmTribut", x.frmTribut, 2, 2, true);
    gerarEndExt(w, x.endExt);
    w.fechar();
  }
  w.fechar();  // infoPgto
}

void TevtRetPJ::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  // Relies on the enumerators being declared in version order. The comparison includes v2_01_02
  // itself, and the result governs ideEvtAdic here and dtEscrCont in each payment.
  const bool v2_01_02 = cfg.VersaoDF >= TVersaoReinf::v2_01_02;
  const TideBenef& b = ideEstab.ideBenef;
  w.abrir("ideEstab");
  w.texto("tpInscEstab", codigo(ideEstab.tpInscEstab), 1, 1, true);
  w.texto("nrInscEstab", ideEstab.nrInscEstab, 1, 14, true);
  w.abrir("ideBenef");
  w.texto("cnpjBenef", b.cnpjBenef, 14, 14, true);
  w.texto("nmBenef", b.nmBenef, 1, 70, false);
  w.texto("isenImun", b.isenImun, 1, 1, false);
  if (v2_01_02) w.texto("ideEvtAdic", b.ideEvtAdic, 1, 8, false);
  w.limite("idePgto", "Identificação do rendimento", b.idePgto.Count(), 100);
  for (const auto& p : b.idePgto) {
    w.abrir("idePgto");
    w.texto("natRend", p.natRend, 5, 5, true);
    w.texto("observ", p.observ, 1, 30, false);
    // This limit applies to each idePgto separately. Together with the 100 above, it puts the
    // ceiling at 100 x 999 = 99,900 payments for one beneficiary.
    w.limite("infoPgto", "Informações relativas ao rendimento pago", p.infoPgto.Count(), 999);
    for (const auto& i : p.infoPgto) gerarInfoPgto(w, i, v2_01_02);
    w.fechar();
  }
  w.fechar();  // ideBenef
  w.fechar();  // ideEstab
}

}  // namespace kalvo::reinf
