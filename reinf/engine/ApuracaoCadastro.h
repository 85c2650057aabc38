#pragma once

#include "db/DateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

// The register of apurações (kalvo_fis.reinf_apuracao): creating one for a company and month with the defaults
// of a new apuração, listing them, reading one, and changing the taxpayer data its R-1000 carries.
//
// Works on the database given (not owned; it must outlive this object). Each change runs in one transaction,
// joined to the caller's when one is active (db::TransactionGuard): a refusal or a database error leaves nothing
// written. Refusals throw std::runtime_error with the user's Portuguese text; database failures pass unchanged.
class ApuracaoCadastro {
public:
    // One row of the list.
    struct Resumo {
        double id = 0;
        int empresa = 0;
        db::DateTime competencia;  // first day of the month
        std::string situacao;      // "AB", "FE", "EV", "PR"
        int ambiente = 0;          // 0 production, 1 restricted production
        std::string versao;        // layout version of the month
    };

    // An apuração with the taxpayer data of its R-1000 as stored (empty texts and nullopt for null columns).
    struct Apuracao {
        Resumo resumo;
        std::string classificacaoTributaria;
        std::optional<int> indicativoEcd, indicativoDesoneracao, acordoIsencaoMulta, situacaoPessoaJuridica;
        std::string contatoNome, contatoCpf, contatoTelefone, contatoCelular, contatoEmail;
        std::optional<db::DateTime> validadeInicial, validadeFinal;  // first day of their months
        std::optional<double> responsavel4000;  // codigo_entidade of the person responsible for the R-4000 series
        std::string responsavel4000Nome;
        std::string usuarioAlteracao;
        std::optional<db::DateTime> dataAlteracao;
    };

    // A change of the taxpayer data: each field as the user typed it; a field left unset keeps its value. Where
    // a field may be emptied (phones, e-mail, final validity, responsible person) an empty text clears it.
    struct Alteracao {
        std::optional<std::string> ambiente;                 // 0 or 1
        std::optional<std::string> classificacaoTributaria;  // a code of kalvo_fis.v_classificacao_tributaria
        std::optional<std::string> indicativoEcd, indicativoDesoneracao, acordoIsencaoMulta;  // 0 or 1
        std::optional<std::string> situacaoPessoaJuridica;   // 0 to 4
        std::optional<std::string> contatoNome, contatoCpf, contatoTelefone, contatoCelular, contatoEmail;
        std::optional<std::string> validadeInicial, validadeFinal;  // AAAA-MM
        std::optional<std::string> responsavel4000;                 // codigo_entidade of an active individual

        bool vazia() const;
    };

    explicit ApuracaoCadastro(db::Database& database);

    // Creates the open apuração ("AB") of company `empresa` for the month of `competencia` and returns its key.
    // The taxpayer data come from the company's apuração with the highest key (environment, classification,
    // indicators, contact; validity start from its start, else its month; validity end from its end, else
    // 31/12/2099; the R-4000 responsible is not copied); a company without apurações gets environment 0,
    // classification 06, indicators 0, no contact and the validity from the first day of the server's current month
    // to 01/12/2099. `ambiente`, when given, replaces the environment. Refused: an unknown company, a branch of
    // another company (kalvo_fis.filial, coligada 0), a company whose CNPJ root already belongs to another company
    // with apurações, and a second apuração of the company in the same month.
    double criar(int empresa, const db::DateTime& competencia, std::optional<int> ambiente = std::nullopt);

    // The taxpayer data a new apuração of the company starts with (as criar describes; key, month and situation
    // are not set).
    Apuracao padroes(int empresa);
    // The company's apuração of the month of `competencia`, if there is one.
    std::optional<double> apuracaoNoMes(int empresa, const db::DateTime& competencia);

    // The apurações of one company, or of every company, by company and month.
    std::vector<Resumo> listar(std::optional<int> empresa = std::nullopt);

    // Throws "Apuração <id> não encontrada." when there is no such apuração.
    Apuracao ler(double id);

    // Applies the change to an open apuração and records the database user and the server's time as its last
    // change. Refused, with nothing written: an apuração that is not open ("AB"); taxpayer data the server package
    // locks (habilitardadoscontribuinte: its R-1000 in processing, or a later apuração of the CNPJ root with an
    // authorised R-1000); a validity it locks (habilitarvalidadecontribuinte: the apuração's R-1000 authorised);
    // an environment once the root's first R-1000 has been sent (primeiratransmissaor1000); a value out of its
    // domain; a validity whose end precedes its start or that does not include the apuração's month; an empty
    // change.
    void alterar(double id, const Alteracao& alteracao);

    // What the R-1000 of the apuração still lacks or would be refused for, in Portuguese (empty when nothing):
    // the contact's name and CPF, and a validity that does not include the apuração's month.
    static std::vector<std::string> pendencias(const Apuracao& apuracao);

    // "AAAA-MM" as the first day of that month; throws "<rotulo> inválida (use AAAA-MM): <texto>" otherwise.
    static db::DateTime lerCompetencia(const std::string& texto, const std::string& rotulo);

private:
    db::Database& db_;
};

} // namespace kalvo::reinf
