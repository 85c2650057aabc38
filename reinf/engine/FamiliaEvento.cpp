/*
 * Holds the fixed table that maps each event type to the facade and event methods that compute it,
 * load it and prepare its exclusion. Callers go through the whole table in sending order, or fetch
 * one entry with familiaEvento, and then call its function pointers on their own TReinfApuracao.
 * The computation order at closing is a separate list, because it differs from the sending order.
 */
#include "reinf/engine/FamiliaEvento.h"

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
#include "reinf/engine/TReinfApuracao.h"

#include <stdexcept>

namespace kalvo::reinf {

namespace {

using P = FamiliaEvento::Papel;
using O = FamiliaEvento::Origem;
using R = TReinfApuracao;

}  // namespace

// The position of an entry is its place in the sending order, so moving a row changes what is sent
// first.
const std::vector<FamiliaEvento>& familiasEvento()
{
    // Entries are filled by position: type, label, role, origin, computation, loader, exclusion
    // step. The lambdas capture nothing, which lets them convert to plain function pointers, and
    // they hide differences between the event classes: some load with carregarDados and others
    // with carregarEvento, and R-2010's exclusion step takes no event key. R-4099 serves both
    // closing and reopening, so its loader first asks ehReabertura which one the row is. The
    // computation is null for R-2098 and R-9000, and the exclusion step is null for several
    // families; callers must test both before calling.
    static const std::vector<FamiliaEvento> familias = {
        {teR1000, "R-1000", P::Tabela, O::Fechamento, &R::gerarDadosContribuinteReinf,
         [](R& r, TEventos& e, double id) { r.Evento1000().carregarDados(e, id); }, nullptr},
        {teR1070, "R-1070", P::Tabela, O::Fechamento, &R::gerarProcessosJudiciais,
         [](R& r, TEventos& e, double id) { r.Evento1070().carregarDados(e, id); }, nullptr},
        {teR2010, "R-2010", P::Periodico, O::DocumentosErp, &R::gerarServicosTomados,
         [](R& r, TEventos& e, double id) { r.Evento2010().carregarEvento(e, id); },
         [](R& r, double) { r.Evento2010().gerarEventoExclusao(); }},
        {teR2050, "R-2050", P::Periodico, O::Fechamento, &R::gerarComercializacaoProducao,
         [](R& r, TEventos& e, double id) { r.Evento2050().carregarEvento(e, id); },
         [](R& r, double id) { r.Evento2050().gerarEventoExclusao(id); }},
        {teR2055, "R-2055", P::Periodico, O::DocumentosErp, &R::gerarAquisicaoProducaoRural,
         [](R& r, TEventos& e, double id) { r.Evento2055().carregarEvento(e, id); },
         [](R& r, double id) { r.Evento2055().gerarEventoExclusao(id); }},
        {teR2060, "R-2060", P::Periodico, O::Fechamento, &R::gerarCPRB,
         [](R& r, TEventos& e, double id) { r.Evento2060().carregarEvento(e, id); },
         [](R& r, double id) { r.Evento2060().gerarEventoExclusao(id); }},
        {teR4010, "R-4010", P::Periodico, O::DocumentosErp, &R::GerarPagamentosCreditosPessoaFisica,
         [](R& r, TEventos& e, double id) { r.Evento4010().carregarEvento(e, id); },
         [](R& r, double id) { r.Evento4010().gerarEventoExclusao(id); }},
        {teR4020, "R-4020", P::Periodico, O::DocumentosErp, &R::GerarPagamentosCreditosPessoaJuridica,
         [](R& r, TEventos& e, double id) { r.Evento4020().carregarEvento(e, id); },
         [](R& r, double id) { r.Evento4020().gerarEventoExclusao(id); }},
        {teR4040, "R-4040", P::Periodico, O::Fechamento, &R::GerarPagamentosCreditosNaoIdentificados,
         [](R& r, TEventos& e, double id) { r.Evento4040().carregarEvento(e, id); }, nullptr},
        {teR4080, "R-4080", P::Periodico, O::Fechamento, &R::GerarRetencaRecebimento,
         [](R& r, TEventos& e, double id) { r.Evento4080().carregarEvento(e, id); }, nullptr},
        {teR2099, "R-2099", P::Fechamento, O::Fechamento, &R::gerarFechamento,
         [](R& r, TEventos& e, double id) { r.Evento2099().carregarDados(e, id); }, nullptr},
        {teR4099, "R-4099", P::Fechamento, O::Fechamento, &R::gerarFechamento4099,
         [](R& r, TEventos& e, double id) { r.Evento4099().carregarDados(e, id, r.Evento4099().ehReabertura(id)); },
         nullptr},
        {teR2098, "R-2098", P::Reabertura, O::Outra, nullptr,
         [](R& r, TEventos& e, double id) { r.Evento2098().carregarDados(e, id); }, nullptr},
        {teR9000, "R-9000", P::Exclusao, O::Outra, nullptr,
         [](R& r, TEventos& e, double id) { r.Evento9000().carregarDados(e, id); }, nullptr},
    };
    return familias;
}

// The reference points into the static table and stays valid for the whole run. A linear search is
// enough for so few entries.
const FamiliaEvento& familiaEvento(EnumTipoEvento tipo)
{
    for (const auto& f : familiasEvento())
        if (f.tipo == tipo)
            return f;
    // Reached for an enumerator that has no row in the table, so a new type is refused here until
    // its entry is added.
    throw std::runtime_error("O documento de um evento " + TGenericReinf::tipoEventoStr(tipo) +
                             " não é gerado por este módulo.");
}

// The same families that the table marks with Origem::Fechamento, and the two must be kept in
// step: a family missing here would not be computed by a closing that follows this list. The order
// is not the table's: R-2060 is computed after R-4040 and R-4080 but sent before them. The
// closings R-2099 and R-4099 come last in both.
const std::vector<EnumTipoEvento>& familiasDoFechamento()
{
    static const std::vector<EnumTipoEvento> ordem = {teR1000, teR1070, teR2050, teR4040,
                                                      teR4080, teR2060, teR2099, teR4099};
    return ordem;
}

}  // namespace kalvo::reinf
