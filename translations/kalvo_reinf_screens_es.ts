<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>kalvo::reinf::screens::RptProtocolos</name>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="53"/>
        <source>Apuração Reinf - Protocolos de Autorização</source>
        <translation>Apuración Reinf - Protocolos de Autorización</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="57"/>
        <source>Empresa:</source>
        <translation>Empresa:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="58"/>
        <source>Apuração:</source>
        <translation>Apuración:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="59"/>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="60"/>
        <source>Usuário Fechamento:</source>
        <translation>Usuario Cierre:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="61"/>
        <source>Data Fechamento:</source>
        <translation>Fecha Cierre:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="62"/>
        <source>Data Transmissão:</source>
        <translation>Fecha Transmisión:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="64"/>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="65"/>
        <source>Identificador</source>
        <translation>Identificador</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="66"/>
        <source>Número Protocolo</source>
        <translation>Número Protocolo</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="67"/>
        <source>Data Transmissão</source>
        <translation>Fecha Transmisión</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="68"/>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="78"/>
        <source>Evento:</source>
        <translation>Evento:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="94"/>
        <source>Usuário:</source>
        <translation>Usuario:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="96"/>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="97"/>
        <source>Pag.:</source>
        <translation>Pág.:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="104"/>
        <source>Impressão de Protocolos</source>
        <translation>Impresión de Protocolos</translation>
    </message>
    <message>
        <location filename="../reinf/screens/RptProtocolos.cpp" line="105"/>
        <source>Não foram encontradas informações para serem apresentadas</source>
        <translation>No se encontró información para presentar</translation>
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
        <translation>Empresa</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="35"/>
        <source>Versão Reinf</source>
        <translation>Versión Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="36"/>
        <source>Competência</source>
        <translation>Período</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="37"/>
        <source>Ambiente</source>
        <translation>Ambiente</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="38"/>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="39"/>
        <source>Data Fechamento</source>
        <translation>Fecha Cierre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="40"/>
        <source>Usuário Fechamento</source>
        <translation>Usuario Cierre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="46"/>
        <source>Janeiro</source>
        <translation>Enero</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="47"/>
        <source>Fevereiro</source>
        <translation>Febrero</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="48"/>
        <source>Março</source>
        <translation>Marzo</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="49"/>
        <source>Abril</source>
        <translation>Abril</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="50"/>
        <source>Maio</source>
        <translation>Mayo</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="51"/>
        <source>Junho</source>
        <translation>Junio</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="52"/>
        <source>Julho</source>
        <translation>Julio</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="53"/>
        <source>Agosto</source>
        <translation>Agosto</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="54"/>
        <source>Setembro</source>
        <translation>Septiembre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="55"/>
        <source>Outubro</source>
        <translation>Octubre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="56"/>
        <source>Novembro</source>
        <translation>Noviembre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="57"/>
        <source>Dezembro</source>
        <translation>Diciembre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="58"/>
        <source>Aberto</source>
        <translation>Abierto</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="59"/>
        <source>Fechado</source>
        <translation>Cerrado</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="60"/>
        <source>Enviado</source>
        <translation>Enviado</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="61"/>
        <source>Em Processamento</source>
        <translation>En Procesamiento</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="62"/>
        <source>Produção</source>
        <translation>Producción</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="63"/>
        <source>Homologação</source>
        <translation>Homologación</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="93"/>
        <source>Apuração Reinf</source>
        <translation>Apuración Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="180"/>
        <source>Apuração REINF</source>
        <translation>Apuración REINF</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="181"/>
        <source>E&amp;mpresa</source>
        <translation>E&amp;mpresa</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="304"/>
        <source>Não foi informado o período da apuração.</source>
        <translation>No se informó el período de la apuración.</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinf.cpp" line="311"/>
        <source>Já existe uma apuração cadastrada no período informado. Altere a competencia da apuração</source>
        <translation>Ya existe una apuración registrada en el período informado. Modifique el período de la apuración</translation>
    </message>
</context>
<context>
    <name>kalvo::reinf::screens::TF_ApuracaoReinfDetalhes</name>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="100"/>
        <source>rejeitado</source>
        <translation>rechazado</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="102"/>
        <source>recusado na recepção do lote</source>
        <translation>rehusado en la recepción del lote</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="104"/>
        <source>não reenviado: rejeitado e sem alteração desde a rejeição</source>
        <translation>no reenviado: rechazado y sin cambios desde el rechazo</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="167"/>
        <source>Empresa Contribuinte</source>
        <translation>Empresa Contribuyente</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="168"/>
        <source>C&amp;ompetência</source>
        <translation>Perí&amp;odo</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="169"/>
        <source>Versão</source>
        <translation>Versión</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="197"/>
        <source>Dados do &amp;Contribuinte</source>
        <translation>Datos del &amp;Contribuyente</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="210"/>
        <source>Ambiente</source>
        <translation>Ambiente</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="211"/>
        <source>Classificação Tributária</source>
        <translation>Clasificación Tributaria</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="212"/>
        <source>Obrigatoriedade ECD</source>
        <translation>Obligatoriedad ECD</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="213"/>
        <source>Desoneração da Folha pela CPRB</source>
        <translation>Desgravación de la Nómina por la CPRB</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="214"/>
        <source>Acordo Intern. Isenção Multa</source>
        <translation>Acuerdo Intern. Exención Multa</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="215"/>
        <source>Situação PJ</source>
        <translation>Situación Persona Jurídica</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="235"/>
        <source>Validade dos Dados do Contribuinte</source>
        <translation>Vigencia de los Datos del Contribuyente</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="243"/>
        <source>Início</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="244"/>
        <source>Fim</source>
        <translation>Fin</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="253"/>
        <source>Ultima Alteração</source>
        <translation>Última Modificación</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="261"/>
        <source>Usuário:</source>
        <translation>Usuario:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="262"/>
        <source>Data:</source>
        <translation>Fecha:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="267"/>
        <source>Alterar dados na &amp;Receita</source>
        <translation>Modificar datos en la &amp;Receita Federal</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="277"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="305"/>
        <source>Contato</source>
        <translation>Contacto</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="306"/>
        <source>CPF</source>
        <translation>CPF</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="307"/>
        <source>Telefone Fixo</source>
        <translation>Teléfono Fijo</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="308"/>
        <source>Telefone Celular</source>
        <translation>Teléfono Móvil</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="309"/>
        <source>E-mail</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="343"/>
        <source>A&amp;puração</source>
        <translation>A&amp;puración</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="350"/>
        <source>Ultima Apuração:</source>
        <translation>Última Apuración:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="355"/>
        <source>&amp;Apurar</source>
        <translation>C&amp;alcular</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="380"/>
        <source>&amp;Fechamento</source>
        <translation>C&amp;ierre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="391"/>
        <source>Ultimo Fechamento:</source>
        <translation>Último Cierre:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="396"/>
        <source>Fechar Apuração</source>
        <translation>Cerrar Apuración</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="407"/>
        <source>Ultima Transmissão:</source>
        <translation>Última Transmisión:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="412"/>
        <source>&amp;Enviar Eventos</source>
        <translation>&amp;Enviar Eventos</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="415"/>
        <source>Protocolo En&amp;vio</source>
        <translation>Protocolo de En&amp;vío</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="453"/>
        <source>Interromper</source>
        <translation>Interrumpir</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="461"/>
        <source>Interrompendo após o evento em andamento...</source>
        <translation>Interrumpiendo después del evento en curso...</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="470"/>
        <source>Apuração Reinf Detalhes</source>
        <translation>Detalles de la Apuración Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="474"/>
        <source>Alterações nos dados do contribuinte deverão ser salvas para que sejam transmistidas posteriormente</source>
        <translation>Las modificaciones en los datos del contribuyente deben grabarse para que se transmitan posteriormente</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="475"/>
        <source>&amp;Consultar</source>
        <translation>&amp;Consultar</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="476"/>
        <source>A consulta só pode ser realizada na situação Em Processamento</source>
        <translation>La consulta solo puede realizarse en la situación En Procesamiento</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Evento</source>
        <translation>Evento</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Não Enviados</source>
        <translation>No Enviados</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="57"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Em Processamento</source>
        <translation>En Procesamiento</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="54"/>
        <source>Aberto</source>
        <translation>Abierto</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="55"/>
        <source>Fechado</source>
        <translation>Cerrado</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="56"/>
        <source>Enviado</source>
        <translation>Enviado</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Autorizados</source>
        <translation>Autorizados</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="478"/>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="495"/>
        <source>Produção</source>
        <translation>Producción</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="495"/>
        <source>Homologação</source>
        <translation>Homologación</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="496"/>
        <source>0 - Empresa Não obrigada à ECD</source>
        <translation>0 - Empresa no obligada a la ECD</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="496"/>
        <source>1 - Empresa obrigada à ECD</source>
        <translation>1 - Empresa obligada a la ECD</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="498"/>
        <source>0 - Não aplicável</source>
        <translation>0 - No aplicable</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="498"/>
        <source>1 - Empresa enquadrada nos termos da Lei 12.546/2011 e alterações</source>
        <translation>1 - Empresa encuadrada en la Ley 12.546/2011 y sus modificaciones</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="499"/>
        <source>0 - Sem acordo</source>
        <translation>0 - Sin acuerdo</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="499"/>
        <source>1 - Com acordo</source>
        <translation>1 - Con acuerdo</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="500"/>
        <source>0 - Situação Normal</source>
        <translation>0 - Situación Normal</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="501"/>
        <source>1 - Extinção</source>
        <translation>1 - Extinción</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="502"/>
        <source>2 - Fusão</source>
        <translation>2 - Fusión</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="503"/>
        <source>3 - Cisão</source>
        <translation>3 - Escisión</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="504"/>
        <source>4 - Incorporação</source>
        <translation>4 - Incorporación</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="653"/>
        <source>Reabrir</source>
        <translation>Reabrir</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="655"/>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="748"/>
        <source>Salvar dados contribuinte</source>
        <translation>Grabar datos del contribuyente</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="749"/>
        <source>ATENÇÃO!  Este processo atualizará as informações do contribuinte do Reinf na Receita. Deseja continuar?</source>
        <translation>¡ATENCIÓN! Este proceso actualizará la información del contribuyente del Reinf en la Receita Federal. ¿Desea continuar?</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="799"/>
        <source>%1: evento %2 de %3 (%4)</source>
        <translation>%1: evento %2 de %3 (%4)</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="820"/>
        <source>Evento %1 (%2) %3:</source>
        <translation>Evento %1 (%2) %3:</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="832"/>
        <source>Operação interrompida a pedido entre dois eventos; o que foi feito está registrado.</source>
        <translation>Operación interrumpida a pedido entre dos eventos; lo que se hizo está registrado.</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="837"/>
        <source>Aviso do serviço da Receita: %1</source>
        <translation>Aviso del servicio de la Receita Federal: %1</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="846"/>
        <source>Apurar Reinf</source>
        <translation>Calcular Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="847"/>
        <source>Deseja apurar todas as informações do período?</source>
        <translation>¿Desea calcular toda la información del período?</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="864"/>
        <source>Apurando</source>
        <translation>Calculando</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="887"/>
        <source>Fechando</source>
        <translation>Cerrando</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="891"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="898"/>
        <source>Reabrir Reinf</source>
        <translation>Reabrir Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="895"/>
        <source>Reabrindo</source>
        <translation>Reabriendo</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="904"/>
        <source>Apuração Reinf</source>
        <translation>Apuración Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="905"/>
        <source>Atenção!</source>
        <translation>¡Atención!</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="914"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="934"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="938"/>
        <source>Enviar Apuração</source>
        <translation>Enviar Apuración</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="915"/>
        <source>Deseja enviar o Reinf para a Receita?</source>
        <translation>¿Desea enviar el Reinf a la Receita Federal?</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="933"/>
        <source>Enviando</source>
        <translation>Enviando</translation>
    </message>
    <message numerus="yes">
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="939"/>
        <source>%n evento(s) ainda em processamento na Receita; os fechamentos são enviados somente depois que todos estiverem autorizados. Consulte-os pelos links &quot;consultar&quot; e envie de novo.</source>
        <translation>
            <numerusform>%n evento todavía en procesamiento en la Receita Federal; los cierres se envían solo después de que todos estén autorizados. Consúltelo con el enlace &quot;consultar&quot; y envíe de nuevo.</numerusform>
            <numerusform>%n eventos todavía en procesamiento en la Receita Federal; los cierres se envían solo después de que todos estén autorizados. Consúltelos con los enlaces &quot;consultar&quot; y envíe de nuevo.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="963"/>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="987"/>
        <source>Consultando</source>
        <translation>Consultando</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="964"/>
        <source>Consultar Fechamento</source>
        <translation>Consultar Cierre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="990"/>
        <source>Consultar Eventos</source>
        <translation>Consultar Eventos</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ApuracaoReinfDetalhes.cpp" line="60"/>
        <source>ATENÇÃO! O Reinf deste período já foi enviado a Receita, este processo irá realizar a reabertura do Reinf na Receita<byte value="xd"/>Deseja Continuar?</source>
        <translation>¡ATENCIÓN! El Reinf de este período ya fue enviado a la Receita Federal; este proceso realizará la reapertura del Reinf en la Receita Federal<byte value="xd"/>¿Desea continuar?</translation>
    </message>
</context>
<context>
    <name>kalvo::reinf::screens::TF_ReinfRetorno</name>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="197"/>
        <source>Mensagens de Retorno</source>
        <translation>Mensajes de Retorno</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="198"/>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="199"/>
        <source>Nome</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="200"/>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="201"/>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="202"/>
        <source>XML Envio</source>
        <translation>XML Envío</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="203"/>
        <source>XML Retorno</source>
        <translation>XML Retorno</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="236"/>
        <source>VAZIO</source>
        <translation>VACÍO</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="302"/>
        <source>XML Envio Reinf</source>
        <translation>XML Envío Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="302"/>
        <source>XML Retorno Reinf</source>
        <translation>XML Retorno Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="303"/>
        <source>Salvar</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="303"/>
        <source>Visualizar</source>
        <translation>Visualizar</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="303"/>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="322"/>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>No se pudo grabar el archivo %1: %2</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="333"/>
        <source>Salvar XML Envio Reinf</source>
        <translation>Guardar XML Envío Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="333"/>
        <source>Salvar XML Retorno Reinf</source>
        <translation>Guardar XML Retorno Reinf</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="334"/>
        <source>Arquivo do tipo XML (*.xml)</source>
        <translation>Archivo de tipo XML (*.xml)</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="100"/>
        <source>Em Processamento</source>
        <translation>En Procesamiento</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="101"/>
        <source>Com Erro</source>
        <translation>Con Error</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="102"/>
        <source>Mensagens de Retorno do Evento R-1000</source>
        <translation>Mensajes de Retorno del Evento R-1000</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="103"/>
        <source>Mensagens de Retorno do Evento R-1070</source>
        <translation>Mensajes de Retorno del Evento R-1070</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="104"/>
        <source>Mensagens de Retorno do Evento R-2010</source>
        <translation>Mensajes de Retorno del Evento R-2010</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="105"/>
        <source>Mensagens de Retorno do Evento R-2050</source>
        <translation>Mensajes de Retorno del Evento R-2050</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="106"/>
        <source>Mensagens de Retorno do Evento R-2055</source>
        <translation>Mensajes de Retorno del Evento R-2055</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="107"/>
        <source>Mensagens de Retorno do Evento R-2060</source>
        <translation>Mensajes de Retorno del Evento R-2060</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="108"/>
        <source>Mensagens de Retorno do Evento R-2099</source>
        <translation>Mensajes de Retorno del Evento R-2099</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="109"/>
        <source>Mensagens de Retorno do Evento R-4010</source>
        <translation>Mensajes de Retorno del Evento R-4010</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="110"/>
        <source>Mensagens de Retorno do Evento R-4020</source>
        <translation>Mensajes de Retorno del Evento R-4020</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="111"/>
        <source>Mensagens de Retorno do Evento R-4040</source>
        <translation>Mensajes de Retorno del Evento R-4040</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="112"/>
        <source>Mensagens de Retorno do Evento R-4080</source>
        <translation>Mensajes de Retorno del Evento R-4080</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TF_ReinfRetorno.cpp" line="113"/>
        <source>Mensagens de Retorno do Evento R-4099</source>
        <translation>Mensajes de Retorno del Evento R-4099</translation>
    </message>
</context>
<context>
    <name>kalvo::reinf::screens::TPainelEventos</name>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="27"/>
        <source>Não Enviado</source>
        <translation>No Enviado</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="28"/>
        <source>Autorizado</source>
        <translation>Autorizado</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="29"/>
        <source>Processamento</source>
        <translation>Procesamiento</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="30"/>
        <source>Sem Informação</source>
        <translation>Sin Información</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="60"/>
        <source>R-1000 - Informações do Contribuinte</source>
        <translation>R-1000 - Información del Contribuyente</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="62"/>
        <source>R-1070 -  Processos Administrativos/Judiciais</source>
        <translation>R-1070 - Procesos Administrativos/Judiciales</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="64"/>
        <source>R-1050 - Tabela de entidades ligadas</source>
        <translation>R-1050 - Tabla de entidades vinculadas</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="66"/>
        <source>R-2020 - Serviços Prestados</source>
        <translation>R-2020 - Servicios Prestados</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="68"/>
        <source>R-2030 -  Recebidos por Associação Desportiva</source>
        <translation>R-2030 - Recibidos por Asociación Deportiva</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="70"/>
        <source>R-2010 - Serviços Tomados</source>
        <translation>R-2010 - Servicios Contratados</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="72"/>
        <source>R-2040 -  Repassados p Associação Desportiva </source>
        <translation>R-2040 - Transferidos a Asociación Deportiva</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="74"/>
        <source>R-2050 - Produção Produtor Rural PJ / Agroindustria</source>
        <translation>R-2050 - Producción Productor Rural PJ / Agroindustria</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="76"/>
        <source>  R-2055 - Aquisição de Produção Rural</source>
        <translation>R-2055 - Adquisición de Producción Rural</translation>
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
        <translation>R-2099 - Cierre</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="84"/>
        <source>R-4010 - Pagamentos/créditos a beneficiário PF</source>
        <translation>R-4010 - Pagos/créditos a beneficiario persona física</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="86"/>
        <source>R-4020 - Pagamentos/créditos a beneficiário PJ</source>
        <translation>R-4020 - Pagos/créditos a beneficiario persona jurídica</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="88"/>
        <source>R-4040 - Pagamentos/créditos a beneficiários não identificados</source>
        <translation>R-4040 - Pagos/créditos a beneficiarios no identificados</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="91"/>
        <source>R-4080 - Retenção no recebimento</source>
        <translation>R-4080 - Retención en el cobro</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="93"/>
        <source>R-4099 - Fechamento/ Reabertura</source>
        <translation>R-4099 - Cierre/Reapertura</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="331"/>
        <source>erros de envio</source>
        <translation>errores de envío</translation>
    </message>
    <message>
        <location filename="../reinf/screens/TPainelEventos.cpp" line="332"/>
        <source>consultar</source>
        <translation>consultar</translation>
    </message>
</context>
</TS>
