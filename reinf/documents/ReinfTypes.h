#pragma once
// Enumerations of the EFD-Reinf document model and their code texts.
// Every enumeration is a contiguous list counted from 0 in the order of the layout's list of codes, so the
// engine can turn a stored position into the enumerator with fromPosition<E>(n). codigo(e) gives the text
// written in the document.

#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalvo::reinf {

// Layout versions, ordinals 0 to 6 as the server answers them.
enum class TVersaoReinf { v1_03_00, v1_03_02, v1_04_00, v1_05_00, v1_05_01, v2_01_01, v2_01_02 };
// Environment: production or restricted production (homologation).
enum class TtpAmb { taProducao, taHomologacao };
// Kind of taxpayer: decides how the inscription enters the Id.
enum class TTipoContribuinte { tcPessoaJuridica, tcOrgaoPublico, tcPessoaFisica };
// Table events: the operation written inside the information group.
enum class TModoLancamento { mlInclusao, mlAlteracao, mlExclusao };

enum class TtpInsc { tiCNPJ, tiCPF, tiCAEPF, tiCNO };
enum class TindRetif { trOriginal, trRetificacao };
enum class TprocEmi { peAplicEmpregador, peAplicGoverno };
enum class TtpProc { tpAdministrativo, tpJudicial };
enum class TindObra { ioNaoeObraDeConstrucaoCivil, ioObraDeConstrucaoCivilTotal, ioObraDeConstrucaoCivilParcial };
enum class TindCPRB { icNaoContribuintePrevidenciaria, icContribuintePrevidenciaria };
enum class TSimNao { snSim, snNao };
enum class TClassTrib {
  ct00, ct01, ct02, ct03, ct04, ct06, ct07, ct08, ct09, ct10,
  ct11, ct13, ct14, ct21, ct22, ct60, ct70, ct80, ct85, ct99
};
enum class TindSusp {
  siLiminarMandadoSeguranca, siDepositoJudicial, siDepositoAdministrativo, siAntecipacaoTutela,
  siLiminarMedidaCautelar, siSentencaMandadoSegurancaFavoravel, siSentencaAcaoOrdinariaFavCtrlConstitucionalidade,
  siAcordaoTRFFavoravel, siAcordaoSTJRecursoEspecialFavoravel, siAcordaoSTFRecursoExtraordinarioFavoravel,
  siSentenca1instanciaNaoTransitadaJulgadoEfeitoSuspensivo, siDecisaoDefinitivaAFavorDoContribuinte,
  siSemSuspensaoDaExigibilidade
};
enum class TindEscrituracao { ieNaoObrigada, ieObrigada };
enum class TindDesoneracao { idNaoAplicavel, idAplicavel };
enum class TindAcordoIsenMulta { aiSemAcordo, aiComAcordo };
enum class TindSitPJ { spNormal, spExtincao, spFusao, spCisao, spIncorporacao };
enum class TindAutoria { iaContribuinte, iaOutraEntidade };
enum class TindCom { icProdRural, icProdRuralPAA, icProdRuralMercadoExterno, icProdRuralEmpresaComercialExportadora };
enum class TindAquis {
  iaProdRuralPF, iaProdRuralPFSubRogada, iaProdRuralPFNaoSubRogada, iaProdRuralPJSubRogada,
  iaProdRuralPJNaoSubRogada, iaProdRuralPFEntidadePAA, iaProdRuralPJEntidadePAA
};
enum class TtpAjuste { taReducao, taAcrescimo };
enum class TcodAjuste { ca01, ca02, ca03, ca04, ca05, ca06, ca07, ca08, ca09, ca10, ca11 };
enum class TfechRet { frFechamento, frReabertura };

template <typename E> struct CodigosReinf;

#define KALVO_REINF_CODIGOS(E, ...)                                                   \
  template <> struct CodigosReinf<E> {                                                \
    static constexpr std::string_view lista[]{__VA_ARGS__};                           \
  };

KALVO_REINF_CODIGOS(TVersaoReinf, "1_03_00", "1_03_02", "1_04_00", "1_05_00", "1_05_01", "2_01_01", "2_01_02")
KALVO_REINF_CODIGOS(TtpAmb, "1", "2")
KALVO_REINF_CODIGOS(TtpInsc, "1", "2", "3", "4")
KALVO_REINF_CODIGOS(TindRetif, "1", "2")
KALVO_REINF_CODIGOS(TprocEmi, "1", "2")
KALVO_REINF_CODIGOS(TtpProc, "1", "2")
KALVO_REINF_CODIGOS(TindObra, "0", "1", "2")
KALVO_REINF_CODIGOS(TindCPRB, "0", "1")
KALVO_REINF_CODIGOS(TSimNao, "S", "N")
KALVO_REINF_CODIGOS(TClassTrib, "00", "01", "02", "03", "04", "06", "07", "08", "09", "10",
                    "11", "13", "14", "21", "22", "60", "70", "80", "85", "99")
KALVO_REINF_CODIGOS(TindSusp, "01", "02", "03", "04", "05", "08", "09", "10", "11", "12", "13", "90", "92")
KALVO_REINF_CODIGOS(TindEscrituracao, "0", "1")
KALVO_REINF_CODIGOS(TindDesoneracao, "0", "1")
KALVO_REINF_CODIGOS(TindAcordoIsenMulta, "0", "1")
KALVO_REINF_CODIGOS(TindSitPJ, "0", "1", "2", "3", "4")
KALVO_REINF_CODIGOS(TindAutoria, "1", "2")
KALVO_REINF_CODIGOS(TindCom, "1", "7", "8", "9")
KALVO_REINF_CODIGOS(TindAquis, "1", "2", "3", "4", "5", "6", "7")
KALVO_REINF_CODIGOS(TtpAjuste, "0", "1")
KALVO_REINF_CODIGOS(TcodAjuste, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11")
KALVO_REINF_CODIGOS(TfechRet, "0", "1")

#undef KALVO_REINF_CODIGOS

// The code text of an enumerator, as written in the document.
template <typename E>
std::string codigo(E valor) {
  const auto i = static_cast<std::size_t>(valor);
  if (i >= std::size(CodigosReinf<E>::lista)) throw std::out_of_range("Código fora da lista do leiaute");
  return std::string(CodigosReinf<E>::lista[i]);
}

// The enumerator at position n of the layout's list of codes; throws a Portuguese error out of range.
template <typename E>
E fromPosition(int posicao) {
  if (posicao < 0 || static_cast<std::size_t>(posicao) >= std::size(CodigosReinf<E>::lista))
    throw std::out_of_range("Código fora da lista do leiaute: posição " + std::to_string(posicao));
  return static_cast<E>(posicao);
}

// The enumerator whose code text is the given one; throws a Portuguese error when the code is unknown.
template <typename E>
E fromCodigo(std::string_view texto) {
  const auto& l = CodigosReinf<E>::lista;
  for (std::size_t i = 0; i < std::size(l); ++i)
    if (l[i] == texto) return static_cast<E>(i);
  throw std::out_of_range("Código fora da lista do leiaute: " + std::string(texto));
}

}  // namespace kalvo::reinf
