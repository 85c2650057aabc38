/*
 * Writes the XML groups of R-4010-style payments to one individual: establishment, beneficiary,
 * dependants, income by nature, and health plans. gerarGrupos walks the outer levels and hands
 * each payment to gerarInfoPgto, which writes its fields, then its lists, then the optional single
 * groups. Those single groups have no count to test, so one key field in each decides whether it
 * appears. gerarReemb serves the reimbursements of both the holder and the dependants.
 */
#include "reinf/documents/TevtRetPF.h"

#include "reinf/documents/ReinfFormat.h"

namespace kalvo::reinf {

void TevtRetPF::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, true);
}

// The tag names both the list being limited and the element opened per entry, so one routine
// yields infoReemb for the holder and infoReembDep for a dependant with the same fields.
void TevtRetPF::gerarReemb(ReinfXmlWriter& w, const char* tag, const TinfoReembCollection& lista) {
  w.limite(tag, "Informações de reembolso", lista.Count(), 99);
  for (const auto& r : lista) {
    w.abrir(tag);
    w.texto("tpInsc", codigo(r.tpInsc), 1, 1, true);
    // Accepts 11 to 14 characters because tpInsc lets the number be a CPF (11) or a CNPJ (14).
    w.texto("nrInsc", r.nrInsc, 11, 14, true);
    w.decimal("vlrReemb", r.vlrReemb, false);
    w.decimal("vlrReembAnt", r.vlrReembAnt, false);
    w.fechar();
  }
}

// Takes the version as a ready-made flag, worked out once in gerarGrupos for the whole event.
void TevtRetPF::gerarInfoPgto(ReinfXmlWriter& w, const TinfoPgtoCollectionItem& p, bool v2_01_02) {
  w.abrir("infoPgto");
  w.data("dtFG", p.dtFG, true);
  const std::string comp = ReinfFormat::limparTexto(p.compFP);
  if (!comp.empty()) {
    // A thirteenth-salary payment has a year but no month: with indDecTerc "S", "2023-12" is cut
    // to "2023". Without it the full seven characters are written. Only a capital "S" counts.
    if (ReinfFormat::limparTexto(p.indDecTerc) == "S")
      w.texto("compFP", comp.substr(0, 4), 4, 4, false);
    else
      w.texto("compFP", comp, 7, 7, false);
  }
  w.texto("indDecTerc", p.indDecTerc, 1, 1, false);
  w.decimal("vlrRendBruto", p.vlrRendBruto, true);
  w.decimal("vlrRendTrib", p.vlrRendTrib, false);
  w.decimal("vlrIR", p.vlrIR, false);
  w.texto("indRRA", p.indRRA, 1, 1, false);
  w.texto("indFciScp", p.indFciScp, 1, 1, false);
  w.texto("nrInscFciScp", p.nrInscFciScp, 14, 14, false);
  w.decimal("percSCP", p.percSCP, false, 1, 4);
  w.texto("indJud", p.indJud, 1, 1, false);
  w.texto("paisResidExt", p.paisResidExt, 1, 3, false);
  if (v2_01_02) w.data("dtEscrCont", p.dtEscrCont, false);
  w.texto("observ", p.observ, 1, 200, false);

  w.limite("detDed", "Detalhamento das deduções", p.detDed.Count(), 25);
  for (const auto& d : p.detDed) {
    w.abrir("detDed");
    w.texto("indTpDeducao", d.indTpDeducao, 1, 2, true);
    w.decimal("vlrDeducao", d.vlrDeducao, true);
    w.texto("infoEntid", d.infoEntid, 1, 1, false);
    w.texto("nrInscPrevComp", d.nrInscPrevComp, 14, 14, false);
    w.decimal("vlrPatrocFunp", d.vlrPatrocFunp, false);
    // Counted per deduction, so 25 deductions may each list up to 99 pension beneficiaries.
    w.limite("benefPen", "Beneficiários de pensão", d.benefPen.Count(), 99);
    for (const auto& b : d.benefPen) {
      w.abrir("benefPen");
      w.texto("cpfDep", b.cpfDep, 11, 11, true);
      w.decimal("vlrDepen", b.vlrDepen, true);
      w.fechar();
    }
    w.fechar();
  }

  w.limite("rendIsento", "Rendimentos isentos", p.rendIsento.Count(), 25);
  for (const auto& r : p.rendIsento) {
    w.abrir("rendIsento");
    w.texto("tpIsencao", r.tpIsencao, 1, 2, true);
    w.decimal("vlrIsento", r.vlrIsento, true);
    w.texto("descRendimento", r.descRendimento, 1, 100, false);
    // The report date belongs to exemption type 6 only; for another type a filled-in dtLaudo is
    // dropped.
    if (ReinfFormat::limparTexto(r.tpIsencao) == "6") w.data("dtLaudo", r.dtLaudo, false);
    w.fechar();
  }

  w.limite("infoProcRet", "Lista de Processos", p.infoProcRet.Count(), 50);
  for (const auto& r : p.infoProcRet) {
    w.abrir("infoProcRet");
    w.texto("tpProcRet", codigo(r.tpProcRet), 1, 1, true);
    w.texto("nrProcRet", r.nrProcRet, 1, 21, true);
    w.texto("codSusp", r.codSusp, 1, 14, false);
    w.decimal("vlrNRetido", r.vlrNRetido, false);
    w.decimal("vlrDepJud", r.vlrDepJud, false);
    w.decimal("vlrCmpAnoCal", r.vlrCmpAnoCal, false);
    w.decimal("vlrCmpAnoAnt", r.vlrCmpAnoAnt, false);
    w.decimal("vlrRendSusp", r.vlrRendSusp, false);
    w.limite("dedSusp", "Deduções suspensas", r.dedSusp.Count(), 25);
    // Mirrors detDed above, but for deductions suspended by this process: the amounts go out under
    // other names, vlrDedSusp and vlrDepenSusp.
    for (const auto& d : r.dedSusp) {
      w.abrir("dedSusp");
      w.texto("indTpDeducao", d.indTpDeducao, 1, 1, true);
      w.decimal("vlrDedSusp", d.vlrDedSusp, false);
      w.limite("benefPen", "Beneficiários de pensão", d.benefPen.Count(), 99);
      for (const auto& b : d.benefPen) {
        w.abrir("benefPen");
        w.texto("cpfDep", b.cpfDep, 11, 11, true);
        w.decimal("vlrDepenSusp", b.vlrDepenSusp, true);
        w.fechar();
      }
      w.fechar();
    }
    w.fechar();
  }

  // The number of months is the key field. With 0 months the group is skipped, even if the process
  // number or description is filled in.
  if (p.infoRRA.qtdMesesRRA > 0) {
    const TinfoRRA& r = p.infoRRA;
    w.abrir("infoRRA");
    w.texto("tpProcRRA", r.tpProcRRA, 1, 1, true);
    w.texto("nrProcRRA", r.nrProcRRA, 1, 21, false);
    w.texto("indOrigRec", r.indOrigRec, 1, 1, true);
    w.texto("descRRA", r.descRRA, 1, 50, false);
    w.decimal("qtdMesesRRA", r.qtdMesesRRA, true, 1, 4);
    w.texto("cnpjOrigRecurso", r.cnpjOrigRecurso, 14, 14, false);
    // Shared with infoProcJud below, so a change to how these expenses are written affects both
    // groups.
    gerarDespProcJud(w, r.despProcJud);
    w.fechar();
  }

  // A blank process number means there is no such group; the origin, description and expenses are
  // then ignored.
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

  // Keyed on frmTribut, not on the NIF fields or the address, so a foreign address alone does not
  // produce the group.
  if (!ReinfFormat::limparTexto(p.infoPgtoExt.frmTribut).empty()) {
    const TinfoPgtoExt& x = p.infoPgtoExt;
    w.abrir("infoPgtoExt");
    w.texto("indNIF", x.indNIF, 1, 1, true);
    w.texto("nifBenef", x.nifBenef, 1, 30, false);
    w.texto("frmTribut", x.frmTribut, 2, 2, true);
    gerarEndExt(w, x.endExt);
    w.fechar();
  }
  w.fechar();  // infoPgto
}

void TevtRetPF::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  const bool v2_01_02 = cfg.VersaoDF >= TVersaoReinf::v2_01_02;
  // One event covers a single beneficiary at a single establishment; further beneficiaries need
  // further events.
  const TideBenef& b = ideEstab.ideBenef;
  w.abrir("ideEstab");
  w.texto("tpInscEstab", codigo(ideEstab.tpInscEstab), 1, 1, true);
  w.texto("nrInscEstab", ideEstab.nrInscEstab, 1, 14, true);
  w.abrir("ideBenef");
  w.texto("cpfBenef", b.cpfBenef, 11, 11, true);
  w.texto("nmBenef", b.nmBenef, 1, 70, false);
  if (v2_01_02) w.texto("ideEvtAdic", b.ideEvtAdic, 1, 8, false);

  w.limite("ideDep", "Lista de Dependentes", b.ideDep.Count(), 999);
  for (const auto& d : b.ideDep) {
    w.abrir("ideDep");
    w.texto("cpfDep", d.cpfDep, 1, 11, true);
    w.texto("relDep", d.relDep, 1, 1, true);
    w.texto("descrDep", d.descrDep, 1, 30, false);
    w.fechar();
  }

  w.limite("idePgto", "Identificação do rendimento", b.idePgto.Count(), 100);
  for (const auto& p : b.idePgto) {
    w.abrir("idePgto");
    w.texto("natRend", p.natRend, 5, 5, true);
    w.texto("observ", p.observ, 1, 30, false);
    w.limite("infoPgto", "Informações relativas ao rendimento pago", p.infoPgto.Count(), 999);
    // Each call writes one complete infoPgto element, including its closing, so the loop adds
    // nothing around it.
    for (const auto& i : p.infoPgto) gerarInfoPgto(w, i, v2_01_02);
    w.fechar();
  }

  w.limite("ideOpSaude", "Operadoras de plano de saúde", b.ideOpSaude.Count(), 99);
  for (const auto& o : b.ideOpSaude) {
    w.abrir("ideOpSaude");
    w.texto("nrInsc", o.nrInsc, 14, 14, true);
    w.texto("regANS", o.regANS, 1, 6, false);
    w.decimal("vlrSaude", o.vlrSaude, true);
    // Written before the dependants, so the holder's reimbursements stay directly under ideOpSaude
    // and those of a dependant inside infoDependPl.
    gerarReemb(w, "infoReemb", o.infoReemb);
    w.limite("infoDependPl", "Dependentes do plano de saúde", o.infoDependPl.Count(), 99);
    for (const auto& d : o.infoDependPl) {
      w.abrir("infoDependPl");
      w.texto("cpfDep", d.cpfDep, 11, 11, true);
      w.decimal("vlrSaude", d.vlrSaude, true);
      gerarReemb(w, "infoReembDep", d.infoReembDep);
      w.fechar();
    }
    w.fechar();
  }
  // Dependants, income and health plans all belong to ideBenef, so it closes only after the three
  // lists.
  w.fechar();  // ideBenef
  w.fechar();  // ideEstab
}

}  // namespace kalvo::reinf
