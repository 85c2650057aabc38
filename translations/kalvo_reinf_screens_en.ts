<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>kalvo::reinf::screens::RptProtocolos</name>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="53"/>
        <source>Apuração Reinf - Protocolos de Autorização</source>
        <translation>Reinf Assessment - Authorisation Protocols</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="57"/>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="58"/>
        <source>Apuração:</source>
        <translation>Assessment:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="59"/>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="60"/>
        <source>Usuário Fechamento:</source>
        <translation>Closing User:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="61"/>
        <source>Data Fechamento:</source>
        <translation>Closing Date:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="62"/>
        <source>Data Transmissão:</source>
        <translation>Transmission Date:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="64"/>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="65"/>
        <source>Identificador</source>
        <translation>Identifier</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="66"/>
        <source>Número Protocolo</source>
        <translation>Protocol Number</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="67"/>
        <source>Data Transmissão</source>
        <translation>Transmission Date</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="68"/>
        <source>Usuário</source>
        <translation>User</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="78"/>
        <source>Evento:</source>
        <translation>Event:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="94"/>
        <source>Usuário:</source>
        <translation>User:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="96"/>
        <source>Emissão:</source>
        <translation>Issued:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="97"/>
        <source>Pag.:</source>
        <translation>Page:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="104"/>
        <source>Impressão de Protocolos</source>
        <translation>Protocol Printing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="105"/>
        <source>Não foram encontradas informações para serem apresentadas</source>
        <translation>No information was found to show</translation>
    </message>
</context>
<context>
    <name>kalvo::reinf::screens::TF_ApuracaoReinf</name>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="33"/>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="34"/>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="35"/>
        <source>Versão Reinf</source>
        <translation>Reinf Version</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="36"/>
        <source>Competência</source>
        <translation>Period</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="37"/>
        <source>Ambiente</source>
        <translation>Environment</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="38"/>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="39"/>
        <source>Data Fechamento</source>
        <translation>Closing Date</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="40"/>
        <source>Usuário Fechamento</source>
        <translation>Closing User</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="46"/>
        <source>Janeiro</source>
        <translation>January</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="47"/>
        <source>Fevereiro</source>
        <translation>February</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="48"/>
        <source>Março</source>
        <translation>March</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="49"/>
        <source>Abril</source>
        <translation>April</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="50"/>
        <source>Maio</source>
        <translation>May</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="51"/>
        <source>Junho</source>
        <translation>June</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="52"/>
        <source>Julho</source>
        <translation>July</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="53"/>
        <source>Agosto</source>
        <translation>August</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="54"/>
        <source>Setembro</source>
        <translation>September</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="55"/>
        <source>Outubro</source>
        <translation>October</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="56"/>
        <source>Novembro</source>
        <translation>November</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="57"/>
        <source>Dezembro</source>
        <translation>December</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="58"/>
        <source>Aberto</source>
        <translation>Open</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="59"/>
        <source>Fechado</source>
        <translation>Closed</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="60"/>
        <source>Enviado</source>
        <translation>Sent</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="61"/>
        <source>Em Processamento</source>
        <translation>Processing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="62"/>
        <source>Produção</source>
        <translation>Production</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="63"/>
        <source>Homologação</source>
        <translation>Restricted Production</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="93"/>
        <source>Apuração Reinf</source>
        <translation>Reinf Assessment</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="180"/>
        <source>Apuração REINF</source>
        <translation>REINF Assessment</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="181"/>
        <source>E&amp;mpresa</source>
        <translation>&amp;Company</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="304"/>
        <source>Não foi informado o período da apuração.</source>
        <translation>The assessment period was not given.</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="311"/>
        <source>Já existe uma apuração cadastrada no período informado. Altere a competencia da apuração</source>
        <translation>An assessment already exists for the period given. Change the period of the assessment</translation>
    </message>
</context>
<context>
    <name>kalvo::reinf::screens::TF_ApuracaoReinfDetalhes</name>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="100"/>
        <source>rejeitado</source>
        <translation>rejected</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="102"/>
        <source>recusado na recepção do lote</source>
        <translation>refused when the batch was received</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="104"/>
        <source>não reenviado: rejeitado e sem alteração desde a rejeição</source>
        <translation>not sent again: rejected and unchanged since the rejection</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="167"/>
        <source>Empresa Contribuinte</source>
        <translation>Taxpayer Company</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="168"/>
        <source>C&amp;ompetência</source>
        <translation>&amp;Period</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="169"/>
        <source>Versão</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="197"/>
        <source>Dados do &amp;Contribuinte</source>
        <translation>&amp;Taxpayer Data</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="210"/>
        <source>Ambiente</source>
        <translation>Environment</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="211"/>
        <source>Classificação Tributária</source>
        <translation>Tax Classification</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="212"/>
        <source>Obrigatoriedade ECD</source>
        <translation>ECD Obligation</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="213"/>
        <source>Desoneração da Folha pela CPRB</source>
        <translation>Payroll Tax Relief by CPRB</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="214"/>
        <source>Acordo Intern. Isenção Multa</source>
        <translation>Intl. Agreement Fine Exemption</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="215"/>
        <source>Situação PJ</source>
        <translation>Legal Entity Status</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="235"/>
        <source>Validade dos Dados do Contribuinte</source>
        <translation>Validity of the Taxpayer Data</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="243"/>
        <source>Início</source>
        <translation>Start</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="244"/>
        <source>Fim</source>
        <translation>End</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="253"/>
        <source>Ultima Alteração</source>
        <translation>Last Change</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="261"/>
        <source>Usuário:</source>
        <translation>User:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="262"/>
        <source>Data:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="267"/>
        <source>Alterar dados na &amp;Receita</source>
        <translation>Update data at &amp;Receita Federal</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="277"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="305"/>
        <source>Contato</source>
        <translation>Contact</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="306"/>
        <source>CPF</source>
        <translation>CPF</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="307"/>
        <source>Telefone Fixo</source>
        <translation>Landline</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="308"/>
        <source>Telefone Celular</source>
        <translation>Mobile Phone</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="309"/>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="343"/>
        <source>A&amp;puração</source>
        <translation>A&amp;ssessment</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="350"/>
        <source>Ultima Apuração:</source>
        <translation>Last Assessment:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="355"/>
        <source>&amp;Apurar</source>
        <translation>&amp;Assess</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="380"/>
        <source>&amp;Fechamento</source>
        <translation>&amp;Closing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="391"/>
        <source>Ultimo Fechamento:</source>
        <translation>Last Closing:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="396"/>
        <source>Fechar Apuração</source>
        <translation>Close Assessment</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="407"/>
        <source>Ultima Transmissão:</source>
        <translation>Last Transmission:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="412"/>
        <source>&amp;Enviar Eventos</source>
        <translation>Send &amp;Events</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="415"/>
        <source>Protocolo En&amp;vio</source>
        <translation>Sending Protoco&amp;l</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="453"/>
        <source>Interromper</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="461"/>
        <source>Interrompendo após o evento em andamento...</source>
        <translation>Stopping after the current event...</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="470"/>
        <source>Apuração Reinf Detalhes</source>
        <translation>Reinf Assessment Details</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="474"/>
        <source>Alterações nos dados do contribuinte deverão ser salvas para que sejam transmistidas posteriormente</source>
        <translation>Changes to the taxpayer data must be saved so that they can be transmitted later</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="475"/>
        <source>&amp;Consultar</source>
        <translation>&amp;Query</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="476"/>
        <source>A consulta só pode ser realizada na situação Em Processamento</source>
        <translation>The query can only be made while the status is Processing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Evento</source>
        <translation>Event</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Não Enviados</source>
        <translation>Not Sent</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="57"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Em Processamento</source>
        <translation>Processing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="54"/>
        <source>Aberto</source>
        <translation>Open</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="55"/>
        <source>Fechado</source>
        <translation>Closed</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="56"/>
        <source>Enviado</source>
        <translation>Sent</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Autorizados</source>
        <translation>Authorised</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="495"/>
        <source>Produção</source>
        <translation>Production</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="495"/>
        <source>Homologação</source>
        <translation>Restricted Production</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="496"/>
        <source>0 - Empresa Não obrigada à ECD</source>
        <translation>0 - Company not required to keep the ECD</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="496"/>
        <source>1 - Empresa obrigada à ECD</source>
        <translation>1 - Company required to keep the ECD</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="498"/>
        <source>0 - Não aplicável</source>
        <translation>0 - Not applicable</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="498"/>
        <source>1 - Empresa enquadrada nos termos da Lei 12.546/2011 e alterações</source>
        <translation>1 - Company covered by Law 12.546/2011 and its amendments</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="499"/>
        <source>0 - Sem acordo</source>
        <translation>0 - No agreement</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="499"/>
        <source>1 - Com acordo</source>
        <translation>1 - With agreement</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="500"/>
        <source>0 - Situação Normal</source>
        <translation>0 - Normal</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="501"/>
        <source>1 - Extinção</source>
        <translation>1 - Dissolution</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="502"/>
        <source>2 - Fusão</source>
        <translation>2 - Merger</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="503"/>
        <source>3 - Cisão</source>
        <translation>3 - Demerger</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="504"/>
        <source>4 - Incorporação</source>
        <translation>4 - Absorption</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="653"/>
        <source>Reabrir</source>
        <translation>Reopen</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="655"/>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="748"/>
        <source>Salvar dados contribuinte</source>
        <translation>Save taxpayer data</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="749"/>
        <source>ATENÇÃO!  Este processo atualizará as informações do contribuinte do Reinf na Receita. Deseja continuar?</source>
        <translation>WARNING! This process will update the taxpayer information of the Reinf at Receita Federal. Do you want to continue?</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="799"/>
        <source>%1: evento %2 de %3 (%4)</source>
        <translation>%1: event %2 of %3 (%4)</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="820"/>
        <source>Evento %1 (%2) %3:</source>
        <translation>Event %1 (%2) %3:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="832"/>
        <source>Operação interrompida a pedido entre dois eventos; o que foi feito está registrado.</source>
        <translation>Operation stopped on request between two events; what was done is recorded.</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="837"/>
        <source>Aviso do serviço da Receita: %1</source>
        <translation>Notice from the Receita Federal service: %1</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="846"/>
        <source>Apurar Reinf</source>
        <translation>Assess Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="847"/>
        <source>Deseja apurar todas as informações do período?</source>
        <translation>Do you want to assess all the information of the period?</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="864"/>
        <source>Apurando</source>
        <translation>Assessing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="887"/>
        <source>Fechando</source>
        <translation>Closing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="891"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="898"/>
        <source>Reabrir Reinf</source>
        <translation>Reopen Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="895"/>
        <source>Reabrindo</source>
        <translation>Reopening</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="904"/>
        <source>Apuração Reinf</source>
        <translation>Reinf Assessment</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="905"/>
        <source>Atenção!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="914"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="934"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="938"/>
        <source>Enviar Apuração</source>
        <translation>Send Assessment</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="915"/>
        <source>Deseja enviar o Reinf para a Receita?</source>
        <translation>Do you want to send the Reinf to Receita Federal?</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="933"/>
        <source>Enviando</source>
        <translation>Sending</translation>
    </message>
    <message numerus="yes">
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="939"/>
        <source>%n evento(s) ainda em processamento na Receita; os fechamentos são enviados somente depois que todos estiverem autorizados. Consulte-os pelos links &quot;consultar&quot; e envie de novo.</source>
        <translation>
            <numerusform>%n event still processing at Receita Federal; the closings are sent only after all events are authorised. Query it with the &quot;query&quot; link and send again.</numerusform>
            <numerusform>%n events still processing at Receita Federal; the closings are sent only after all events are authorised. Query them with the &quot;query&quot; links and send again.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="963"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="987"/>
        <source>Consultando</source>
        <translation>Querying</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="964"/>
        <source>Consultar Fechamento</source>
        <translation>Query Closing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="990"/>
        <source>Consultar Eventos</source>
        <translation>Query Events</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="60"/>
        <source>ATENÇÃO! O Reinf deste período já foi enviado a Receita, este processo irá realizar a reabertura do Reinf na Receita<byte value="xd"/>Deseja Continuar?</source>
        <translation>WARNING! The Reinf of this period has already been sent to Receita Federal; this process will reopen the Reinf at Receita Federal<byte value="xd"/>Do you want to continue?</translation>
    </message>
</context>
<context>
    <name>kalvo::reinf::screens::TF_ReinfRetorno</name>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="197"/>
        <source>Mensagens de Retorno</source>
        <translation>Return Messages</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="198"/>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="199"/>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="200"/>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="201"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="202"/>
        <source>XML Envio</source>
        <translation>Sent XML</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="203"/>
        <source>XML Retorno</source>
        <translation>Returned XML</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="236"/>
        <source>VAZIO</source>
        <translation>EMPTY</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="302"/>
        <source>XML Envio Reinf</source>
        <translation>Reinf Sent XML</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="302"/>
        <source>XML Retorno Reinf</source>
        <translation>Reinf Returned XML</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="303"/>
        <source>Salvar</source>
        <translation>Save</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="303"/>
        <source>Visualizar</source>
        <translation>View</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="303"/>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="322"/>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>Could not write the file %1: %2</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="333"/>
        <source>Salvar XML Envio Reinf</source>
        <translation>Save Reinf Sent XML</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="333"/>
        <source>Salvar XML Retorno Reinf</source>
        <translation>Save Reinf Returned XML</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="334"/>
        <source>Arquivo do tipo XML (*.xml)</source>
        <translation>XML file (*.xml)</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="100"/>
        <source>Em Processamento</source>
        <translation>Processing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="101"/>
        <source>Com Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="102"/>
        <source>Mensagens de Retorno do Evento R-1000</source>
        <translation>Return Messages of Event R-1000</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="103"/>
        <source>Mensagens de Retorno do Evento R-1070</source>
        <translation>Return Messages of Event R-1070</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="104"/>
        <source>Mensagens de Retorno do Evento R-2010</source>
        <translation>Return Messages of Event R-2010</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="105"/>
        <source>Mensagens de Retorno do Evento R-2050</source>
        <translation>Return Messages of Event R-2050</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="106"/>
        <source>Mensagens de Retorno do Evento R-2055</source>
        <translation>Return Messages of Event R-2055</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="107"/>
        <source>Mensagens de Retorno do Evento R-2060</source>
        <translation>Return Messages of Event R-2060</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="108"/>
        <source>Mensagens de Retorno do Evento R-2099</source>
        <translation>Return Messages of Event R-2099</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="109"/>
        <source>Mensagens de Retorno do Evento R-4010</source>
        <translation>Return Messages of Event R-4010</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="110"/>
        <source>Mensagens de Retorno do Evento R-4020</source>
        <translation>Return Messages of Event R-4020</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="111"/>
        <source>Mensagens de Retorno do Evento R-4040</source>
        <translation>Return Messages of Event R-4040</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="112"/>
        <source>Mensagens de Retorno do Evento R-4080</source>
        <translation>Return Messages of Event R-4080</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="113"/>
        <source>Mensagens de Retorno do Evento R-4099</source>
        <translation>Return Messages of Event R-4099</translation>
    </message>
</context>
<context>
    <name>kalvo::reinf::screens::TPainelEventos</name>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="27"/>
        <source>Não Enviado</source>
        <translation>Not Sent</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="28"/>
        <source>Autorizado</source>
        <translation>Authorised</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="29"/>
        <source>Processamento</source>
        <translation>Processing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="30"/>
        <source>Sem Informação</source>
        <translation>No Information</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="60"/>
        <source>R-1000 - Informações do Contribuinte</source>
        <translation>R-1000 - Taxpayer Information</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="62"/>
        <source>R-1070 -  Processos Administrativos/Judiciais</source>
        <translation>R-1070 - Administrative/Judicial Proceedings</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="64"/>
        <source>R-1050 - Tabela de entidades ligadas</source>
        <translation>R-1050 - Table of Related Entities</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="66"/>
        <source>R-2020 - Serviços Prestados</source>
        <translation>R-2020 - Services Provided</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="68"/>
        <source>R-2030 -  Recebidos por Associação Desportiva</source>
        <translation>R-2030 - Received by Sports Association</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="70"/>
        <source>R-2010 - Serviços Tomados</source>
        <translation>R-2010 - Services Contracted</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="72"/>
        <source>R-2040 -  Repassados p Associação Desportiva </source>
        <translation>R-2040 - Transferred to Sports Association</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="74"/>
        <source>R-2050 - Produção Produtor Rural PJ / Agroindustria</source>
        <translation>R-2050 - Production of Rural Producer (Legal Entity) / Agribusiness</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="76"/>
        <source>  R-2055 - Aquisição de Produção Rural</source>
        <translation>R-2055 - Acquisition of Rural Production</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="78"/>
        <source>R-2060 - CPRB </source>
        <translation>R-2060 - CPRB</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="80"/>
        <source>R-2070 - DIRF</source>
        <translation>R-2070 - DIRF</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="82"/>
        <source>R-2099 - Fechamento</source>
        <translation>R-2099 - Closing</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="84"/>
        <source>R-4010 - Pagamentos/créditos a beneficiário PF</source>
        <translation>R-4010 - Payments/credits to individual beneficiary</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="86"/>
        <source>R-4020 - Pagamentos/créditos a beneficiário PJ</source>
        <translation>R-4020 - Payments/credits to legal-entity beneficiary</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="88"/>
        <source>R-4040 - Pagamentos/créditos a beneficiários não identificados</source>
        <translation>R-4040 - Payments/credits to unidentified beneficiaries</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="91"/>
        <source>R-4080 - Retenção no recebimento</source>
        <translation>R-4080 - Withholding on receipt</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="93"/>
        <source>R-4099 - Fechamento/ Reabertura</source>
        <translation>R-4099 - Closing/Reopening</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="331"/>
        <source>erros de envio</source>
        <translation>sending errors</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="332"/>
        <source>consultar</source>
        <translation>query</translation>
    </message>
</context>
</TS>
