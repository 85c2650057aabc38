/*
 * Pins the text forms a document is built from: decimals, dates, padding and cleaned text first,
 * then the XML writer that applies field rules to them, and last the positions and codes of the
 * layout lists. Results are compared mostly as exact strings, so a changed separator, rounding
 * rule or alert wording shows up here. The writer test uses one object that gathers elements and
 * alerts in call order, and reads both after the group is closed.
 */
#include <gtest/gtest.h>

#include "reinf/documents/ReinfFormat.h"
#include "reinf/documents/ReinfTypes.h"
#include "reinf/documents/ReinfXmlWriter.h"

using kalvo::reinf::ReinfFormat;
using kalvo::reinf::ReinfXmlWriter;

TEST(ReinfFormat, DecimalsRoundHalfUpOnTheDecimalValue) {
  struct Caso { double valor; int casas; const char* esperado; };
  // The double nearest to 2.675 lies slightly below it, as does the one for 1.005, so rounding the
  // stored binary value would give 2,67 and 1,00. The expected 2,68 and 1,01 require rounding the
  // decimal digits instead. A negative value that rounds to zero loses its sign: -0.001 gives
  // 0,00.
  const Caso casos[] = {
      {2.675, 2, "2,68"},      {1.005, 2, "1,01"},        {1234.5, 2, "1234,50"},  {0, 2, "0,00"},
      {0.005, 2, "0,01"},      {0.004999, 2, "0,00"},     {999.995, 2, "1000,00"}, {0.1 + 0.2, 2, "0,30"},
      {123456789012.34, 2, "123456789012,34"},           {12.25, 1, "12,3"},      {100, 1, "100,0"},
      {-2.675, 2, "-2,68"},    {1e-9, 2, "0,00"},         {-0.001, 2, "0,00"},     {8.345, 2, "8,35"},
  };
  for (const auto& c : casos) EXPECT_EQ(ReinfFormat::decimal(c.valor, c.casas), c.esperado) << c.valor;
  EXPECT_THROW(ReinfFormat::decimal(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

TEST(ReinfFormat, TextIsTrimmedAndCleanedToTheLayoutAlphabet) {
  struct Caso { std::string entrada; std::string esperado; };
  // Tab and newline become blanks, while other control bytes and the emoji vanish. Inner blanks
  // are not merged, so the emoji leaves two behind. Bytes that do not form UTF-8 are taken as
  // Latin-1.
  const Caso casos[] = {
      {"  Serviço de manutenção  ", "Servico de manutencao"},
      {"AÇÚCAR & ÁLCOOL Ltda.", "ACUCAR & ALCOOL Ltda."},
      {"Nº 12ª\tlinha\ndois", "No 12a linha dois"},
      {"emoji \xF0\x9F\x98\x80 fora", "emoji  fora"},
      {std::string("latin1 \xE7\xE3o"), "latin1 cao"},
      {"ctrl\x01\x02 x", "ctrl x"},
      {"   ", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(ReinfFormat::limparTexto(c.entrada), c.esperado) << c.entrada;
}

TEST(ReinfFormat, DatesAndPadding) {
  using namespace std::chrono;
  EXPECT_EQ(ReinfFormat::data(year{2024} / 3 / 5), "2024-03-05");
  // A value-initialised date has month 0 and day 0, which is no calendar date, and yields empty
  // text.
  EXPECT_EQ(ReinfFormat::data(year_month_day{}), "");
  EXPECT_EQ(ReinfFormat::zerosEsquerda(42, 5), "00042");
  // A number wider than the field keeps its last digits.
  EXPECT_EQ(ReinfFormat::zerosEsquerda(1234567, 5), "34567");
  EXPECT_EQ(ReinfFormat::somenteAlfanumericos("12.345.678/0001-90"), "12345678000190");
}

TEST(ReinfXmlWriter, FieldRulesAndAlerts) {
  ReinfXmlWriter w("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  w.abrir("grupo");
  // A required blank is written as an empty element and raises an alert; the optional one below
  // leaves neither. The overlong text is written whole, with an alert.
  w.texto("obrig", "  ", 1, 5, true);
  w.texto("opc", "", 1, 5, false);
  w.texto("longo", "abcdefg", 1, 5, true);
  w.texto("esc", "a<b>&\"c'", 1, 20, true);
  // The zero test applies to the rounded value: 0.004 becomes 0,00 and the optional element is
  // dropped.
  w.decimal("zeroOpc", 0.004, false);
  w.decimal("zeroObrig", 0, true);
  w.decimal("um", 7.25, false, 1);
  w.inteiro("intOpc", 0, 1, 3, false);
  w.data("dtOpc", {}, false);
  w.limite("lista", "Lista de Teste", 3, 2);
  w.limite("lista2", "Lista OK", 2, 2);
  w.fechar();
  EXPECT_EQ(w.xml(),
            "<grupo><obrig></obrig><longo>abcdefg</longo><esc>a&lt;b&gt;&amp;&quot;c&apos;</esc>"
            "<zeroObrig>0,00</zeroObrig><um>7,3</um></grupo>");
  ASSERT_EQ(w.alertas().size(), 3u);
  EXPECT_EQ(w.alertas()[0], "TAG:grupo ID:/obrig(obrig) - Nenhum valor informado.");
  EXPECT_NE(w.alertas()[1].find("longo"), std::string::npos);
  EXPECT_EQ(w.alertas()[2],
            "TAG:grupo ID:/lista(Lista de Teste) - Número de ocorrências maior que o máximo permitido - Máximo 2.");
}

TEST(ReinfTypes, PositionsAndCodesOfTheLayoutLists) {
  using namespace kalvo::reinf;
  EXPECT_EQ(codigo(fromPosition<TtpInsc>(0)), "1");
  // Positions count from 0 and are not the codes: position 14 holds code 22.
  EXPECT_EQ(codigo(fromPosition<TClassTrib>(14)), "22");
  EXPECT_EQ(codigo(fromCodigo<TClassTrib>("09")), "09");
  EXPECT_EQ(fromCodigo<TClassTrib>("22"), TClassTrib::ct22);
  EXPECT_EQ(codigo(fromPosition<TindSusp>(12)), "92");
  EXPECT_EQ(codigo(fromPosition<TcodAjuste>(10)), "11");
  EXPECT_EQ(codigo(TVersaoReinf::v1_03_00), "1_03_00");
  EXPECT_THROW(fromPosition<TtpInsc>(4), std::out_of_range);
  EXPECT_THROW(fromPosition<TtpInsc>(-1), std::out_of_range);
  EXPECT_THROW(fromCodigo<TClassTrib>("05"), std::out_of_range);
}
