// Endpoint lookup by environment, service and layout; the batch documents of both protocols.
#include <gtest/gtest.h>

#include "reinf/documents/HttpTransport.h"
#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/TConsultar.h"
#include "reinf/documents/TLoteEventos.h"
#include "reinf/documents/TReinfEndpoints.h"
#include "reinf/documents/TWebServices.h"

using namespace kalvo::reinf;

namespace {

using S = TReinfEndpoints::Servico;

TEST(Endpoints, LayoutPicksTheServiceVersionKey)
{
    // The settings keep their defaults, so the table also pins the default hosts. Layouts 5 and 6
    // expect the REST paths on one pair of hosts, and layouts 0 to 4 expect the .svc paths on the
    // other pair.
    const TReinfEndpoints e{ReinfWebServiceSettings{}};
    const std::string p2 = "https://reinf.receita.economia.gov.br", h2 = "https://pre-reinf.receita.economia.gov.br";
    const std::string p1 = "https://reinf.receita.fazenda.gov.br", h1 = "https://preprodefdreinf.receita.fazenda.gov.br";
    const struct {
        int layout;
        bool homologacao;
        S servico;
        std::string url;
    } casos[] = {
        {6, false, S::EnviarLoteEventos, p2 + "/recepcao/lotes"},
        {6, false, S::ConsultarLoteEventos, p2 + "/consulta"},
        {5, true, S::EnviarLoteEventos, h2 + "/recepcao/lotes"},
        {6, true, S::ConsultarLoteEventos, h2 + "/consulta"},
        {4, false, S::EnviarLoteEventos, p1 + "/WsREINF/RecepcaoLoteReinf.svc"},        // 1.51 -> 1.40
        {4, true, S::ConsultarLoteEventos, h1 + "/WsREINFConsultas/ConsultasReinf.svc"},
        {3, false, S::ConsultarLoteEventos, p1 + "/WsREINFConsultas/ConsultasReinf.svc"},  // 1.50 -> 1.40
        {2, false, S::ConsultarLoteEventos, p1 + "/WsREINFConsultas/ConsultasReinf.svc"},  // 1.40 exact
        {1, false, S::EnviarLoteEventos, p1 + "/WsREINF/RecepcaoLoteReinf.svc"},           // 1.32
        {1, true, S::ConsultarLoteEventos, h1 + "/WsREINF/ConsultasReinf.svc"},
        {0, false, S::EnviarLoteEventos, p1 + "/RecepcaoLoteReinf.svc"},                    // 1.30
        {0, false, S::ConsultarLoteEventos, p1 + "/ConsultasReinf.svc"},
    };
    // The trace adds the layout and environment (H or P) to a failure message, since every row
    // goes through the same assertion.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.layout) + (c.homologacao ? " H" : " P"));
        EXPECT_EQ(e.url(c.homologacao, c.servico, c.layout), c.url);
    }
    // 7 is one past the highest layout in the table. An unknown layout has to throw, not fall back
    // to the nearest known address.
    EXPECT_THROW(e.url(false, S::EnviarLoteEventos, 7), std::invalid_argument);
}

TEST(Endpoints, HostsComeFromTheSettings)
{
    ReinfWebServiceSettings s;
    // The configured host ends in a slash while the expected address has a single slash before
    // "consulta", so joining host and path must not double it.
    s.hostProducaoRestrita = "https://127.0.0.1:8443/";
    EXPECT_EQ(TReinfEndpoints(s).url(true, S::ConsultarLoteEventos, 6), "https://127.0.0.1:8443/consulta");
}

// Reads as "ID", inscription type 1, a 14-character inscription field, the date and time
// 20251215120000 and the sequence 00001. The field holds the CNPJ root 12345678 filled up with six
// zeros, which is what the batch compares with its taxpayer.
const std::string kId = "ID1123456780000002025121512000000001";

// The declaration is placed in front of the root, so evento(id) is exactly the text expected once
// a batch has dropped the declaration. Tests build both input and expectation from this one
// function.
std::string evento(const std::string& id, const std::string& declaracao = "")
{
    return declaracao + "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtInfoContribuinte/v2_01_02\">"
                        "<evtInfoContri id=\"" + id + "\"><ideEvento><tpAmb>2</tpAmb></ideEvento></evtInfoContri>"
                        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></Reinf>";
}

TEST(Lote, RestBatchOfOneEventHasOneEventoWhoseIdIsTheEventId)
{
    TLoteEventos lote(6, "12345678000195", "http://www.reinf.esocial.gov.br/schemas/");
    // An XML declaration is legal only at the very start of a document, so it must go before the
    // event is embedded in the batch. The line break after it goes too.
    lote.Adicionar(evento(kId, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    ASSERT_EQ(lote.Itens().size(), 1u);
    EXPECT_EQ(lote.Itens()[0].Id, kId);
    // The whole text is compared, including the single space between the evento tag and its
    // content. The 14-digit CNPJ 12345678000195 appears as type 1 with its 8-digit root 12345678.
    EXPECT_EQ(lote.Xml(), "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/envioLoteEventosAssincrono/v1_00_00\">"
                          "<envioLoteEventos><ideContribuinte><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc>"
                          "</ideContribuinte><eventos><evento Id=\"" + kId + "\"> " + evento(kId) +
                          "</evento></eventos></envioLoteEventos></Reinf>");
    // An empty result from validate means that the batch conforms to the schema.
    EXPECT_TRUE(SchemaValidator::validate(lote.Xml(), std::string(KALVO_TEST_SCHEMA_DIR) +
                                                          "/v2_01_02/envioLoteEventosAssincrono-v1_00_00.xsd")
                    .empty());
}

TEST(Lote, SoapBatchUsesLowerCaseIdAndTheLayoutNamespace)
{
    TLoteEventos lote(4, "12345678000195", "http://www.reinf.esocial.gov.br/schemas/");
    lote.Adicionar(evento(kId));
    // Unlike the REST form, this batch has no ideContribuinte block, so the taxpayer given to the
    // constructor does not show in the text.
    EXPECT_EQ(lote.Xml(), "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/envioLoteEventos/v1_05_01\">"
                          "<loteEventos><evento id=\"" + kId + "\"> " + evento(kId) + "</evento></loteEventos></Reinf>");
}

TEST(Lote, SignedTextIsCutIntoOneItemPerDocument)
{
    const std::string id2 = "ID1123456780000002025121512000000002";
    TLoteEventos lote(6, "12345678000195", "http://ns/");
    // One call carries two documents separated by spaces, a CRLF and a second declaration. None of
    // these may end up inside an item, as the comparison of the second item's text shows.
    lote.Adicionar("  " + evento(kId) + "\r\n" + evento(id2, "<?xml version=\"1.0\"?>") + "\n");
    ASSERT_EQ(lote.Itens().size(), 2u);
    EXPECT_EQ(lote.Itens()[0].Id, kId);
    EXPECT_EQ(lote.Itens()[1].Id, id2);
    EXPECT_EQ(lote.Itens()[1].XML, evento(id2));
    // The text starts with a complete event and ends with an unclosed one. The call is all or
    // nothing: the count must stay at two, so the complete event may not be kept either.
    EXPECT_THROW(lote.Adicionar(evento(kId) + "<Reinf><evtX id=\"ID1\">"), std::runtime_error);
    EXPECT_EQ(lote.Itens().size(), 2u);  // nothing of the failed text was added
}

TEST(Lote, OneTaxpayerPerBatch)
{
    // The batch's taxpayer against the inscription in the event's Id: a CNPJ by its root (any establishment),
    // a CPF whole.
    struct Caso {
        const char* contribuinte;
        const char* id;
        bool aceito;
    };
    // Roots decide for a CNPJ: 12345678000195 and 12345678000276 both match 12345678, while
    // R7XK4M2P and R7XK4M2Q differ in the last character. A CPF fills 11 places followed by three
    // zeros, so 12345678901 is refused against 12345678902. The seventh row is refused with
    // differing inscription types, a CPF against an Id of type 1.
    const Caso casos[] = {
        {"12345678000195", "ID1123456780000002025121512000000001", true},
        {"12345678000276", "ID1123456780000002025121512000000001", true},
        {"R7XK4M2P000109", "ID1R7XK4M2P0000002026121516204800004", true},
        {"12345678901", "ID2123456789010002025121512000000001", true},
        {"98765432000198", "ID1123456780000002025121512000000001", false},
        {"R7XK4M2P000109", "ID1R7XK4M2Q0000002026121516204800004", false},
        {"12345678901", "ID1123456780000002025121512000000001", false},
        {"12345678901", "ID2123456789020002025121512000000001", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.contribuinte) + " / " + c.id);
        TLoteEventos lote(6, c.contribuinte, "http://ns/");
        if (c.aceito) {
            lote.Adicionar(evento(c.id));
            EXPECT_EQ(lote.Itens().size(), 1u);
            continue;
        }
        // The exception is caught by hand because its text is checked too. ADD_FAILURE records the
        // problem and lets the remaining rows run, where FAIL would leave the test.
        try {
            lote.Adicionar(evento(c.id));
            ADD_FAILURE() << "evento de outro contribuinte aceito no lote";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("é de outro contribuinte"), std::string::npos) << e.what();
        }
        // A refused event must leave no trace, so the check has to come before the item is stored
        // or be undone.
        EXPECT_TRUE(lote.Itens().empty());
    }
    // A CPF taxpayer is identified with type 2 and all of its digits.
    TLoteEventos cpf(6, "12345678901", "http://ns/");
    cpf.Adicionar(evento("ID2123456789010002025121512000000001"));
    EXPECT_NE(cpf.Xml().find("<tpInsc>2</tpInsc><nrInsc>12345678901</nrInsc>"), std::string::npos);
}

TEST(Lote, ItemIdIsTheDocumentsIdLettersOfAnAlphanumericCnpjIncluded)
{
    // Single quotes around the attribute are accepted, and the digits of the later element (99)
    // must not be appended to the id.
    EXPECT_EQ(TLoteEventos::idDoDocumento("<Reinf><evt id='ID1123456780000002025121512000000001'><x>99</x>"),
              "ID1123456780000002025121512000000001");
    EXPECT_EQ(TLoteEventos::idDoDocumento("<Reinf><evt id=\"ID1R7XK4M2P0000002026121516204800004\"><ideContri>"
                                          "<nrInsc>R7XK4M2P</nrInsc>"),
              "ID1R7XK4M2P0000002026121516204800004");
    // With no id attribute the result is the bare prefix "ID", not an empty string, so callers
    // cannot detect a missing id by testing for empty.
    EXPECT_EQ(TLoteEventos::idDoDocumento("<Reinf><evt/></Reinf>"), "ID");
}

TEST(Consultar, SoapResultUnderRestLayoutIsRefused)
{
    TReinfConexao cx;
    cx.layout = 6;
    TWebServices ws(cx);
    try {
        // Merely asking for the result must throw under layout 6. FAIL returns from the test when
        // it does not, so a missing exception cannot go unnoticed.
        ws.Consultar.RetConsulta_R5011();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Propriedade RetConsulta disponível apenas até a versão 1_05_01, utilize a "
                               "RetConsulta_R9011 para versões posteriores");
    }
}

TEST(HttpTransport, PlainHttpIsNeverUsed)
{
    HttpTransport t(HttpTransport::Config{});
    try {
        t.executar({"http://127.0.0.1:9/recepcao/lotes", "<x/>", "application/xml", ""});
        FAIL();
    } catch (const HttpTransportError& e) {
        EXPECT_EQ(e.codigoInterno(), 1);  // unsupported protocol
        // rfind with position 0 tests for a prefix, leaving the rest of the message free. The HTTP
        // status 0 in it shows that no answer was received.
        EXPECT_EQ(std::string(e.what()).rfind("Erro Interno: 1\r\nErro HTTP: 0\r\nURL: http://127.0.0.1:9/recepcao/lotes\r\n", 0), 0u);
    }
}

}  // namespace
