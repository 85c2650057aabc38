// Readers of the service's answers: every document and path, the 2.x/1.x choice, and failure (never a crash
// or a hang) on truncated, garbage or hostile input.
#include <gtest/gtest.h>

#include "reinf/documents/TRetConsulta.h"
#include "reinf/documents/TRetEnvioLote.h"
#include "reinf/documents/XmlTexto.h"
#include "tests/transport/ReaderFixtures.h"

using namespace kalvo::reinf;
using namespace kalvo::reinf::fixtures;

namespace {

TEST(RetEnvioLote, AsyncAnswerIsReadWithEveryReturnedDocument)
{
    TRetEnvioLote r;
    // LerXml reports failure by returning false and leaves the reason in Erro(), which is printed
    // when the assertion fails. ASSERT stops here, as the checks below mean nothing without a
    // parsed answer.
    ASSERT_TRUE(r.LerXml(kRetornoV2)) << r.Erro();
    EXPECT_EQ(r.IdeContribuinte.tpInsc, 1);
    EXPECT_EQ(r.IdeContribuinte.nrInsc, "12345678");
    EXPECT_EQ(r.Status.cdStatus, 3);
    EXPECT_EQ(r.Status.descRetorno, "Lote processado com erros.");
    ASSERT_EQ(r.Status.Ocorrencias.size(), 2u);
    EXPECT_EQ(r.Status.Ocorrencias[0].Codigo, "MS0001");
    EXPECT_EQ(r.Status.Ocorrencias[0].Localizacao, "/a");
    EXPECT_EQ(r.Status.Ocorrencias[1].Tipo, 2);
    // An absent optional element gives an empty string and does not fail the reading.
    EXPECT_EQ(r.Status.Ocorrencias[1].Localizacao, "");
    EXPECT_EQ(r.dadosRecepcaoLote.dhRecepcao, "2025-12-15T10:20:30.123-03:00");
    EXPECT_EQ(r.dadosRecepcaoLote.protocoloEnvio, "2.202512.0000042");
    EXPECT_EQ(r.dadosProcessamentoLote.versaoAplicativoProcessamentoLote, "2.0");
    ASSERT_EQ(r.evento.size(), 3u);

    const auto& r9001 = r.evento[0];
    EXPECT_EQ(r9001.Id, "ID1123456780000002025121512000000001");
    // The outer Id names the event that was sent, the inner one the document returned for it.
    // Mixing them up would break the match between an answer and its event.
    EXPECT_EQ(r9001.evtTotal.Id, "ID9000000000000002025121512000000001");
    EXPECT_EQ(r9001.evtTotal.perApur, "2025-11");
    EXPECT_EQ(r9001.evtTotal.IdeStatus.cdRetorno, "1");
    ASSERT_EQ(r9001.evtTotal.IdeStatus.regOcorrs.size(), 3u);  // the list stops at the first missing item
    EXPECT_EQ(r9001.evtTotal.IdeStatus.regOcorrs[0].localErroAviso, "/x");
    EXPECT_EQ(r9001.evtTotal.IdeStatus.regOcorrs[1].tpOcorr, 2);
    EXPECT_EQ(r9001.evtTotal.IdeStatus.regOcorrs[2].dscResp, "três");
    EXPECT_EQ(r9001.evtTotal.InfoRecEv.nrProtEntr, "2.202512.0000042");
    EXPECT_EQ(r9001.evtTotal.InfoRecEv.tpEv, "R-2010");
    EXPECT_EQ(r9001.evtTotal.InfoRecEv.dhProcess, "2025-12-15T10:21:00-03:00");
    // An empty Id is how a caller sees that this kind of document is not in the evento.
    EXPECT_TRUE(r9001.evtRet.Id.empty());
    // The item keeps the returned document as text, which is what lets another reader parse it
    // again further down.
    EXPECT_NE(r9001.XML.find("</evtTotal>"), std::string::npos);

    // An evento holding an evtRet fills evtRet and leaves evtTotal empty.
    const auto& r9005 = r.evento[1];
    EXPECT_TRUE(r9005.evtTotal.Id.empty());
    EXPECT_EQ(r9005.evtRet.Id, "ID9000000000000002025121512000000002");
    EXPECT_EQ(r9005.evtRet.InfoRecEv.nrProtLote, "2.202512.0000042");
    EXPECT_EQ(r9005.evtRet.InfoRecEv.nrRecArqBase, "5-02-4020-2511-5");

    // A consolidated document travels as one more evento; the consultation reads it apart.
    EXPECT_TRUE(r.evento[2].evtTotal.Id.empty());
    TRetConsulta r9011(TRetConsulta::Tipo::R9011);
    // The text taken from the batch answer must be a complete document by itself, or this second
    // reading would fail.
    ASSERT_TRUE(r9011.LerXml(r.evento[2].XML)) << r9011.Erro();
    EXPECT_EQ(r9011.evento.Id, "ID9000000000000002025121512000000003");
    EXPECT_EQ(r9011.evento.InfoRecEv.nrProtEntr, "2.202512.0000042");
}

TEST(RetEnvioLote, AsyncAnswerWithOnlyIdeStatusGivesStatusFromCdRetorno)
{
    TRetEnvioLote r;
    // There is no retornoLoteEventosAssincrono element here and the namespace is an arbitrary "x",
    // yet the answer is accepted. The status code comes from cdRetorno, so "2" ends up as the
    // number 2 in cdStatus.
    ASSERT_TRUE(r.LerXml("<Reinf xmlns=\"x\"><ideStatus><cdRetorno>2</cdRetorno><descRetorno>em processamento</descRetorno>"
                         "</ideStatus><retornoRecibosChaveEvento/></Reinf>"))
        << r.Erro();
    EXPECT_EQ(r.Status.cdStatus, 2);
    EXPECT_EQ(r.Status.descRetorno, "em processamento");
    EXPECT_TRUE(r.evento.empty());
}

TEST(RetEnvioLote, SynchronousAnswerIsReadByTheSoapReader)
{
    TRetEnvioLote r;
    // The same LerXml call takes the SOAP answer. The caller does not choose a format, the content
    // does.
    ASSERT_TRUE(r.LerXml(kRetornoV1)) << r.Erro();
    EXPECT_EQ(r.Id, "ID7");
    EXPECT_EQ(r.IdTransmissor, "12345678000195");
    EXPECT_EQ(r.Status.cdStatus, 1);
    ASSERT_EQ(r.Status.Ocorrencias.size(), 1u);
    EXPECT_EQ(r.Status.Ocorrencias[0].Localizacao, "/Reinf");
    EXPECT_EQ(r.Status.Ocorrencias[0].Codigo, "MS0100");
    ASSERT_EQ(r.evento.size(), 1u);
    EXPECT_EQ(r.evento[0].Id, "ID1123456780000002025121512000000009");
    EXPECT_EQ(r.evento[0].evtTotal.IdeStatus.cdRetorno, "0");
    EXPECT_EQ(r.evento[0].evtTotal.InfoRecEv.tpEv, "2010");
    // In this format the receipt number is read from infoTotal, so it is found in InfoTotal and
    // not in InfoRecEv.
    EXPECT_EQ(r.evento[0].evtTotal.InfoTotal.nrRecArqBase, "9-01-2010-2511-9");
}

TEST(RetConsulta, ConsolidatedDocumentsAreRead)
{
    TRetConsulta r5011(TRetConsulta::Tipo::R5011);
    ASSERT_TRUE(r5011.LerXml(kR5011)) << r5011.Erro();
    EXPECT_EQ(r5011.evento.IdeStatus.cdRetorno, "1");
    ASSERT_EQ(r5011.evento.IdeStatus.regOcorrs.size(), 1u);
    EXPECT_EQ(r5011.evento.IdeStatus.regOcorrs[0].codResp, "MS0008");
    EXPECT_EQ(r5011.evento.InfoRecEv.nrProtEntr, "1.2.3");

    TRetConsulta r9015(TRetConsulta::Tipo::R9015);
    ASSERT_TRUE(r9015.LerXml(kR9015)) << r9015.Erro();
    EXPECT_EQ(r9015.evento.Id, "ID6");
    EXPECT_EQ(r9015.evento.InfoRecEv.nrProtLote, "2.202512.0000043");
    EXPECT_EQ(r9015.evento.InfoRecEv.nrRecArqBase, "7-02-4099-2511-7");

    // The R-9015 reader does not take an R-9011 for its own: absent element, empty fields, no failure.
    TRetConsulta outro(TRetConsulta::Tipo::R9015);
    // The result is true although nothing was found, so a caller has to look at evento.Id to know
    // whether the expected document was there.
    EXPECT_TRUE(outro.LerXml(kR5011));
    EXPECT_TRUE(outro.evento.Id.empty());
}

TEST(Readers, EveryTruncationOfARealAnswerFailsCleanly)
{
    for (const std::string* texto : {&kRetornoV2, &kRetornoV1}) {
        // Runs from a single character to one short of the full text, so neither the empty nor the
        // complete text is tried. Some cuts fall inside a tag, an attribute or the two bytes of
        // "ê". ASSERT ends the test at the first bad length, which the message names.
        for (std::size_t n = 1; n < texto->size(); ++n) {
            TRetEnvioLote r;
            ASSERT_FALSE(r.LerXml(texto->substr(0, n))) << "tamanho " << n;
            ASSERT_FALSE(r.Erro().empty());
        }
    }
    for (std::size_t n = 1; n < kR9015.size(); ++n) {
        TRetConsulta r(TRetConsulta::Tipo::R9015);
        ASSERT_FALSE(r.LerXml(kR9015.substr(0, n))) << "tamanho " << n;
    }
}

TEST(Readers, GarbageAndHostileInputFail)
{
    // If the external entity were resolved, the contents of a local file would appear in
    // descRetorno. The check for "root:" after each reading looks for that.
    const std::string xxe = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Reinf><retornoLoteEventosAssincrono>"
                            "<status><cdResposta>1</cdResposta><descResposta>&x;</descResposta></status>"
                            "</retornoLoteEventosAssincrono></Reinf>";
    // Each level repeats the previous one ten times: a is 10 characters, b 100 and c 1000, so the
    // description would grow to 3000. That is small, so the refusal cannot rest on size or time
    // alone.
    const std::string risos = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;"
                              "&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><Reinf>"
                              "<retornoLoteEventosAssincrono><status><descResposta>&c;&c;&c;</descResposta></status>"
                              "</retornoLoteEventosAssincrono></Reinf>";
    // The binary row passes its length explicitly because the text begins with a zero byte, where
    // a plain C string would end. The last two rows are well-formed XML: there a number or date
    // that cannot be converted must make the whole reading fail, not fall back to a default value.
    const struct {
        const char* nome;
        std::string texto;
    } casos[] = {
        {"lixo", "isto não é XML"},
        {"binário", std::string("\x00\x01\xff\xfe<Reinf>", 9)},
        {"abre e não fecha", "<Reinf><retornoLoteEventos>"},
        {"declaração incompleta", "<?xml version=\"1.0\""},
        {"entidade externa", xxe},
        {"entidades em cascata", risos},
        {"número inválido", "<Reinf><retornoLoteEventosAssincrono><status><cdResposta>um</cdResposta></status>"
                            "</retornoLoteEventosAssincrono></Reinf>"},
        {"data inválida", "<Reinf><retornoLoteEventosAssincrono><dadosRecepcaoLote><dhRecepcao>ontem</dhRecepcao>"
                          "</dadosRecepcaoLote></retornoLoteEventosAssincrono></Reinf>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TRetEnvioLote r;
        EXPECT_FALSE(r.LerXml(c.texto));
        EXPECT_FALSE(r.Erro().empty());
        EXPECT_EQ(r.Status.descRetorno.find("root:"), std::string::npos);
    }
}

TEST(XmlTexto, ContentOfAnElementWithOrWithoutPrefix)
{
    bool achou = false;
    // The outer Reinf contains another Reinf, so the search must pair opening and closing tags by
    // depth. Stopping at the first closing tag would return "<b/><Reinf>in".
    EXPECT_EQ(XmlTexto::conteudo("<a:Envelope><a:Body><Reinf x=\"1\"><b/><Reinf>in</Reinf></Reinf></a:Body></a:Envelope>",
                                 "Reinf", &achou),
              "<b/><Reinf>in</Reinf>");
    EXPECT_TRUE(achou);
    EXPECT_EQ(XmlTexto::conteudo("<s:Body><v1:Result>ok</v1:Result></s:Body>", "Result", &achou), "ok");
    // The name must match whole, so ReinfX does not count as Reinf. The flag was true before this
    // call and has to be set back to false.
    EXPECT_EQ(XmlTexto::conteudo("<ReinfX>no</ReinfX>", "Reinf", &achou), "");
    EXPECT_FALSE(achou);
    // An empty element and a missing one both return an empty string, and the flag is what tells
    // them apart.
    EXPECT_EQ(XmlTexto::conteudo("<Reinf/>", "Reinf", &achou), "");
    EXPECT_TRUE(achou);
    // An element that is opened but not closed counts as not found, so its partial content "sem
    // fim" is not returned.
    EXPECT_EQ(XmlTexto::conteudo("<Reinf>sem fim", "Reinf", &achou), "");
    EXPECT_FALSE(achou);
}

}  // namespace
