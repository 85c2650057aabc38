// "kalvo-reinf validar" names the signer of each document: subject, CNPJ, validity and whether the chain was
// verified against the CAs given with --ac; a signer whose CNPJ root is not the taxpayer's gets a warning, not an
// error. The documents are signed by the xmlsec1 command line with the test PKI's certificates (the signer's
// CNPJ alphanumeric).
#include "tests/schema/CommandRunner.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

namespace fs = std::filesystem;

const char* const kSenha = "1234";
const char* const kCnpj = "12ABC34501DE35";

// The output of a shell command (the paths in it are the test's own, quoted).
std::string saida(const std::string& comando)
{
    std::string out;
    FILE* p = popen(comando.c_str(), "r");
    if (!p)
        throw std::runtime_error("não executou: " + comando);
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    if (pclose(p) != 0)
        throw std::runtime_error("falhou: " + comando + "\n" + out);
    return out;
}

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

class ValidarAssinanteCli : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta_ = new fs::path(TestDatabase::tempFolder("kalvo-cli-assinante"));
        saida("bash " + q(KALVO_TEST_PKI_SCRIPT) + " " + q(*pasta_) + " " + kSenha + " " + kCnpj + " 2>&1");
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        fs::remove_all(*pasta_, ec);
        delete pasta_;
    }

    static fs::path arquivo(const std::string& nome) { return *pasta_ / nome; }

    // An R-1000 of the taxpayer `tpInsc`/`nrInsc` signed with the key and certificate `par` ("client" is
    // client.key and client.pem), as a file.
    static std::string assinado(const std::string& nome, const std::string& par, const std::string& tpInsc,
                                const std::string& nrInsc)
    {
        const std::string c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
        const std::string id = "ID1123456780000002024030514070900042";
        const std::string modelo =
            "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtInfoContribuinte/v2_01_02\">"
            "<evtInfoContri id=\"" + id + "\"><ideEvento><tpAmb>2</tpAmb><procEmi>1</procEmi>"
            "<verProc>Kalvo 1.0</verProc></ideEvento><ideContri><tpInsc>" + tpInsc + "</tpInsc><nrInsc>" + nrInsc +
            "</nrInsc></ideContri><infoContri><inclusao><idePeriodo><iniValid>2024-03</iniValid></idePeriodo>"
            "<infoCadastro><classTrib>99</classTrib><indEscrituracao>1</indEscrituracao>"
            "<indDesoneracao>0</indDesoneracao><indAcordoIsenMulta>0</indAcordoIsenMulta>"
            "<contato><nmCtt>MARIA DA SILVA</nmCtt><cpfCtt>52998224725</cpfCtt></contato></infoCadastro>"
            "</inclusao></infoContri></evtInfoContri>"
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
            "<CanonicalizationMethod Algorithm=\"" + c14n + "\"/>"
            "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
            "<Reference URI=\"#" + id + "\"><Transforms>"
            "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
            "<Transform Algorithm=\"" + c14n + "\"/></Transforms>"
            "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><DigestValue/></Reference>"
            "</SignedInfo><SignatureValue/><KeyInfo><X509Data><X509Certificate/></X509Data></KeyInfo></Signature>"
            "</Reinf>";
        const fs::path entrada = arquivo(nome + ".modelo");
        std::ofstream(entrada) << modelo;
        const fs::path destino = arquivo(nome);
        saida("xmlsec1 --sign --privkey-pem " + q(arquivo(par + ".key").string() + "," + arquivo(par + ".pem").string()) +
              " --id-attr:id evtInfoContri --output " + q(destino) + " " + q(entrada) + " 2>&1");
        return destino.string();
    }

    // "dd/mm/aaaa a dd/mm/aaaa": the validity of a PEM certificate, read with the openssl command line.
    static std::string validade(const std::string& pem)
    {
        const std::string datas =
            saida("openssl x509 -in " + q(arquivo(pem)) + " -noout -startdate -enddate -dateopt iso_8601");
        auto data = [&datas](const std::string& campo) {
            const std::string iso = datas.substr(datas.find(campo + "=") + campo.size() + 1, 10);
            return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
        };
        return data("notBefore") + " a " + data("notAfter");
    }

    static fs::path* pasta_;
};
fs::path* ValidarAssinanteCli::pasta_ = nullptr;

TEST_F(ValidarAssinanteCli, NomeiaOAssinanteACadeiaEAvisaQuandoARaizNaoEADoContribuinte)
{
    const std::string ca = arquivo("ca.pem").string();
    const std::string outraAc = arquivo("other-ca.pem").string();
    const std::string deOutro = assinado("outro.xml", "client", "1", "27615043");
    const std::string proprio = assinado("proprio.xml", "client", "1", "12ABC345");
    const std::string pessoaFisica = assinado("cpf.xml", "client", "2", "52998224725");
    const std::string vencido = assinado("vencido.xml", "client-expired", "1", "12ABC345");
    const std::string assinante = "; assinante: CN=EMPRESA DEMONSTRACAO LTDA:12ABC34501DE35,O=ICP-Brasil Teste,C=BR "
                                  "(CNPJ 12.ABC.345/01DE-35, validade " + validade("client.pem");
    const std::string valido = ": válido (esquema evtInfoContribuinte-v2_01_02.xsd; assinatura válida)";

    struct Caso {
        std::vector<std::string> args;
        int status;
        std::string linha;
    } casos[] = {
        {{"--ac", ca, deOutro}, 0,
         deOutro + valido + assinante + ", cadeia: verificada contra " + ca +
             "); aviso: a raiz do CNPJ do assinante (12ABC345) não é a do contribuinte do evento (27615043); confira "
             "se quem assinou é procurador do contribuinte\n"},
        {{"--ac", ca, proprio}, 0, proprio + valido + assinante + ", cadeia: verificada contra " + ca + ")\n"},
        {{proprio}, 0, proprio + valido + assinante + ", cadeia: não avaliada)\n"},
        {{"--ac", ca, pessoaFisica}, 0, pessoaFisica + valido + assinante + ", cadeia: verificada contra " + ca + ")\n"},
        {{"--ac", outraAc, proprio}, 1,
         proprio + ": inválido - esquema válido; Assinatura inválida: o certificado do assinante foi emitido por uma "
                   "AC que não está entre as ACs de " + outraAc + " (emissor: CN=Kalvo ca de teste,O=Kalvo Teste,C=BR)\n"},
        {{"--ac", ca, vencido}, 1,
         vencido + ": inválido - esquema válido; Assinatura inválida: o certificado do assinante venceu em "
                   "01/01/2021\n"},
    };
    for (const auto& c : casos) {
        std::vector<std::string> args{"validar"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        const auto r = CommandRunner::run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.linha);
        EXPECT_EQ(r.err, "");
    }

    // In JSON the signer and the warning are entries of their own lists; the verdict stays the same.
    const auto json = CommandRunner::run({"validar", "--json", "--ac", ca, deOutro});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"erros\": [], \"assinantes\": [\"CN=EMPRESA DEMONSTRACAO LTDA:12ABC34501DE35,O=ICP-Brasil "
                            "Teste,C=BR (CNPJ 12.ABC.345/01DE-35, validade " + validade("client.pem") +
                            ", cadeia: verificada contra " + ca + ")\"], \"avisos\": [\"a raiz do CNPJ do assinante "
                            "(12ABC345) não é a do contribuinte do evento (27615043); confira se quem assinou é "
                            "procurador do contribuinte\"], \"assinatura\": \"valida\"}"),
              std::string::npos)
        << json.out;
}

TEST_F(ValidarAssinanteCli, ArquivoDeAcsIlegivelOuSemCertificadoEUmErroClaro)
{
    const std::string documento = assinado("doc.xml", "client", "1", "12ABC345");
    const fs::path vazio = arquivo("vazio.pem");
    std::ofstream(vazio) << "nada aqui\n";
    struct Caso {
        std::string ac, mensagem;
    } casos[] = {
        {arquivo("nao-existe.pem").string(), "Não foi possível ler o arquivo: " + arquivo("nao-existe.pem").string()},
        {vazio.string(), "O arquivo de ACs " + vazio.string() + " não contém nenhum certificado PEM\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ac);
        const auto r = CommandRunner::run({"validar", "--ac", c.ac, documento});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(c.mensagem, 0), 0u) << r.err;
    }
}

}  // namespace
}  // namespace kalvo::test
