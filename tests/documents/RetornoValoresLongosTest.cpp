// The answer readers on values of hostile length: a date-time or a number padded with hundreds of
// kilobytes is read (blanks around a date-time are allowed) or refused with its reason, in one pass, and the
// reason quotes only the start of the value.
#include <gtest/gtest.h>

#include <string>

#include "reinf/documents/TRetConsulta.h"
#include "reinf/documents/TRetEnvioLote.h"
#include "tests/transport/ReaderFixtures.h"

namespace kalvo::reinf {
namespace {

const std::string kBrancos(200000, ' ');

// `xml` with the text `de` (first occurrence) replaced by `para`.
std::string trocado(std::string xml, const std::string& de, const std::string& para)
{
    const auto pos = xml.find(de);
    EXPECT_NE(pos, std::string::npos) << de;
    return pos == std::string::npos ? xml : xml.replace(pos, de.size(), para);
}

TEST(RetornoValoresLongos, DataHoraComBrancosLongosAntesEDepoisELida)
{
    const std::string dh = "2025-12-15T10:20:30.123-03:00";
    TRetEnvioLote ret;
    ASSERT_TRUE(ret.LerXml(trocado(fixtures::kRetornoV2, "<dhRecepcao>" + dh,
                                   "<dhRecepcao>" + kBrancos + dh + kBrancos)))
        << ret.Erro();
    EXPECT_EQ(ret.dadosRecepcaoLote.dhRecepcao, kBrancos + dh + kBrancos);
    EXPECT_EQ(ret.dadosRecepcaoLote.protocoloEnvio, "2.202512.0000042");
    ASSERT_EQ(ret.evento.size(), 3u);
}

TEST(RetornoValoresLongos, DataHoraLongaInvalidaERecusadaComTrechoDoValor)
{
    TRetEnvioLote ret;
    EXPECT_FALSE(ret.LerXml(trocado(fixtures::kRetornoV2, "<dhRecepcao>2025-12-15T10:20:30.123-03:00",
                                    "<dhRecepcao>" + kBrancos + "2025-12-15T10:20:30x" + kBrancos)));
    EXPECT_NE(ret.Erro().find("data e hora inválida em dhRecepcao"), std::string::npos) << ret.Erro();
    EXPECT_NE(ret.Erro().find("(400020 bytes)"), std::string::npos) << ret.Erro().substr(0, 300);
    EXPECT_LT(ret.Erro().size(), 300u);
}

TEST(RetornoValoresLongos, DataHoraDoRetornoConsolidadoComBrancosLongosELida)
{
    const std::string dh = "2025-12-15T10:21:00-03:00";
    TRetConsulta ret(TRetConsulta::Tipo::R9015);
    ASSERT_TRUE(ret.LerXml(trocado(fixtures::kR9015, "<dhProcess>" + dh, "<dhProcess>" + kBrancos + dh)))
        << ret.Erro();
    EXPECT_EQ(ret.evento.InfoRecEv.dhProcess, kBrancos + dh);
    EXPECT_EQ(ret.evento.InfoRecEv.nrRecArqBase, "7-02-4099-2511-7");
}

TEST(RetornoValoresLongos, NumeroLongoERecusadoComTrechoDoValor)
{
    TRetConsulta ret(TRetConsulta::Tipo::R5011);
    EXPECT_FALSE(ret.LerXml(trocado(fixtures::kR5011, "<tpOcorr>1", "<tpOcorr>" + std::string(300000, '7'))));
    EXPECT_NE(ret.Erro().find("valor numérico inválido em tpOcorr: \"777"), std::string::npos)
        << ret.Erro().substr(0, 300);
    EXPECT_LT(ret.Erro().size(), 300u);
}

}  // namespace
}  // namespace kalvo::reinf
