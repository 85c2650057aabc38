<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>kalvo::forms::DesktopFileOpener</name>
    <message>
        <location filename="../forms/DesktopFileOpener.cpp" line="24"/>
        <source>O arquivo %1 não existe.</source>
        <translation>El archivo %1 no existe.</translation>
    </message>
    <message>
        <location filename="../forms/DesktopFileOpener.cpp" line="28"/>
        <source>Nenhum programa deste computador conseguiu abrir o arquivo %1.</source>
        <translation>Ningún programa de esta computadora pudo abrir el archivo %1.</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::GridExport</name>
    <message>
        <location filename="../forms/GridExport.cpp" line="86"/>
        <source>Extensão de arquivo não suportada!</source>
        <translation>¡Extensión de archivo no soportada!</translation>
    </message>
    <message>
        <location filename="../forms/GridExport.cpp" line="97"/>
        <source>Exportar dados do grid</source>
        <translation>Exportar datos de la grilla</translation>
    </message>
    <message>
        <location filename="../forms/GridExport.cpp" line="98"/>
        <source>Excel XLSX (*.xlsx);;Excel XLS (*.xls)</source>
        <translation>Excel XLSX (*.xlsx);;Excel XLS (*.xls)</translation>
    </message>
    <message>
        <location filename="../forms/GridExport.cpp" line="103"/>
        <source>Arquivo já existe. Deseja substituí-lo?</source>
        <translation>El archivo ya existe. ¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <location filename="../forms/GridExport.cpp" line="106"/>
        <source>Exportação do grid concluída.</source>
        <translation>Exportación de la grilla concluida.</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::MessageDialog</name>
    <message>
        <location filename="../forms/MessageDialog.cpp" line="70"/>
        <source>Sim</source>
        <translation>Sí</translation>
    </message>
    <message>
        <location filename="../forms/MessageDialog.cpp" line="72"/>
        <source>Não</source>
        <translation>No</translation>
    </message>
    <message>
        <location filename="../forms/MessageDialog.cpp" line="74"/>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <location filename="../forms/MessageDialog.cpp" line="76"/>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TDocumentEdit</name>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="168"/>
        <source>CNPJ incompleto: são 14 caracteres.</source>
        <translation>CNPJ incompleto: son 14 caracteres.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="169"/>
        <source>CNPJ inválido: os dígitos verificadores não conferem.</source>
        <translation>CNPJ inválido: los dígitos verificadores no coinciden.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="171"/>
        <source>CPF incompleto: são 11 dígitos.</source>
        <translation>CPF incompleto: son 11 dígitos.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="172"/>
        <source>CPF inválido: os dígitos verificadores não conferem.</source>
        <translation>CPF inválido: los dígitos verificadores no coinciden.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="175"/>
        <source>Telefone fixo incompleto: DDD e 8 dígitos.</source>
        <translation>Teléfono fijo incompleto: código de área y 8 dígitos.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="179"/>
        <source>Telefone celular incompleto: DDD e 9 dígitos.</source>
        <translation>Teléfono móvil incompleto: código de área y 9 dígitos.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="183"/>
        <source>DDD inválido: não tem o dígito 0.</source>
        <translation>Código de área inválido: no lleva el dígito 0.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="184"/>
        <source>Telefone celular inválido: o número começa com 9.</source>
        <translation>Teléfono móvil inválido: el número empieza por 9.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="185"/>
        <source>Telefone fixo inválido: o número começa com 2, 3, 4 ou 5.</source>
        <translation>Teléfono fijo inválido: el número empieza por 2, 3, 4 o 5.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="220"/>
        <source>Formato: %1</source>
        <translation>Formato: %1</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TEllipsisEdit</name>
    <message>
        <location filename="../forms/TEllipsisEdit.cpp" line="60"/>
        <source>Pesquisar (F4)</source>
        <translation>Buscar (F4)</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_DetailGrid5</name>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="77"/>
        <source>&amp;Novo</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="78"/>
        <source>Gravar e inserir um registro</source>
        <translation>Grabar e insertar un registro</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="79"/>
        <source>&amp;Grava</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="80"/>
        <source>Gravar e fechar a tela</source>
        <translation>Grabar y cerrar la pantalla</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="81"/>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="82"/>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="86"/>
        <source>&amp;Adiciona</source>
        <translation>&amp;Agrega</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="87"/>
        <source>&amp;Modifica</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="88"/>
        <source>&amp;Exclui</source>
        <translation>&amp;Borra</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="152"/>
        <source>Deseja excluir registro?</source>
        <translation>Desea borrar el registro?</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="362"/>
        <source>Dados alterados. Deseja gravar o registro?</source>
        <translation>Desea gravar el registro?</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_EntryGrid5</name>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="76"/>
        <source>&amp;Novo</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="77"/>
        <source>Cria um novo registro</source>
        <translation>Crea un nuevo registro</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="78"/>
        <source>&amp;Altera</source>
        <translation>&amp;Edita</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="79"/>
        <source>Altera o registro corrente</source>
        <translation>Edita el registro actual</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="80"/>
        <source>&amp;Exclui</source>
        <translation>&amp;Borra</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="81"/>
        <source>Exclui o registro corrente</source>
        <translation>Borra el registro actual</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="82"/>
        <source>&amp;Localiza</source>
        <translation>En&amp;contra</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="83"/>
        <source>Localiza um registro</source>
        <translation>Encuentra un registro</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="84"/>
        <source>&amp;Pesquisa</source>
        <translation>&amp;Búsqueda</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="85"/>
        <source>&amp;Filtro</source>
        <translation>&amp;Filtro</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="86"/>
        <source>Filtra os dados</source>
        <translation>Filtra los datos</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="87"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="88"/>
        <source>Imprime relatório de conferência</source>
        <translation>Imprime informe de conferencia</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="89"/>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="90"/>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="181"/>
        <source>Listagem </source>
        <translation>Listado</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Erro</name>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="60"/>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="61"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="62"/>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="63"/>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="140"/>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="149"/>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="150"/>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="151"/>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="152"/>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="153"/>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="154"/>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="162"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="167"/>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Relación de Inconsistencias de Contabilización</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="169"/>
        <source>Empresa:</source>
        <translation>Empresa:</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="174"/>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="175"/>
        <source>%1 a %2</source>
        <translation>%1 a %2</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_FiltroGlobal2</name>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="86"/>
        <source>Filtro</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="87"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="88"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancela</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="89"/>
        <source>Critério de Seleção</source>
        <translation>Criterio de Selección</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="90"/>
        <source>Campo</source>
        <translation>Campo</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="90"/>
        <source>Operador</source>
        <translation>Operador</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="90"/>
        <source>Valor</source>
        <translation>Valor</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="139"/>
        <source>Data Inválida!</source>
        <translation>¡Fecha Inválida!</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="139"/>
        <source>Formato válido : DD/MM/AAAA</source>
        <translation>Formato válido : DD/MM/AAAA</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="169"/>
        <source>Erro no Critério de Seleção!</source>
        <translation>¡Error en el Criterio de Selección!</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Global_Form5</name>
    <message>
        <location filename="../forms/TF_Global_Form5.cpp" line="85"/>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_PesquisaGlobal</name>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="63"/>
        <source>Pesquisa</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="64"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="65"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancela</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="66"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="69"/>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="69"/>
        <source>Iniciado por</source>
        <translation>Iniciado por</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="69"/>
        <source>Terminado por</source>
        <translation>Terminado por</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="164"/>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_PesquisaGlobal2</name>
    <message>
        <location filename="../forms/TF_PesquisaGlobal2.cpp" line="17"/>
        <source>Iniciado</source>
        <translation>Iniciado</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal2.cpp" line="17"/>
        <source>Finalizado</source>
        <translation>Finalizado</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal2.cpp" line="17"/>
        <source>Contendo</source>
        <translation>Conteniendo</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_PesquisaGlobal5</name>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="130"/>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="131"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="132"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancela</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="133"/>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="139"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="134"/>
        <source>Localiza um registro</source>
        <translation>Encuentra un registro</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="135"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Tabla</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="136"/>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="137"/>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="138"/>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="140"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="141"/>
        <source>Cancela</source>
        <translation>Cancela</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="142"/>
        <source>Localizar</source>
        <translation>Localizar</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="124"/>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="278"/>
        <source>Iniciado</source>
        <translation>Iniciado</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="124"/>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="281"/>
        <source>Finalizado</source>
        <translation>Finalizado</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="124"/>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="275"/>
        <source>Contendo</source>
        <translation>Conteniendo</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_PesquisaGlobal5Report</name>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="46"/>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="47"/>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="48"/>
        <source>Marcar todos</source>
        <translation>Marcar todos</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="49"/>
        <source>Desmarcar todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="50"/>
        <source>Inverter seleção</source>
        <translation>Invertir selección</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Preview</name>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="121"/>
        <source>Visualização</source>
        <translation>Visualización</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="122"/>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="123"/>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="124"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="125"/>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="97"/>
        <location filename="../forms/TF_Preview.cpp" line="127"/>
        <source>Salvar como PDF</source>
        <translation>Guardar como PDF</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="129"/>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="131"/>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="133"/>
        <source>Próxima página</source>
        <translation>Próxima página</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="135"/>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="136"/>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="137"/>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="138"/>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="141"/>
        <source>Largura da Página</source>
        <translation>Ancho de la Página</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="141"/>
        <source>Página Inteira</source>
        <translation>Página Entera</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="141"/>
        <source>Tamanho Normal</source>
        <translation>Tamaño Normal</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="258"/>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Relatorio_Default5</name>
    <message>
        <location filename="../forms/TF_Relatorio_Default5.cpp" line="151"/>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
    <message>
        <location filename="../forms/TF_Relatorio_Default5.cpp" line="153"/>
        <source>Página:</source>
        <translation>Página:</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Single_Form5</name>
    <message>
        <location filename="../forms/TF_Single_Form5.cpp" line="24"/>
        <location filename="../forms/TF_Single_Form5.cpp" line="26"/>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <location filename="../forms/TF_Single_Form5.cpp" line="25"/>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TGridFooter</name>
    <message>
        <location filename="../forms/TGridFooter.cpp" line="27"/>
        <location filename="../forms/TGridFooter.cpp" line="51"/>
        <location filename="../forms/TGridFooter.cpp" line="208"/>
        <source>Total</source>
        <translation>Total</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TGroupedTableModel</name>
    <message>
        <location filename="../forms/TGroupedTableModel.cpp" line="377"/>
        <source>%1: %2 (%3)</source>
        <translation>%1: %2 (%3)</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TLookupCombo</name>
    <message>
        <location filename="../forms/TLookupCombo.cpp" line="61"/>
        <location filename="../forms/TLookupCombo.cpp" line="174"/>
        <source>(nenhum)</source>
        <translation>(ninguno)</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TMemoViewDialog</name>
    <message>
        <location filename="../forms/TMemoViewDialog.cpp" line="51"/>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <location filename="../forms/TMemoViewDialog.cpp" line="52"/>
        <source>Copiar</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <location filename="../forms/TMemoViewDialog.cpp" line="53"/>
        <source>Copia o texto inteiro para a área de transferência</source>
        <translation>Copia el texto completo al portapapeles</translation>
    </message>
    <message>
        <location filename="../forms/TMemoViewDialog.cpp" line="54"/>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TMonthEdit</name>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="126"/>
        <source>Competência inválida: informe mês (01 a 12) e ano com quatro dígitos.</source>
        <translation>Período inválido: indique mes (01 a 12) y año con cuatro dígitos.</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="127"/>
        <source>Competência no formato MM/AAAA; setas para cima e para baixo mudam o mês.</source>
        <translation>Período en el formato MM/AAAA; las flechas arriba y abajo cambian el mes.</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="132"/>
        <source>MM/AAAA</source>
        <translation>MM/AAAA</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="133"/>
        <source>Hoje</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="134"/>
        <source>Mês atual</source>
        <translation>Mes actual</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="135"/>
        <source>Limpar</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="136"/>
        <source>Deixa a competência em branco</source>
        <translation>Deja el período en blanco</translation>
    </message>
</context>
</TS>
