/*
 * Checks that the two status-to-colour lookups split the codes between them: apuração codes give a
 * colour only from situacaoApuracao and event codes only from situacaoEvento, with std::nullopt on
 * the other side.
 */
#include "reinf/screens/CoresReinf.h"

#include <gtest/gtest.h>

using kalvo::reinf::screens::CoresReinf;

TEST(CoresReinf, SituacoesComCorESemCor)
{
    const struct {
        const char* situacao;
        std::optional<QColor> apuracao, evento;
    } casos[] = {
        {"AB", CoresReinf::vermelho, std::nullopt}, {"FE", CoresReinf::vermelho, std::nullopt},
        {"EV", CoresReinf::verde, std::nullopt},    {"PR", CoresReinf::laranja, std::nullopt},
        {"NE", std::nullopt, CoresReinf::vermelho}, {"A", std::nullopt, CoresReinf::verde},
        {"P", std::nullopt, CoresReinf::laranja},   {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CoresReinf::situacaoApuracao(c.situacao), c.apuracao) << c.situacao;
        EXPECT_EQ(CoresReinf::situacaoEvento(c.situacao), c.evento) << c.situacao;
    }
    // The table compares with the constants themselves, so only this line fixes an actual shade.
    EXPECT_EQ(CoresReinf::laranja, QColor(255, 128, 0));
}
