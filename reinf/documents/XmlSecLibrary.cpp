/*
 * Starts libxml2 and xmlsec once per process and gathers xmlsec's error messages separately for
 * each thread. Messages pile up until clearErrors is called, so clear before an operation and read
 * errors afterwards on the same thread.
 */
#include "reinf/documents/XmlSecLibrary.h"

#include <mutex>
#include <stdexcept>

#include <libxml/parser.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

namespace kalvo::reinf {

namespace {

thread_local std::string threadErrors;

void collectError(const char*, int, const char*, const char* errorObject, const char* errorSubject, int reason,
                  const char* msg)
{
    // Checked before appending, so the last line may pass the mark: 3990 characters plus a newline
    // and 200 more give 4191.
    if (threadErrors.size() > 4000)
        return;
    std::string line;
    for (int i = 0; xmlSecErrorsGetMsg(i) != nullptr; ++i) {
        if (xmlSecErrorsGetCode(i) == reason) {
            line = xmlSecErrorsGetMsg(i);
            break;
        }
    }
    if (msg && *msg)
        line += line.empty() ? std::string(msg) : ": " + std::string(msg);
    if (errorSubject && *errorSubject)
        line += std::string(" (") + errorSubject + ")";
    if (!threadErrors.empty())
        threadErrors += '\n';
    threadErrors += line;
}

}  // namespace

void XmlSecLibrary::ensureInitialized()
{
    static std::once_flag once;
    static bool ok = false;
    // A failed step returns normally, which still uses up the flag. Later calls do not retry; they
    // find ok false and throw again.
    std::call_once(once, [] {
        xmlInitParser();
        if (xmlSecInit() < 0)
            return;
        if (xmlSecCheckVersion() != 1)
            return;
        if (xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            return;
        // Zero means base64 output without line breaks.
        xmlSecBase64SetDefaultLineSize(0);
        xmlSecErrorsSetCallback(collectError);
        ok = true;
    });
    if (!ok)
        throw std::runtime_error("Não foi possível inicializar a biblioteca de assinatura XML (xmlsec/OpenSSL)");
}

std::string XmlSecLibrary::errors()
{
    return threadErrors;
}

void XmlSecLibrary::clearErrors()
{
    threadErrors.clear();
}

}  // namespace kalvo::reinf
