// A realistic document of every event the system sends, every list filled at least once: generated under the
// current layout, signed, validated against the shipped official schema and verified with xmlsec1.

#include "DocumentFixture.h"
#include "reinf/documents/TEventos.h"

using namespace kalvo::reinf;
using namespace std::chrono;
using kalvo::reinf::test::contem;

namespace {

// Builds filled sample events, passes most of them through conferir and checks fragments of the
// unsigned text it returns. periodico sets the taxpayer, sequence and period that periodic events
// share, while the other events call contribuinte directly. Layout, environment and signer come
// from the fixture's cfg. A fragment that spans neighbouring tags fixes their order and shows that
// no optional element came between them. The exclusion and the whole-model test use verificar
// instead of conferir, because there generation itself leaves a signed document.
class EventDocuments : public kalvo::reinf::test::DocumentFixture {
 protected:
  // E needs Sequencial and an ideEvento with both perApur and verProc. Sequence 4711 is padded to
  // five digits, so the id must end in 04711, as the R-2010 test checks.
  template <typename E>
  static void periodico(E& e, const char* perApur = "2024-03") {
    contribuinte(e);
    e.Sequencial = 4711;
    e.ideEvento.perApur = perApur;
    e.ideEvento.verProc = "Kalvo 1.0";
  }
};

}  // namespace

TEST_F(EventDocuments, R1000TaxpayerInformation) {
  TevtInfoContri e;
  contribuinte(e);
  e.ideEvento.verProc = "Kalvo 1.0";
  // The mode names the element that wraps the content, here alteracao. The current start, 2024-01,
  // stays in idePeriodo, and the new one, 2024-04, goes into novaValidade after infoCadastro.
  e.ModoLancamento = TModoLancamento::mlAlteracao;
  e.infoContri.idePeriodo.iniValid = "2024-01";
  auto& c = e.infoContri.infoCadastro;
  c.classTrib = TClassTrib::ct99;
  c.indEscrituracao = TindEscrituracao::ieObrigada;
  c.indDesoneracao = TindDesoneracao::idAplicavel;
  // indUniao is text, so "0" counts as a value and is written, unlike an optional amount of zero.
  c.indUniao = "0";
  c.dtTransfFinsLucr = year{2023} / 12 / 1;
  // Output drops accents and the punctuation of registration numbers: João becomes Joao, and the
  // CPF below is written as 12345678909.
  c.contato.nmCtt = "João da Silva";
  c.contato.cpfCtt = "123.456.789-09";
  c.contato.foneFixo = "1133334444";
  c.contato.email = "fiscal@empresa.com.br";
  auto& s = c.softHouse.New();
  s.cnpjSoftHouse = "11.222.333/0001-81";
  s.nmRazao = "Kalvo Sistemas Ltda";
  s.nmCont = "Suporte";
  s.telefone = "1140041234";
  e.infoContri.novaValidade.iniValid = "2024-04";
  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<infoContri><alteracao><idePeriodo><iniValid>2024-01</iniValid></idePeriodo>"));
  EXPECT_TRUE(contem(xml, "<indSitPJ>0</indSitPJ><indUniao>0</indUniao><dtTransfFinsLucr>2023-12-01<"));
  EXPECT_TRUE(contem(xml, "<nmCtt>Joao da Silva</nmCtt><cpfCtt>12345678909</cpfCtt>"));
  EXPECT_TRUE(contem(xml, "</infoCadastro><novaValidade><iniValid>2024-04</iniValid></novaValidade>"));
  // Nothing was filled for infoEFR, so the group must be absent rather than present and empty.
  EXPECT_FALSE(contem(xml, "<infoEFR>"));
}

TEST_F(EventDocuments, R1070JudicialProcess) {
  TevtTabProcesso e;
  contribuinte(e);
  e.ideEvento.verProc = "Kalvo 1.0";
  auto& p = e.infoProcesso.ideProcesso;
  p.tpProc = TtpProc::tpJudicial;
  p.nrProc = "50012345620234036100";
  p.iniValid = "2024-01";
  p.fimValid = "2024-12";
  p.indAutoria = TindAutoria::iaContribuinte;
  auto& s1 = p.infoSusp.New();
  // Written with 14 digits, so 1 becomes 00000000000001. The second entry leaves codSusp unset,
  // and its infoSusp must then start directly with indSusp.
  s1.codSusp = 1;
  s1.indSusp = TindSusp::siLiminarMandadoSeguranca;
  s1.dtDecisao = year{2023} / 11 / 20;
  auto& s2 = p.infoSusp.New();
  // fromPosition counts from zero, while the written codes start at 01: position 1 gives 02.
  s2.indSusp = fromPosition<TindSusp>(1);
  s2.dtDecisao = year{2023} / 12 / 5;
  s2.indDeposito = TSimNao::snSim;
  p.dadosProcJud.ufVara = "SP";
  p.dadosProcJud.codMunic = 3550308;
  p.dadosProcJud.idVara = 12;
  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<infoSusp><codSusp>00000000000001</codSusp><indSusp>01</indSusp>"));
  EXPECT_TRUE(contem(xml, "<infoSusp><indSusp>02</indSusp><dtDecisao>2023-12-05</dtDecisao><indDeposito>S<"));
  EXPECT_TRUE(contem(xml, "<dadosProcJud><ufVara>SP</ufVara><codMunic>3550308</codMunic><idVara>0012</idVara>"));
}

TEST_F(EventDocuments, R2010ServicesContracted) {
  TevtServTom e;
  periodico(e);
  auto& estab = e.infoServTom.ideEstabObra;
  estab.nrInscEstab = "12345678000195";
  auto& prest = estab.idePrestServ;
  prest.cnpjPrestador = "98765432000198";
  // These totals agree with the two invoices built below: 2 x 7500.25 = 15000.5 gross, 2 x 7000 =
  // 14000 base, 2 x 770 = 1540 withheld, and 0 + 140 = 140 additional. Nothing here computes them,
  // so change both places together.
  prest.vlrTotalBruto = 15000.5;
  prest.vlrTotalBaseRet = 14000;
  prest.vlrTotalRetPrinc = 1540;
  prest.vlrTotalRetAdic = 140;
  prest.indCPRB = TindCPRB::icContribuintePrevidenciaria;
  for (int i = 1; i <= 2; ++i) {
    auto& nf = prest.nfs.New();
    nf.serie = "1";
    nf.numDocto = std::to_string(1000 + i);
    nf.dtEmissaoNF = year{2024} / 3 / (10 + i);
    nf.vlrBruto = 7500.25;
    // Text from the ERP with characters outside the layout's alphabet: cleaned, never rejected.
    if (i == 1) nf.obs = "Manutenção elétrica – bloco B \xF0\x9F\x94\xA7 <urgente> & \"revisão\"\x01";
    auto& tp = nf.infoTpServ.New();
    tp.tpServico = "100000003";
    tp.vlrBaseRet = 7000;
    tp.vlrRetencao = 770;
    tp.vlrAdicional = i == 2 ? 140 : 0;
  }
  auto& pr = prest.infoProcRetPr.New();
  pr.tpProcRetPrinc = TtpProc::tpJudicial;
  pr.nrProcRetPrinc = "12345678901234567890";
  pr.codSuspPrinc = 1234;
  pr.valorPrinc = 100;
  // Leaves the suspension code unset, so no codSuspAdic may appear, whereas the entry above sets
  // its code and must show 1234.
  auto& ad = prest.infoProcRetAd.New();
  ad.nrProcRetAdic = "98765";
  ad.valorAdic = 10;

  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<ideEvento><indRetif>1</indRetif><perApur>2024-03</perApur><tpAmb>1</tpAmb>"));
  EXPECT_TRUE(contem(xml, "<ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"));
  // Accents are dropped and the long dash becomes a hyphen. The emoji vanishes but the spaces on
  // both sides of it stay, hence the two blanks after B. The control character at the end is
  // removed, and the markup characters and quotes are escaped, so the text cannot break the XML.
  EXPECT_TRUE(contem(xml, "<obs>Manutencao eletrica - bloco B  &lt;urgente&gt; &amp; &quot;revisao&quot;</obs>"));
  EXPECT_TRUE(contem(xml, "<vlrTotalBruto>15000,50</vlrTotalBruto>"));
  EXPECT_TRUE(contem(xml, "<vlrTotalRetAdic>140,00</vlrTotalRetAdic><indCPRB>1</indCPRB>"));
  EXPECT_FALSE(contem(xml, "<vlrTotalNRetPrinc>"));
  EXPECT_TRUE(contem(xml, "<codSuspPrinc>1234</codSuspPrinc><valorPrinc>100,00</valorPrinc>"));
  EXPECT_FALSE(contem(xml, "<codSuspAdic>"));
  EXPECT_EQ(e.Id.substr(e.Id.size() - 5), "04711");
}

TEST_F(EventDocuments, R2050RuralProductionSales) {
  TevtComProd e;
  periodico(e);
  auto& est = e.infoComProd.ideEstab;
  est.nrInscEstab = "12345678000195";
  // The total covers both sales groups, 200000 + 50000, and the suspended 1200 is the amount of
  // the one process under the first group.
  est.vlrRecBrutaTotal = 250000;
  est.vlrCPApur = 3000;
  est.vlrRatApur = 250;
  est.vlrSenarApur = 500;
  est.vlrCPSuspTotal = 1200;
  auto& t1 = est.tipoCom.New();
  t1.indCom = TindCom::icProdRural;
  t1.vlrRecBruta = 200000;
  auto& p = t1.infoProc.New();
  p.tpProc = TtpProc::tpJudicial;
  p.nrProc = "50012345620234036100";
  p.codSusp = "1";
  p.vlrCPSusp = 1200;
  // This group has no process, so tipoCom must close right after vlrRecBruta, with no empty
  // infoProc. Its indCom is written as 8.
  auto& t2 = est.tipoCom.New();
  t2.indCom = TindCom::icProdRuralMercadoExterno;
  t2.vlrRecBruta = 50000;
  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<vlrSenarApur>500,00</vlrSenarApur><vlrCPSuspTotal>1200,00</vlrCPSuspTotal><tipoCom>"));
  EXPECT_TRUE(contem(xml, "<tipoCom><indCom>8</indCom><vlrRecBruta>50000,00</vlrRecBruta></tipoCom>"));
}

TEST_F(EventDocuments, R2055RuralProductionAcquisition) {
  TevtAqProd e;
  periodico(e);
  auto& a = e.infoAquisProd.ideEstabAdquir;
  a.nrInscAdq = "12345678000195";
  // The type has to agree with the number: tiCPF goes with 11 digits, tiCNPJ with 14. Change the
  // two together.
  a.ideProdutor.tpInscProd = TtpInsc::tiCPF;
  a.ideProdutor.nrInscProd = "12345678909";
  a.ideProdutor.indOpcCP = "S";
  auto& d = a.ideProdutor.detAquis.New();
  d.indAquis = TindAquis::iaProdRuralPF;
  d.vlrBruto = 10000;
  d.vlrCPDescPR = 120;
  d.vlrRatDescPR = 10;
  d.vlrSenarDesc = 20;
  // Just the number and the amount are set, and the two must be written side by side with nothing
  // for the fields left unset.
  auto& j = d.infoProcJud.New();
  j.nrProcJud = "50012345620234036100";
  j.vlrCPNRet = 120;
  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<nrInscProd>12345678909</nrInscProd><indOpcCP>S</indOpcCP><detAquis>"));
  EXPECT_TRUE(contem(xml, "<infoProcJud><nrProcJud>50012345620234036100</nrProcJud><vlrCPNRet>120,00<"));
}

TEST_F(EventDocuments, R2060Cprb) {
  TevtCPRB e;
  periodico(e);
  auto& est = e.infoCPRB.ideEstab;
  est.nrInscEstab = "12345678000195";
  est.vlrRecBrutaTotal = 100000;
  est.vlrCPApurTotal = 4500;
  auto& t = est.tipoCod.New();
  t.codAtivEcon = "20010001";
  t.vlrRecBrutaAtiv = 100000;
  // The exclusion and addition amounts of this activity are not set, yet both must be written as
  // 0,00 because they are required even when zero.
  t.vlrBcCPRB = 100000;
  t.vlrCPRBapur = 4500;
  auto& aj = t.tipoAjuste.New();
  aj.tpAjuste = TtpAjuste::taAcrescimo;
  // Counted from zero, so position 10 is written as code 11.
  aj.codAjuste = fromPosition<TcodAjuste>(10);
  aj.vlrAjuste = 35.1;
  aj.descAjuste = "Ajuste de exportação";
  // A year and month held as text, unlike the calendar dates used for invoices and payments.
  aj.dtAjuste = "2024-02";
  auto& p = t.infoProc.New();
  p.nrProc = "123456";
  // A required amount: this zero must appear as 0,00 and not be dropped.
  p.vlrCPRBSusp = 0;
  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<vlrExcRecBruta>0,00</vlrExcRecBruta><vlrAdicRecBruta>0,00</vlrAdicRecBruta>"));
  EXPECT_TRUE(contem(xml, "<tpAjuste>1</tpAjuste><codAjuste>11</codAjuste><vlrAjuste>35,10</vlrAjuste>"));
  EXPECT_TRUE(contem(xml, "<nrProc>123456</nrProc><vlrCPRBSusp>0,00</vlrCPRBSusp>"));
}

TEST_F(EventDocuments, R2098AndR4099ReopenAndClose) {
  // A reopening has no body of its own: perApur opens ideEvento with no indRetif before it, and
  // the event element closes right after ideContri.
  TevtReabreEvPer r;
  periodico(r);
  const std::string reabre = conferir(r);
  EXPECT_TRUE(contem(reabre, "<ideEvento><perApur>2024-03</perApur><tpAmb>1</tpAmb>"));
  EXPECT_TRUE(contem(reabre, "</ideContri></evtReabreEvPer>"));

  TevtFech f;
  periodico(f);
  f.ideRespInf.nmResp = "Maria Souza";
  f.ideRespInf.cpfResp = "12345678909";
  f.ideRespInf.email = "maria@empresa.com.br";
  // R-4099 also handles reopening, through this field, which is written as 1; for the R-2000
  // series a separate event, the one above, does it.
  f.infoFech.fechRet = TfechRet::frReabertura;
  const std::string fecha = conferir(f);
  EXPECT_TRUE(contem(fecha, "<ideRespInf><nmResp>Maria Souza</nmResp><cpfResp>12345678909</cpfResp><email>"));
  EXPECT_TRUE(contem(fecha, "<infoFech><fechRet>1</fechRet></infoFech>"));
}

TEST_F(EventDocuments, R2099Closing) {
  TevtFechaEvPer e;
  periodico(e);
  e.ideRespInf.nmResp = "Maria Souza";
  e.ideRespInf.cpfResp = "12345678909";
  e.ideRespInf.telefone = "1133334444";
  // Flags that are not set are still written, as N. With these two on, the document shows S for
  // evtServTm and evtAquis, and N for evtServPr and evtCPRB.
  e.infoFech.evtServTm = TSimNao::snSim;
  e.infoFech.evtAquis = TSimNao::snSim;
  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<infoFech><evtServTm>S</evtServTm><evtServPr>N</evtServPr>"));
  EXPECT_TRUE(contem(xml, "<evtCPRB>N</evtCPRB><evtAquis>S</evtAquis></infoFech>"));
}

TEST_F(EventDocuments, R4010PaymentsToIndividuals) {
  TevtRetPF e;
  periodico(e);
  e.ideContri.infoComplContri.natJur = "2062";
  e.ideEstab.nrInscEstab = "12345678000195";
  auto& b = e.ideEstab.ideBenef;
  b.cpfBenef = "12345678909";
  b.nmBenef = "José Araújo";
  b.ideEvtAdic = "LOTE01";
  // The same CPF returns below in both pension deductions and in the health plan, as all of them
  // describe this dependant; keep the copies equal.
  auto& dep = b.ideDep.New();
  dep.cpfDep = "98765432100";
  dep.relDep = "3";
  dep.descrDep = "Filho";
  auto& pg = b.idePgto.New();
  pg.natRend = "10001";
  pg.observ = "Salário";
  auto& i = pg.infoPgto.New();
  i.dtFG = year{2024} / 3 / 5;
  // One month before the payment date, and written in full: the cut to a bare year applies to the
  // thirteenth salary, which is not flagged here.
  i.compFP = "2024-02";
  i.vlrRendBruto = 8000;
  i.vlrRendTrib = 7000;
  i.vlrIR = 925.34;
  // Goes with the infoRRA group filled further down, which holds the process and its expenses.
  i.indRRA = "S";
  i.dtEscrCont = year{2024} / 3 / 6;
  auto& dd = i.detDed.New();
  dd.indTpDeducao = "5";
  dd.vlrDeducao = 1000;
  auto& bp = dd.benefPen.New();
  bp.cpfDep = "98765432100";
  bp.vlrDepen = 1000;
  auto& ri = i.rendIsento.New();
  ri.tpIsencao = "6";
  ri.vlrIsento = 500;
  ri.dtLaudo = year{2020} / 5 / 10;
  auto& pr = i.infoProcRet.New();
  pr.tpProcRet = TtpProc::tpJudicial;
  pr.nrProcRet = "50012345620234036100";
  pr.vlrNRetido = 100;
  // Deductions appear at two levels with separate amounts: 1000 in detDed for the payment, and 50
  // here for the part tied to the process. Each is broken down by dependant in its own benefPen
  // list.
  auto& ds = pr.dedSusp.New();
  ds.indTpDeducao = "5";
  ds.vlrDedSusp = 50;
  auto& bps = ds.benefPen.New();
  bps.cpfDep = "98765432100";
  bps.vlrDepenSusp = 50;
  i.infoRRA.tpProcRRA = "1";
  i.infoRRA.nrProcRRA = "50012345620234036100";
  i.infoRRA.indOrigRec = "1";
  // Written as 12,0: the month count has one decimal, where money amounts have two.
  i.infoRRA.qtdMesesRRA = 12;
  i.infoRRA.despProcJud.vlrDespCustas = 300;
  i.infoRRA.despProcJud.vlrDespAdvogados = 1500;
  auto& adv = i.infoRRA.despProcJud.ideAdv.New();
  adv.tpInscAdv = TtpInsc::tiCPF;
  adv.nrInscAdv = "11122233396";
  // The one lawyer listed accounts for the whole 1500 of vlrDespAdvogados.
  adv.vlrAdv = 1500;
  // A second payment carries the data for residence abroad and infoProcJud, while the first
  // carries infoRRA, so one document takes both groups through the schema.
  auto& pg2 = b.idePgto.New();
  pg2.natRend = "10004";
  auto& ext = pg2.infoPgto.New();
  ext.dtFG = year{2024} / 3 / 20;
  ext.vlrRendBruto = 2000;
  ext.paisResidExt = "105";
  ext.infoPgtoExt.indNIF = "1";
  ext.infoPgtoExt.nifBenef = "ABC123";
  ext.infoPgtoExt.frmTribut = "10";
  ext.infoPgtoExt.endExt.dscLograd = "Rua Augusta";
  ext.infoPgtoExt.endExt.cidade = "Lisboa";
  ext.infoProcJud.nrProc = "50012345620234036100";
  ext.infoProcJud.indOrigRec = "1";
  ext.infoProcJud.desc = "Ação trabalhista";
  auto& op = b.ideOpSaude.New();
  op.nrInsc = "33444555000166";
  op.regANS = "123456";
  op.vlrSaude = 600;
  // Reimbursements exist at two levels: infoReemb here belongs to the beneficiary, and
  // infoReembDep below belongs to the dependant. This one names a person, so its type is set to
  // tiCPF to match the 11-digit number.
  auto& re = op.infoReemb.New();
  re.tpInsc = TtpInsc::tiCPF;
  re.nrInsc = "12345678909";
  re.vlrReemb = 80;
  auto& dp = op.infoDependPl.New();
  dp.cpfDep = "98765432100";
  dp.vlrSaude = 300;
  auto& rd = dp.infoReembDep.New();
  rd.nrInsc = "33444555000166";
  rd.vlrReembAnt = 20;

  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<nrInsc>12345678</nrInsc><infoComplContri><natJur>2062</natJur>"));
  EXPECT_TRUE(contem(xml, "<nmBenef>Jose Araujo</nmBenef><ideEvtAdic>LOTE01</ideEvtAdic><ideDep>"));
  EXPECT_TRUE(contem(xml, "<compFP>2024-02</compFP><vlrRendBruto>8000,00</vlrRendBruto>"));
  EXPECT_TRUE(contem(xml, "<vlrIR>925,34</vlrIR><indRRA>S</indRRA><dtEscrCont>2024-03-06</dtEscrCont><detDed>"));
  EXPECT_TRUE(contem(xml, "<dtLaudo>2020-05-10</dtLaudo>"));
  EXPECT_TRUE(contem(xml, "<qtdMesesRRA>12,0</qtdMesesRRA><despProcJud><vlrDespCustas>300,00<"));
  EXPECT_TRUE(contem(xml, "<infoPgtoExt><indNIF>1</indNIF><nifBenef>ABC123</nifBenef><frmTribut>10</frmTribut>"));
  EXPECT_TRUE(contem(xml, "<endExt><dscLograd>Rua Augusta</dscLograd><cidade>Lisboa</cidade></endExt>"));
}

TEST_F(EventDocuments, R4020PaymentsToLegalEntities) {
  TevtRetPJ e;
  periodico(e);
  e.ideEstab.nrInscEstab = "12345678000195";
  auto& b = e.ideEstab.ideBenef;
  b.cnpjBenef = "98765432000198";
  b.nmBenef = "Consultoria Ômega S/A";
  b.isenImun = "2";
  auto& pg = b.idePgto.New();
  pg.natRend = "17001";
  auto& i = pg.infoPgto.New();
  i.dtFG = year{2024} / 3 / 15;
  i.vlrBruto = 20000;
  i.indFciScp = "1";
  i.nrInscFciScp = "55666777000188";
  // A percentage with one decimal, rounded half up: 33.35 must give 33,4.
  i.percSCP = 33.35;
  i.observ = "Honorários";
  // Each base is written directly before its own tax, first IR and then CSLL. Since two taxes are
  // not zero, the retencoes group is present.
  i.retencoes.vlrBaseIR = 20000;
  i.retencoes.vlrIR = 300;
  i.retencoes.vlrBaseCSLL = 20000;
  i.retencoes.vlrCSLL = 200;
  auto& pr = i.infoProcRet.New();
  pr.tpProcRet = TtpProc::tpJudicial;
  pr.nrProcRet = "50012345620234036100";
  pr.vlrBaseSuspIR = 1000;
  pr.vlrNIR = 15;
  i.infoProcJud.nrProc = "50012345620234036100";
  i.infoProcJud.indOrigRec = "2";
  i.infoProcJud.cnpjOrigRecurso = "55666777000188";
  i.infoProcJud.despProcJud.vlrDespCustas = 100;
  // Once despProcJud is written, this zero is required and must appear as 0,00 next to the 100,00
  // of vlrDespCustas.
  i.infoProcJud.despProcJud.vlrDespAdvogados = 0;
  auto& adv = i.infoProcJud.despProcJud.ideAdv.New();
  adv.tpInscAdv = TtpInsc::tiCNPJ;
  adv.nrInscAdv = "55666777000188";
  i.infoPgtoExt.indNIF = "3";
  i.infoPgtoExt.relFontPg = "500";
  i.infoPgtoExt.frmTribut = "30";
  // Free text, so the hyphen stays, unlike the punctuation in CNPJ and CPF numbers.
  i.infoPgtoExt.endExt.codPostal = "1000-001";

  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<nmBenef>Consultoria Omega S/A</nmBenef><isenImun>2</isenImun><idePgto>"));
  EXPECT_TRUE(contem(xml, "<percSCP>33,4</percSCP>"));
  EXPECT_TRUE(contem(xml, "<retencoes><vlrBaseIR>20000,00</vlrBaseIR><vlrIR>300,00</vlrIR><vlrBaseCSLL>"));
  EXPECT_TRUE(contem(xml, "<vlrDespCustas>100,00</vlrDespCustas><vlrDespAdvogados>0,00</vlrDespAdvogados>"));
  EXPECT_TRUE(contem(xml, "<relFontPg>500</relFontPg><frmTribut>30</frmTribut><endExt><codPostal>1000-001<"));
}

TEST_F(EventDocuments, R4040UnidentifiedBeneficiaries) {
  TevtBenefNId e;
  periodico(e);
  e.ideEstab.nrInscEstab = "12345678000195";
  e.ideEstab.ideEvtAdic = "A1";
  auto& n = e.ideEstab.ideNat.New();
  n.natRend = "19001";
  auto& p = n.infoPgto.New();
  p.dtFG = year{2024} / 3 / 8;
  // The net amount is the base less the tax: 1000 - 350 = 650. It is given, not computed here.
  p.vlrLiq = 650;
  p.vlrBaseIR = 1000;
  p.vlrIR = 350;
  p.descr = "Pagamento sem identificação";
  auto& r = p.infoProcRet.New();
  r.nrProcRet = "777";
  r.vlrNIR = 10;
  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<ideEvtAdic>A1</ideEvtAdic><ideNat><natRend>19001</natRend><infoPgto>"));
  EXPECT_TRUE(contem(xml, "<descr>Pagamento sem identificacao</descr><infoProcRet>"));
}

TEST_F(EventDocuments, R4080WithholdingsOnReceipts) {
  TevtRetRec e;
  periodico(e);
  e.ideEstab.nrInscEstab = "12345678000195";
  e.ideEstab.ideFont.cnpjFont = "98765432000198";
  auto& r = e.ideEstab.ideFont.ideRend.New();
  r.natRend = "20001";
  // observ exists on the income and on the receipt below. The check after vlrIR looks for the
  // receipt's text, NF 123, so the two must not be swapped.
  r.observ = "Retenção na fonte";
  auto& i = r.infoRec.New();
  i.dtFG = year{2024} / 3 / 28;
  i.vlrBruto = 5000;
  i.vlrBaseIR = 5000;
  i.vlrIR = 75;
  i.observ = "NF 123";
  auto& p = i.infoProcRet.New();
  p.nrProcRet = "888";
  p.vlrBaseSuspIR = 5000;
  const std::string xml = conferir(e);
  EXPECT_TRUE(contem(xml, "<ideFont><cnpjFont>98765432000198</cnpjFont><ideRend><natRend>20001</natRend>"));
  EXPECT_TRUE(contem(xml, "<vlrIR>75,00</vlrIR><observ>NF 123</observ><infoProcRet>"));
}

TEST_F(EventDocuments, R9000IsSignedAndValidatedWhenGenerated) {
  TevtExclusao e;
  contribuinte(e);
  e.ideEvento.verProc = "Kalvo 1.0";
  e.infoExclusao.tpEvento = "R-2010";
  e.infoExclusao.nrRecEvt = "12345-01-2010-2024-987654";
  e.infoExclusao.perApur = "2024-03";
  // For this event GerarXML also signs, so e.XML holds the Signature before any call to Assinar.
  // That is why the test bypasses conferir, which signs on its own.
  ASSERT_TRUE(e.GerarXML(cfg));
  EXPECT_EQ(e.XML.find("<?xml"), std::string::npos);
  EXPECT_TRUE(contem(e.XML, "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));
  // Id was not set by the test: GerarXML fills it in, and the element must carry the same value.
  EXPECT_TRUE(contem(e.XML, "<evtExclusao id=\"" + e.Id + "\">"));
  EXPECT_EQ(verificar(e.XML, "evtExclusao"), "");

  // Storing a text that already holds a signature keeps it as it stands, whatever its case.
  const std::string assinado = e.XML;
  // The whole text is compared, because even a small change inside signed content would make its
  // digest wrong.
  e.ArmazenarXML(assinado, cfg);
  EXPECT_EQ(e.XML, assinado);
  // The batch step signs it again like every other event: still one valid signature.
  e.Assinar(cfg);
  EXPECT_NO_THROW(e.Validar(cfg));
  EXPECT_EQ(verificar(e.XML, "evtExclusao"), "");
}

TEST_F(EventDocuments, ModelGeneratesSignsAndValidatesInLayoutOrder) {
  TEventos eventos(cfg);
  // Events are added as R-4099, R-1000, R-2098 on purpose out of sequence: ParaCada must visit
  // them as R-1000, R-2098, R-4099, whatever the order of insertion.
  auto& fech = eventos.ReinfEventos.R4099.New().evtFech;
  periodico(fech);
  auto& info = eventos.ReinfEventos.R1000.New().evtInfoContri;
  contribuinte(info);
  info.ideEvento.verProc = "1";
  // An exclusion writes just the period, so the registration data can stay empty.
  info.ModoLancamento = TModoLancamento::mlExclusao;
  info.infoContri.idePeriodo.iniValid = "2024-01";
  auto& reabre = eventos.ReinfEventos.R2098.New().evtReabreEvPer;
  periodico(reabre);
  ASSERT_EQ(eventos.Count(), 3u);

  eventos.GerarXMLs();
  std::vector<std::string> ordem;
  // No Assinar call precedes this, so a valid signature here shows that GerarXMLs had already
  // signed the events. The visiting order is collected in ordem and compared once at the end.
  eventos.ReinfEventos.ParaCada([&](TReinfEvento& e) {
    ordem.emplace_back(e.TipoEvento());
    EXPECT_EQ(verificar(e.XML, e.Elemento()), "") << e.TipoEvento();
  });
  EXPECT_EQ(ordem, (std::vector<std::string>{"R-1000", "R-2098", "R-4099"}));
  // Clear must empty the lists of all three event types, not just one, for Count to return to
  // zero.
  eventos.Clear();
  EXPECT_EQ(eventos.Count(), 0u);
}
