/*
 * Builds an XML document by appending to one string while a stack of open tags supplies the
 * closing names and the path shown in alerts. The value methods format and check through
 * ReinfFormat, then write a complete element. A length, count or missing-value problem only adds a
 * line to the alert list, and writing goes on, so the caller has to look at the alerts. Calls to
 * abrir and fechar must be paired, innermost first.
 */
#include "reinf/documents/ReinfXmlWriter.h"

#include <cmath>

#include "reinf/documents/ReinfFormat.h"

namespace kalvo::reinf {

namespace {

// The search resumes after the inserted text, so a replacement that contains the pattern itself
// cannot loop forever.
void substituir(std::string& s, std::string_view de, std::string_view para) {
  for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
}

}  // namespace

ReinfXmlWriter::ReinfXmlWriter(std::string formatoAlerta) : formato_(std::move(formatoAlerta)) {
  xml_.reserve(4096);
}

void ReinfXmlWriter::declaracao() { xml_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"; }

// Only the attribute value is escaped; tag and attribute names are written as given and must
// already be valid XML names.
void ReinfXmlWriter::abrir(std::string_view tag, std::string_view atributo, std::string_view valor) {
  xml_ += '<';
  xml_ += tag;
  if (!atributo.empty()) {
    xml_ += ' ';
    xml_ += atributo;
    xml_ += "=\"";
    ReinfFormat::escapar(valor, xml_);
    xml_ += '"';
  }
  xml_ += '>';
  abertos_.emplace_back(tag);
}

// Needs at least one open tag, since the name comes from the top of the stack.
void ReinfXmlWriter::fechar() {
  xml_ += "</";
  xml_ += abertos_.back();
  xml_ += '>';
  abertos_.pop_back();
}

void ReinfXmlWriter::escreverValor(std::string_view tag, std::string_view valor) {
  xml_ += '<';
  xml_ += tag;
  xml_ += '>';
  ReinfFormat::escapar(valor, xml_);
  xml_ += "</";
  xml_ += tag;
  xml_ += '>';
}

// Length limits apply to the cleaned text before escaping, so "&" counts as one character. An
// empty optional value writes nothing, while an empty required one is reported and still written
// as an empty element.
void ReinfXmlWriter::texto(std::string_view tag, std::string_view valor, int minimo, int maximo, bool obrigatorio) {
  const std::string limpo = ReinfFormat::limparTexto(valor);
  if (limpo.empty()) {
    if (!obrigatorio) return;
    alerta(tag, tag, "Nenhum valor informado");
    escreverValor(tag, limpo);
    return;
  }
  const int tamanho = static_cast<int>(limpo.size());
  if (tamanho > maximo)
    alerta(tag, tag, "Tamanho maior que o máximo permitido (" + std::to_string(maximo) + ")");
  else if (tamanho < minimo)
    alerta(tag, tag, "Tamanho menor que o mínimo permitido (" + std::to_string(minimo) + ")");
  escreverValor(tag, limpo);
}

void ReinfXmlWriter::decimal(std::string_view tag, double valor, bool obrigatorio, int casas, int maximo) {
  const std::string texto = ReinfFormat::decimal(valor, casas);
  // Tests the rounded text, not the number, so an optional 0.004 with two decimals is "0,00" and
  // is left out. The maximum below counts the comma and any minus sign.
  if (!obrigatorio && texto.find_first_not_of("0,") == std::string::npos) return;
  if (static_cast<int>(texto.size()) > maximo)
    alerta(tag, tag, "Tamanho maior que o máximo permitido (" + std::to_string(maximo) + ")");
  escreverValor(tag, texto);
}

// A minus sign counts towards the length, so -12 has length 3.
void ReinfXmlWriter::inteiro(std::string_view tag, long long valor, int minimo, int maximo, bool obrigatorio) {
  if (!obrigatorio && valor == 0) return;
  const std::string texto = std::to_string(valor);
  const int tamanho = static_cast<int>(texto.size());
  if (tamanho > maximo)
    alerta(tag, tag, "Tamanho maior que o máximo permitido (" + std::to_string(maximo) + ")");
  else if (tamanho < minimo)
    alerta(tag, tag, "Tamanho menor que o mínimo permitido (" + std::to_string(minimo) + ")");
  escreverValor(tag, texto);
}

void ReinfXmlWriter::data(std::string_view tag, const std::chrono::year_month_day& valor, bool obrigatorio) {
  if (!valor.ok()) {
    if (!obrigatorio) return;
    alerta(tag, tag, "Nenhuma data informada");
    escreverValor(tag, "");
    return;
  }
  escreverValor(tag, ReinfFormat::data(valor));
}

// Writes no XML; exactly maximo occurrences are still accepted.
void ReinfXmlWriter::limite(std::string_view tag, std::string_view descricao, std::size_t quantidade,
                            std::size_t maximo) {
  if (quantidade > maximo)
    alerta(tag, descricao, "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(maximo));
}

void ReinfXmlWriter::alerta(std::string_view tag, std::string_view descricao, std::string_view msg) {
  if (msg.empty()) return;
  std::string nivel;
  // Joins the open tags from the outermost inwards, as in "a/b". Value elements never enter the
  // stack, so the path ends at their parent.
  for (const auto& g : abertos_) {
    if (!nivel.empty()) nivel += '/';
    nivel += g;
  }
  std::string linha = formato_;
  substituir(linha, "%TAGNIVEL%", nivel);
  substituir(linha, "%ID%", "");
  substituir(linha, "%TAG%", tag);
  substituir(linha, "%DESCRICAO%", descricao);
  // The message goes in last, so text in it that looks like a placeholder is kept as it is.
  substituir(linha, "%MSG%", msg);
  alertas_.push_back(std::move(linha));
}

}  // namespace kalvo::reinf
