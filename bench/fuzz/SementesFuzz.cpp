// Writes the seed corpus of each fuzz target into <pasta>/<target>/ from the tests' fixtures: the service's
// answers of the reader tests, and signed events and batches made as the simulator tests make them, signed
// by a test PKI whose CA goes to <pasta>/ac.pem (the trusted CA of fuzz_assinatura) and whose signer goes to
// <pasta>/assinante.pfx (the simulator's certificate in fuzz_sim_requisicao; password printed on stdout).
// Usage: fuzz_sementes <pasta>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/XmlSigner.h"
#include "tests/pki/PkiFixture.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/transport/ReaderFixtures.h"

namespace fs = std::filesystem;
using namespace kalvo::reinf;
using kalvo::testpki::PkiFixture;

namespace {

// An existing seed of the same name is overwritten, so a rerun into the same folder refreshes it.
// With "." as `alvo` the file lands in `pasta` itself, as ac.pem and assinante.pfx do. Binary mode
// keeps the PFX bytes and the signed XML exactly as given.
void gravar(const fs::path& pasta, const std::string& alvo, const std::string& nome, const std::string& texto)
{
    fs::create_directories(pasta / alvo);
    std::ofstream out(pasta / alvo / nome, std::ios::binary);
    out << texto;
    // A failed open is caught here too: the stream stays in its failed state through the
    // insertion. The exception ends the run through the catch in main.
    if (!out)
        throw std::runtime_error("Não foi possível gravar a semente " + (pasta / alvo / nome).string());
}

// Reads the bytes unchanged, which the binary PFX needs. A file that cannot be opened gives an
// empty string, not an exception.
std::string lerArquivo(const std::string& caminho)
{
    std::ifstream in(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `operacao` goes into the body as it is, without escaping, so it must already be well-formed XML.
// It may use the `sped` prefix, which is declared on the envelope. The word "Envelope" in the
// result is what makes fuzz_sim_requisicao hand the seed to soapV1 instead of receberLoteV2.
std::string soap(const std::string& operacao)
{
    return "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:sped=\"http://sped.fazenda.gov.br/\"><soapenv:Header/><soapenv:Body>" + operacao +
           "</soapenv:Body></soapenv:Envelope>";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "uso: fuzz_sementes <pasta>\n";
        return 2;
    }
    try {
        namespace fx = kalvo::reinf::fixtures;
        namespace st = kalvo::reinf::simtest;
        const fs::path pasta = argv[1];

        gravar(pasta, "fuzz_retorno_v2", "retorno-v2.xml", fx::kRetornoV2);
        gravar(pasta, "fuzz_retorno_v1", "retorno-v1.xml", fx::kRetornoV1);
        for (const auto& [nome, texto] : {std::pair{"retorno-v2.xml", fx::kRetornoV2}, {"retorno-v1.xml", fx::kRetornoV1},
                                          {"r5011.xml", fx::kR5011}, {"r9015.xml", fx::kR9015}})
            gravar(pasta, "fuzz_documentos_retorno", nome, texto);

        const auto& pki = PkiFixture::shared();
        // The PFX that signs the seeds is the one exported below, and ac.pem comes from the same
        // PKI, so fuzz_assinatura gets signatures whose signer belongs to the CA it trusts.
        const auto cert = Certificate::fromPfxFile(pki.signerPfx(), PkiFixture::password());
        gravar(pasta, ".", "ac.pem", lerArquivo(pki.caPem()));
        gravar(pasta, ".", "assinante.pfx", lerArquivo(pki.signerPfx()));
        const XmlSigner signer(cert);
        // The first 8 characters of the signer's CNPJ identify the taxpayer of every event made
        // here. The simulator target passes the same signerCnpj as transmitter, so events and
        // sender agree.
        const std::string raiz = std::string(PkiFixture::signerCnpj).substr(0, 8);
        // Each event is signed as a document of its own and only then placed in a batch. Its text
        // must not change after this point, or the signature no longer matches.
        const std::string r1000 = signer.sign(st::r1000(st::novoId(raiz), raiz), "evtInfoContri");
        const std::string r2099 = signer.sign(st::r2099(st::novoId(raiz), raiz, "2025-11"), "evtFechaEvPer");
        const std::string lote = st::lote(raiz, {r1000, r2099});
        const std::string retornoAssinado = signer.sign(fx::kR9015, "evtRetCons");
        for (const char* alvo : {"fuzz_validar", "fuzz_assinatura"}) {
            gravar(pasta, alvo, "r1000.xml", r1000);
            gravar(pasta, alvo, "lote.xml", lote);
            gravar(pasta, alvo, "r9015.xml", retornoAssinado);
            gravar(pasta, alvo, "retorno-v2.xml", fx::kRetornoV2);
        }
        gravar(pasta, "fuzz_sim_requisicao", "lote-v2.xml", lote);
        // The evento wrapper repeats the id of the event it holds, cut from the signed text: 5
        // skips the characters of ` id="` and 36 is the length of the id, as in "ID" + 1 + 14 + 14
        // + 5 characters. The event itself is embedded untouched, which keeps its signature
        // intact.
        gravar(pasta, "fuzz_sim_requisicao", "lote-v1.xml",
               soap("<sped:ReceberLoteEventos><sped:loteEventos><Reinf xmlns=\"http://www.reinf.esocial.gov.br/"
                    "schemas/envioLoteEventos/v1_05_01\"><loteEventos><evento id=\"" +
                    r1000.substr(r1000.find(" id=\"") + 5, 36) + "\">" + r1000 +
                    "</evento></loteEventos></Reinf></sped:loteEventos></sped:ReceberLoteEventos>"));
        // The protocol number is fixed text, not one returned for another seed: the target builds
        // a new SimEstado for each input, so nothing sent by lote-v1.xml is there to consult.
        gravar(pasta, "fuzz_sim_requisicao", "consulta-v1.xml",
               soap("<sped:ConsultaInformacoesConsolidadas><sped:tipoInscricaoContribuinte>1"
                    "</sped:tipoInscricaoContribuinte><sped:numeroInscricaoContribuinte>" + raiz +
                    "</sped:numeroInscricaoContribuinte><sped:numeroProtocoloFechamento>1.2.202512.0000001"
                    "</sped:numeroProtocoloFechamento></sped:ConsultaInformacoesConsolidadas>"));
        // Printed only after every file is written, and alone on stdout, since messages go to
        // stderr: a script can capture the output as the password.
        std::cout << PkiFixture::password() << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
