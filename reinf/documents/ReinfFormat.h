#pragma once
// Field formatting of the EFD-Reinf documents. Pure functions, thread-safe.

#include <chrono>
#include <string>
#include <string_view>

namespace kalvo::reinf {

class ReinfFormat {
 public:
  // Fixed decimals with a comma and no thousands separator, rounded half-up (away from zero) on the decimal
  // value the double stands for: 2.675 -> "2,68", 1.005 -> "1,01", 1234.5 -> "1234,50".
  // Throws std::invalid_argument (Portuguese) for NaN or infinity.
  static std::string decimal(double valor, int casas = 2);

  // "yyyy-mm-dd"; an invalid (unset) date gives an empty text.
  static std::string data(const std::chrono::year_month_day& d);

  // Text as the layout accepts it: trimmed, accents removed, control characters and characters outside the
  // printable ASCII alphabet dropped, runs of blanks kept. Accepts UTF-8; stray bytes are read as Latin-1.
  static std::string limparTexto(std::string_view texto);

  // XML escaping of a text node (& < > " ').
  static void escapar(std::string_view texto, std::string& destino);

  // Letters and digits only, letters in upper case ("12.345.678/0001-90" -> "12345678000190").
  static std::string somenteAlfanumericos(std::string_view texto);

  // The value's last n decimal digits, zero-padded on the left (the number is cut to its last n digits).
  static std::string zerosEsquerda(long long valor, int n);
};

}  // namespace kalvo::reinf
