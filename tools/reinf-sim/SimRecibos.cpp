/*
 * Keeps a ledger of accepted events in the SimEstado and answers receipt queries from it as XML.
 * Recording an event writes its entry under a sequenced key, then an index from receipt to that
 * key, and for a periodic declaration also the active receipt of its identity. Retification and
 * exclusion find the old entry through the index and rewrite it under the same key, so its place
 * in the order never changes. Queries and the plain listing read entries by key prefix, sort them
 * by sequence and format them. The writes are separate steps with no lock here, so callers must
 * serialise them.
 */
#include "tools/reinf-sim/SimRecibos.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <stdexcept>

#include "reinf/documents/ReinfNamespaces.h"
#include "reinf/documents/XmlTexto.h"

namespace kalvo::reinf::sim {

namespace {

// Categories of the state: "aceito" holds the entries under "<tipo>|<nrInsc>|<perApur>|<sequence>", so
// one prefix lists an event type of a taxpayer and period in reception order; "aceitoRecibo" finds an
// entry by its receipt; "ativo" holds the active receipt of each declaration.
const char* const kAceito = "aceito";
const char* const kPorRecibo = "aceitoRecibo";
const char* const kAtivo = "ativo";
// Both the zero padding in registrar and the suffix cut in eventos use this width. Entries already
// stored with another width would sort wrongly.
constexpr std::size_t kDigitosSequencia = 12;
constexpr char kCampo = '\x1f';  // XML 1.0 text cannot hold it, so no field contains it

// Table events carry no period: a query for them goes straight from the inscription to the
// optional keys. A type in neither list is refused.
const char* const kTabelas[] = {"1000", "1050", "1070"};
const char* const kPeriodicos[] = {"2010", "2020", "2030", "2040", "2050", "2055", "2060", "2098", "2099",
                                   "3010", "4010", "4020", "4040", "4080", "4099", "9000"};

// Takes arrays and vectors alike; each element is compared with a std::string, so C strings match
// by content, not by pointer.
bool contem(const auto& lista, const std::string& valor)
{
    return std::find(std::begin(lista), std::end(lista), valor) != std::end(lista);
}

std::string prefixo(const std::string& tipo, const std::string& nrInsc, const std::string& perApur)
{
    // The closing separator makes the last field match whole: "2025-07|" does not pick up entries
    // of "2025-07-15".
    return tipo + "|" + nrInsc + "|" + perApur + "|";
}

std::string declaracao(const std::string& tipo, const std::string& nrInsc, const std::string& perApur,
                       const std::string& identidade)
{
    // This key is only compared, never split back into fields, unlike the entry key.
    return nrInsc + "|" + tipo + "|" + perApur + "|" + identidade;
}

std::string declaracao(const SimRecibos::Evento& e)
{
    return declaracao(e.tipo, e.nrInsc, e.perApur, e.identidade);
}

SimRecibos::Evento ler(const std::string& chave, const std::string& valor)
{
    const auto k = SimRecibos::dividir(chave, '|');
    const auto v = SimRecibos::dividir(valor, kCampo);
    // A key must split into exactly four parts, so none of its fields may contain "|". The
    // situation is checked to be 1 to 3 before the cast to the enum.
    if (k.size() != 4 || v.size() != 6 || v[5].size() != 1 || v[5][0] < '1' || v[5][0] > '3')
        throw std::runtime_error("Registro de evento aceito do simulador ilegível: " + chave);
    // Positional initialisation: the order follows the members of Evento, while the indexes of v
    // follow the order written by gravar. A change to either needs the same change here.
    return {k[0], k[1], k[2], v[4], v[0], v[1], v[2], v[3], static_cast<SimRecibos::Situacao>(v[5][0] - '0')};
}

std::string texto(SimRecibos::Situacao s)
{
    return s == SimRecibos::Situacao::ativo ? "ativo" : s == SimRecibos::Situacao::retificado ? "retificado" : "excluido";
}

std::string documento(int cdRetorno, const std::string& descricao, const std::string& conteudo)
{
    // Returns with ideStatus and Reinf still open; `conteudo` is inserted unescaped and must close
    // both.
    return "<Reinf xmlns=\"" + std::string(ReinfNamespaces::base) +
           "retornoRecibosChaveEvento/v1_05_01\"><ideStatus><cdRetorno>" + std::to_string(cdRetorno) +
           "</cdRetorno><descRetorno>" + XmlTexto::escapar(descricao) + "</descRetorno>" + conteudo;
}

std::string recusa(const std::string& parametro, const std::string& descricao)
{
    // The text is cut before escaping, so the cut cannot fall inside an entity such as "&amp;".
    return documento(3, "Consulta não realizada: parâmetros inválidos.",
                     "<regOcorrs><tpOcorr>1</tpOcorr><localErroAviso>" + parametro + "</localErroAviso><dscResp>" +
                         XmlTexto::escapar(descricao.substr(0, 999)) + "</dscResp></regOcorrs></ideStatus></Reinf>");
}

}  // namespace

std::vector<std::string> SimRecibos::dividir(const std::string& texto, char sep)
{
    std::vector<std::string> out;
    std::size_t ini = 0;
    // Empty fields are kept: "a//b" gives "a", "" and "b". An entry with no protocol therefore
    // still has its six fields, and the result always has at least one element.
    for (std::size_t p; (p = texto.find(sep, ini)) != std::string::npos; ini = p + 1)
        out.push_back(texto.substr(ini, p - ini));
    out.push_back(texto.substr(ini));
    return out;
}


SimRecibos::SimRecibos(SimEstado& estado) : estado_(estado) {}

std::optional<std::string> SimRecibos::declaracaoAtiva(const std::string& tipo, const std::string& nrInsc,
                                                       const std::string& perApur, const std::string& identidade) const
{
    return estado_.obter(kAtivo, declaracao(tipo, nrInsc, perApur, identidade));
}

void SimRecibos::gravar(const std::string& chave, const Evento& e)
{
    const char s = static_cast<char>('0' + static_cast<int>(e.situacao));
    estado_.gravar(kAceito, chave,
                   e.id + kCampo + e.protocolo + kCampo + e.recibo + kCampo + e.dhRecebimento + kCampo + e.identidade +
                       kCampo + s);
}

void SimRecibos::registrar(const Evento& e, bool declaracaoPeriodica, const std::string& reciboRetificado)
{
    char seq[24];
    // Zero padding makes text order equal numeric order: 9 and 10 become "000000000009" and
    // "000000000010".
    std::snprintf(seq, sizeof seq, "%0*lld", static_cast<int>(kDigitosSequencia), estado_.proximo(kAceito));
    const std::string chave = prefixo(e.tipo, e.nrInsc, e.perApur) + seq;
    gravar(chave, e);
    estado_.gravar(kPorRecibo, e.recibo, chave);
    if (!declaracaoPeriodica)
        return;
    // An empty or unknown receipt finds nothing, so an original declaration skips this step.
    if (auto anterior = porRecibo(reciboRetificado)) {
        anterior->second.situacao = Situacao::retificado;
        gravar(anterior->first, anterior->second);
    }
    // Replaces whatever receipt the identity had without checking it; a caller that must refuse a
    // second original asks declaracaoAtiva first.
    estado_.gravar(kAtivo, declaracao(e), e.recibo);
}

void SimRecibos::excluir(const std::string& recibo)
{
    auto registro = porRecibo(recibo);
    if (!registro)
        return;
    registro->second.situacao = Situacao::excluido;
    gravar(registro->first, registro->second);
    // Only the active receipt clears the identity. If B retified A, excluding A leaves B active,
    // while excluding B leaves no active declaration and A is not restored.
    if (estado_.obter(kAtivo, declaracao(registro->second)) == recibo)
        estado_.apagar(kAtivo, declaracao(registro->second));
}

std::optional<std::pair<std::string, SimRecibos::Evento>> SimRecibos::porRecibo(const std::string& recibo) const
{
    if (recibo.empty())
        return std::nullopt;
    const auto chave = estado_.obter(kPorRecibo, recibo);
    if (!chave)
        return std::nullopt;
    const auto valor = estado_.obter(kAceito, *chave);
    if (!valor)
        return std::nullopt;
    // The key is returned with the event so that the caller can rewrite the entry in place.
    return std::make_pair(*chave, ler(*chave, *valor));
}

std::vector<SimRecibos::Evento> SimRecibos::eventos(const std::string& p) const
{
    std::vector<std::pair<std::string, Evento>> lidos;
    for (const auto& [chave, valor] : estado_.listar(kAceito, p))
        lidos.emplace_back(chave.substr(chave.size() - kDigitosSequencia), ler(chave, valor));
    // Keys begin with type and inscription, so key order is not reception order when several types
    // are listed; the sequence suffix restores it.
    std::stable_sort(lidos.begin(), lidos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Evento> out;
    for (auto& l : lidos)
        out.push_back(std::move(l.second));
    return out;
}

std::string SimRecibos::consultar(const std::string& caminho) const
{
    // Static, so the patterns are compiled once. regex_match requires the whole segment to fit.
    static const std::regex kRaiz("[0-9A-Z]{8}|[0-9A-Z]{14}"), kCpf("[0-9]{11}"),
        kMes("20[0-9]{2}-(0[1-9]|1[0-2])"), kDia("20[0-9]{2}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])"),
        kChave("[0-9A-Za-z.\\-]{1,30}");
    const auto seg = dividir(caminho, '/');
    const std::string& evento = seg[0];
    const std::string tipo = evento.size() == 5 && evento[0] == 'R' ? evento.substr(1) : "";
    const bool tabela = contem(kTabelas, tipo);
    if (!tabela && !contem(kPeriodicos, tipo))
        return recusa("evento", "Evento desconhecido na consulta de recibos: " + evento +
                                    ". Informe o tipo como R1000, R2010, R4020, R9000...");
    if (seg.size() < 2 || (seg[1] != "1" && seg[1] != "2"))
        return recusa("tpInsc", "Tipo de inscrição do contribuinte inválido ou ausente: informe 1 (CNPJ) ou 2 (CPF).");
    if (seg.size() < 3 || !std::regex_match(seg[2], seg[1] == "1" ? kRaiz : kCpf))
        return recusa("nrInsc", "Número de inscrição do contribuinte inválido ou ausente: informe a raiz do CNPJ "
                                "(8 caracteres) ou o CPF (11 dígitos), como no evento.");
    std::size_t chaves = 3;
    std::string perApur;
    if (!tabela) {
        const bool mes = seg.size() > 3 && std::regex_match(seg[3], kMes);
        const bool dia = seg.size() > 3 && std::regex_match(seg[3], kDia);
        // R-3010 takes a day, R-9000 a month or a day, the others a month: "2025-07-15" is refused
        // for R2010.
        const bool valido = tipo == "3010" ? dia : tipo == "9000" ? mes || dia : mes;
        if (!valido)
            return recusa("perApur", "Período de apuração inválido ou ausente na consulta do " + evento + ": informe " +
                                         (tipo == "3010" ? "a data AAAA-MM-DD." : "o mês AAAA-MM."));
        perApur = seg[3];
        chaves = 4;
    }
    // The further key segments (establishment, provider, beneficiary...) narrow the answer to the events
    // that declare them; one-character segments are inscription types.
    std::vector<std::string> filtro;
    for (std::size_t i = chaves; i < seg.size(); ++i) {
        // An empty segment fails too, so a trailing slash after the last parameter is refused.
        if (!std::regex_match(seg[i], kChave))
            return recusa("chave", "Parâmetro de chave inválido na consulta do " + evento + ": \"" + seg[i] + "\".");
        if (seg[i].size() > 1)
            filtro.push_back(seg[i]);
    }
    std::string encontrados;
    int n = 0;
    for (const Evento& e : eventos(prefixo(tipo, seg[2], perApur))) {
        auto valores = dividir(e.identidade, '/');
        std::erase(valores, std::string());
        // Filters match by presence, not position: "222/111" finds an event whose identity is
        // "111/222". An event without identity values passes any filter, and an empty filter
        // accepts every event.
        const bool atende = valores.empty() || std::all_of(filtro.begin(), filtro.end(), [&](const std::string& f) {
                                return contem(valores, f);
                            });
        if (!atende)
            continue;
        ++n;
        encontrados += "<evento id=\"" + XmlTexto::escapar(e.id) + "\"><dtHoraRecebimento>" + e.dhRecebimento +
                       "</dtHoraRecebimento>" +
                       (e.protocolo.empty() ? "" : "<nrProtocolo>" + XmlTexto::escapar(e.protocolo) + "</nrProtocolo>") +
                       "<nrRecibo>" + XmlTexto::escapar(e.recibo) + "</nrRecibo><situacaoEvento>" +
                       std::to_string(static_cast<int>(e.situacao)) +
                       "</situacaoEvento><aplicacaoRecepcao>1</aplicacaoRecepcao></evento>";
    }
    if (n == 0)
        return documento(0, "Nenhum evento encontrado para os parâmetros informados.", "</ideStatus></Reinf>");
    return documento(1, std::to_string(n) + (n == 1 ? " evento encontrado." : " eventos encontrados."),
                     "</ideStatus><retornoEventos>" + encontrados + "</retornoEventos></Reinf>");
}

std::string SimRecibos::listagem() const
{
    std::string out;
    // The empty prefix selects the entries of all types and taxpayers.
    for (const Evento& e : eventos({}))
        out += "R" + e.tipo + "|" + e.nrInsc + "|" + e.perApur + "|" + e.identidade + "|" + e.id + "|" + e.recibo +
               "|" + texto(e.situacao) + "\n";
    return out;
}

}  // namespace kalvo::reinf::sim
