#include "reinf/server/ServerPackage.h"

#include "db/ServerPackageRegistry.h"
#include "reinf/server/Exclusoes.h"
#include "reinf/server/FuncoesReinf.h"
#include "reinf/server/PagamentosRetidos.h"
#include "reinf/server/ServicosTomados.h"

#include <string>

namespace kalvo::reinf {

namespace {

const std::string kPacote = "KALVO_FIS.PKG_REINF_APURACAO.";

void procedimento(const std::string& nome, db::ServerPackageRegistry::Procedure corpo) {
    db::ServerPackageRegistry::instance().registerProcedure(kPacote + nome, std::move(corpo));
}

} // namespace

void registerServerPackage() {
    FuncoesReinf::registrar();

    procedimento("APURARSERVICOSTOMADOS", &ServicosTomados::apurar);
    procedimento("GERAREVENTOEXCLUSAOR2010", &ServicosTomados::gerarExclusao);
    procedimento("LIBERARR2010EXCLUIDO", &ServicosTomados::liberarExcluido);

    procedimento("APURARCREDITOPESSOAFISICA", [](db::Database& db, const db::ProcParams& p) {
        PagamentosRetidos::apurar(db, p, PagamentosRetidos::Beneficiario::PessoaFisica);
    });
    procedimento("APURARCREDITOPESSOAJURIDICA", [](db::Database& db, const db::ProcParams& p) {
        PagamentosRetidos::apurar(db, p, PagamentosRetidos::Beneficiario::PessoaJuridica);
    });

    for (const std::string tipo : {"R2050", "R2055", "R2060", "R4010", "R4020"}) {
        procedimento("GERAREVENTOEXCLUSAO" + tipo, [tipo](db::Database& db, const db::ProcParams& p) {
            Exclusoes::gerarExclusaoEvento(db, p, tipo);
        });
    }
    procedimento("GERAREVENTOEXCLUSAO", &Exclusoes::gerarExclusaoTipo);
    for (const std::string tipo : {"R2050", "R2055", "R2060", "R4010", "R4020", "R4040", "R4080"}) {
        procedimento("LIBERAR" + tipo + "EXCLUIDO", [tipo](db::Database& db, const db::ProcParams& p) {
            Exclusoes::liberar(db, p, tipo);
        });
    }
}

} // namespace kalvo::reinf
