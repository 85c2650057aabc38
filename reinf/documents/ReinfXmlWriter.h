#pragma once
// Streaming writer of one EFD-Reinf event document. Builds the text in memory, applies the layout's field
// rules and collects alerts (lengths, required values, repeat limits) without ever stopping: the schema
// validation decides. Not thread-safe; one writer per document.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo::reinf {

class ReinfXmlWriter {
 public:
  // formatoAlerta: the alert line pattern (%TAGNIVEL%, %ID%, %TAG%, %DESCRICAO%, %MSG%).
  explicit ReinfXmlWriter(std::string formatoAlerta);

  void declaracao();
  // Opens a group; atributo/valor, when given, become one attribute (value escaped).
  void abrir(std::string_view tag, std::string_view atributo = {}, std::string_view valor = {});
  void fechar();

  // Text field: cleaned (trimmed, accents removed), length checked in characters; an optional empty text is
  // omitted, a required empty one is written empty with an alert.
  void texto(std::string_view tag, std::string_view valor, int minimo, int maximo, bool obrigatorio);
  // Decimal field, fixed `casas` places with a comma; an optional zero is omitted, a required zero written.
  void decimal(std::string_view tag, double valor, bool obrigatorio, int casas = 2, int maximo = 14);
  // Integer field, decimal digits; an optional zero is omitted.
  void inteiro(std::string_view tag, long long valor, int minimo, int maximo, bool obrigatorio);
  // Date "yyyy-mm-dd"; an unset (invalid) date is omitted when optional.
  void data(std::string_view tag, const std::chrono::year_month_day& valor, bool obrigatorio);
  // Repeat limit of a list: raises the alert when quantidade exceeds maximo.
  void limite(std::string_view tag, std::string_view descricao, std::size_t quantidade, std::size_t maximo);

  const std::string& xml() const { return xml_; }
  std::string extrairXml() { return std::move(xml_); }
  const std::vector<std::string>& alertas() const { return alertas_; }

 private:
  void alerta(std::string_view tag, std::string_view descricao, std::string_view msg);
  void escreverValor(std::string_view tag, std::string_view valor);

  std::string formato_;
  std::string xml_;
  std::vector<std::string> abertos_;
  std::vector<std::string> alertas_;
};

}  // namespace kalvo::reinf
