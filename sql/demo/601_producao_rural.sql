-- Demonstration: the purchases of milk from the individual producer José Antônio Prado (supplier 107) are
-- acquisitions of rural production from an individual (EFD-Reinf type 1) with the contributions the dairy deducts
-- (social security 1.2 %, GILRAT 0.1 %, SENAR 0.2 %). The producer contributes on the production sold.
UPDATE kalvo_mat.fornecedor SET opcao_contribuicao_folha = 'N' WHERE codigo_fornecedor = 107;
UPDATE kalvo_mat.nota_entrada
   SET rural_indicativo_aquisicao = 1,
       rural_valor_contribuicao = round(valor_total * 0.012, 2),
       rural_valor_gilrat = round(valor_total * 0.001, 2),
       rural_valor_senar = round(valor_total * 0.002, 2)
 WHERE codigo_fornecedor = 107 AND sequencial_categoria_entrada = 3;
