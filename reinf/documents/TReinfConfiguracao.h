#pragma once
// Settings the document model reads while generating, signing and validating events. The transmitter fills
// them for the company and environment of an apuração; the model never changes them.

#include <memory>
#include <string>

#include "reinf/documents/ReinfTypes.h"

namespace kalvo::reinf {

class Certificate;

class TReinfConfiguracao {
 public:
  TVersaoReinf VersaoDF = TVersaoReinf::v2_01_02;
  TtpAmb Ambiente = TtpAmb::taProducao;
  TTipoContribuinte TipoContribuinte = TTipoContribuinte::tcPessoaJuridica;
  // Alert line: %TAGNIVEL% enclosing groups, %ID% field identifier, %TAG% tag, %DESCRICAO%, %MSG% the alert.
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  // Folder with the published schema files (flat or in version subfolders).
  std::string PathSchemas;
  // Certificate that signs the documents; shared, never copied.
  std::shared_ptr<const Certificate> Certificado;
  // Append the validator's detailed message to schema failures.
  bool ExibirErroSchema = true;

  // Version text used in namespaces and schema file names ("2_01_02"). Homologation with v1_05_01 configured
  // speaks "2_01_02": the restricted-production environment only accepts the current layout.
  std::string versaoTexto() const;
};

}  // namespace kalvo::reinf
