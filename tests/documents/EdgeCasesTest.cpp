// The edge cases of the documents that matter to the taxpayer, one table: what is written (or left out)
// for a given event, layout version and environment.

#include <functional>
#include <memory>

#include "DocumentFixture.h"
#include "reinf/documents/ReinfFormat.h"
#include "reinf/documents/TEventos.h"

using namespace kalvo::reinf;
using namespace std::chrono;
using kalvo::reinf::test::contem;

namespace {

// Runs a table of document edge cases as one parameterised test, followed by tests for identifiers
// and failures. Small builders make an event with just enough filled in. A table row joins a
// builder to a layout version, an environment and the fragments that must or must not appear, and
// the test body sets cfg from the row before it builds and generates. Many fragments span
// neighbouring tags, so they check order and omission as well as values. Failure tests that sign
// an event generate it first, and sign before they validate.
struct Caso {
  const char* nome;
  TVersaoReinf versao;
  TtpAmb ambiente;
  std::function<std::unique_ptr<TReinfEvento>()> montar;
  std::vector<std::string> presentes;
  std::vector<std::string> ausentes;
};

// googletest finds this by argument-dependent lookup, so it must stay in Caso's namespace;
// failures then print the row's name instead of raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// Sequencial 7 lets the table check that the id ends in 00007 without knowing the clock time in
// front of it. The punctuated nrInsc must come out as bare digits.
template <typename E>
std::unique_ptr<E> periodico(const char* perApur = "2024-03") {
  auto e = std::make_unique<E>();
  e->ideContri.nrInsc = "12.345.678/0001-90";
  e->Sequencial = 7;
  e->ideEvento.perApur = perApur;
  e->ideEvento.verProc = "1";
  return e;
}

// The base and the service's amounts stay zero to show required zeros written as 0,00. retAdic is
// optional: 0.004 rounds to 0,00 and is left out like a plain zero.
std::unique_ptr<TevtServTom> r2010(double retAdic) {
  auto e = periodico<TevtServTom>();
  auto& p = e->infoServTom.ideEstabObra.idePrestServ;
  e->infoServTom.ideEstabObra.nrInscEstab = "12345678000190";
  p.cnpjPrestador = "98765432000198";
  p.vlrTotalBruto = 1000;
  p.vlrTotalBaseRet = 0;
  p.vlrTotalRetPrinc = 0;
  p.vlrTotalRetAdic = retAdic;
  auto& nf = p.nfs.New();
  nf.serie = "A";
  nf.numDocto = "1";
  nf.dtEmissaoNF = year{2024} / 3 / 1;
  nf.vlrBruto = 1000;
  auto& tp = nf.infoTpServ.New();
  tp.tpServico = "100000001";
  return e;
}

std::unique_ptr<TevtFechaEvPer> r2099(const char* perApur) { return periodico<TevtFechaEvPer>(perApur); }

// Fills ideEvtAdic and dtEscrCont whatever the layout, so the same event shows v2_01_02 writing
// both and v2_01_01 dropping both.
std::unique_ptr<TevtBenefNId> r4040() {
  auto e = periodico<TevtBenefNId>();
  e->ideEstab.nrInscEstab = "12345678000190";
  e->ideEstab.ideEvtAdic = "X9";
  auto& n = e->ideEstab.ideNat.New();
  n.natRend = "19001";
  auto& p = n.infoPgto.New();
  p.dtFG = year{2024} / 3 / 1;
  p.vlrBaseIR = 10;
  p.dtEscrCont = year{2024} / 3 / 2;
  p.descr = "x";
  return e;
}

// infoCadastro is filled even for mlExclusao, so the exclusion row proves that generation skips it
// rather than finding it empty. indUniao is likewise set for v1_05_01, where it must not appear.
std::unique_ptr<TevtInfoContri> r1000(TModoLancamento modo) {
  auto e = std::make_unique<TevtInfoContri>();
  e->ideContri.nrInsc = "12345678000190";
  e->ideEvento.verProc = "1";
  e->ModoLancamento = modo;
  e->infoContri.idePeriodo.iniValid = "2024-01";
  e->infoContri.infoCadastro.indUniao = "1";
  e->infoContri.infoCadastro.contato.nmCtt = "Ana";
  e->infoContri.infoCadastro.contato.cpfCtt = "12345678909";
  return e;
}

// Court data is set for both process types; with tpAdministrativo it must be left out. The width
// of idVara depends on the layout: 3 becomes 03 under v1_03_02 and 0003 under v2_01_02.
std::unique_ptr<TevtTabProcesso> r1070(TtpProc tipo) {
  auto e = std::make_unique<TevtTabProcesso>();
  e->ideContri.nrInsc = "12345678000190";
  e->ideEvento.verProc = "1";
  auto& p = e->infoProcesso.ideProcesso;
  p.tpProc = tipo;
  p.nrProc = "123";
  p.iniValid = "2024-01";
  auto& s = p.infoSusp.New();
  s.dtDecisao = year{2024} / 1 / 10;
  p.dadosProcJud.ufVara = "RS";
  p.dadosProcJud.codMunic = 4314902;
  p.dadosProcJud.idVara = 3;
  return e;
}

// vlrBaseIR is 100 in both rows, yet with ir and csll zero the whole retencoes group must vanish:
// a base alone does not open it. A csll of 1.005 must give 1,01, although the nearest double lies
// just below 1.005, so rounding the raw binary value would give 1,00.
std::unique_ptr<TevtRetPJ> r4020(double ir, double csll) {
  auto e = periodico<TevtRetPJ>();
  e->ideEstab.nrInscEstab = "12345678000190";
  e->ideEstab.ideBenef.cnpjBenef = "98765432000198";
  auto& pg = e->ideEstab.ideBenef.idePgto.New();
  pg.natRend = "17001";
  auto& i = pg.infoPgto.New();
  i.dtFG = year{2024} / 3 / 1;
  i.vlrBruto = 100;
  i.retencoes.vlrBaseIR = 100;
  i.retencoes.vlrIR = ir;
  i.retencoes.vlrCSLL = csll;
  return e;
}

// compFP holds a full month in both uses: decTerc "S" must cut it to 2024, while the regular-month
// row keeps 2024-12 and has no indDecTerc.
std::unique_ptr<TevtRetPF> r4010(const char* decTerc) {
  auto e = periodico<TevtRetPF>();
  e->ideEstab.nrInscEstab = "12345678000190";
  e->ideEstab.ideBenef.cpfBenef = "12345678909";
  auto& pg = e->ideEstab.ideBenef.idePgto.New();
  pg.natRend = "10001";
  auto& i = pg.infoPgto.New();
  i.dtFG = year{2024} / 12 / 20;
  i.compFP = "2024-12";
  i.indDecTerc = decTerc;
  i.vlrRendBruto = 3000;
  return e;
}

const TVersaoReinf v2 = TVersaoReinf::v2_01_02;
const TtpAmb prod = TtpAmb::taProducao;
const TtpAmb homolog = TtpAmb::taHomologacao;

// montar is a function, so an event is built when its test runs and rows share no event. The R2099
// rows show layout and period at work: v1_04_00 with 2018-10 has evtPgtos, v1_05_00 with 2018-11
// has evtAquis, and v2_01_02 has evtAquis even for 2018-09. In homologation the namespace must say
// v2_01_02 although v1_05_01 was configured; production keeps the configured version.
const Caso kCasos[] = {
    {"IdWith36CharactersIsKept", v2, prod,
     [] {
       auto e = r2010(0);
       // A preset 36-character id is kept, so it ends in 00042 and not in periodico's 00007.
       e->Id = "ID1123456780000002024030514070900042";
       return e;
     },
     {"<evtServTom id=\"ID1123456780000002024030514070900042\">"}, {}},
    {"CnpjRootInIdAndIdeContri", v2, prod, [] { return r2010(0); },
     {"<evtServTom id=\"ID112345678000000", "00007\">", "<nrInsc>12345678</nrInsc>"}, {}},
    {"OptionalZeroOmittedRequiredZeroWritten", v2, prod, [] { return r2010(0.004); },
     {"<vlrTotalBaseRet>0,00</vlrTotalBaseRet>", "<vlrBaseRet>0,00</vlrBaseRet><vlrRetencao>0,00</vlrRetencao></"},
     {"<vlrTotalRetAdic>", "<vlrRetSub>"}},
    {"RectificationCarriesReceipt", v2, prod,
     [] {
       auto e = r2010(0);
       e->ideEvento.indRetif = TindRetif::trRetificacao;
       e->ideEvento.nrRecibo = "1234-56-7890-1234-5678";
       return e;
     },
     {"<indRetif>2</indRetif><nrRecibo>1234-56-7890-1234-5678</nrRecibo><perApur>"}, {}},
    {"R2099UnderCurrentLayout", v2, prod, [] { return r2099("2018-09"); },
     {"<evtCPRB>N</evtCPRB><evtAquis>N</evtAquis></infoFech>"}, {"<evtPgtos>", "<compSemMovto>", "<indRetif>"}},
    {"R2099UnderV1_04_00UpTo2018_10", TVersaoReinf::v1_04_00, prod,
     [] {
       auto e = r2099("2018-10");
       e->infoFech.compSemMovto = "2018-01";
       return e;
     },
     {"<evtCPRB>N</evtCPRB><evtPgtos>N</evtPgtos><compSemMovto>2018-01</compSemMovto>"}, {"<evtAquis>"}},
    {"R2099UnderV1_05_00After2018_10", TVersaoReinf::v1_05_00, prod, [] { return r2099("2018-11"); },
     {"<evtAquis>N</evtAquis></infoFech>"}, {"<evtPgtos>"}},
    {"R4040IdeEvtAdicUnderV2_01_02", v2, prod, [] { return r4040(); },
     {"<ideEvtAdic>X9</ideEvtAdic>", "<dtEscrCont>2024-03-02</dtEscrCont>"}, {}},
    {"R4040NoIdeEvtAdicUnderV2_01_01", TVersaoReinf::v2_01_01, prod, [] { return r4040(); },
     {"</nrInscEstab><ideNat>"}, {"<ideEvtAdic>", "<dtEscrCont>"}},
    {"HomologationWithV1_05_01SpeaksV2_01_02", TVersaoReinf::v1_05_01, homolog, [] { return r2010(0); },
     {"xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtTomadorServicos/v2_01_02\"", "<tpAmb>2</tpAmb>"}, {}},
    {"ProductionWithV1_05_01KeepsIt", TVersaoReinf::v1_05_01, prod, [] { return r2010(0); },
     {"xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtTomadorServicos/v1_05_01\"", "<tpAmb>1</tpAmb>"}, {}},
    {"R1000ExclusionWritesOnlyThePeriod", v2, prod, [] { return r1000(TModoLancamento::mlExclusao); },
     {"<infoContri><exclusao><idePeriodo><iniValid>2024-01</iniValid></idePeriodo></exclusao></infoContri>"},
     {"<infoCadastro>"}},
    {"R1000IndUniaoFromV2_01_01", v2, prod, [] { return r1000(TModoLancamento::mlInclusao); },
     {"<indSitPJ>0</indSitPJ><indUniao>1</indUniao><contato>"}, {"<novaValidade>"}},
    {"R1000NoIndUniaoBeforeV2_01_01", TVersaoReinf::v1_05_01, prod, [] { return r1000(TModoLancamento::mlInclusao); },
     {"<indSitPJ>0</indSitPJ><contato>"}, {"<indUniao>"}},
    {"R1070AdministrativeHasNoCourt", v2, prod, [] { return r1070(TtpProc::tpAdministrativo); },
     {"<tpProc>1</tpProc>", "</infoSusp></ideProcesso>"}, {"<dadosProcJud>", "<codSusp>"}},
    {"R1070CourtIdFourDigits", v2, prod, [] { return r1070(TtpProc::tpJudicial); }, {"<idVara>0003</idVara>"}, {}},
    {"R1070CourtIdTwoDigitsUnderV1_03_02", TVersaoReinf::v1_03_02, prod,
     [] { return r1070(TtpProc::tpJudicial); }, {"<idVara>03</idVara>"}, {}},
    {"R4020WithoutWithholdings", v2, prod, [] { return r4020(0, 0); }, {"<vlrBruto>100,00</vlrBruto></infoPgto>"},
     {"<retencoes>"}},
    {"R4020WithCsllOnly", v2, prod, [] { return r4020(0, 1.005); },
     {"<retencoes><vlrBaseIR>100,00</vlrBaseIR><vlrCSLL>1,01</vlrCSLL></retencoes>"}, {"<vlrIR>"}},
    {"R4010ThirteenthSalaryYearOnly", v2, prod, [] { return r4010("S"); },
     {"<compFP>2024</compFP><indDecTerc>S</indDecTerc>"}, {}},
    {"R4010RegularMonth", v2, prod, [] { return r4010(""); }, {"<compFP>2024-12</compFP><vlrRendBruto>"},
     {"<indDecTerc>"}},
};

class EdgeCases : public kalvo::reinf::test::DocumentFixture, public ::testing::WithParamInterface<Caso> {};

}  // namespace

TEST_P(EdgeCases, Document) {
  const Caso& c = GetParam();
  // Both fields must be set before generation and before versaoTexto() chooses between conferir
  // and gerar, or the fixture's own settings would decide.
  cfg.VersaoDF = c.versao;
  cfg.Ambiente = c.ambiente;
  auto e = c.montar();
  // The current layout's documents must also pass the official schema and the signature check.
  const bool esquemaDisponivel = cfg.versaoTexto() == "2_01_02";
  const std::string xml = esquemaDisponivel ? conferir(*e) : gerar(*e);
  for (const auto& p : c.presentes) EXPECT_TRUE(contem(xml, p)) << "falta " << p << "\n" << xml;
  for (const auto& a : c.ausentes) EXPECT_FALSE(contem(xml, a)) << "sobra " << a << "\n" << xml;
}

INSTANTIATE_TEST_SUITE_P(Documents, EdgeCases, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// An id has 36 characters: ID, one digit for the registration type, 14 for the taxpayer, 14 for
// date and time, 5 for the sequence. A company keeps the 8-digit root of its CNPJ, filled with
// zeros on the right; a public body keeps all 14 digits; an 11-digit CPF gets three zeros on the
// right.
TEST(GerarChaveReinf, IdFromTaxpayerDateTimeAndSequence) {
  struct CasoId {
    TTipoContribuinte tipo;
    TtpInsc tpInsc;
    const char* nrInsc;
    int sequencial;
    const char* esperado;
  };
  // tm counts years from 1900 and months from 0, so this is 5 March 2024, 14:07:09, written as
  // 20240305140709.
  std::tm agora{};
  agora.tm_year = 2024 - 1900;
  agora.tm_mon = 2;
  agora.tm_mday = 5;
  agora.tm_hour = 14;
  agora.tm_min = 7;
  agora.tm_sec = 9;
  const CasoId casos[] = {
      {TTipoContribuinte::tcPessoaJuridica, TtpInsc::tiCNPJ, "12345678000190", 42,
       "ID1123456780000002024030514070900042"},
      {TTipoContribuinte::tcPessoaJuridica, TtpInsc::tiCNPJ, "12.345.678/0001-90", 7,
       "ID1123456780000002024030514070900007"},
      {TTipoContribuinte::tcOrgaoPublico, TtpInsc::tiCNPJ, "12.345.678/0001-90", 123456,
       "ID1123456780001902024030514070923456"},
      {TTipoContribuinte::tcPessoaFisica, TtpInsc::tiCPF, "123.456.789-09", 1,
       "ID2123456789090002024030514070900001"},
  };
  for (const auto& c : casos) {
    TReinfEvento::TideContri contri;
    contri.tpInsc = c.tpInsc;
    contri.nrInsc = c.nrInsc;
    // A copy, because GerarChaveReinf can write to its sequence argument and casos is const. Of
    // 123456, just the last five digits, 23456, reach the id.
    int seq = c.sequencial;
    EXPECT_EQ(TReinfEvento::GerarChaveReinf(contri, c.tipo, agora, seq), c.esperado) << c.nrInsc;
  }
  TReinfEvento::TideContri contri;
  contri.nrInsc = "12345678000190";
  // With zero the sequence used comes back through seq, so the checks cover its range and its
  // match with the id's tail, which starts at 2 + 1 + 14 + 14 = 31.
  int seq = 0;
  const std::string sorteado = TReinfEvento::GerarChaveReinf(contri, TTipoContribuinte::tcPessoaJuridica, agora, seq);
  EXPECT_EQ(sorteado.size(), 36u);
  EXPECT_GE(seq, 0);
  EXPECT_LE(seq, 99998);
  EXPECT_EQ(sorteado.substr(31), kalvo::reinf::ReinfFormat::zerosEsquerda(seq, 5));
}

class Failures : public kalvo::reinf::test::DocumentFixture {};

TEST_F(Failures, MissingRequiredValueFailsValidationWithMessageAndAlerts) {
  // Signing and validating apart, and on one tree as the transmitter does: the same failure, the document signed.
  for (const bool umaArvore : {false, true}) {
    SCOPED_TRACE(umaArvore ? "AssinarEValidar" : "Assinar, Validar");
    auto e = r2010(0);
    // Two spaces count as no value: GerarXML still succeeds and records one alert, and the
    // exception comes at validation, after signing.
    e->infoServTom.ideEstabObra.idePrestServ.cnpjPrestador = "  ";
    ASSERT_TRUE(e->GerarXML(cfg));
    ASSERT_EQ(e->Alertas.size(), 1u);
    try {
      if (umaArvore) {
        e->AssinarEValidar(cfg);
      } else {
        e->Assinar(cfg);
        e->Validar(cfg);
      }
      FAIL() << "documento sem cnpjPrestador foi aceito";
    } catch (const std::runtime_error& ex) {
      const std::string msg = ex.what();
      EXPECT_EQ(msg.rfind("Falha na validação dos dados do evento: evtTomadorServicos v2_01_02\n"
                          "TAG:Reinf/evtServTom/infoServTom/ideEstabObra/idePrestServ ID:/cnpjPrestador(cnpjPrestador)"
                          " - Nenhum valor informado.\n",
                          0),
                0u)
          << msg;
      EXPECT_TRUE(contem(msg, "cnpjPrestador")) << msg;
      EXPECT_TRUE(contem(e->ErroValidacaoCompleto, "linha 1: ")) << e->ErroValidacaoCompleto;
      EXPECT_TRUE(contem(e->XML, "<SignatureValue>")) << e->XML;
      EXPECT_EQ(e->XML.find("<?xml"), std::string::npos);
    }
  }
}

TEST_F(Failures, RepeatLimitRaisesAlertButGenerationGoesOn) {
  auto e = r4040();
  // With the entry r4040 already made, this gives three ideNat against a maximum of 2, which must
  // raise an alert without stopping generation.
  for (int i = 0; i < 2; ++i) {
    auto& n = e->ideEstab.ideNat.New();
    n.natRend = "19009";
    auto& p = n.infoPgto.New();
    p.dtFG = year{2024} / 3 / 1;
    p.vlrBaseIR = 1;
    p.descr = "y";
  }
  ASSERT_TRUE(e->GerarXML(cfg));
  ASSERT_EQ(e->Alertas.size(), 1u);
  EXPECT_EQ(e->Alertas[0],
            "TAG:Reinf/evtBenefNId/ideEstab ID:/ideNat(Natureza do rendimento) - Número de ocorrências maior que o "
            "máximo permitido - Máximo 2.");
  EXPECT_TRUE(contem(e->XML, "<natRend>19009</natRend>"));
}

TEST_F(Failures, GenerationErrorsNameTheEvent) {
  TEventos eventos(cfg);
  auto& nf = eventos.ReinfEventos.R2020.New().evtServPrest;
  nf.Id = "ID1123456780000002024030514070900042";
  try {
    eventos.Gerar();
    FAIL();
  } catch (const std::runtime_error& ex) {
    EXPECT_STREQ(ex.what(), "ID: ID1123456780000002024030514070900042\n O evento R-2020 não é emitido por este sistema");
  }
  auto e = r2010(0);
  e->Id = "ID1123456780000002024030514070900042";
  ASSERT_TRUE(e->GerarXML(cfg));
  // NaN cannot be written as an amount, so this second generation throws. The first one left a
  // document in the event, which must be gone afterwards, or a caller could go on with stale
  // content.
  e->infoServTom.ideEstabObra.idePrestServ.vlrTotalRetAdic = std::numeric_limits<double>::quiet_NaN();
  try {
    e->GerarXML(cfg);
    FAIL();
  } catch (const std::runtime_error& ex) {
    EXPECT_EQ(std::string(ex.what()).rfind("ID: ID1123456780000002024030514070900042\n Valor numérico inválido", 0), 0u);
  }
  EXPECT_TRUE(e->XML.empty()) << "documento anterior ficou no evento após a falha";
}

TEST_F(Failures, TamperedDocumentFailsSignatureCheckAndMissingSchemaIsNamed) {
  auto e = r2010(0);
  ASSERT_TRUE(e->GerarXML(cfg));
  e->Assinar(cfg);
  std::string alterado = e->XML;
  // Search text and replacement both have 18 characters. The match is the invoice amount inside
  // the signed element; the provider's total uses another tag.
  alterado.replace(alterado.find("<vlrBruto>1000,00<"), 18, "<vlrBruto>1001,00<");
  EXPECT_NE(verificar(alterado, "evtServTom"), "");

  // Validar takes the schema from cfg, not from the document already generated, so changing the
  // version here is enough to make it look for a schema that is absent.
  cfg.VersaoDF = TVersaoReinf::v1_05_01;
  try {
    e->Validar(cfg);
    FAIL();
  } catch (const std::runtime_error& ex) {
    EXPECT_TRUE(contem(ex.what(), "evtTomadorServicos-v1_05_01.xsd")) << ex.what();
  }
}

TEST_F(Failures, SigningWithoutCertificateIsRefused) {
  auto e = r2010(0);
  // Generating an R-2010 needs no certificate; signing it does. googletest builds a new fixture
  // object per test, so this reset of cfg does not reach the others.
  cfg.Certificado.reset();
  ASSERT_TRUE(e->GerarXML(cfg));
  EXPECT_THROW(e->Assinar(cfg), std::runtime_error);
}
