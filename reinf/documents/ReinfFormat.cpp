/*
 * Turns numbers, dates and free text into the character forms written in the documents. Text is
 * cleaned in one pass: lerCodePoint decodes and advances, semAcento maps the result to one ASCII
 * character or to 0, and limparTexto drops the zeros and trims the ends. Decimals are rounded on
 * their digit text, not in binary arithmetic. XML escaping is a separate step, applied after
 * cleaning, and no state is kept between calls.
 */
#include "reinf/documents/ReinfFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kalvo::reinf {

namespace {

// Base letter of a Latin-1 code point (0xC0..0xFF), or 0 when it has none.
char baseLatin1(unsigned cp) {
  // Exactly one character per code point, indexed by cp - 0xC0, so the rows must keep their 16
  // entries: é is 0xE9, index 41, which gives 'e'.
  static const char* const tabela =
      "AAAAAAACEEEEIIII"   // C0-CF
      "DNOOOOOxOUUUUYTs"   // D0-DF
      "aaaaaaaceeeeiiii"   // E0-EF
      "dnooooo/ouuuuyty";  // F0-FF
  if (cp >= 0xC0 && cp <= 0xFF) {
    char c = tabela[cp - 0xC0];
    return c;
  }
  if (cp == 0xAA) return 'a';  // ª
  if (cp == 0xBA) return 'o';  // º
  if (cp == 0xB0) return 'o';  // °
  if (cp == 0xA0) return ' ';  // no-break space
  return 0;
}

// Reads one code point at s[i]; invalid UTF-8 is taken as one Latin-1 byte.
unsigned lerCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) {
    return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  };
  if (b < 0x80) { ++i; return b; }
  // C0 and C1 could only begin overlong forms of ASCII characters, so they fall through to the
  // single-byte case.
  if ((b & 0xE0) == 0xC0 && b >= 0xC2 && cont(1)) {
    unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    i += 2;
    return cp;
  }
  if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    unsigned cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                  (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
    i += 3;
    return cp;
  }
  if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
    unsigned cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                  ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                  (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
    i += 4;
    return cp;
  }
  ++i;
  return b;
}

// Returns 0 for a character to be dropped. Tabs and line breaks become spaces instead, so the
// words on either side are not joined.
char semAcento(unsigned cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<char>(cp);
  if (cp == '\t' || cp == '\n' || cp == '\r') return ' ';
  if (cp <= 0xFF) return baseLatin1(cp);
  switch (cp) {
    case 0x2013: case 0x2014: return '-';                 // dashes
    case 0x2018: case 0x2019: return '\'';                // single quotes
    case 0x201C: case 0x201D: return '"';                 // double quotes
    case 0x0152: return 'O'; case 0x0153: return 'o';     // Œ œ
    case 0x0160: return 'S'; case 0x0161: return 's';     // Š š
    case 0x017D: return 'Z'; case 0x017E: return 'z';     // Ž ž
    default: return 0;
  }
}

}  // namespace

std::string ReinfFormat::decimal(double valor, int casas) {
  if (!std::isfinite(valor)) throw std::invalid_argument("Valor numérico inválido (não é um número finito)");
  // Fifteen significant digits: the decimal value the double was meant to hold, without binary noise.
  // to_chars writes what printf's "%.14e" writes (both round exactly), without printf's cost.
  char buf[40];
  // The output has one digit, a point, fourteen digits and an exponent, so buf[0] and the fourteen
  // characters from buf + 2 are the fifteen significant digits. One byte of buf is held back for
  // the terminator that strchr and atoi need.
  const auto fim = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(valor), std::chars_format::scientific, 14).ptr;
  *fim = '\0';
  std::string digitos;
  digitos += buf[0];
  digitos.append(buf + 2, 14);
  const int expoente = std::atoi(std::strchr(buf, 'e') + 1);
  int inteiros = expoente + 1;
  // Below 1 the leading zeros are added so that one integer digit exists: 0.05 has exponent -2,
  // inteiros is -1, two zeros go in front and the digits start "005", giving "0,05".
  if (inteiros <= 0) {
    digitos.insert(0, static_cast<std::size_t>(1 - inteiros), '0');
    inteiros = 1;
  }
  const std::size_t manter = static_cast<std::size_t>(inteiros + casas);
  // Guarantees that the digit deciding the rounding exists, even for large values or many
  // decimals.
  if (digitos.size() < manter + 1) digitos.append(manter + 1 - digitos.size(), '0');
  const bool sobe = digitos[manter] >= '5';
  digitos.resize(manter);
  if (sobe) {
    // Carries leftwards through nines. For 9.995 with two decimals, "999" becomes "000", then a 1
    // goes in front and inteiros grows to 2, giving "10,00".
    std::size_t k = manter;
    while (k > 0) {
      --k;
      if (digitos[k] == '9') {
        digitos[k] = '0';
      } else {
        ++digitos[k];
        break;
      }
      if (k == 0) {
        digitos.insert(0, 1, '1');
        ++inteiros;
      }
    }
  }
  std::string parteInteira = digitos.substr(0, static_cast<std::size_t>(inteiros));
  const auto primeiro = parteInteira.find_first_not_of('0');
  parteInteira = primeiro == std::string::npos ? "0" : parteInteira.substr(primeiro);
  std::string resultado = parteInteira;
  if (casas > 0) resultado += "," + digitos.substr(static_cast<std::size_t>(inteiros));
  // A negative value that rounds to zero loses its sign: -0.001 gives "0,00".
  if (valor < 0 && resultado.find_first_not_of("0,") != std::string::npos) resultado.insert(0, 1, '-');
  return resultado;
}

std::string ReinfFormat::data(const std::chrono::year_month_day& d) {
  if (!d.ok()) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

// The result is pure ASCII, so its size in bytes is also its length in characters.
std::string ReinfFormat::limparTexto(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    const char c = semAcento(lerCodePoint(texto, i));
    if (c) saida += c;
  }
  const auto ini = saida.find_first_not_of(' ');
  if (ini == std::string::npos) return {};
  const auto fim = saida.find_last_not_of(' ');
  return saida.substr(ini, fim - ini + 1);
}

// Appends to destino without clearing it. Text that is already escaped gets escaped again, "&amp;"
// becoming "&amp;amp;", so it must be applied once; texto must not point into destino, which may
// reallocate.
void ReinfFormat::escapar(std::string_view texto, std::string& destino) {
  for (char c : texto) {
    switch (c) {
      case '&': destino += "&amp;"; break;
      case '<': destino += "&lt;"; break;
      case '>': destino += "&gt;"; break;
      case '"': destino += "&quot;"; break;
      case '\'': destino += "&apos;"; break;
      default: destino += c;
    }
  }
}

std::string ReinfFormat::somenteAlfanumericos(std::string_view texto) {
  std::string saida;
  for (char c : texto) {
    if (c >= '0' && c <= '9') saida += c;
    else if (c >= 'A' && c <= 'Z') saida += c;
    else if (c >= 'a' && c <= 'z') saida += static_cast<char>(c - 'a' + 'A');
  }
  return saida;
}

// The sign is discarded before cutting or padding: with n = 5, -42 gives "00042" and 1234567 gives
// "34567".
std::string ReinfFormat::zerosEsquerda(long long valor, int n) {
  std::string s = std::to_string(valor < 0 ? -valor : valor);
  if (static_cast<int>(s.size()) > n) s = s.substr(s.size() - static_cast<std::size_t>(n));
  if (static_cast<int>(s.size()) < n) s.insert(0, static_cast<std::size_t>(n) - s.size(), '0');
  return s;
}

}  // namespace kalvo::reinf
