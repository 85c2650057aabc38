#pragma once

namespace kalvo::reinf {

// The server computation package KALVO_FIS.PKG_REINF_APURACAO, written in C++ over kalvo_db.
//
// registerServerPackage() registers, in kalvo::db::ServerPackageRegistry, every procedure of the package under
// its dotted name (reached through kalvo::db::StoredProc) and every SQL function the module's statements call.
// Call it once at start-up, before the first statement that uses the functions; calling it again only replaces
// the entries with the same ones. It never throws.
//
// Procedures (all under "KALVO_FIS.PKG_REINF_APURACAO."; names and parameter names matched without regard to
// case; numbers arrive as Float parameters):
//   P_ID_REINF_APURACAO: GERAREVENTOR1000, APURARPROCESSOSJUDICIAIS, APURARSERVICOSTOMADOS,
//     GERAREVENTOEXCLUSAOR2010, GERAREVENTOR2050, APURARPRODUCAORURAL, GERAREVENTOR2060,
//     APURARCREDITOPESSOAFISICA, APURARCREDITOPESSOAJURIDICA, GERAREVENTOR4040, GERAREVENTOR4080,
//     GERAREVENTOR2099, GERAREVENTOR2098, GERAREVENTOR4099, REABRIRAPURACAO;
//   P_ID_REINF_APURACAO + P_ID_REINF_EVENTO (one authorised event): GERAREVENTOEXCLUSAOR2050, ...R2055, ...R2060,
//     ...R4010, ...R4020;
//   P_ID_REINF_APURACAO + P_TIPO_EVENTO (text, "R2010" or "R-2010"): GERAREVENTOEXCLUSAO;
//   P_ID_REINF_EVENTO (the authorised R-9000 row): LIBERARR2010EXCLUIDO, LIBERARR2050EXCLUIDO,
//     LIBERARR2055EXCLUIDO, LIBERARR2060EXCLUIDO, LIBERARR4010EXCLUIDO, LIBERARR4020EXCLUIDO,
//     LIBERARR4040EXCLUIDO, LIBERARR4080EXCLUIDO.
// Every procedure runs inside the caller's transaction and never commits it. When the caller has no
// transaction open, the procedure opens its own and commits it only when everything succeeded, so a failure
// never leaves a half-computed apuração behind. Failures throw kalvo::db::DatabaseError with a Portuguese
// message; on PostgreSQL the caller's transaction is then aborted and must be rolled back.
//
// SQL functions. PostgreSQL has no packages and SQLite accepts no schema prefix on a function call, so every
// function is called in SQL by its plain lower-case name (case does not matter in either backend):
//
//   SQL name (arguments)                                     package member it stands for
//   buscaversaoreinf(data)                          -> text  KALVO_FIS.PKG_REINF_APURACAO.BuscaVersaoREINF
//   buscacodigoversaoreinf(data)                    -> int   KALVO_FIS.PKG_REINF_APURACAO.BuscaCodigoVersaoREINF
//   primeiraapuracaosemmovto(id_apuracao)           -> text  KALVO_FIS.PKG_REINF_APURACAO.primeiraApuracaoSemMovto
//   primeiratransmissaor1000(empresa, id_apuracao)  -> 0/1   KALVO_FIS.PKG_REINF_APURACAO.primeiraTransmissaoR1000
//   habilitardadoscontribuinte(empresa, id_apuracao)    -> 0/1  ...habilitarDadosContribuinte
//   habilitarvalidadecontribuinte(empresa, id_apuracao) -> 0/1  ...habilitarValidadeContribuinte
//   so_numero(texto)                                -> text  KALVO.so_numero
//   so_cnpj(texto)                                  -> text  KALVO.so_cnpj
//   formata_cnpj(texto)                             -> text  KALVO.formata_cnpj
//   pkg_erro_mensagem_erro(texto)                   -> text  kalvo.pkg_erro.mensagem_erro
//
// So "select kalvo_fis.pkg_reinf_apuracao.buscaversaoreinf(a.data_inicial) from dual" is written
// "select buscaversaoreinf(a.data_inicial) ..." and runs unchanged on both backends. On SQLite the functions
// are registered here; on PostgreSQL the scripts sql/postgresql/600_pkg_reinf_apuracao.sql and 605_cnpj_alfanumerico.sql create them in
// their schemas (kalvo_fis.buscaversaoreinf, kalvo.so_numero, kalvo.pkg_erro_mensagem_erro, ...) and a
// same-named copy in schema public, so the plain name resolves through the default search path. The data
// argument accepts a date, a timestamp or a "YYYY-MM-DD[ HH:MM:SS]" text; a null argument gives null.
void registerServerPackage();

} // namespace kalvo::reinf
