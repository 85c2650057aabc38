#pragma once

#include <string>

namespace kalvo::reinf {

// A secret in clear (a certificate password) held only while it is needed: the constructor takes the bytes over
// and wipes the text it was given; the destructor overwrites them (OPENSSL_cleanse) before the memory is given
// back. Neither copyable nor movable, so the bytes live in one place; a function returns one by building it in
// its return statement.
class SegredoEmClaro {
public:
    // Takes the text of `texto` and wipes and empties `texto`.
    explicit SegredoEmClaro(std::string&& texto);
    ~SegredoEmClaro();
    SegredoEmClaro(const SegredoEmClaro&) = delete;
    SegredoEmClaro& operator=(const SegredoEmClaro&) = delete;

    // Valid while this object lives; never put it in a message or a log.
    const std::string& texto() const { return texto_; }
    bool vazio() const { return texto_.empty(); }

private:
    std::string texto_;
};

} // namespace kalvo::reinf
