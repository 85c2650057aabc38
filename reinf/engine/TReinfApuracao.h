#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kalvo::reinf {

class TEvento1000;
class TEvento1070;
class TEvento2010;
class TEvento2050;
class TEvento2055;
class TEvento2060;
class TEvento2098;
class TEvento2099;
class TEvento4010;
class TEvento4020;
class TEvento4040;
class TEvento4080;
class TEvento4099;
class TEvento9000;
class RemessaEventos;

// The single entry point through which one apuração is computed, excluded, closed, reopened, transmitted and
// consulted. Owns one object of each event class (all keyed by the same apuração) and forwards to them;
// before any operation that talks to the tax authority it configures the transmitter for this apuração.
//
// Works on TGenericReinf's attached database; never commits (the caller owns the transaction). Every send
// goes through a RemessaEventos (one batch per row, outcomes written by RegistroResultado). Errors of the event
// objects, the transmitter and the database pass unchanged (ErroReinf for the transmitter's), except
// enviarApuracao, which wraps any error in "Erro ao Tentar Transmitir. " + its message (rows updated by earlier
// steps keep their state). The sends must not run inside a transaction the caller may roll back: an attempt
// marked on a row, or an outcome of the authority, must survive whatever fails after it.
class TReinfApuracao {
public:
    // Waits the given milliseconds; the closings' follow-up consultation uses it (tests replace it).
    using Espera = std::function<void(int milissegundos)>;

    explicit TReinfApuracao(double pIdAPuracao);
    ~TReinfApuracao();
    TReinfApuracao(const TReinfApuracao&) = delete;
    TReinfApuracao& operator=(const TReinfApuracao&) = delete;

    double idApuracaoReinf() const { return FIdApuracaoReinf; }
    void definirEspera(Espera espera);

    // Computation (each also records the database user and the date of the computation on the apuração).
    void gerarDadosContribuinteReinf();
    void gerarProcessosJudiciais();
    void gerarServicosTomados();
    void gerarComercializacaoProducao();
    void gerarAquisicaoProducaoRural();
    void gerarCPRB();
    void GerarPagamentosCreditosPessoaFisica();
    void GerarPagamentosCreditosPessoaJuridica();
    void GerarPagamentosCreditosNaoIdentificados();
    void GerarRetencaRecebimento();
    void gerarFechamento();
    void gerarFechamento4099();

    // Exclusion of authorised events: prepare the R-9000 rows, then send them. An exclusion the authority
    // received and still processes is not an error: its release runs when a consultation finds it authorised.
    void excluirServicosTomados();
    void excluirComercializacaoProducao(double pIdReinfEvento);
    void excluiraAquisicaoProducaoRural(double pIdReinfEvento);
    void excluirCPRB(double pIdReinfEvento);
    void ExcluirPagamentosCreditosPessoaFisica(double pIdReinfEvento);
    void ExcluirPagamentosCreditosPessoaJuridica(double pIdReinfEvento);

    // Table events, periodic events still in "NE", then the R-2099 and R-4099 closings (each consulted once,
    // 3 seconds later, when it came back in processing with a protocol).
    void enviarApuracao();
    // The same within an operation's sending (progress, cancellation between events, every outcome kept);
    // stops before the closings when cancelled.
    void enviarApuracao(RemessaEventos& pRemessa);
    // Settles every send of the apuração whose answer never came (the receipt query tells whether it arrived)
    // before anything else is sent or consulted; the outcomes go to pRemessa.
    void recuperarEnvios(RemessaEventos& pRemessa);
    // Consults the protocol of row pIdEvento and records the outcome on it; an R-1000 found authorised there
    // records its validity on the apuração (as the send does).
    void consultarRegistro(const std::string& pNumeroProtocolo, double pIdEvento);
    void consultarFechamento(const std::string& pNumeroProtocolo, double pIdEvento);
    void consultarFechamento4099(const std::string& pNumeroProtocolo, double pIdEvento);

    // Reopening before anything was sent (server procedure); returns 0.
    int reabrirApuracao();
    // Reopening of a sent apuração: R-2098, then R-4099 as reopening, both computed and sent.
    void reabrirReinf();
    // The two halves of reabrirReinf: computing the reopening rows (unless a reopening is already pending at
    // the authority or waiting to be sent again: no reopening is computed twice), and sending the pending ones.
    void gerarReabertura();
    void enviarReabertura(RemessaEventos& pRemessa);
    // True when a reopening row (R-2098, reopening R-4099) is not yet authorised: waiting to be sent, rejected
    // or in processing.
    bool possuiReaberturaPendente() const;
    // True when a reopening row waits to be sent again (rejected or refused) or has a send without answer.
    bool possuiReaberturaAReenviar() const;
    // Prepares the exclusion (R-9000) of the authorised row pIdReinfEvento through its family's step; throws a
    // Portuguese refusal for a family the module does not exclude. Sending is enviarExclusoes.
    void prepararExclusao(double pIdReinfEvento);
    // Sends the pending R-9000 rows (TEvento9000::enviar).
    void enviarExclusoes(RemessaEventos& pRemessa);

    // The signed and validated document of the unsent row pIdEvento, built as the send would (nothing is sent):
    // for the line-keyed events (R-2010 ... R-4080) from the keys the row's lines carry. A row not of this
    // apuração, not pending, or of a type this module does not generate throws a Portuguese refusal.
    std::string documentoAssinado(double pIdEvento);

    // Builds, signs and validates the document of every row waiting to be sent, nothing sent; one line per row
    // whose document would not pass ("R-4010, evento 12: <reason>"). Configuration errors (certificate, NF-e
    // parameters) propagate.
    std::vector<std::string> validarPendentes();

    // True when the R-2000 series of the period is closed at the authority: an authorised R-2099 that no
    // authorised R-2098 reopened.
    bool PossuiFechamentoAutrorizado() const;
    // The same for the R-4000 series: the latest authorised R-4099 is a closing, not a reopening.
    bool PossuiFechamento4099Autorizado() const;

    TEvento1000& Evento1000() const { return *FEvento1000; }
    TEvento1070& Evento1070() const { return *FEvento1070; }
    TEvento2010& Evento2010() const { return *FEvento2010; }
    TEvento2050& Evento2050() const { return *FEvento2050; }
    TEvento2055& Evento2055() const { return *FEvento2055; }
    TEvento2060& Evento2060() const { return *FEvento2060; }
    TEvento2099& Evento2099() const { return *FEvento2099; }
    TEvento4010& Evento4010() const { return *FEvento4010; }
    TEvento4020& Evento4020() const { return *FEvento4020; }
    TEvento4040& Evento4040() const { return *FEvento4040; }
    TEvento4080& Evento4080() const { return *FEvento4080; }
    TEvento4099& Evento4099() const { return *FEvento4099; }
    TEvento2098& Evento2098() const { return *FEvento2098; }
    TEvento9000& Evento9000() const { return *FEvento9000; }

private:
    void configurar();
    void registrarApuracao();

    double FIdApuracaoReinf;
    std::unique_ptr<TEvento2010> FEvento2010;
    std::unique_ptr<TEvento2050> FEvento2050;
    std::unique_ptr<TEvento2055> FEvento2055;
    std::unique_ptr<TEvento2060> FEvento2060;
    std::unique_ptr<TEvento1000> FEvento1000;
    std::unique_ptr<TEvento1070> FEvento1070;
    std::unique_ptr<TEvento2099> FEvento2099;
    std::unique_ptr<TEvento2098> FEvento2098;
    std::unique_ptr<TEvento4010> FEvento4010;
    std::unique_ptr<TEvento4020> FEvento4020;
    std::unique_ptr<TEvento4040> FEvento4040;
    std::unique_ptr<TEvento4080> FEvento4080;
    std::unique_ptr<TEvento4099> FEvento4099;
    std::unique_ptr<TEvento9000> FEvento9000;
    Espera espera_;
};

} // namespace kalvo::reinf
