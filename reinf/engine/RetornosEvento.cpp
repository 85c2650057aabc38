#include "reinf/engine/RetornosEvento.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Value.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/server/FuncoesReinf.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>

namespace kalvo::reinf {

namespace {

using db::Query;

// The other party of the events of a type: a derived table (id_reinf_evento, nome, documento) with one row per
// event row of the apuração. An event's lines all name the same party, so the first of them stands for it;
// several lines give one row of the viewer, not one per line.
struct Carregador {
    EnumTipoEvento tipo;
    const char* rotulo;       // "R-2010", as the caption writes it
    const char* parte;        // nullptr: the type names no other party
    bool documentoCnpj;       // the document is a company's CNPJ, shown punctuated
};

const Carregador kCarregadores[] = {
    {teR1000, "R-1000", nullptr, false},
    {teR1070, "R-1070", nullptr, false},
    {teR2010, "R-2010", nullptr, false},  // its own loader: linhas2010
    {teR2050, "R-2050",
     "SELECT r.id_reinf_evento, NULL AS nome, MIN(em.cgc) AS documento FROM kalvo_fis.reinf_2050 r "
     "JOIN kalvo_fis.empresa em ON em.codigo_empresa = r.codigo_empresa "
     "WHERE r.id_reinf_apuracao = :id_reinf_apuracao GROUP BY r.id_reinf_evento",
     true},
    {teR2055, "R-2055",
     "SELECT r.id_reinf_evento, MIN(et.nome) AS nome, MIN(r.numero_inscricao) AS documento "
     "FROM kalvo_fis.reinf_2055 r LEFT JOIN kalvo_ven.entidade et ON et.cpf_cnpj = r.numero_inscricao "
     "WHERE r.id_reinf_apuracao = :id_reinf_apuracao GROUP BY r.id_reinf_evento",
     false},
    {teR2060, "R-2060",
     "SELECT r.id_reinf_evento, NULL AS nome, MIN(em.cgc) AS documento FROM kalvo_fis.reinf_2060 r "
     "JOIN kalvo_fis.empresa em ON em.codigo_empresa = r.codigo_empresa "
     "WHERE r.id_reinf_apuracao = :id_reinf_apuracao GROUP BY r.id_reinf_evento",
     true},
    {teR2099, "R-2099", nullptr, false},
    {teR4010, "R-4010",
     "SELECT r.id_reinf_evento, MIN(et.nome) AS nome, MIN(et.cpf_cnpj) AS documento FROM kalvo_fis.reinf_4010 r "
     "LEFT JOIN kalvo_mat.fornecedor f ON f.codigo_fornecedor = r.codigo_fornecedor "
     "LEFT JOIN kalvo_ven.entidade et ON et.id_entidade = f.id_entidade "
     "WHERE r.id_reinf_apuracao = :id_reinf_apuracao GROUP BY r.id_reinf_evento",
     false},
    {teR4020, "R-4020",
     "SELECT r.id_reinf_evento, MIN(et.nome) AS nome, MIN(et.cpf_cnpj) AS documento FROM kalvo_fis.reinf_4020 r "
     "LEFT JOIN kalvo_mat.fornecedor f ON f.codigo_fornecedor = r.codigo_fornecedor "
     "LEFT JOIN kalvo_ven.entidade et ON et.id_entidade = f.id_entidade "
     "WHERE r.id_reinf_apuracao = :id_reinf_apuracao GROUP BY r.id_reinf_evento",
     false},
    {teR4040, "R-4040",
     "SELECT r.id_reinf_evento, MIN(et.razao_social) AS nome, MIN(et.cgc) AS documento FROM kalvo_fis.reinf_4040 r "
     "LEFT JOIN kalvo_fis.empresa et ON et.codigo_empresa = r.codigo_empresa "
     "WHERE r.id_reinf_apuracao = :id_reinf_apuracao GROUP BY r.id_reinf_evento",
     false},
    {teR4080, "R-4080",
     "SELECT r.id_reinf_evento, MIN(et.nome) AS nome, MIN(et.cpf_cnpj) AS documento FROM kalvo_fis.reinf_4080 r "
     "LEFT JOIN kalvo_ven.entidade et ON et.id_entidade = r.id_entidade_fonte_pagadora "
     "WHERE r.id_reinf_apuracao = :id_reinf_apuracao GROUP BY r.id_reinf_evento",
     false},
    {teR4099, "R-4099", nullptr, false},
};

const Carregador* carregador(EnumTipoEvento tipo)
{
    const auto* it = std::find_if(std::begin(kCarregadores), std::end(kCarregadores),
                                  [tipo](const Carregador& c) { return c.tipo == tipo; });
    return it == std::end(kCarregadores) ? nullptr : it;
}

// The apuração's rows of one type that are not authorised, in the order they were created.
const char* const kFiltroEventos =
    " WHERE e.id_reinf_apuracao = :id_reinf_apuracao AND e.tipo_evento = :tipo_evento"
    " AND COALESCE(e.situacao_rfb, 'NE') IN ('NE', 'P')";

std::string situacao(const db::Value& situacaoRfb)
{
    return situacaoRfb.asString() == "P" ? "Em Processamento" : "Com Erro";
}

void anexarUtf8(std::string& saida, std::uint32_t cp)
{
    if (cp < 0x80) {
        saida += static_cast<char>(cp);
    } else if (cp < 0x800) {
        saida += static_cast<char>(0xC0 | (cp >> 6));
        saida += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        saida += static_cast<char>(0xE0 | (cp >> 12));
        saida += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        saida += static_cast<char>(0xF0 | (cp >> 18));
        saida += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        saida += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The text of an element as the reader sees it: the predefined entities and the character references
// resolved; anything else that starts with '&' is kept as written.
std::string textoXml(const std::string& bruto)
{
    static const std::pair<const char*, char> entidades[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string saida;
    saida.reserve(bruto.size());
    for (std::size_t i = 0; i < bruto.size();) {
        if (bruto[i] != '&') {
            saida += bruto[i++];
            continue;
        }
        bool resolvida = false;
        for (const auto& [nome, c] : entidades) {
            if (bruto.compare(i, std::char_traits<char>::length(nome), nome) == 0) {
                saida += c;
                i += std::char_traits<char>::length(nome);
                resolvida = true;
                break;
            }
        }
        const std::size_t fim = bruto.find(';', i);
        if (!resolvida && bruto.compare(i, 2, "&#") == 0 && fim != std::string::npos) {
            const bool hexa = i + 2 < bruto.size() && (bruto[i + 2] == 'x' || bruto[i + 2] == 'X');
            const std::string digitos = bruto.substr(i + (hexa ? 3 : 2), fim - i - (hexa ? 3 : 2));
            const bool valido = !digitos.empty() && digitos.size() <= 6 &&
                                std::all_of(digitos.begin(), digitos.end(), [hexa](unsigned char c) {
                                    return hexa ? std::isxdigit(c) != 0 : std::isdigit(c) != 0;
                                });
            if (valido) {
                const auto cp = static_cast<std::uint32_t>(std::stoul(digitos, nullptr, hexa ? 16 : 10));
                if (cp > 0 && cp <= 0x10FFFF) {
                    anexarUtf8(saida, cp);
                    i = fim + 1;
                    resolvida = true;
                }
            }
        }
        if (!resolvida)
            saida += bruto[i++];
    }
    return saida;
}

// The invoice position an occurrence's location points to ("/.../idePrestServ/nfs[2]/infoTpServ[1]/..." gives
// 2); 0 when it points to no invoice group.
int posicaoNota(const std::string& local)
{
    const std::size_t inicio = local.find("nfs[");
    if (inicio == std::string::npos)
        return 0;
    const std::size_t fim = local.find(']', inicio);
    const std::string numero = local.substr(inicio + 4, fim == std::string::npos ? std::string::npos : fim - inicio - 4);
    const bool valido = !numero.empty() && numero.size() <= 9 &&
                        std::all_of(numero.begin(), numero.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!valido)
        throw std::runtime_error("Posição de nota inválida no retorno do evento: \"" + numero + "\".");
    return std::stoi(numero);
}

// One message of a return with the invoice position its location points to (0: none).
struct Ocorrencia {
    int posicao = 0;
    std::string texto;
};

// Consecutive messages of one invoice form a group; the messages of no invoice form the last group. Each group's
// lines are numbered from 1.
std::vector<RetornosEvento::MensagensNota> agrupar(const std::vector<Ocorrencia>& ocorrencias)
{
    std::vector<RetornosEvento::MensagensNota> grupos;
    std::vector<int> linhasDoGrupo;
    RetornosEvento::MensagensNota soltas;
    int linhasSoltas = 0;
    const auto anexar = [](RetornosEvento::MensagensNota& grupo, int& linhas, const std::string& texto) {
        if (linhas++ > 0)
            grupo.mensagem += '\n';
        grupo.mensagem += std::to_string(linhas) + " - " + texto;
    };
    for (const auto& o : ocorrencias) {
        if (o.posicao == 0) {
            anexar(soltas, linhasSoltas, o.texto);
            continue;
        }
        if (grupos.empty() || grupos.back().posicao != o.posicao) {
            grupos.push_back({o.posicao, {}});
            linhasDoGrupo.push_back(0);
        }
        anexar(grupos.back(), linhasDoGrupo.back(), o.texto);
    }
    if (linhasSoltas > 0)
        grupos.push_back(std::move(soltas));
    return grupos;
}

// The lines of a text written with '\r', '\n' or "\r\n" between them.
std::vector<std::string> emLinhas(const std::string& texto)
{
    std::vector<std::string> linhas(1);
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\r' || texto[i] == '\n') {
            if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
                ++i;
            linhas.emplace_back();
        } else {
            linhas.back() += texto[i];
        }
    }
    return linhas;
}

// The text with its lines separated by '\n'.
std::string comQuebrasDeLinha(const std::string& texto)
{
    const auto linhas = emLinhas(texto);
    std::string saida = linhas.front();
    for (std::size_t i = 1; i < linhas.size(); ++i)
        saida += '\n' + linhas[i];
    return saida;
}

} // namespace

RetornosEvento::RetornosEvento(db::Database& database) : db_(database) {}

std::string RetornosEvento::legenda(EnumTipoEvento tipo)
{
    const Carregador* c = carregador(tipo);
    return c ? std::string("Mensagens de Retorno do Evento ") + c->rotulo : std::string();
}

std::string RetornosEvento::cortar(const std::string& texto, std::size_t maximo)
{
    std::size_t caracteres = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // A code point starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80 && caracteres++ == maximo)
            return texto.substr(0, i);
    }
    return texto;
}

std::vector<RetornosEvento::MensagensNota> RetornosEvento::separarMensagens(const std::string& xmlRetorno)
{
    static const std::string abreTexto = "<dscResp>", fechaTexto = "</dscResp>";
    static const std::string abreLocal = "<localErroAviso>", fechaLocal = "</localErroAviso>";

    // The returned documents are stored as the UTF-8 text the transport received, so the texts are taken as they
    // are: decoding them once more as UTF-8 (the repair of returns stored byte by byte in an 8-bit code page)
    // would garble every accented letter.
    // Each <dscResp> closes an occurrence (regOcorrs) whose <localErroAviso>, when it has one, comes before it
    // and after the previous occurrence's text.
    std::vector<Ocorrencia> ocorrencias;
    std::size_t inicioOcorrencia = 0;
    for (std::size_t abre = xmlRetorno.find(abreTexto); abre != std::string::npos;
         abre = xmlRetorno.find(abreTexto, inicioOcorrencia)) {
        const std::size_t fecha = xmlRetorno.find(fechaTexto, abre);
        if (fecha == std::string::npos)
            break;
        std::string local;
        for (std::size_t l = xmlRetorno.find(abreLocal, inicioOcorrencia); l != std::string::npos && l < abre;
             l = xmlRetorno.find(abreLocal, l + 1)) {
            const std::size_t f = xmlRetorno.find(fechaLocal, l);
            if (f == std::string::npos || f > abre)
                break;
            local = xmlRetorno.substr(l + abreLocal.size(), f - l - abreLocal.size());
        }
        ocorrencias.push_back(
            {posicaoNota(textoXml(local)),
             textoXml(xmlRetorno.substr(abre + abreTexto.size(), fecha - abre - abreTexto.size()))});
        inicioOcorrencia = fecha + fechaTexto.size();
    }
    return agrupar(ocorrencias);
}

std::vector<RetornosEvento::MensagensNota> RetornosEvento::separarMensagensRegistradas(const std::string& mensagem)
{
    std::vector<Ocorrencia> ocorrencias;
    for (const std::string& linha : emLinhas(mensagem)) {
        if (!linha.empty())
            ocorrencias.push_back({posicaoNota(linha), linha});
    }
    return agrupar(ocorrencias);
}

std::vector<RetornosEvento::Linha> RetornosEvento::linhas(EnumTipoEvento tipo, double idApuracao)
{
    if (!carregador(tipo))
        return {};
    return tipo == teR2010 ? linhas2010(idApuracao) : linhasComuns(tipo, idApuracao);
}

std::vector<RetornosEvento::Linha> RetornosEvento::linhasComuns(EnumTipoEvento tipo, double idApuracao)
{
    const Carregador& c = *carregador(tipo);
    // Every piece of the statement is a constant of this file; the values are bound.
    Query q(db_);
    q.setSql("SELECT e.id_reinf_evento, e.situacao_rfb, e.mensagem, e.xml_envio, e.xml_retorno" +
             (c.parte ? ", p.nome, p.documento FROM kalvo_fis.reinf_evento e LEFT JOIN (" + std::string(c.parte) +
                            ") p ON p.id_reinf_evento = e.id_reinf_evento"
                      : std::string(" FROM kalvo_fis.reinf_evento e")) +
             kFiltroEventos + " ORDER BY e.id_reinf_evento");
    q.param("id_reinf_apuracao") = idApuracao;
    q.param("tipo_evento") = TGenericReinf::tipoEventoStr(tipo);
    std::vector<Linha> lista;
    for (q.open(); !q.eof(); q.next()) {
        Linha l;
        l.situacao = situacao(q.field("situacao_rfb"));
        l.mensagem = comQuebrasDeLinha(q.field("mensagem").asString());
        l.xmlEnvio = q.field("xml_envio").asString();
        l.xmlRetorno = q.field("xml_retorno").asString();
        if (c.parte) {
            l.nome = cortar(q.field("nome").asString(), kTamanhoTexto);
            const std::string documento = q.field("documento").asString();
            l.documento = cortar(c.documentoCnpj && !documento.empty() ? FuncoesReinf::formatarCnpj(documento)
                                                                        : documento,
                                 kTamanhoTexto);
        }
        lista.push_back(std::move(l));
    }
    return lista;
}

std::vector<RetornosEvento::Linha> RetornosEvento::linhas2010(double idApuracao)
{
    // Each event row with the provider of its service lines and the company of their invoices: a provider's
    // services of the head office and of a branch are separate events, and the sent document listed the
    // invoices of that company only.
    Query q(db_);
    q.setSql("SELECT e.id_reinf_evento, e.situacao_rfb, e.mensagem, e.xml_envio, e.xml_retorno, "
             "s.codigo_fornecedor, s.nome_prestador, s.codigo_empresa "
             "FROM kalvo_fis.reinf_evento e "
             "LEFT JOIN (SELECT st.id_reinf_evento, f.codigo_fornecedor, f.razao_social AS nome_prestador, "
             "n.codigo_empresa FROM kalvo_fis.reinf_servicos_tomados st "
             "JOIN kalvo_mat.item_entrada i ON i.sequencial_item_entrada = st.sequencial_item_entrada "
             "JOIN kalvo_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada "
             "JOIN kalvo_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor "
             "WHERE st.id_reinf_apuracao = :id_reinf_apuracao "
             "GROUP BY st.id_reinf_evento, f.codigo_fornecedor, f.razao_social, n.codigo_empresa) s "
             "ON s.id_reinf_evento = e.id_reinf_evento" +
             std::string(kFiltroEventos) + " ORDER BY e.id_reinf_evento, s.codigo_fornecedor, s.codigo_empresa");
    q.param("id_reinf_apuracao") = idApuracao;
    q.param("tipo_evento") = TGenericReinf::tipoEventoStr(teR2010);
    std::vector<Linha> lista;
    for (q.open(); !q.eof(); q.next()) {
        const std::string xmlRetorno = q.field("xml_retorno").asString();
        // A 2.x return stored for the row is the reception's answer, which carries no occurrence: the authority's
        // messages are then the ones recorded on the row from the consultation.
        auto grupos = separarMensagens(xmlRetorno);
        if (grupos.empty())
            grupos = separarMensagensRegistradas(q.field("mensagem").asString());
        if (grupos.empty())
            continue;
        const bool temPrestador = !q.field("codigo_fornecedor").isNull();
        const auto notas = temPrestador ? notasDoPrestador(idApuracao, q.field("codigo_fornecedor").asDouble(),
                                                           q.field("codigo_empresa").asDouble())
                                        : std::vector<std::string>{};
        for (const auto& g : grupos) {
            Linha l;
            l.situacao = situacao(q.field("situacao_rfb"));
            l.nome = cortar(q.field("nome_prestador").asString(), kTamanhoTexto);
            // The invoice of the group: the provider's only invoice whatever the position, else the one at the
            // position (none for the messages tied to no invoice, or a position past the last invoice).
            if (notas.size() == 1)
                l.documento = notas.front();
            else if (g.posicao > 0 && static_cast<std::size_t>(g.posicao) <= notas.size())
                l.documento = notas[static_cast<std::size_t>(g.posicao) - 1];
            l.documento = cortar(l.documento, kTamanhoTexto);
            l.mensagem = g.mensagem;
            l.xmlEnvio = q.field("xml_envio").asString();
            l.xmlRetorno = xmlRetorno;
            lista.push_back(std::move(l));
        }
    }
    return lista;
}

std::vector<std::string> RetornosEvento::notasDoPrestador(double idApuracao, double codigoFornecedor,
                                                          double codigoEmpresa)
{
    // The company of the invoices is the one of the event's own service lines: for the head office's events it is
    // the apuração's company, for a branch's it is the branch, whose invoices the sent document listed.
    Query q(db_);
    q.setSql("SELECT ne.nota_entrada FROM kalvo_mat.nota_entrada ne "
             "JOIN kalvo_mat.item_entrada ie ON ie.sequencial_nota_entrada = ne.sequencial_nota_entrada "
             "JOIN kalvo_fis.reinf_servicos_tomados st ON st.sequencial_item_entrada = ie.sequencial_item_entrada "
             "WHERE st.id_reinf_apuracao = :id_reinf_apuracao AND ne.codigo_fornecedor = :codigo_fornecedor "
             "AND ne.codigo_empresa = :codigo_empresa "
             "GROUP BY ne.serie, ne.nota_entrada, ne.data_emissao, ne.sequencial_nota_entrada "
             "ORDER BY ne.nota_entrada, ne.sequencial_nota_entrada");
    q.param("id_reinf_apuracao") = idApuracao;
    q.param("codigo_fornecedor") = codigoFornecedor;
    q.param("codigo_empresa") = codigoEmpresa;
    std::vector<std::string> notas;
    for (q.open(); !q.eof(); q.next())
        notas.push_back(q.field("nota_entrada").asString());
    return notas;
}

} // namespace kalvo::reinf
