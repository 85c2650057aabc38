/*
 * Builds the table of service URLs from the configured hosts and finds the one for an environment,
 * service and layout. The constructor fills a section per environment, with a key for each pair of
 * service and service version. url tries the exact key first, then the nearest lower version. The
 * layout helpers and url share layoutOf, which rejects an unknown ordinal.
 */
#include "reinf/documents/TReinfEndpoints.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace kalvo::reinf {

namespace {

struct Layout {
    const char* texto;
    double numero;
};
// Indexed by layout ordinal, so the order must not change. numero is what gets compared with the
// service versions; it is not always the text read as a number, as 2_01_01 has 2.21.
constexpr Layout kLayouts[] = {{"1_03_00", 1.3}, {"1_03_02", 1.32}, {"1_04_00", 1.4}, {"1_05_00", 1.5},
                               {"1_05_01", 1.51}, {"2_01_01", 2.21}, {"2_01_02", 2.22}};

const Layout& layoutOf(int layout)
{
    if (layout < 0 || layout >= static_cast<int>(std::size(kLayouts)))
        throw std::invalid_argument("Versão de leiaute do EFD-Reinf desconhecida: " + std::to_string(layout));
    return kLayouts[layout];
}

// Map lookups are case-sensitive, so keys pass through here both when stored and when searched.
std::string upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string stripSlash(std::string host)
{
    // The paths in kCaminhos begin with a slash; one left at the end of the host would be doubled.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

struct Caminho {
    const char* versao;
    const char* enviar;
    const char* consultar;
    bool v2;
};
constexpr Caminho kCaminhos[] = {
    {"1.30", "/RecepcaoLoteReinf.svc", "/ConsultasReinf.svc", false},
    {"1.32", "/WsREINF/RecepcaoLoteReinf.svc", "/WsREINF/ConsultasReinf.svc", false},
    {"1.40", "/WsREINF/RecepcaoLoteReinf.svc", "/WsREINFConsultas/ConsultasReinf.svc", false},
    {"2.10", "/recepcao/lotes", "/consulta", true},
};

const char* nomeServico(TReinfEndpoints::Servico s)
{
    return s == TReinfEndpoints::Servico::EnviarLoteEventos ? "EnviarLoteEventos" : "ConsultarLoteEventos";
}

}  // namespace

TReinfEndpoints::TReinfEndpoints(const ReinfWebServiceSettings& s)
{
    const std::pair<const char*, std::pair<std::string, std::string>> hosts[] = {
        {"REINF_P", {stripSlash(s.hostProducaoV1), stripSlash(s.hostProducao)}},
        {"REINF_H", {stripSlash(s.hostProducaoRestritaV1), stripSlash(s.hostProducaoRestrita)}},
    };
    for (const auto& [secao, h] : hosts) {
        auto& chaves = secoes_[secao];
        for (const auto& c : kCaminhos) {
            // The 1.x and 2.x services have separate hosts, and the v2 flag of the path decides
            // which one is joined to it.
            const std::string& host = c.v2 ? h.second : h.first;
            chaves[upper(std::string("EnviarLoteEventos_") + c.versao)] = host + c.enviar;
            chaves[upper(std::string("ConsultarLoteEventos_") + c.versao)] = host + c.consultar;
        }
    }
}

double TReinfEndpoints::versaoNumero(int layout)
{
    return layoutOf(layout).numero;
}

std::string TReinfEndpoints::versaoTexto(int layout)
{
    return layoutOf(layout).texto;
}

bool TReinfEndpoints::ehVersao2(int layout)
{
    return layoutOf(layout).numero >= 2.0;
}

std::string TReinfEndpoints::url(bool homologacao, Servico servico, int layout) const
{
    const double numero = versaoNumero(layout);
    const auto& chaves = secoes_.at(homologacao ? "REINF_H" : "REINF_P");
    const std::string nome = nomeServico(servico);
    char texto[32];
    // Two decimals are needed to match the key text: 1.3 becomes "1.30".
    std::snprintf(texto, sizeof texto, "%.2f", numero);

    if (auto it = chaves.find(upper(nome + "_" + texto)); it != chaves.end())
        return it->second;

    // No exact key: the greatest service version not above the layout's number.
    const std::string prefixo = upper(nome + "_");
    const std::string* melhor = nullptr;
    double melhorNumero = -1;
    for (const auto& [chave, url] : chaves) {
        if (chave.compare(0, prefixo.size(), prefixo) != 0)
            continue;
        const std::string sufixo = chave.substr(prefixo.size());
        char* fim = nullptr;
        const double n = std::strtod(sufixo.c_str(), &fim);
        // Skips a key whose suffix is not a number from start to end.
        if (fim == sufixo.c_str() || *fim != '\0')
            continue;
        // Layout 4 has number 1.51 and no key of its own; of 1.30, 1.32 and 1.40 it takes 1.40,
        // while 2.10 is too high. Layout 6, with 2.22, takes 2.10. The small margin absorbs
        // rounding in the parsed number.
        if (n <= numero + 1e-9 && n > melhorNumero) {
            melhorNumero = n;
            melhor = &url;
        }
    }
    if (melhor)
        return *melhor;
    if (auto it = chaves.find(upper(nome)); it != chaves.end())
        return it->second;
    throw std::runtime_error("Endereço do serviço " + nome + " não configurado para a versão " + texto + ".");
}

}  // namespace kalvo::reinf
