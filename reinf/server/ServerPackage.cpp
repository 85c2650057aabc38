/*
 * Binds the procedure names of the package to the static methods that do the work, so that a call
 * by name reaches them through the registry. Methods that already take a database and parameters
 * are registered directly. Those needing one more argument are wrapped in a lambda that fixes it,
 * which lets several names share one method.
 */
#include "reinf/server/ServerPackage.h"

#include "db/ServerPackageRegistry.h"
#include "reinf/server/DadosContribuinte.h"
#include "reinf/server/Exclusoes.h"
#include "reinf/server/Fechamentos.h"
#include "reinf/server/FuncoesReinf.h"
#include "reinf/server/LinhasDigitadas.h"
#include "reinf/server/PagamentosRetidos.h"
#include "reinf/server/ProcessosReferenciados.h"
#include "reinf/server/ProducaoRural.h"
#include "reinf/server/ServicosTomados.h"

#include <string>

namespace kalvo::reinf {

namespace {

const std::string kPacote = "KALVO_FIS.PKG_REINF_APURACAO.";

// Callers pass the bare procedure name; the package prefix is added here.
void procedimento(const std::string& nome, db::ServerPackageRegistry::Procedure corpo) {
    db::ServerPackageRegistry::instance().registerProcedure(kPacote + nome, std::move(corpo));
}

// The family is captured by value because the lambda runs long after this function has returned.
void linhas(const std::string& nome, LinhasDigitadas::Familia familia) {
    procedimento(nome, [familia](db::Database& db, const db::ProcParams& p) {
        LinhasDigitadas::gerarEventos(db, p, familia);
    });
}

} // namespace

void registerServerPackage() {
    FuncoesReinf::registrar();

    procedimento("GERAREVENTOR1000", &DadosContribuinte::apurar);
    procedimento("APURARPROCESSOSJUDICIAIS", &ProcessosReferenciados::apurar);

    procedimento("APURARSERVICOSTOMADOS", &ServicosTomados::apurar);
    procedimento("GERAREVENTOEXCLUSAOR2010", &ServicosTomados::gerarExclusao);
    procedimento("LIBERARR2010EXCLUIDO", &ServicosTomados::liberarExcluido);

    procedimento("APURARPRODUCAORURAL", &ProducaoRural::apurar);
    linhas("GERAREVENTOR2050", LinhasDigitadas::Familia::R2050);
    linhas("GERAREVENTOR2060", LinhasDigitadas::Familia::R2060);
    linhas("GERAREVENTOR4040", LinhasDigitadas::Familia::R4040);
    linhas("GERAREVENTOR4080", LinhasDigitadas::Familia::R4080);

    // The two names differ only in the kind of beneficiary, which the lambda supplies because the
    // registry passes just the database and the parameters.
    procedimento("APURARCREDITOPESSOAFISICA", [](db::Database& db, const db::ProcParams& p) {
        PagamentosRetidos::apurar(db, p, PagamentosRetidos::Beneficiario::PessoaFisica);
    });
    procedimento("APURARCREDITOPESSOAJURIDICA", [](db::Database& db, const db::ProcParams& p) {
        PagamentosRetidos::apurar(db, p, PagamentosRetidos::Beneficiario::PessoaJuridica);
    });

    procedimento("GERAREVENTOR2099", &Fechamentos::gerarR2099);
    procedimento("GERAREVENTOR2098", &Fechamentos::gerarR2098);
    procedimento("GERAREVENTOR4099", &Fechamentos::gerarR4099);
    procedimento("REABRIRAPURACAO", &Fechamentos::reabrir);

    // Each pass builds a name such as GERAREVENTOEXCLUSAOR2050 and captures its own copy of tipo,
    // which would otherwise be gone when the procedure is called. R2010 is absent because
    // ServicosTomados handles it above.
    for (const std::string tipo : {"R2050", "R2055", "R2060", "R4010", "R4020"}) {
        procedimento("GERAREVENTOEXCLUSAO" + tipo, [tipo](db::Database& db, const db::ProcParams& p) {
            Exclusoes::gerarExclusaoEvento(db, p, tipo);
        });
    }
    procedimento("GERAREVENTOEXCLUSAO", &Exclusoes::gerarExclusaoTipo);
    // This list also has R4040 and R4080, which get no exclusion procedure of their own in the
    // loop above.
    for (const std::string tipo : {"R2050", "R2055", "R2060", "R4010", "R4020", "R4040", "R4080"}) {
        procedimento("LIBERAR" + tipo + "EXCLUIDO", [tipo](db::Database& db, const db::ProcParams& p) {
            Exclusoes::liberar(db, p, tipo);
        });
    }
}

} // namespace kalvo::reinf
