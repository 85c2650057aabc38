/*
 * Reads, checks and prints CNPJ texts. Objects come from tentar, which cleans the text, restores
 * lost zeros and compares the check digits; ler relies on it and adds the choice of an error
 * message. Because the constructor is private, formatado and alfanumerico can count on 14
 * characters without testing. normalizar stands apart: it cleans without judging.
 */
#include "reinf/documents/Cnpj.h"

#include <stdexcept>

namespace kalvo::reinf {

namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }
bool letra(char c) { return c >= 'A' && c <= 'Z'; }
char maiuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One check digit over the characters given: weights 2..9 from the right, repeating.
char digitoVerificador(std::string_view caracteres) {
  int soma = 0;
  int peso = 2;
  for (auto it = caracteres.rbegin(); it != caracteres.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  // For "12ABC34501DE" the sum is 459 and 459 % 11 is 8, so the digit is 11 - 8 = 3. Remainders 0
  // and 1 would give 11 and 10, which are not single digits, hence the 0.
  const int resto = soma % 11;
  return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

std::string mostrado(std::string_view texto) {
  // The text as typed goes into the message; a very long paste is cut.
  return std::string(texto.substr(0, 40)) + (texto.size() > 40 ? "..." : "");
}

}  // namespace

std::string Cnpj::normalizar(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  for (char c : texto) {
    c = maiuscula(c);
    if (digito(c) || letra(c)) saida += c;
  }
  return saida;
}

std::string Cnpj::digitosVerificadores(std::string_view doze) {
  if (doze.size() != 12) throw std::invalid_argument("A base do CNPJ deve ter 12 caracteres.");
  for (char c : doze)
    if (!digito(c) && !letra(c))
      throw std::invalid_argument("A base do CNPJ aceita só números e letras maiúsculas.");
  std::string dv(1, digitoVerificador(doze));
  // The second digit also covers the first: "12ABC34501DE3" sums to 424, remainder 6, digit 5, so
  // the result is "35".
  dv += digitoVerificador(std::string(doze) + dv);
  return dv;
}

std::optional<Cnpj> Cnpj::tentar(std::string_view texto) {
  std::string t;
  t.reserve(14);
  for (char c : texto) {
    c = maiuscula(c);
    if (c == '.' || c == '/' || c == '-' || c == ' ' || c == '\t') continue;
    if (!digito(c) && !letra(c)) return std::nullopt;
    t += c;
  }
  bool soDigitos = true;
  for (char c : t) soDigitos = soDigitos && digito(c);
  // Eleven digits are not padded, so a bare CPF is not taken for a CNPJ; a text with letters is
  // not padded either.
  if (soDigitos && (t.size() == 12 || t.size() == 13)) t.insert(0, 14 - t.size(), '0');
  // After this test the first twelve characters meet what digitosVerificadores requires, so the
  // call below does not throw for their form.
  if (t.size() != 14 || !digito(t[12]) || !digito(t[13])) return std::nullopt;
  if (t.compare(12, 2, digitosVerificadores(std::string_view(t).substr(0, 12))) != 0) return std::nullopt;
  return Cnpj(std::move(t));
}

Cnpj Cnpj::ler(std::string_view texto) {
  if (auto c = tentar(texto)) return *c;
  // From here on the text is known to be invalid; what follows just chooses which message is
  // thrown.
  const std::string n = normalizar(texto);
  bool forma = n.size() == 14 && digito(n[12]) && digito(n[13]);
  for (char c : texto) {
    c = maiuscula(c);
    if (!digito(c) && !letra(c) && c != '.' && c != '/' && c != '-' && c != ' ' && c != '\t') forma = false;
  }
  if (!forma)
    throw std::invalid_argument("CNPJ inválido: \"" + mostrado(texto) +
                                "\". Informe 14 caracteres: 12 letras maiúsculas ou números e 2 dígitos "
                                "verificadores numéricos (ex.: 12.ABC.345/01DE-35).");
  throw std::invalid_argument("CNPJ inválido: \"" + mostrado(texto) + "\". Os dígitos verificadores não conferem.");
}

std::string Cnpj::formatado() const {
  return texto_.substr(0, 2) + "." + texto_.substr(2, 3) + "." + texto_.substr(5, 3) + "/" + texto_.substr(8, 4) +
         "-" + texto_.substr(12, 2);
}

bool Cnpj::alfanumerico() const {
  for (std::size_t i = 0; i < 12; ++i)
    if (letra(texto_[i])) return true;
  return false;
}

}  // namespace kalvo::reinf
