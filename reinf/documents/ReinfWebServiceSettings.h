#pragma once
#include <string>

namespace kalvo::reinf {

// Where and how the EFD-Reinf web services are reached. Every value is a setting (the engine fills this
// record from the database settings table); the defaults are the tax authority's published ones.
struct ReinfWebServiceSettings {
    // Layouts 2.x (REST).
    std::string hostProducao = "https://reinf.receita.economia.gov.br";
    std::string hostProducaoRestrita = "https://pre-reinf.receita.economia.gov.br";
    // Layouts 1.x (SOAP).
    std::string hostProducaoV1 = "https://reinf.receita.fazenda.gov.br";
    std::string hostProducaoRestritaV1 = "https://preprodefdreinf.receita.fazenda.gov.br";
    std::string namespaceSoapEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";
    std::string namespaceServicoV1 = "http://sped.fazenda.gov.br/";               // prefix v1 of the bodies
    std::string namespaceRecepcaoV1 = "http://sped.fazenda.gov.br/RecepcaoLoteReinf";  // + "/ReceberLoteEventos"
    std::string namespaceConsultaV1 = "http://sped.fazenda.gov.br/ConsultasReinf";     // + "/Consulta..."
    // Base of the XML namespaces of the schemas.
    std::string namespaceSchemas = "http://www.reinf.esocial.gov.br/schemas/";
    // PEM file of the certificate authorities that may sign the server's certificate; empty means the
    // system's trust store. The server certificate is always verified.
    std::string caBundle;
    int timeoutConexaoMs = 5000;
    int timeoutEnvioMs = 5000;
    int timeoutRecepcaoMs = 5000;
    // A certificate past its expiry date stops every request.
    bool verificarValidadeCertificado = true;
    // The "schemas not available" rejection (MS0030) is logged when true, raised when false.
    bool exibirErroSchema = true;
};

}  // namespace kalvo::reinf
