#include "reinf/documents/Cnpj.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kalvo::reinf::Cnpj;

namespace {

struct Caso {
  const char* entrada;
  const char* texto;  // nullptr: invalid
  const char* formatado;
  bool alfanumerico;
  const char* erro;  // part of the message when invalid
};

const Caso kCasos[] = {
    // Numeric CNPJs read and print exactly as before.
    {"41.872.596/0001-05", "41872596000105", "41.872.596/0001-05", false, nullptr},
    {"41872596000105", "41872596000105", "41.872.596/0001-05", false, nullptr},
    {"4187259600095", "04187259600095", "04.187.259/6000-95", false, nullptr},  // leading zero lost
    {" 27.615.043/0001-38 ", "27615043000138", "27.615.043/0001-38", false, nullptr},
    // Alphanumeric: the authority's example, the company, lower case, bare.
    {"12.ABC.345/01DE-35", "12ABC34501DE35", "12.ABC.345/01DE-35", true, nullptr},
    {"12.ABC.345/0001-88", "12ABC345000188", "12.ABC.345/0001-88", true, nullptr},
    {"12abc345000188", "12ABC345000188", "12.ABC.345/0001-88", true, nullptr},
    {"kv.9z2.x7w/0001-27", "KV9Z2X7W000127", "KV.9Z2.X7W/0001-27", true, nullptr},
    // Wrong check digits, of both kinds.
    {"41.872.596/0001-06", nullptr, nullptr, false, "dígitos verificadores"},
    {"12.ABC.345/0001-89", nullptr, nullptr, false, "dígitos verificadores"},
    {"12ABC34501DE53", nullptr, nullptr, false, "dígitos verificadores"},
    // Not the form of a CNPJ.
    {"12.ABC.345/0001-8", nullptr, nullptr, false, "14 caracteres"},
    {"12ABC3450001AB", nullptr, nullptr, false, "14 caracteres"},  // letters in the check digits
    {"12ABC345000", nullptr, nullptr, false, "14 caracteres"},     // short, with letters: never padded
    {"123456789", nullptr, nullptr, false, "14 caracteres"},
    {"", nullptr, nullptr, false, "14 caracteres"},
    {"12.ABC.345/0001-88X", nullptr, nullptr, false, "14 caracteres"},
    {"12#ABC345000188", nullptr, nullptr, false, "14 caracteres"},
    {"12ÇBC345000188", nullptr, nullptr, false, "14 caracteres"},
};

TEST(Cnpj, TabelaDeCasos) {
  for (const auto& c : kCasos) {
    SCOPED_TRACE(c.entrada);
    const auto lido = Cnpj::tentar(c.entrada);
    if (c.texto) {
      ASSERT_TRUE(lido.has_value());
      EXPECT_EQ(lido->texto(), c.texto);
      EXPECT_EQ(lido->formatado(), c.formatado);
      EXPECT_EQ(lido->alfanumerico(), c.alfanumerico);
      EXPECT_EQ(lido->raiz(), std::string(c.texto).substr(0, 8));
      EXPECT_EQ(lido->estabelecimento(), std::string(c.texto).substr(8, 4));
      EXPECT_EQ(Cnpj::ler(c.entrada), *lido);
    } else {
      EXPECT_FALSE(lido.has_value());
      try {
        Cnpj::ler(c.entrada);
        ADD_FAILURE() << "aceito";
      } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("CNPJ inválido"), std::string::npos) << e.what();
      }
    }
  }
}

TEST(Cnpj, DigitosVerificadoresValemCodigoAsciiMenos48) {
  // 'A' is worth 17 and 'Z' 42: every base gets two numeric check digits that Cnpj accepts back.
  for (const char* base : {"12ABC34501DE", "ZZZZZZZZZZZZ", "AAAAAAAA0001", "000000000001"}) {
    const std::string dv = Cnpj::digitosVerificadores(base);
    ASSERT_EQ(dv.size(), 2u);
    EXPECT_TRUE(Cnpj::tentar(std::string(base) + dv).has_value()) << base;
  }
  EXPECT_EQ(Cnpj::digitosVerificadores("12ABC34501DE"), "35");
  EXPECT_THROW(Cnpj::digitosVerificadores("12abc34501de"), std::invalid_argument);
  EXPECT_THROW(Cnpj::digitosVerificadores("12ABC3450"), std::invalid_argument);
}

TEST(Cnpj, NormalizarGuardaLetrasEmMaiusculas) {
  EXPECT_EQ(Cnpj::normalizar("12.abc.345/0001-88"), "12ABC345000188");
  EXPECT_EQ(Cnpj::normalizar("41.872.596/0001-05"), "41872596000105");
  EXPECT_EQ(Cnpj::normalizar("357.148.926-82"), "35714892682");  // a CPF keeps its digits
  EXPECT_EQ(Cnpj::normalizar(""), "");
}

}  // namespace
