/*
 * Turns a ResumoTransmissao into text on two streams: event details and notices go to stderr, the
 * apuração's situation and the totals to stdout. One pass over the results fills the totals and
 * prints the details, so the details come before the summary. Notices are grouped after that pass,
 * and the count of events needing attention is handed back to the caller.
 */
#pragma once
// How the command line tells what an operation with the authority did: counts, every rejected or refused event
// with the authority's reasons, the service's notices, the apuração's situation.
#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>
#include <map>
#include <string>

#include "db/Value.h"
#include "reinf/engine/ResumoTransmissao.h"

namespace kalvo::cli {

inline std::string textoDesfecho(reinf::ResultadoTransmissao::Desfecho d)
{
    using D = reinf::ResultadoTransmissao::Desfecho;
    switch (d) {
    case D::Autorizado: return "autorizado(s)";
    case D::Rejeitado: return "rejeitado(s)";
    case D::EmProcessamento: return "em processamento";
    case D::Recusado: return "recusado(s) na recepção do lote";
    case D::NaoRecebido: return "sem resposta anterior, não recebido(s) pela Receita";
    case D::RejeicaoMantida: return "não reenviado(s): rejeitado(s) e sem alteração desde a rejeição";
    // Leaves the switch for the final return, which also serves a value outside the listed ones.
    case D::SemResposta: break;
    }
    return "sem resposta";
}

// Prints the summary; returns how many events need the user's attention (rejected, refused, not sent again).
inline int imprimirResumo(const reinf::ResumoTransmissao& resumo, const std::string& chave)
{
    using D = reinf::ResultadoTransmissao::Desfecho;
    std::map<D, int> contagem;
    int atencao = 0;
    for (const auto& r : resumo.resultados) {
        // Skipped results enter no total, so a summary made only of them ends with "Nenhum evento
        // transmitido ou consultado."
        if (r.desfecho == D::SemResposta)
            continue;
        ++contagem[r.desfecho];
        if (r.desfecho == D::Rejeitado || r.desfecho == D::Recusado || r.desfecho == D::RejeicaoMantida) {
            ++atencao;
            std::string mensagens = r.textoMensagens();
            // With "\r" turned into "\n", the text "a\r\nb" becomes "a", an empty line and "b";
            // the loop below drops the empty one.
            for (auto& c : mensagens)
                if (c == '\r')
                    c = '\n';
            std::cerr << "Evento " << db::Value(r.idEvento).asString() << " (" << r.tipoEvento << ") "
                      << textoDesfecho(r.desfecho) << ":\n";
            std::size_t inicio = 0;
            // The "<=" admits a start just past the last character; find() then returns npos and
            // the loop breaks.
            while (inicio <= mensagens.size()) {
                const std::size_t fim = mensagens.find('\n', inicio);
                const std::string linha = mensagens.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
                if (!linha.empty())
                    std::cerr << "  " << linha << "\n";
                if (fim == std::string::npos)
                    break;
                inicio = fim + 1;
            }
        }
    }
    // The same notice of many batches is said once, with how many times it came.
    std::vector<std::pair<std::string, int>> avisos;
    for (const auto& aviso : resumo.avisos) {
        std::string a;
        // Line breaks are evened out before comparing, so notices differing only in "\r" count as
        // the same and each prints on one line.
        for (char c : aviso)
            if (c != '\r')
                a += c == '\n' ? ' ' : c;
        auto it = std::find_if(avisos.begin(), avisos.end(), [&](const auto& x) { return x.first == a; });
        if (it == avisos.end())
            avisos.emplace_back(a, 1);
        else
            ++it->second;
    }
    for (const auto& [a, n] : avisos)
        std::cerr << "Aviso do serviço da Receita" << (n > 1 ? " (" + std::to_string(n) + " lotes)" : "") << ": " << a
                  << "\n";
    std::cout << "Apuração " << chave << ": situação " << resumo.situacaoAnterior;
    if (resumo.situacao != resumo.situacaoAnterior)
        std::cout << " -> " << resumo.situacao;
    std::cout << ".";
    if (contagem.empty())
        std::cout << " Nenhum evento transmitido ou consultado.";
    // The map orders the outcomes by enumerator value, not by their order in the results.
    for (const auto& [d, n] : contagem)
        std::cout << " " << n << " " << textoDesfecho(d) << ".";
    std::cout << "\n";
    if (resumo.cancelada)
        std::cout << "Operação interrompida a pedido entre dois eventos; o que foi feito está registrado.\n";
    return atencao;
}

}  // namespace kalvo::cli
