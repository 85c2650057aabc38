#include "reinf/engine/ResultadoTransmissao.h"

namespace kalvo::reinf {

std::string ResultadoTransmissao::situacao() const
{
    switch (desfecho) {
    case Desfecho::Autorizado: return "A";
    case Desfecho::EmProcessamento: return "P";
    case Desfecho::Rejeitado:
    case Desfecho::Recusado:
    case Desfecho::NaoRecebido: return "NE";
    case Desfecho::SemResposta:
    case Desfecho::RejeicaoMantida: break;
    }
    return {};
}

int ResultadoTransmissao::status() const
{
    switch (desfecho) {
    case Desfecho::Autorizado: return 0;
    case Desfecho::Rejeitado:
    case Desfecho::Recusado:
    case Desfecho::RejeicaoMantida: return 1;
    case Desfecho::EmProcessamento: return 2;
    case Desfecho::SemResposta:
    case Desfecho::NaoRecebido: break;
    }
    return -1;
}

std::string ResultadoTransmissao::textoMensagens() const
{
    std::string texto;
    for (const auto& m : mensagens) {
        if (!texto.empty())
            texto += '\r';
        texto += m.codigo.empty() ? m.descricao : m.codigo + " - " + m.descricao;
        if (!m.local.empty())
            texto += " " + m.local;
    }
    return texto;
}

}  // namespace kalvo::reinf
