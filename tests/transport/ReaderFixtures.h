/*
 * Supplies complete XML answers that the reader tests parse in memory and the command tests write
 * to files for the program to read. Two are whole batch answers, one asynchronous and one in a
 * SOAP envelope; the other two are single consolidated documents. The expected values are repeated
 * as literals in both test files, so a change here has to be carried into them. Both batch answers
 * and kR9015 are also cut at every length and each cut must fail, so nothing, not even a line
 * break, may follow their last closing tag.
 */
#pragma once
#include <string>

// Answers of the service as the readers receive them (shapes of the published layouts, values made up).
namespace kalvo::reinf::fixtures {

// The three evento elements carry an evtTotal, an evtRet and an evtTotalContrib, in that order,
// and the tests address them by index. In the first two the outer Id is that of the event sent and
// equals idEv, while the inner id belongs to the returned document. Some optional elements are
// left out on purpose of coverage: the second ocorrencia has no localizacao and the second
// regOcorrs no localErroAviso. The text "três" puts a multi-byte character into the parsed
// content.
inline const std::string kRetornoV2 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/retornoLoteEventosAssincrono/v1_00_00\">"
    "<retornoLoteEventosAssincrono><ideContribuinte><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContribuinte>"
    "<status><cdResposta>3</cdResposta><descResposta>Lote processado com erros.</descResposta><ocorrencias>"
    "<ocorrencia><codigo>MS0001</codigo><descricao>Primeira</descricao><tipo>1</tipo><localizacao>/a</localizacao></ocorrencia>"
    "<ocorrencia><codigo>MS0002</codigo><descricao>Segunda</descricao><tipo>2</tipo></ocorrencia></ocorrencias></status>"
    "<dadosRecepcaoLote><dhRecepcao>2025-12-15T10:20:30.123-03:00</dhRecepcao><versaoAplicativoRecepcao>1.0"
    "</versaoAplicativoRecepcao><protocoloEnvio>2.202512.0000042</protocoloEnvio></dadosRecepcaoLote>"
    "<dadosProcessamentoLote><versaoAplicativoProcessamentoLote>2.0</versaoAplicativoProcessamentoLote>"
    "</dadosProcessamentoLote><retornoEventos>"
    "<evento Id=\"ID1123456780000002025121512000000001\"><retornoEvento>"
    "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtTotal/v2_01_02\"><evtTotal id=\"ID9000000000000002025121512000000001\">"
    "<ideEvento><perApur>2025-11</perApur></ideEvento><ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"
    "<ideRecRetorno><ideStatus><cdRetorno>1</cdRetorno><descRetorno>ERRO</descRetorno>"
    "<regOcorrs><tpOcorr>1</tpOcorr><localErroAviso>/x</localErroAviso><codResp>MS1</codResp><dscResp>um</dscResp></regOcorrs>"
    "<regOcorrs><tpOcorr>2</tpOcorr><codResp>MS2</codResp><dscResp>dois</dscResp></regOcorrs>"
    "<regOcorrs><tpOcorr>1</tpOcorr><codResp>MS3</codResp><dscResp>três</dscResp></regOcorrs>"
    "</ideStatus></ideRecRetorno><infoRecEv><nrProtEntr>2.202512.0000042</nrProtEntr>"
    "<dhRecepcao>2025-12-15T10:20:30-03:00</dhRecepcao><dhProcess>2025-12-15T10:21:00-03:00</dhProcess>"
    "<tpEv>R-2010</tpEv><idEv>ID1123456780000002025121512000000001</idEv><hash>abc=</hash></infoRecEv></evtTotal></Reinf>"
    "</retornoEvento></evento>"
    "<evento Id=\"ID1123456780000002025121512000000002\"><retornoEvento>"
    "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtRet/v2_01_02\"><evtRet id=\"ID9000000000000002025121512000000002\">"
    "<ideEvento><perApur>2025-11</perApur></ideEvento><ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"
    "<ideRecRetorno><ideStatus><cdRetorno>0</cdRetorno><descRetorno>SUCESSO</descRetorno></ideStatus></ideRecRetorno>"
    "<infoRecEv><nrRecArqBase>5-02-4020-2511-5</nrRecArqBase><nrProtLote>2.202512.0000042</nrProtLote>"
    "<dhRecepcao>2025-12-15T10:20:30-03:00</dhRecepcao><dhProcess>2025-12-15T10:21:01-03:00</dhProcess>"
    "<tpEv>R-4020</tpEv><idEv>ID1123456780000002025121512000000002</idEv><hash>def=</hash></infoRecEv></evtRet></Reinf>"
    "</retornoEvento></evento>"
    "<evento Id=\"ID9000000000000002025121512000000003\"><retornoEvento>"
    "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtTotalContrib/v2_01_02\"><evtTotalContrib id=\"ID9000000000000002025121512000000003\">"
    "<ideEvento><perApur>2025-11</perApur></ideEvento><ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"
    "<ideRecRetorno><ideStatus><cdRetorno>0</cdRetorno><descRetorno>SUCESSO</descRetorno></ideStatus></ideRecRetorno>"
    "<infoRecEv><nrProtEntr>2.202512.0000042</nrProtEntr><dhRecepcao>2025-12-15T10:20:30-03:00</dhRecepcao>"
    "<dhProcess>2025-12-15T10:21:02-03:00</dhProcess><tpEv>R-2099</tpEv><idEv>ID1</idEv><hash>ghi=</hash></infoRecEv>"
    "</evtTotalContrib></Reinf></retornoEvento></evento>"
    "</retornoEventos></retornoLoteEventosAssincrono></Reinf>";

// Differs from the asynchronous answer in more than the envelope. The batch status is in cdStatus,
// each ocorrencias element is itself one occurrence, and the evento holds its Reinf directly,
// without a retornoEvento between them. The attribute is a lower-case id, and nrRecArqBase sits in
// infoTotal instead of infoRecEv. The ids differ at each level (ID7 for the batch, ID8 for the
// returned document), so a reader that takes the wrong one is noticed.
inline const std::string kRetornoV1 =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><ReceberLoteEventosResponse "
    "xmlns=\"http://sped.fazenda.gov.br/\"><ReceberLoteEventosResult>"
    "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/retornoLoteEventos/v1_05_01\"><retornoLoteEventos id=\"ID7\">"
    "<ideTransmissor><IdTransmissor>12345678000195</IdTransmissor></ideTransmissor><status><cdStatus>1</cdStatus>"
    "<descRetorno>Lote com erros</descRetorno><dadosRegistroOcorrenciaLote><ocorrencias><tipo>1</tipo>"
    "<localizacaoErroAviso>/Reinf</localizacaoErroAviso><codigo>MS0100</codigo><descricao>Erro no lote</descricao>"
    "</ocorrencias></dadosRegistroOcorrenciaLote></status><retornoEventos><evento id=\"ID1123456780000002025121512000000009\">"
    "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtTotal/v1_05_01\"><evtTotal id=\"ID8\"><ideEvento>"
    "<perApur>2025-11</perApur></ideEvento><ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"
    "<ideRecRetorno><ideStatus><cdRetorno>0</cdRetorno><descRetorno>SUCESSO</descRetorno></ideStatus></ideRecRetorno>"
    "<infoRecEv><dhProcess>2025-12-15T10:21:00</dhProcess><tpEv>2010</tpEv><idEv>ID1123456780000002025121512000000009</idEv>"
    "<hash>x==</hash></infoRecEv><infoTotal><nrRecArqBase>9-01-2010-2511-9</nrRecArqBase><ideEstab><tpInsc>1</tpInsc>"
    "<nrInsc>12345678000195</nrInsc></ideEstab></infoTotal></evtTotal></Reinf></evento></retornoEventos>"
    "</retornoLoteEventos></Reinf></ReceberLoteEventosResult></ReceberLoteEventosResponse></s:Body></s:Envelope>";

// Reports an error (cdRetorno 1 with one occurrence) and must still read successfully, since the
// reader's result concerns the XML and not the outcome it reports. It also serves as the foreign
// document for the R-9015 reader, because it contains no evtRetCons element.
inline const std::string kR5011 =
    "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtTotalContrib/v1_05_01\"><evtTotalContrib id=\"ID5\">"
    "<ideEvento><perApur>2025-11</perApur></ideEvento><ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"
    "<ideRecRetorno><ideStatus><cdRetorno>1</cdRetorno><descRetorno>ERRO</descRetorno><regOcorrs><tpOcorr>1</tpOcorr>"
    "<localErroAviso>-</localErroAviso><codResp>MS0008</codResp><dscResp>Fechamento em análise</dscResp></regOcorrs>"
    "</ideStatus></ideRecRetorno><infoRecEv><nrProtEntr>1.2.3</nrProtEntr><dhProcess>2025-12-15T10:21:00</dhProcess>"
    "<tpEv>2099</tpEv><idEv>ID1</idEv><hash>x==</hash></infoRecEv></evtTotalContrib></Reinf>";

// Carries its protocol in nrProtLote, where kR5011 uses nrProtEntr, so the two documents together
// exercise both fields. Its protocol ends in 43 while the batch answer's ends in 42, which keeps
// the two apart in the tests.
inline const std::string kR9015 =
    "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtRetCons/v2_01_02\"><evtRetCons id=\"ID6\">"
    "<ideEvento><perApur>2025-11</perApur></ideEvento><ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"
    "<ideRecRetorno><ideStatus><cdRetorno>0</cdRetorno><descRetorno>SUCESSO</descRetorno></ideStatus></ideRecRetorno>"
    "<infoRecEv><nrRecArqBase>7-02-4099-2511-7</nrRecArqBase><nrProtLote>2.202512.0000043</nrProtLote>"
    "<dhRecepcao>2025-12-15T10:20:30-03:00</dhRecepcao><dhProcess>2025-12-15T10:21:00-03:00</dhProcess>"
    "<tpEv>R-4099</tpEv><idEv>ID2</idEv><hash>y==</hash><fechRet>0</fechRet></infoRecEv></evtRetCons></Reinf>";

}  // namespace kalvo::reinf::fixtures
