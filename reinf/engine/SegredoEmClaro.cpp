#include "reinf/engine/SegredoEmClaro.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace kalvo::reinf {

namespace {

// A capacity beyond any small-string buffer: the bytes go to one heap block that is never reallocated.
constexpr std::size_t kCapacidadeMinima = 64;

void apagar(std::string& texto)
{
    if (!texto.empty())
        OPENSSL_cleanse(texto.data(), texto.size());
    texto.clear();
}

} // namespace

SegredoEmClaro::SegredoEmClaro(std::string&& texto)
{
    texto_.reserve(std::max(texto.size(), kCapacidadeMinima));
    texto_.assign(texto);
    apagar(texto);
}

SegredoEmClaro::~SegredoEmClaro() { apagar(texto_); }

} // namespace kalvo::reinf
