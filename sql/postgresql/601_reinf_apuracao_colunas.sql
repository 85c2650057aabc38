-- Columns the server computation package needs beyond the tables of the module and of the ERP.

-- The process and suspension data an R-1070 registered, as one text, so that a later computation sends an
-- alteration when the process changes and nothing when it did not.
ALTER TABLE kalvo_fis.reinf_apuracao_processo ADD COLUMN assinatura text;

-- Acquisition of rural production on an entry invoice (R-2055): the EFD-Reinf type of acquisition (1 to 7; empty
-- when the invoice is not an acquisition of rural production) and the contributions the buyer deducted from the
-- producer (social security, GILRAT, SENAR).
ALTER TABLE kalvo_mat.nota_entrada ADD COLUMN rural_indicativo_aquisicao integer;
ALTER TABLE kalvo_mat.nota_entrada ADD COLUMN rural_valor_contribuicao numeric(15,2);
ALTER TABLE kalvo_mat.nota_entrada ADD COLUMN rural_valor_gilrat numeric(15,2);
ALTER TABLE kalvo_mat.nota_entrada ADD COLUMN rural_valor_senar numeric(15,2);

-- 'S' when the rural producer opted to contribute on its payroll instead of on the production sold.
ALTER TABLE kalvo_mat.fornecedor ADD COLUMN opcao_contribuicao_folha varchar(1);
