/*
 * Runs the HTTP requests of the three service objects, each built with a reference to this one,
 * over a transport created on first use and then kept. requisitar checks the certificate, builds
 * the transport from the current configuration if there is none, and executes the request.
 * Configurar drops the transport, so the next request rebuilds it. The helpers wrap SOAP bodies,
 * forward messages to the log and recognise the answer that reports unavailable schemas.
 */
#include "reinf/documents/TWebServices.h"

#include <chrono>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/pem.h>

namespace kalvo::reinf {

namespace {

// The client certificate followed by the other certificates of the PFX, so a server that needs the
// intermediate authorities receives them.
std::string cadeiaPem(const Certificate& certificado)
{
    std::string out = certificado.pemCertificate();
    for (X509* c : certificado.chain()) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        if (!bio || PEM_write_bio_X509(bio.get(), c) != 1)
            continue;
        // The pointer refers to the BIO's own buffer, which is not null-terminated and is freed at
        // the end of this pass, so the bytes are copied now by length.
        char* dados = nullptr;
        const long n = BIO_get_mem_data(bio.get(), &dados);
        out.append(dados, static_cast<std::size_t>(n));
    }
    return out;
}

}  // namespace

// The service objects are declared before conexao_ and endpoints_ and so are constructed first;
// their constructors may keep the reference but must not use the configuration yet. endpoints_
// comes after conexao_ and reads the settings already moved in.
TWebServices::TWebServices(TReinfConexao conexao)
    : EnvioLote(*this), Consultar(*this), ConsultarReciboEvento(*this), conexao_(std::move(conexao)), endpoints_(conexao_.settings)
{
}

void TWebServices::Configurar(TReinfConexao conexao)
{
    conexao_ = std::move(conexao);
    // Built from the member, because the parameter has just been moved from.
    endpoints_ = TReinfEndpoints(conexao_.settings);
    transporte_.reset();
}

HttpTransport::Resposta TWebServices::requisitar(const HttpTransport::Pedido& pedido)
{
    // Checked on each request, not just when the transport is built, since a certificate can
    // expire while the transport is being reused.
    if (conexao_.certificado && conexao_.settings.verificarValidadeCertificado)
        conexao_.certificado->requireValidAt(std::chrono::system_clock::now());
    if (!transporte_) {
        HttpTransport::Config config;
        config.caBundle = conexao_.settings.caBundle;
        config.timeoutConexaoMs = conexao_.settings.timeoutConexaoMs;
        config.timeoutEnvioMs = conexao_.settings.timeoutEnvioMs;
        config.timeoutRecepcaoMs = conexao_.settings.timeoutRecepcaoMs;
        config.tls12Minimo = TReinfEndpoints::ehVersao2(conexao_.layout);
        if (conexao_.certificado) {
            config.certificadoPem = cadeiaPem(*conexao_.certificado);
            config.chavePem = conexao_.certificado->pemPrivateKey();
        }
        transporte_ = std::make_unique<HttpTransport>(std::move(config));
    }
    return transporte_->executar(pedido);
}

void TWebServices::registrar(const std::string& mensagem) const
{
    if (conexao_.log)
        conexao_.log(mensagem);
}

void TWebServices::verificarSchemasDisponiveis(const std::string& resposta) const
{
    const char* sinais[] = {"<codResp>MS0030</codResp>", "em desconformidade com o esquema XSD. O namespace",
                            "informado no documento XML", "um namespace reconhecido"};
    // All four fragments must occur in the answer; if one is missing the method returns without a
    // notice.
    for (const char* s : sinais)
        if (resposta.find(s) == std::string::npos)
            return;
    const std::string aviso = "Atenção: Os schemas da versão " + TReinfEndpoints::versaoTexto(conexao_.layout) +
                              " ainda não estão diponíveis ou foram descontinuados do ambiente utilizado";
    if (!conexao_.settings.exibirErroSchema)
        throw std::runtime_error(aviso);
    registrar(aviso);
}

// `corpo` is inserted as it stands, without escaping, so it must already be well-formed XML.
std::string TWebServices::envelopeSoap(const std::string& corpo) const
{
    return "<soap:Envelope xmlns:soap=\"" + conexao_.settings.namespaceSoapEnvelope + "\" xmlns:v1=\"" +
           conexao_.settings.namespaceServicoV1 + "\"><soap:Body>" + corpo + "</soap:Body></soap:Envelope>";
}

}  // namespace kalvo::reinf
