#pragma once
// Base of every EFD-Reinf event of the document model, with the identification groups shared by all events.
// An event is filled by the engine, then GerarXML writes its document (with the XML declaration) into XML;
// signing later replaces XML with the signed text (without declaration). Not thread-safe.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "reinf/documents/ReinfTypes.h"
#include "reinf/documents/ReinfXmlWriter.h"
#include "reinf/documents/TReinfList.h"
#include "reinf/documents/TReinfConfiguracao.h"

namespace kalvo::reinf {

class TReinfEvento {
 public:
  // Groups shared by several events (plain records named after their tags).
  // ideEvento of the table events and of the exclusion.
  class TIdeEvento {
   public:
    TprocEmi procEmi = TprocEmi::peAplicEmpregador;
    std::string verProc;
  };

  // ideEvento of the periodic, closing and reopening events.
  class TIdeEvento2 : public TIdeEvento {
   public:
    TindRetif indRetif = TindRetif::trOriginal;
    std::string nrRecibo;
    std::string perApur;  // "yyyy-mm"
  };

  class TinfoComplContri {
   public:
    std::string natJur;
  };

  class TideContri {
   public:
    TtpInsc tpInsc = TtpInsc::tiCNPJ;
    std::string nrInsc;
    TinfoComplContri infoComplContri;
  };

  class TidePeriodo {
   public:
    std::string iniValid;  // "yyyy-mm"
    std::string fimValid;  // "yyyy-mm", optional
  };

  // Person responsible for the information of a closing (R-2099, R-4099).
  class TideRespInf {
   public:
    std::string nmResp;
    std::string cpfResp;
    std::string telefone;
    std::string email;
  };

  // Lawyers and court costs of a judicial payment (R-4010, R-4020).
  class TideAdvCollectionItem {
   public:
    TtpInsc tpInscAdv = TtpInsc::tiCPF;
    std::string nrInscAdv;
    double vlrAdv = 0;
  };
  using TideAdvCollection = TReinfList<TideAdvCollectionItem>;

  class TdespProcJud {
   public:
    double vlrDespCustas = 0;
    double vlrDespAdvogados = 0;
    TideAdvCollection ideAdv;
  };

  // Foreign address of a beneficiary abroad (R-4010, R-4020).
  class TendExt {
   public:
    std::string dscLograd;
    std::string nrLograd;
    std::string complem;
    std::string bairro;
    std::string cidade;
    std::string estado;
    std::string codPostal;
    std::string telef;
  };

  virtual ~TReinfEvento() = default;

  TideContri ideContri;
  int Sequencial = 0;  // used in the Id; 0 draws one
  std::string Id;
  std::string XML;
  std::vector<std::string> Alertas;
  std::string ErroValidacao;          // short form of the last schema failure
  std::string ErroValidacaoCompleto;  // the validator's detailed lines
  TVersaoReinf VersaoDF = TVersaoReinf::v2_01_02;

  // Writes the event's document into XML (declaration included) and its alerts into Alertas. Returns true when a
  // document was produced. Any failure is re-raised as std::runtime_error "ID: <Id>\n <message>".
  bool GerarXML(const TReinfConfiguracao& cfg);

  // Signs XML (declaration optional) with the configured certificate and stores the signed text, without
  // declaration, back into XML. Throws the signer's Portuguese error, or when no certificate is configured.
  void Assinar(const TReinfConfiguracao& cfg);
  // Validates XML against "<Schema>-v<version>.xsd" of the configured schema folder; on failure stores the
  // errors in ErroValidacao/ErroValidacaoCompleto and throws "Falha na validação dos dados do evento: ...".
  void Validar(const TReinfConfiguracao& cfg);
  // Assinar and Validar on one parsed tree: the signed tree is validated as it stands and only then written back
  // into XML (signed, as Assinar leaves it, also when the validation fails). Throws as Assinar and Validar do.
  void AssinarEValidar(const TReinfConfiguracao& cfg);
  // Stores a document text into the event: a text without a signature is signed, its id attribute read back
  // into Id and the result validated; a text that already holds a signature is stored unchanged.
  void ArmazenarXML(const std::string& texto, const TReinfConfiguracao& cfg);

  // "R-2010", the element name "evtServTom" and the schema name "evtTomadorServicos".
  virtual std::string_view TipoEvento() const = 0;
  virtual std::string_view Elemento() const = 0;
  virtual std::string_view Schema() const = 0;

  // Namespace of the document: the published base, the schema name, "/v" and the version text.
  std::string Namespace(const TReinfConfiguracao& cfg) const;

  // The 36-character event Id from the taxpayer, the local date-time and the sequence (drawn when 0, and then
  // stored back into `sequencial`).
  static std::string GerarChaveReinf(const TideContri& contri, TTipoContribuinte tipo, const std::tm& agora,
                                     int& sequencial);

 protected:
  virtual void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const = 0;
  virtual void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const = 0;
  // Called after the document is written; the exclusion event signs and validates there.
  virtual void aposGerar(const TReinfConfiguracao& cfg);

  static void ideEventoTabela(ReinfXmlWriter& w, const TIdeEvento& ide, const TReinfConfiguracao& cfg);
  // comIndRetif false gives the shape of the closing and reopening events.
  static void ideEventoPeriodico(ReinfXmlWriter& w, const TIdeEvento2& ide, const TReinfConfiguracao& cfg,
                                 bool comIndRetif);
  static void gerarIdePeriodo(ReinfXmlWriter& w, std::string_view tag, const TidePeriodo& p);
  void gerarIdeContri(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const;
  // ideRespInf, written only when name and CPF are both set.
  static void gerarIdeRespInf(ReinfXmlWriter& w, const TideRespInf& r);
  // despProcJud, written only when the court costs are greater than zero.
  static void gerarDespProcJud(ReinfXmlWriter& w, const TdespProcJud& d);
  // endExt, written only when the street or the postal code is set.
  static void gerarEndExt(ReinfXmlWriter& w, const TendExt& e);

 private:
  // Keeps the validator's lines (empty: clears the last failure) and throws the validation failure.
  void registrarValidacao(const std::vector<std::string>& erros, const TReinfConfiguracao& cfg);
};

}  // namespace kalvo::reinf
