#include "reinf/engine/TReinfApuracao.h"

#include "db/Query.h"
#include "db/StoredProc.h"
#include "db/Value.h"
#include "reinf/engine/TEvento1000.h"
#include "reinf/engine/TEvento1070.h"
#include "reinf/engine/TEvento2010.h"
#include "reinf/engine/TEvento2050.h"
#include "reinf/engine/TEvento2055.h"
#include "reinf/engine/TEvento2060.h"
#include "reinf/engine/TEvento2098.h"
#include "reinf/engine/TEvento2099.h"
#include "reinf/engine/TEvento4010.h"
#include "reinf/engine/TEvento4020.h"
#include "reinf/engine/TEvento4040.h"
#include "reinf/engine/TEvento4080.h"
#include "reinf/engine/TEvento4099.h"
#include "reinf/engine/TEvento9000.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace kalvo::reinf {

namespace {

constexpr int kEsperaFechamentoMs = 3000;

std::string texto(const db::Value& v) { return v.isNull() ? std::string() : v.asString(); }
std::string texto(const std::string& v) { return v; }

std::string situacaoRfb(double idEvento)
{
    auto q = TGenericReinf::getInstance().getDataSet(
        "SELECT situacao_rfb FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id");
    q->param("id") = idEvento;
    q->open();
    return q->eof() ? std::string() : texto(q->field("situacao_rfb"));
}

// A closing that came back in processing with a protocol is consulted once, after the pause.
template <typename Fechamento>
void consultarSeEmProcessamento(Fechamento& fechamento, const TReinfApuracao::Espera& espera)
{
    const std::string protocolo = texto(fechamento.NumeroProtocolo());
    if (fechamento.Status() != 2 || protocolo.empty())
        return;
    espera(kEsperaFechamentoMs);
    fechamento.consultar(protocolo, fechamento.IdEvento());
}

} // namespace

TReinfApuracao::TReinfApuracao(double pIdAPuracao)
    : FIdApuracaoReinf(pIdAPuracao),
      espera_([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
    FEvento1000 = std::make_unique<TEvento1000>(pIdAPuracao);
    FEvento1070 = std::make_unique<TEvento1070>(pIdAPuracao);
    FEvento2010 = std::make_unique<TEvento2010>(pIdAPuracao);
    FEvento2050 = std::make_unique<TEvento2050>(pIdAPuracao);
    FEvento2055 = std::make_unique<TEvento2055>(pIdAPuracao);
    FEvento2060 = std::make_unique<TEvento2060>(pIdAPuracao);
    FEvento2098 = std::make_unique<TEvento2098>(pIdAPuracao);
    FEvento2099 = std::make_unique<TEvento2099>(pIdAPuracao);
    FEvento4010 = std::make_unique<TEvento4010>(pIdAPuracao);
    FEvento4020 = std::make_unique<TEvento4020>(pIdAPuracao);
    FEvento4040 = std::make_unique<TEvento4040>(pIdAPuracao);
    FEvento4080 = std::make_unique<TEvento4080>(pIdAPuracao);
    FEvento4099 = std::make_unique<TEvento4099>(pIdAPuracao);
    FEvento9000 = std::make_unique<TEvento9000>(pIdAPuracao);
}

TReinfApuracao::~TReinfApuracao() = default;

void TReinfApuracao::definirEspera(Espera espera)
{
    if (espera)
        espera_ = std::move(espera);
}

void TReinfApuracao::configurar() { TTransmissor::getInstance().configurarTransmissor(FIdApuracaoReinf); }

void TReinfApuracao::gerarDadosContribuinteReinf() { FEvento1000->apurarEvento(); }
void TReinfApuracao::gerarProcessosJudiciais() { FEvento1070->apurarEvento(); }
void TReinfApuracao::gerarServicosTomados() { FEvento2010->apurarEvento(); }
void TReinfApuracao::gerarComercializacaoProducao() { FEvento2050->apurarEvento(); }
void TReinfApuracao::gerarAquisicaoProducaoRural() { FEvento2055->apurarEvento(); }
void TReinfApuracao::gerarCPRB() { FEvento2060->apurarEvento(); }
void TReinfApuracao::GerarPagamentosCreditosPessoaFisica() { FEvento4010->ApurarEvento(); }
void TReinfApuracao::GerarPagamentosCreditosPessoaJuridica() { FEvento4020->ApurarEvento(); }
void TReinfApuracao::GerarPagamentosCreditosNaoIdentificados() { FEvento4040->ApurarEvento(); }
void TReinfApuracao::GerarRetencaRecebimento() { FEvento4080->ApurarEvento(); }
void TReinfApuracao::gerarFechamento() { FEvento2099->apurarEvento(); }
void TReinfApuracao::gerarFechamento4099() { FEvento4099->apurarEvento(); }

void TReinfApuracao::excluirServicosTomados()
{
    configurar();
    FEvento2010->gerarEventoExclusao();
    FEvento9000->enviar();
}

void TReinfApuracao::excluirComercializacaoProducao(double pIdReinfEvento)
{
    configurar();
    FEvento2050->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::excluiraAquisicaoProducaoRural(double pIdReinfEvento)
{
    configurar();
    FEvento2055->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::excluirCPRB(double pIdReinfEvento)
{
    configurar();
    FEvento2060->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::ExcluirPagamentosCreditosPessoaFisica(double pIdReinfEvento)
{
    configurar();
    FEvento4010->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::ExcluirPagamentosCreditosPessoaJuridica(double pIdReinfEvento)
{
    configurar();
    FEvento4020->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::enviarApuracao()
{
    try {
        configurar();
        FEvento1000->enviar();
        FEvento1070->enviar();
        FEvento2010->enviar();
        FEvento2050->enviar();
        FEvento2055->enviar();
        FEvento2060->enviar();
        FEvento4010->Enviar();
        FEvento4020->Enviar();
        FEvento4040->Enviar();
        FEvento4080->Enviar();
        if (FEvento2099->enviar())
            consultarSeEmProcessamento(*FEvento2099, espera_);
        if (FEvento4099->enviar(false))
            consultarSeEmProcessamento(*FEvento4099, espera_);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Erro ao Tentar Transmitir. ") + e.what());
    }
}

void TReinfApuracao::consultarRegistro(const std::string& pNumeroProtocolo, double pIdEvento)
{
    configurar();
    const bool jaAutorizado = situacaoRfb(pIdEvento) == "A";
    TTransmissor::getInstance().consultar(pNumeroProtocolo, pIdEvento);
    // An R-1000 left in processing by its send and authorised now records its validity exactly as one
    // authorised in the answer to the send; consulting an event authorised before leaves it as recorded.
    if (!jaAutorizado)
        FEvento1000->registrarValidadeSeAutorizado(pIdEvento);
}

void TReinfApuracao::consultarFechamento(const std::string& pNumeroProtocolo, double pIdEvento)
{
    configurar();
    FEvento2099->consultar(pNumeroProtocolo, pIdEvento);
}

void TReinfApuracao::consultarFechamento4099(const std::string& pNumeroProtocolo, double pIdEvento)
{
    configurar();
    FEvento4099->consultar(pNumeroProtocolo, pIdEvento);
}

int TReinfApuracao::reabrirApuracao()
{
    db::StoredProc proc(TGenericReinf::getInstance().database(), "KALVO_FIS.PKG_REINF_APURACAO.REABRIRAPURACAO");
    proc.addParam("P_ID_REINF_APURACAO", db::StoredProc::ParamType::Float,
                  db::StoredProc::Direction::Input);
    proc.param("P_ID_REINF_APURACAO") = FIdApuracaoReinf;
    proc.execProc();
    return 0;
}

void TReinfApuracao::reabrirReinf()
{
    configurar();
    FEvento2098->apurarEvento();
    FEvento2098->enviar();
    FEvento4099->apurarEvento();
    FEvento4099->enviar(true);
}

std::string TReinfApuracao::documentoAssinado(double pIdEvento)
{
    auto q = TGenericReinf::getInstance().getDataSet(
        "SELECT tipo_evento FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id AND id_reinf_apuracao = :apuracao");
    q->param("id") = pIdEvento;
    q->param("apuracao") = FIdApuracaoReinf;
    q->open();
    if (q->eof())
        throw std::runtime_error("Evento " + db::Value(pIdEvento).asString() + " não encontrado nesta apuração.");
    const std::string tipo = q->field("tipo_evento").asString();
    configurar();
    TTransmissor& transmissor = TTransmissor::getInstance();
    transmissor.limparTransmissor();
    if (tipo == "R1000")
        FEvento1000->carregarDados(transmissor.eventos(), pIdEvento);
    else if (tipo == "R1070")
        FEvento1070->carregarDados(transmissor.eventos(), pIdEvento);
    else if (tipo == "R2010")
        FEvento2010->carregarEvento(transmissor.eventos(), pIdEvento);
    else if (tipo == "R2050")
        FEvento2050->carregarEvento(transmissor.eventos(), pIdEvento);
    else if (tipo == "R2055")
        FEvento2055->carregarEvento(transmissor.eventos(), pIdEvento);
    else if (tipo == "R2060")
        FEvento2060->carregarEvento(transmissor.eventos(), pIdEvento);
    else if (tipo == "R4010")
        FEvento4010->carregarEvento(transmissor.eventos(), pIdEvento);
    else if (tipo == "R4020")
        FEvento4020->carregarEvento(transmissor.eventos(), pIdEvento);
    else if (tipo == "R4040")
        FEvento4040->carregarEvento(transmissor.eventos(), pIdEvento);
    else if (tipo == "R4080")
        FEvento4080->carregarEvento(transmissor.eventos(), pIdEvento);
    else if (tipo == "R2098")
        FEvento2098->carregarDados(transmissor.eventos(), pIdEvento);
    else if (tipo == "R2099")
        FEvento2099->carregarDados(transmissor.eventos(), pIdEvento);
    else if (tipo == "R4099")
        FEvento4099->carregarDados(transmissor.eventos(), pIdEvento, false);
    else if (tipo == "R9000")
        FEvento9000->carregarDados(transmissor.eventos(), pIdEvento);
    else
        throw std::runtime_error("O documento de um evento " + tipo + " não é gerado por este módulo.");
    if (transmissor.eventos().Count() == 0)
        throw std::runtime_error("O evento " + db::Value(pIdEvento).asString() + " não está pendente de envio.");
    transmissor.eventos().GerarXMLs();
    std::string documento;
    transmissor.eventos().ReinfEventos.ParaCada([&](TReinfEvento& e) { documento += e.XML; });
    transmissor.limparTransmissor();
    return documento;
}

bool TReinfApuracao::PossuiFechamentoAutrorizado() const
{
    return TGenericReinf::getInstance().eventoAutorizadoNaReceita(teR2099, FIdApuracaoReinf) > 0;
}

} // namespace kalvo::reinf
