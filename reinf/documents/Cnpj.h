#pragma once
// The CNPJ, numeric or alphanumeric.
//
// Since July 2026 the Receita Federal issues alphanumeric CNPJs (IN RFB 2.229/2024): twelve characters [0-9A-Z]
// (eight of root, four of establishment) followed by two numeric check digits. The check digits are computed as
// for the numeric CNPJ, each character worth its ASCII code minus 48 ('0'..'9' -> 0..9, 'A' -> 17 ... 'Z' -> 42),
// weights 2 to 9 from the right, a remainder of 0 or 1 giving 0. A numeric CNPJ is the special case with digits
// only, so one rule serves both and numeric CNPJs read, compare and print exactly as before.
//
// Value type, immutable, thread-safe. Only valid CNPJs exist as objects: the factories check the form and the
// check digits.

#include <optional>
#include <string>
#include <string_view>

namespace kalvo::reinf {

class Cnpj {
 public:
  // Reads the punctuated ("12.ABC.345/0001-88") or the bare form ("12ABC345000188"). Lower-case letters are
  // taken as capitals; the separators '.', '/', '-' and blanks are ignored. A text of 12 or 13 digits only is a
  // numeric CNPJ that lost its leading zeros (stored as a number) and is left-padded with zeros.
  // Throws std::invalid_argument with a Portuguese message naming the text when the form is not that of a CNPJ
  // (other characters, wrong length, letters in the check digits) or when the check digits do not match.
  static Cnpj ler(std::string_view texto);

  // As ler(), but an invalid text gives std::nullopt.
  static std::optional<Cnpj> tentar(std::string_view texto);

  // The normal form of a stored CNPJ text without validating it: letters and digits only, letters in capitals
  // ("12.abc.345/0001-88" -> "12ABC345000188"; "123.456.789-09" -> "12345678909"). The SQL function so_cnpj
  // applies this rule to CNPJ columns; it keeps the characters a numeric-only normalisation would drop.
  static std::string normalizar(std::string_view texto);

  // The two check digits of the first twelve characters of a CNPJ (twelve characters [0-9A-Z] required).
  // Throws std::invalid_argument otherwise.
  static std::string digitosVerificadores(std::string_view doze);

  // The 14 characters, bare: "12ABC345000188".
  const std::string& texto() const { return texto_; }
  // The root (first eight characters): the taxpayer for the EFD-Reinf.
  std::string raiz() const { return texto_.substr(0, 8); }
  // The establishment (characters 9 to 12): "0001" for the head office.
  std::string estabelecimento() const { return texto_.substr(8, 4); }
  // "12.ABC.345/0001-88".
  std::string formatado() const;
  // Whether any of the twelve first characters is a letter.
  bool alfanumerico() const;

  bool operator==(const Cnpj& outro) const { return texto_ == outro.texto_; }
  bool operator!=(const Cnpj& outro) const { return texto_ != outro.texto_; }
  bool operator<(const Cnpj& outro) const { return texto_ < outro.texto_; }

 private:
  explicit Cnpj(std::string texto) : texto_(std::move(texto)) {}
  std::string texto_;
};

}  // namespace kalvo::reinf
