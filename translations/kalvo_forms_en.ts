<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>kalvo::forms::DesktopFileOpener</name>
    <message>
        <location filename="../forms/DesktopFileOpener.cpp" line="24"/>
        <source>O arquivo %1 não existe.</source>
        <translation>The file %1 does not exist.</translation>
    </message>
    <message>
        <location filename="../forms/DesktopFileOpener.cpp" line="28"/>
        <source>Nenhum programa deste computador conseguiu abrir o arquivo %1.</source>
        <translation>No program on this computer could open the file %1.</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::GridExport</name>
    <message>
        <location filename="../forms/GridExport.cpp" line="86"/>
        <source>Extensão de arquivo não suportada!</source>
        <translation>File extension not supported!</translation>
    </message>
    <message>
        <location filename="../forms/GridExport.cpp" line="97"/>
        <source>Exportar dados do grid</source>
        <translation>Export grid data</translation>
    </message>
    <message>
        <location filename="../forms/GridExport.cpp" line="98"/>
        <source>Excel XLSX (*.xlsx);;Excel XLS (*.xls)</source>
        <translation>Excel XLSX (*.xlsx);;Excel XLS (*.xls)</translation>
    </message>
    <message>
        <location filename="../forms/GridExport.cpp" line="103"/>
        <source>Arquivo já existe. Deseja substituí-lo?</source>
        <translation>File already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <location filename="../forms/GridExport.cpp" line="106"/>
        <source>Exportação do grid concluída.</source>
        <translation>Grid export finished.</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::MessageDialog</name>
    <message>
        <location filename="../forms/MessageDialog.cpp" line="70"/>
        <source>Sim</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location filename="../forms/MessageDialog.cpp" line="72"/>
        <source>Não</source>
        <translation>No</translation>
    </message>
    <message>
        <location filename="../forms/MessageDialog.cpp" line="74"/>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../forms/MessageDialog.cpp" line="76"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TDocumentEdit</name>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="168"/>
        <source>CNPJ incompleto: são 14 caracteres.</source>
        <translation>Incomplete CNPJ: it has 14 characters.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="169"/>
        <source>CNPJ inválido: os dígitos verificadores não conferem.</source>
        <translation>Invalid CNPJ: the check digits do not match.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="171"/>
        <source>CPF incompleto: são 11 dígitos.</source>
        <translation>Incomplete CPF: it has 11 digits.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="172"/>
        <source>CPF inválido: os dígitos verificadores não conferem.</source>
        <translation>Invalid CPF: the check digits do not match.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="175"/>
        <source>Telefone fixo incompleto: DDD e 8 dígitos.</source>
        <translation>Incomplete landline: area code and 8 digits.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="179"/>
        <source>Telefone celular incompleto: DDD e 9 dígitos.</source>
        <translation>Incomplete mobile number: area code and 9 digits.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="183"/>
        <source>DDD inválido: não tem o dígito 0.</source>
        <translation>Invalid area code: it has no digit 0.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="184"/>
        <source>Telefone celular inválido: o número começa com 9.</source>
        <translation>Invalid mobile number: it starts with 9.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="185"/>
        <source>Telefone fixo inválido: o número começa com 2, 3, 4 ou 5.</source>
        <translation>Invalid landline: it starts with 2, 3, 4 or 5.</translation>
    </message>
    <message>
        <location filename="../forms/TDocumentEdit.cpp" line="220"/>
        <source>Formato: %1</source>
        <translation>Format: %1</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TEllipsisEdit</name>
    <message>
        <location filename="../forms/TEllipsisEdit.cpp" line="60"/>
        <source>Pesquisar (F4)</source>
        <translation>Search (F4)</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_DetailGrid5</name>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="77"/>
        <source>&amp;Novo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="78"/>
        <source>Gravar e inserir um registro</source>
        <translation>Save and insert a record</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="79"/>
        <source>&amp;Grava</source>
        <translation>Sa&amp;ve</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="80"/>
        <source>Gravar e fechar a tela</source>
        <translation>Save and close the screen</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="81"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="82"/>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="86"/>
        <source>&amp;Adiciona</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="87"/>
        <source>&amp;Modifica</source>
        <translation>&amp;Modify</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="88"/>
        <source>&amp;Exclui</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="152"/>
        <source>Deseja excluir registro?</source>
        <translation>Do you delete record?</translation>
    </message>
    <message>
        <location filename="../forms/TF_DetailGrid5.cpp" line="362"/>
        <source>Dados alterados. Deseja gravar o registro?</source>
        <translation>Do you save record?</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_EntryGrid5</name>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="76"/>
        <source>&amp;Novo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="77"/>
        <source>Cria um novo registro</source>
        <translation>Creates a new record</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="78"/>
        <source>&amp;Altera</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="79"/>
        <source>Altera o registro corrente</source>
        <translation>Edits the current record</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="80"/>
        <source>&amp;Exclui</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="81"/>
        <source>Exclui o registro corrente</source>
        <translation>Deletes the current record</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="82"/>
        <source>&amp;Localiza</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="83"/>
        <source>Localiza um registro</source>
        <translation>Finds a record</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="84"/>
        <source>&amp;Pesquisa</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="85"/>
        <source>&amp;Filtro</source>
        <translation>F&amp;ilter</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="86"/>
        <source>Filtra os dados</source>
        <translation>Filters the data</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="87"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="88"/>
        <source>Imprime relatório de conferência</source>
        <translation>Prints a checking report</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="89"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="90"/>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <location filename="../forms/TF_EntryGrid5.cpp" line="181"/>
        <source>Listagem </source>
        <translation>Report</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Erro</name>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="60"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="61"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="62"/>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="63"/>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="140"/>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="149"/>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="150"/>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="151"/>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="152"/>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="153"/>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="154"/>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="162"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="167"/>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting Inconsistencies Report</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="169"/>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="174"/>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <location filename="../forms/TF_Erro.cpp" line="175"/>
        <source>%1 a %2</source>
        <translation>%1 to %2</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_FiltroGlobal2</name>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="86"/>
        <source>Filtro</source>
        <translation>Filter</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="87"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="88"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="89"/>
        <source>Critério de Seleção</source>
        <translation>Selection Criteria</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="90"/>
        <source>Campo</source>
        <translation>Field</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="90"/>
        <source>Operador</source>
        <translation>Operator</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="90"/>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="139"/>
        <source>Data Inválida!</source>
        <translation>Invalid Date!</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="139"/>
        <source>Formato válido : DD/MM/AAAA</source>
        <translation>Valid format : DD/MM/YYYY</translation>
    </message>
    <message>
        <location filename="../forms/TF_FiltroGlobal2.cpp" line="169"/>
        <source>Erro no Critério de Seleção!</source>
        <translation>Error in the Selection Criteria!</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Global_Form5</name>
    <message>
        <location filename="../forms/TF_Global_Form5.cpp" line="85"/>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_PesquisaGlobal</name>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="63"/>
        <source>Pesquisa</source>
        <translation>Search</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="64"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="65"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="66"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="69"/>
        <source>Conteúdo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="69"/>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="69"/>
        <source>Terminado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal.cpp" line="164"/>
        <source>Erro no filtro!</source>
        <translation>Filter error!</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_PesquisaGlobal2</name>
    <message>
        <location filename="../forms/TF_PesquisaGlobal2.cpp" line="17"/>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal2.cpp" line="17"/>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal2.cpp" line="17"/>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_PesquisaGlobal5</name>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="130"/>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="131"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="132"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="133"/>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="139"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="134"/>
        <source>Localiza um registro</source>
        <translation>Finds a record</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="135"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="136"/>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="137"/>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="138"/>
        <source>&amp;Idêntico</source>
        <translation>&amp;Identical</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="140"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="141"/>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="142"/>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="124"/>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="278"/>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="124"/>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="281"/>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="124"/>
        <location filename="../forms/TF_PesquisaGlobal5.cpp" line="275"/>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_PesquisaGlobal5Report</name>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="46"/>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="47"/>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="48"/>
        <source>Marcar todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="49"/>
        <source>Desmarcar todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <location filename="../forms/TF_PesquisaGlobal5Report.cpp" line="50"/>
        <source>Inverter seleção</source>
        <translation>Invert selection</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Preview</name>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="121"/>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="122"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="123"/>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="124"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="125"/>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="97"/>
        <location filename="../forms/TF_Preview.cpp" line="127"/>
        <source>Salvar como PDF</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="129"/>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="131"/>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="133"/>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="135"/>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="136"/>
        <source>Paginação</source>
        <translation>Page</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="137"/>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="138"/>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="141"/>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="141"/>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="141"/>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <location filename="../forms/TF_Preview.cpp" line="258"/>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Relatorio_Default5</name>
    <message>
        <location filename="../forms/TF_Relatorio_Default5.cpp" line="151"/>
        <source>Emissão:</source>
        <translation>Printed:</translation>
    </message>
    <message>
        <location filename="../forms/TF_Relatorio_Default5.cpp" line="153"/>
        <source>Página:</source>
        <translation>Page:</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TF_Single_Form5</name>
    <message>
        <location filename="../forms/TF_Single_Form5.cpp" line="24"/>
        <location filename="../forms/TF_Single_Form5.cpp" line="26"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../forms/TF_Single_Form5.cpp" line="25"/>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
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
        <translation>(none)</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TMemoViewDialog</name>
    <message>
        <location filename="../forms/TMemoViewDialog.cpp" line="51"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <location filename="../forms/TMemoViewDialog.cpp" line="52"/>
        <source>Copiar</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location filename="../forms/TMemoViewDialog.cpp" line="53"/>
        <source>Copia o texto inteiro para a área de transferência</source>
        <translation>Copies the whole text to the clipboard</translation>
    </message>
    <message>
        <location filename="../forms/TMemoViewDialog.cpp" line="54"/>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>kalvo::forms::TMonthEdit</name>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="126"/>
        <source>Competência inválida: informe mês (01 a 12) e ano com quatro dígitos.</source>
        <translation>Invalid period: enter the month (01 to 12) and a four-digit year.</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="127"/>
        <source>Competência no formato MM/AAAA; setas para cima e para baixo mudam o mês.</source>
        <translation>Period as MM/YYYY; the up and down arrows change the month.</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="132"/>
        <source>MM/AAAA</source>
        <translation>MM/YYYY</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="133"/>
        <source>Hoje</source>
        <translation>Today</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="134"/>
        <source>Mês atual</source>
        <translation>Current month</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="135"/>
        <source>Limpar</source>
        <translation>Clear</translation>
    </message>
    <message>
        <location filename="../forms/TMonthEdit.cpp" line="136"/>
        <source>Deixa a competência em branco</source>
        <translation>Leaves the period blank</translation>
    </message>
</context>
</TS>
