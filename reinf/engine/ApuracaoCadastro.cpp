/*
 * Creates, lists, reads and changes the rows of kalvo_fis.reinf_apuracao, which hold a month's
 * apuração and the taxpayer data that goes with it. criar() checks the company, takes its starting
 * values from padroes(), which copies the company's newest row through ler(), and inserts the
 * result. alterar() reads the row with ler(), lays the supplied fields over that copy and writes
 * it back. Both open a transaction before their first query and commit only after the write, so a
 * refusal by exception never reaches the commit. The free functions normalise and validate typed
 * text before it enters an Apuracao.
 */
#include "reinf/engine/ApuracaoCadastro.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/TransactionGuard.h"
#include "db/Value.h"
#include "reinf/documents/Cnpj.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>
#include <stdexcept>

namespace kalvo::reinf {

using db::DateTime;
using db::Query;
using db::Value;

namespace {

// The end of validity a copied apuração without one stands for, and the one a company's first apuração gets.
const DateTime kFimValidadeCopiada{2099, 12, 31, 0, 0, 0};
// The day differs from that of kFimValidadeCopiada, but the validity checks here compare through
// primeiroDia(), so both stand for December 2099.
const DateTime kFimValidadeInicial{2099, 12, 1, 0, 0, 0};
// Two digits with the leading zero, the form classificacaoAceita() compares with the list.
const char* const kClassificacaoInicial = "06";

std::string numero(double v) { return Value(v).asString(); }

// Gives the form lerCompetencia() reads: March 2024 becomes "2024-03".
std::string competenciaTexto(const DateTime& d)
{
    char texto[16];
    std::snprintf(texto, sizeof texto, "%04d-%02d", d.year, d.month);
    return texto;
}

// Dates reduced this way compare by month, whatever their day or time.
DateTime primeiroDia(const DateTime& d) { return DateTime{d.year, d.month, 1, 0, 0, 0}; }

// Serves as the exclusive end of a month. December moves to the next year: 2024-12 gives
// 2025-01-01.
DateTime mesSeguinte(const DateTime& d)
{
    return d.month == 12 ? DateTime{d.year + 1, 1, 1, 0, 0, 0} : DateTime{d.year, d.month + 1, 1, 0, 0, 0};
}

// Trims spaces and tabs only; line breaks stay. A text made only of blanks gives an empty string,
// which several callers take as a request to clear the field.
std::string semBrancos(const std::string& s)
{
    const auto inicio = s.find_first_not_of(" \t");
    if (inicio == std::string::npos)
        return {};
    return s.substr(inicio, s.find_last_not_of(" \t") - inicio + 1);
}

std::string digitos(const std::string& s)
{
    std::string d;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c)))
            d += c;
    return d;
}

// The digits of a number typed with the usual punctuation (dots, dashes, slashes, parentheses, blanks), or
// nothing when it holds any other character.
std::optional<std::string> digitosDigitados(const std::string& s)
{
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)) && std::string(".-/() ").find(c) == std::string::npos)
            return std::nullopt;
    // A text with no digits, such as blanks, gives an empty string and not nullopt;
    // aplicarContato() uses that to clear a phone.
    return digitos(s);
}

bool cpfValido(const std::string& d)
{
    // Eleven equal digits satisfy the check-digit sums, so they have to be refused separately.
    if (d.size() != 11 || std::all_of(d.begin(), d.end(), [&](char c) { return c == d[0]; }))
        return false;
    // Checks the tenth and the eleventh digit, each against the digits before it, with weights
    // falling to 2. For 11144477735 the first sum is 162, the remainder 8 and the digit 11 - 8 =
    // 3; the second sum is 204, the remainder 6 and the digit 5. A remainder of 0 or 1 requires
    // the digit 0.
    for (int posicao : {9, 10}) {
        int soma = 0;
        for (int i = 0; i < posicao; ++i)
            soma += (d[i] - '0') * (posicao + 1 - i);
        const int resto = soma % 11;
        if (d[posicao] - '0' != (resto < 2 ? 0 : 11 - resto))
            return false;
    }
    return true;
}

// Characters of a UTF-8 text (continuation bytes are not counted).
std::size_t caracteres(const std::string& s)
{
    // "João" counts as 4 although it takes 5 bytes.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::optional<int> inteiroOuNulo(const Value& v)
{
    // Keeps a null column apart from 0, which is a valid answer for these fields.
    return v.isNull() ? std::nullopt : std::optional<int>(static_cast<int>(v.asInt64()));
}

std::optional<DateTime> dataOuNula(const Value& v)
{
    // The time of day is dropped.
    return v.isNull() ? std::nullopt : std::optional<DateTime>(v.asDateTime().date());
}

Value valor(const std::optional<int>& v) { return v ? Value(*v) : Value(); }
Value valor(const std::optional<DateTime>& v) { return v ? Value(*v) : Value(); }
Value textoOuNulo(const std::string& s) { return s.empty() ? Value() : Value(s); }

int indicador(const std::string& texto, const std::string& rotulo)
{
    // Blanks around the digit are accepted, but "01" or an empty text is refused. The message
    // shows the text as it was typed.
    const std::string t = semBrancos(texto);
    if (t != "0" && t != "1")
        throw std::runtime_error(rotulo + " inválido: " + texto + " (use 0 ou 1).");
    return t == "0" ? 0 : 1;
}

std::string textoValidade(const std::optional<DateTime>& inicio, const std::optional<DateTime>& fim)
{
    return (inicio ? competenciaTexto(*inicio) : std::string("?")) + " a " +
           (fim ? competenciaTexto(*fim) : std::string("sem fim"));
}

// Empty when the validity of the taxpayer data holds the apuração's month (the R-1000 must be valid in every
// month whose events it precedes); otherwise why the month's events would be refused.
std::string avisoDeValidade(const ApuracaoCadastro::Apuracao& a)
{
    const DateTime mes = primeiroDia(a.resumo.competencia);
    // Compares whole months with both ends included, so a validity of 2024-03 to 2024-03 holds the
    // apuração of 2024-03. A missing start always fails; a missing end means no end.
    if (a.validadeInicial && primeiroDia(*a.validadeInicial) <= mes &&
        (!a.validadeFinal || primeiroDia(*a.validadeFinal) >= mes))
        return {};
    return "A validade dos dados do contribuinte (" + textoValidade(a.validadeInicial, a.validadeFinal) +
           ") não inclui a competência da apuração (" + competenciaTexto(a.resumo.competencia) +
           "): os eventos do mês seriam recusados pela Receita.";
}

// A code of the taxpayer classification list (one digit is taken with its leading zero).
std::string classificacaoAceita(db::Database& database, const std::string& texto)
{
    std::string codigo = semBrancos(texto);
    if (codigo.size() == 1)
        codigo = "0" + codigo;
    Query lista(database);
    lista.setSql("SELECT codigo FROM kalvo_fis.v_classificacao_tributaria ORDER BY codigo");
    std::string aceitos;
    bool existe = false;
    // The list is read to its end even after a match, because the error message names all the
    // accepted codes.
    for (lista.open(); !lista.eof(); lista.next()) {
        const std::string c = lista.field("codigo").asString();
        existe = existe || c == codigo;
        aceitos += (aceitos.empty() ? "" : ", ") + c;
    }
    if (!existe)
        throw std::runtime_error("Classificação tributária inválida: " + texto + " (códigos aceitos: " + aceitos +
                                 ").");
    return codigo;
}

// The contact person of the R-1000: name (1 to 70 characters) and CPF required; the phones hold the digits of DDD
// and number (10 fixed, 11 mobile) or nothing; the e-mail is kept in lower case.
void aplicarContato(ApuracaoCadastro::Apuracao& a, const ApuracaoCadastro::Alteracao& alt)
{
    // Only the fields supplied are touched. `a` is the caller's copy in memory, so a refusal
    // halfway through changes nothing in the database.
    if (alt.contatoNome) {
        const std::string t = semBrancos(*alt.contatoNome);
        if (t.empty())
            throw std::runtime_error("O nome do contato não pode ficar vazio.");
        // Counted in characters, not bytes, so that accented letters do not shorten the limit.
        if (caracteres(t) > 70)
            throw std::runtime_error("O nome do contato tem mais de 70 caracteres.");
        a.contatoNome = t;
    }
    if (alt.contatoCpf) {
        const auto d = digitosDigitados(*alt.contatoCpf);
        if (!d || !cpfValido(*d))
            throw std::runtime_error("CPF do contato inválido: " + *alt.contatoCpf + ".");
        a.contatoCpf = *d;
    }
    // Each entry refers to the supplied text and to the field of `a` it fills, so writing
    // `destino` in the loop changes `a` itself.
    const struct {
        const std::optional<std::string>& novo;
        std::string& destino;
        std::size_t tamanho;
        const char* rotulo;
    } telefones[] = {{alt.contatoTelefone, a.contatoTelefone, 10, "Telefone fixo"},
                     {alt.contatoCelular, a.contatoCelular, 11, "Telefone celular"}};
    for (const auto& t : telefones) {
        if (!t.novo)
            continue;
        const auto d = digitosDigitados(*t.novo);
        // An empty result is let through and clears the phone; otherwise the length must be
        // exactly the one for its kind.
        if (!d || (!d->empty() && d->size() != t.tamanho))
            throw std::runtime_error(std::string(t.rotulo) + " do contato inválido: " + *t.novo + " (DDD e número, " +
                                     std::to_string(t.tamanho) + " dígitos).");
        t.destino = *d;
    }
    if (alt.contatoEmail) {
        std::string t = semBrancos(*alt.contatoEmail);
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
        // An empty e-mail clears the field. The limit of 60 is in bytes here, and the pattern asks
        // for a single @, no blanks, and a dot inside the domain with text on both sides.
        if (!t.empty() && (t.size() > 60 || !std::regex_match(t, std::regex("[^@\\s]+@[^@\\s]+\\.[^@\\s]+"))))
            throw std::runtime_error("E-mail do contato inválido: " + *alt.contatoEmail + ".");
        a.contatoEmail = t;
    }
}

// The validity months the R-1000 admits (2010-01 to 2099-12); an empty final validity means no end.
void aplicarValidade(ApuracaoCadastro::Apuracao& a, const ApuracaoCadastro::Alteracao& alt)
{
    // lerCompetencia() returns the first day of the month, so both limits are first days and the
    // months 2010-01 and 2099-12 are themselves accepted.
    const DateTime menor{2010, 1, 1, 0, 0, 0}, maior{2099, 12, 1, 0, 0, 0};
    auto validade = [&](const std::string& texto, const std::string& rotulo) {
        const DateTime d = ApuracaoCadastro::lerCompetencia(semBrancos(texto), rotulo);
        if (d < menor || d > maior)
            throw std::runtime_error(rotulo + " fora do período aceito pela Receita (2010-01 a 2099-12): " + texto);
        return d;
    };
    if (alt.validadeInicial)
        a.validadeInicial = validade(*alt.validadeInicial, "Validade inicial");
    // Three cases: not supplied keeps the stored end, blank removes it, and other text must be a
    // month within the limits.
    if (alt.validadeFinal)
        a.validadeFinal = semBrancos(*alt.validadeFinal).empty()
                              ? std::nullopt
                              : std::optional<DateTime>(validade(*alt.validadeFinal, "Validade final"));
    // Checked after both fields are applied, so a change to only one of them is compared with the
    // stored value of the other. Equal months are accepted.
    if (a.validadeInicial && a.validadeFinal && primeiroDia(*a.validadeFinal) < primeiroDia(*a.validadeInicial))
        throw std::runtime_error("A validade final (" + competenciaTexto(*a.validadeFinal) +
                                 ") é anterior à validade inicial (" + competenciaTexto(*a.validadeInicial) + ").");
}

// The key of the entity whose code is `codigo`: an active individual.
double idResponsavel(db::Database& database, const std::string& codigo)
{
    const std::string naoCadastrado = "Atenção! O Responsável " + codigo + " inválido ou não cadastrado.";
    // Digits only, at most 15: std::stod cannot fail on such a text, and a double holds the number
    // exactly. A malformed code gets the same message as one that is not registered.
    if (!std::regex_match(codigo, std::regex("[0-9]{1,15}")))
        throw std::runtime_error(naoCadastrado);
    Query q(database);
    q.setSql("SELECT id_entidade, nome, ativa, tipo_entidade FROM kalvo_ven.entidade WHERE codigo_entidade = :codigo");
    q.param("codigo") = std::stod(codigo);
    q.open();
    if (q.eof())
        throw std::runtime_error(naoCadastrado);
    const std::string pessoa = "\"" + q.field("nome").asString() + "\"";
    if (q.field("ativa").asInt64() == 0)
        throw std::runtime_error("Atenção! O Responsável " + pessoa + " Não está ativo.");
    if (q.field("tipo_entidade").asString() != "F")
        throw std::runtime_error("Atenção! O Responsável " + pessoa + " Não é do tipo \"Pessoa Física\".");
    // The apuração stores this key and not the code typed; ler() joins on it to recover the code
    // and the name.
    return q.field("id_entidade").asDouble();
}

} // namespace

bool ApuracaoCadastro::Alteracao::vazia() const
{
    // A field missing from this list would make alterar() refuse a change that carries only that
    // field. One supplied as an empty text still counts as a change, since it may ask for
    // clearing.
    for (const auto* campo : {&ambiente, &classificacaoTributaria, &indicativoEcd, &indicativoDesoneracao,
                              &acordoIsencaoMulta, &situacaoPessoaJuridica, &contatoNome, &contatoCpf,
                              &contatoTelefone, &contatoCelular, &contatoEmail, &validadeInicial, &validadeFinal,
                              &responsavel4000})
        if (campo->has_value())
            return false;
    return true;
}

ApuracaoCadastro::ApuracaoCadastro(db::Database& database) : db_(database) {}

DateTime ApuracaoCadastro::lerCompetencia(const std::string& texto, const std::string& rotulo)
{
    std::smatch m;
    // The whole text must match, with a month from 01 to 12, so "2024-1" and "2024-13" are refused
    // and the conversions below always get digits. Blanks are not trimmed here; aplicarValidade()
    // does it before calling.
    if (!std::regex_match(texto, m, std::regex("([0-9]{4})-(0[1-9]|1[0-2])")))
        throw std::runtime_error(rotulo + " inválida (use AAAA-MM): " + texto);
    return DateTime{std::stoi(m[1].str()), std::stoi(m[2].str()), 1, 0, 0, 0};
}

double ApuracaoCadastro::criar(int empresa, const DateTime& competencia, std::optional<int> ambiente)
{
    if (ambiente && *ambiente != 0 && *ambiente != 1)
        throw std::runtime_error("Ambiente inválido: " + std::to_string(*ambiente) +
                                 " (use 0 produção ou 1 produção restrita).");
    const DateTime inicio = primeiroDia(competencia);
    const std::string codigo = std::to_string(empresa);
    // Opened before the first query, so the checks and the insert belong to the same transaction.
    db::TransactionGuard transacao(db_);

    Query q(db_);
    q.setSql("SELECT cgc FROM kalvo_fis.empresa WHERE codigo_empresa = :empresa");
    q.param("empresa") = empresa;
    q.open();
    if (q.eof())
        throw std::runtime_error("Empresa " + codigo + " não encontrada.");
    // The company's CNPJ goes into every event of the apuração: a wrong one is refused here, not by the authority.
    std::string raiz;
    try {
        // An invalid CNPJ comes as std::invalid_argument and is turned into a std::runtime_error
        // that names the company, like the other refusals here. The root is kept for the search
        // for other companies further down.
        raiz = Cnpj::ler(q.field("cgc").asString()).raiz();
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error("A empresa " + codigo + " tem o CNPJ cadastrado inválido. " + e.what());
    }

    // A branch reports through its head office: the list of companies offered for apurações leaves branches out.
    q.setSql("SELECT f.codigo_empresa FROM kalvo_fis.filial f WHERE f.codigo_empresa_filial = :empresa "
             "AND f.codigo_empresa <> f.codigo_empresa_filial AND f.coligada = 0 ORDER BY f.codigo_empresa");
    q.param("empresa") = empresa;
    q.open();
    // A link of the company to itself, or one with `coligada` set, does not make it a branch. With
    // several head offices, the one with the lowest code is named.
    if (!q.eof()) {
        const std::string matriz = q.field("codigo_empresa").asString();
        throw std::runtime_error("A empresa " + codigo + " é filial da empresa " + matriz +
                                 ": as apurações do Reinf são feitas na empresa " + matriz + ".");
    }

    // The taxpayer of the EFD-Reinf is the CNPJ root: every computation gathers the establishments of the root, so
    // a second company of the same root with apurações of its own would declare the same events again.
    q.setSql("SELECT MIN(a.codigo_empresa) AS empresa FROM kalvo_fis.reinf_apuracao a "
             "JOIN kalvo_fis.empresa em ON em.codigo_empresa = a.codigo_empresa "
             "WHERE a.codigo_empresa <> :empresa AND substr(so_cnpj(em.cgc), 1, 8) = :raiz");
    q.param("empresa") = empresa;
    q.param("raiz") = raiz;
    q.open();
    // MIN without GROUP BY returns one row even when nothing matches, so the absence of another
    // company shows as a null value and not as eof().
    if (!q.field("empresa").isNull()) {
        const std::string contribuinte = q.field("empresa").asString();
        throw std::runtime_error("A empresa " + codigo + " é um estabelecimento do contribuinte de raiz de CNPJ " +
                                 raiz + ", que já tem apurações na empresa " + contribuinte +
                                 ": as apurações do Reinf desse contribuinte são feitas na empresa " + contribuinte +
                                 ".");
    }

    // The search covers the whole month, so a row dated on another day of it also blocks the new
    // one.
    if (const auto existente = apuracaoNoMes(empresa, inicio))
        throw std::runtime_error("Já existe uma apuração cadastrada no período informado. Altere a competencia da "
                                 "apuração. (apuração " + numero(*existente) + " da empresa " + codigo + ", " +
                                 competenciaTexto(inicio) + ")");

    // When copied, `nova.resumo` still holds the id, month and situation of the older apuração.
    // The insert therefore takes the id, company and start from this call, and only the ambiente
    // from the summary.
    Apuracao nova = padroes(empresa);
    if (ambiente)
        nova.resumo.ambiente = *ambiente;

    // The key is taken from the sequence before the insert, so it can be returned without reading
    // the row back.
    const double id = db_.nextSequenceValue("kalvo_fis.sq_reinf_apuracao");
    Query ins(db_);
    // A new apuração starts as 'AB', the only situation in which alterar() accepts changes.
    ins.setSql("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, situacao, "
               "ambiente, classificacao_tributaria, indicativo_escrituracao_ecd, indicativo_desoneracao_folha, "
               "possui_acordo_isencao_multa, situacao_pessoa_juridica, contato_nome, contato_cpf, contato_tel_fixo, "
               "contato_tel_celular, contato_email, validade_inicial_contribuinte, validade_final_contribuinte) "
               "VALUES (:id, :empresa, :inicio, 'AB', :ambiente, :classificacao, :ecd, :desoneracao, :acordo, "
               ":situacao_pj, :nome, :cpf, :fixo, :celular, :email, :validade_inicial, :validade_final)");
    ins.param("id") = id;
    ins.param("empresa") = empresa;
    ins.param("inicio") = inicio;
    ins.param("ambiente") = nova.resumo.ambiente;
    ins.param("classificacao") = textoOuNulo(nova.classificacaoTributaria);
    ins.param("ecd") = valor(nova.indicativoEcd);
    ins.param("desoneracao") = valor(nova.indicativoDesoneracao);
    ins.param("acordo") = valor(nova.acordoIsencaoMulta);
    ins.param("situacao_pj") = valor(nova.situacaoPessoaJuridica);
    ins.param("nome") = textoOuNulo(nova.contatoNome);
    ins.param("cpf") = textoOuNulo(nova.contatoCpf);
    ins.param("fixo") = textoOuNulo(nova.contatoTelefone);
    ins.param("celular") = textoOuNulo(nova.contatoCelular);
    ins.param("email") = textoOuNulo(nova.contatoEmail);
    ins.param("validade_inicial") = valor(nova.validadeInicial);
    ins.param("validade_final") = valor(nova.validadeFinal);
    ins.execSql();
    transacao.commit();
    return id;
}

ApuracaoCadastro::Apuracao ApuracaoCadastro::padroes(int empresa)
{
    Apuracao nova;
    Query q(db_);
    q.setSql("SELECT id_reinf_apuracao FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = :empresa "
             "ORDER BY id_reinf_apuracao DESC");
    q.param("empresa") = empresa;
    q.open();
    // The row with the highest id is the one copied, that is, the latest by key and not
    // necessarily the one of the latest month.
    if (!q.eof()) {
        const Apuracao origem = ler(q.field("id_reinf_apuracao").asDouble());
        nova = origem;
        // Gaps in the copied validity are filled: without a start, it begins in the month of the
        // copied apuração, and without an end it runs to 2099-12-31.
        nova.validadeInicial = origem.validadeInicial.value_or(origem.resumo.competencia);
        nova.validadeFinal = origem.validadeFinal.value_or(kFimValidadeCopiada);
    } else {
        nova.resumo.ambiente = 0;
        nova.classificacaoTributaria = kClassificacaoInicial;
        nova.indicativoEcd = nova.indicativoDesoneracao = nova.acordoIsencaoMulta = nova.situacaoPessoaJuridica = 0;
        // The start is the current month by the database server's clock, not the month being
        // created. pendencias() reports a validity that does not hold the apuração's month.
        nova.validadeInicial = primeiroDia(db::SharedRoutines::ServerDateTime(db_));
        nova.validadeFinal = kFimValidadeInicial;
    }
    return nova;
}

std::optional<double> ApuracaoCadastro::apuracaoNoMes(int empresa, const DateTime& competencia)
{
    const DateTime inicio = primeiroDia(competencia);
    Query q(db_);
    // A half-open range finds rows dated on whatever day of the month. For 2024-12 it runs from
    // 2024-12-01 up to, but not including, 2025-01-01.
    q.setSql("SELECT id_reinf_apuracao FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = :empresa "
             "AND data_inicial >= :inicio AND data_inicial < :seguinte");
    q.param("empresa") = empresa;
    q.param("inicio") = inicio;
    q.param("seguinte") = mesSeguinte(inicio);
    q.open();
    return q.eof() ? std::nullopt : std::optional<double>(q.field("id_reinf_apuracao").asDouble());
}

std::vector<ApuracaoCadastro::Resumo> ApuracaoCadastro::listar(std::optional<int> empresa)
{
    Query q(db_);
    q.sql().add("SELECT a.id_reinf_apuracao, a.codigo_empresa, a.data_inicial, a.situacao, a.ambiente,");
    q.sql().add("       buscaversaoreinf(a.data_inicial) AS versao");
    q.sql().add("  FROM kalvo_fis.reinf_apuracao a");
    // The filter and its parameter go in together, since `:empresa` exists in the statement only
    // when a company was given; otherwise the apurações of every company are listed.
    if (empresa) {
        q.sql().add(" WHERE a.codigo_empresa = :empresa");
        q.param("empresa") = *empresa;
    }
    q.sql().add(" ORDER BY a.codigo_empresa, a.data_inicial");
    std::vector<Resumo> lista;
    for (q.open(); !q.eof(); q.next())
        lista.push_back(Resumo{q.field("id_reinf_apuracao").asDouble(),
                               static_cast<int>(q.field("codigo_empresa").asInt64()),
                               q.field("data_inicial").asDateTime().date(), q.field("situacao").asString(),
                               static_cast<int>(q.field("ambiente").asInt64()), q.field("versao").asString()});
    return lista;
}

ApuracaoCadastro::Apuracao ApuracaoCadastro::ler(double id)
{
    Query q(db_);
    // The LEFT JOIN keeps an apuração that has no responsável; with an inner join it would be
    // reported as not found. The version is not a stored column but is computed by the database
    // from the start date.
    q.setSql("SELECT a.id_reinf_apuracao, a.codigo_empresa, a.data_inicial, a.situacao, a.ambiente, "
             "buscaversaoreinf(a.data_inicial) AS versao, a.classificacao_tributaria, a.indicativo_escrituracao_ecd, "
             "a.indicativo_desoneracao_folha, a.possui_acordo_isencao_multa, a.situacao_pessoa_juridica, "
             "a.contato_nome, a.contato_cpf, a.contato_tel_fixo, a.contato_tel_celular, a.contato_email, "
             "a.validade_inicial_contribuinte, a.validade_final_contribuinte, a.usuario_alteracao, a.data_alteracao, "
             "ent.codigo_entidade, ent.nome "
             "FROM kalvo_fis.reinf_apuracao a "
             "LEFT JOIN kalvo_ven.entidade ent ON ent.id_entidade = a.id_resonsavel_bloco_4000 "
             "WHERE a.id_reinf_apuracao = :id");
    q.param("id") = id;
    q.open();
    if (q.eof())
        throw std::runtime_error("Apuração " + numero(id) + " não encontrada.");
    Apuracao a;
    a.resumo = Resumo{id, static_cast<int>(q.field("codigo_empresa").asInt64()),
                      q.field("data_inicial").asDateTime().date(), q.field("situacao").asString(),
                      static_cast<int>(q.field("ambiente").asInt64()), q.field("versao").asString()};
    a.classificacaoTributaria = q.field("classificacao_tributaria").asString();
    // A null indicator stays an empty optional, so alterar() can write it back as null instead of
    // turning it into 0.
    a.indicativoEcd = inteiroOuNulo(q.field("indicativo_escrituracao_ecd"));
    a.indicativoDesoneracao = inteiroOuNulo(q.field("indicativo_desoneracao_folha"));
    a.acordoIsencaoMulta = inteiroOuNulo(q.field("possui_acordo_isencao_multa"));
    a.situacaoPessoaJuridica = inteiroOuNulo(q.field("situacao_pessoa_juridica"));
    a.contatoNome = q.field("contato_nome").asString();
    a.contatoCpf = q.field("contato_cpf").asString();
    a.contatoTelefone = q.field("contato_tel_fixo").asString();
    a.contatoCelular = q.field("contato_tel_celular").asString();
    a.contatoEmail = q.field("contato_email").asString();
    a.validadeInicial = dataOuNula(q.field("validade_inicial_contribuinte"));
    a.validadeFinal = dataOuNula(q.field("validade_final_contribuinte"));
    // This is the entity's code, not the key stored in the apuração, and it stays unset when the
    // join finds no entity.
    if (!q.field("codigo_entidade").isNull())
        a.responsavel4000 = q.field("codigo_entidade").asDouble();
    a.responsavel4000Nome = q.field("nome").asString();
    a.usuarioAlteracao = q.field("usuario_alteracao").asString();
    if (!q.field("data_alteracao").isNull())
        a.dataAlteracao = q.field("data_alteracao").asDateTime();
    return a;
}

void ApuracaoCadastro::alterar(double id, const Alteracao& alt)
{
    // Refused before a transaction is opened.
    if (alt.vazia())
        throw std::runtime_error("Nada a alterar: informe ao menos um dado do contribuinte.");
    db::TransactionGuard transacao(db_);
    // The copy read here is the base of the UPDATE: fields that were not supplied are written back
    // with these values.
    Apuracao a = ler(id);
    if (a.resumo.situacao != "AB")
        throw std::runtime_error("A apuração " + numero(id) + " não está aberta (situação " + a.resumo.situacao +
                                 "): os dados do contribuinte só podem ser alterados numa apuração aberta (AB).");

    Query q(db_);
    // The database functions decide what may still change, and 1 means allowed. All three answers
    // are fetched at once, and each is consulted only if the change needs it.
    q.setSql("SELECT habilitardadoscontribuinte(:empresa, :id) AS dados, "
             "habilitarvalidadecontribuinte(:empresa, :id) AS validade, "
             "primeiratransmissaor1000(:empresa, :id) AS primeira");
    q.param("empresa") = a.resumo.empresa;
    q.param("id") = id;
    q.open();
    const bool mudaValidade = alt.validadeInicial || alt.validadeFinal;
    // The ambiente and the responsável are left out on purpose of this test, so they can be
    // changed while the taxpayer data is locked. Validity is included, so changing it needs both
    // `dados` and `validade` to be 1.
    const bool mudaDados = alt.classificacaoTributaria || alt.indicativoEcd || alt.indicativoDesoneracao ||
                           alt.acordoIsencaoMulta || alt.situacaoPessoaJuridica || alt.contatoNome || alt.contatoCpf ||
                           alt.contatoTelefone || alt.contatoCelular || alt.contatoEmail || mudaValidade;
    if (mudaDados && q.field("dados").asInt64() != 1)
        throw std::runtime_error("Os dados do contribuinte da apuração " + numero(id) +
                                 " não podem ser alterados: o R-1000 dela está em processamento na Receita, ou uma "
                                 "apuração posterior da mesma raiz de CNPJ já teve o R-1000 autorizado.");
    if (mudaValidade && q.field("validade").asInt64() != 1)
        throw std::runtime_error("A validade dos dados do contribuinte da apuração " + numero(id) +
                                 " não pode ser alterada: o R-1000 dela já foi autorizado com essa validade.");
    if (alt.ambiente) {
        const int ambiente = indicador(*alt.ambiente, "Ambiente");
        // Sending the ambiente already stored is accepted even after the first transmission; only
        // a real change is refused.
        if (ambiente != a.resumo.ambiente && q.field("primeira").asInt64() != 1)
            throw std::runtime_error("O ambiente da apuração " + numero(id) + " não pode mais ser alterado: o " +
                                     "contribuinte já enviou o R-1000 neste ambiente.");
        a.resumo.ambiente = ambiente;
    }

    if (alt.classificacaoTributaria)
        a.classificacaoTributaria = classificacaoAceita(db_, *alt.classificacaoTributaria);
    if (alt.indicativoEcd)
        a.indicativoEcd = indicador(*alt.indicativoEcd, "Indicativo de escrituração na ECD");
    if (alt.indicativoDesoneracao)
        a.indicativoDesoneracao =
            indicador(*alt.indicativoDesoneracao, "Indicativo de desoneração da folha pela CPRB");
    if (alt.acordoIsencaoMulta)
        a.acordoIsencaoMulta =
            indicador(*alt.acordoIsencaoMulta, "Indicativo de acordo internacional de isenção de multa");
    if (alt.situacaoPessoaJuridica) {
        const std::string t = semBrancos(*alt.situacaoPessoaJuridica);
        // One character from '0' to '4', so subtracting '0' gives the number stored: '3' becomes
        // 3.
        if (t.size() != 1 || t[0] < '0' || t[0] > '4')
            throw std::runtime_error("Situação da pessoa jurídica inválida: " + *alt.situacaoPessoaJuridica +
                                     " (use 0 normal, 1 extinção, 2 fusão, 3 cisão ou 4 incorporação).");
        a.situacaoPessoaJuridica = t[0] - '0';
    }
    aplicarContato(a, alt);
    // The validity is tested against the month only when it is being changed. Otherwise, an
    // apuração whose stored validity leaves its month out could not have its contact or other data
    // corrected.
    if (mudaValidade) {
        aplicarValidade(a, alt);
        if (const std::string aviso = avisoDeValidade(a); !aviso.empty())
            throw std::runtime_error(aviso);
    }
    // A blank text means that the responsável is to be removed, and null is then written to the
    // column.
    const std::string responsavel = alt.responsavel4000 ? semBrancos(*alt.responsavel4000) : std::string();

    Query upd(db_);
    upd.sql().add("UPDATE kalvo_fis.reinf_apuracao");
    upd.sql().add("   SET ambiente = :ambiente, classificacao_tributaria = :classificacao,");
    upd.sql().add("       indicativo_escrituracao_ecd = :ecd, indicativo_desoneracao_folha = :desoneracao,");
    upd.sql().add("       possui_acordo_isencao_multa = :acordo, situacao_pessoa_juridica = :situacao_pj,");
    upd.sql().add("       contato_nome = :nome, contato_cpf = :cpf, contato_tel_fixo = :fixo,");
    upd.sql().add("       contato_tel_celular = :celular, contato_email = :email,");
    upd.sql().add("       validade_inicial_contribuinte = :validade_inicial,");
    upd.sql().add("       validade_final_contribuinte = :validade_final,");
    // This column enters the UPDATE only when supplied: `a` holds the entity's code and not its
    // key, so the stored key could not be written back from it. idResponsavel() may still refuse
    // here, before anything is written.
    if (alt.responsavel4000) {
        upd.sql().add("       id_resonsavel_bloco_4000 = :responsavel,");
        upd.param("responsavel") = responsavel.empty() ? Value() : Value(idResponsavel(db_, responsavel));
    }
    upd.sql().add("       usuario_alteracao = :usuario, data_alteracao = :agora");
    upd.sql().add(" WHERE id_reinf_apuracao = :id");
    // The values come from `a`, the stored row with the accepted changes applied. Empty texts and
    // empty optionals are written as null.
    upd.param("ambiente") = a.resumo.ambiente;
    upd.param("classificacao") = textoOuNulo(a.classificacaoTributaria);
    upd.param("ecd") = valor(a.indicativoEcd);
    upd.param("desoneracao") = valor(a.indicativoDesoneracao);
    upd.param("acordo") = valor(a.acordoIsencaoMulta);
    upd.param("situacao_pj") = valor(a.situacaoPessoaJuridica);
    upd.param("nome") = textoOuNulo(a.contatoNome);
    upd.param("cpf") = textoOuNulo(a.contatoCpf);
    upd.param("fixo") = textoOuNulo(a.contatoTelefone);
    upd.param("celular") = textoOuNulo(a.contatoCelular);
    upd.param("email") = textoOuNulo(a.contatoEmail);
    upd.param("validade_inicial") = valor(a.validadeInicial);
    upd.param("validade_final") = valor(a.validadeFinal);
    // The user and the time come from the database, not from the machine running the program.
    upd.param("usuario") = db::SharedRoutines::DatabaseUser(db_);
    upd.param("agora") = db::SharedRoutines::ServerDateTime(db_);
    upd.param("id") = id;
    upd.execSql();
    transacao.commit();
}

std::vector<std::string> ApuracaoCadastro::pendencias(const Apuracao& apuracao)
{
    // Gathers every problem instead of stopping at the first, and throws nothing for them. criar()
    // can store an apuração without a contact, so the gap has to be reported somewhere.
    std::vector<std::string> lista;
    if (apuracao.contatoNome.empty() || apuracao.contatoCpf.empty())
        lista.push_back("Faltam o nome e o CPF do contato, exigidos no R-1000 (dados do contribuinte).");
    // The same test makes alterar() throw when the validity is being changed; here it also covers
    // a validity copied or set by criar().
    if (const std::string aviso = avisoDeValidade(apuracao); !aviso.empty())
        lista.push_back(aviso);
    return lista;
}

} // namespace kalvo::reinf
