-- Demonstration: the usual nature of income of the suppliers with taxes withheld at source, so that the months'
-- R-4010 and R-4020 lines get their nature from the computation: cleaning and conservation (17001) for Limpa Bem
-- and Tecnova, accounting consultancy (17003) for Prisma and Ábaco, work without employment bond (10002) for the
-- two individuals.
UPDATE kalvo_mat.fornecedor SET codigo_natureza_rendimento = '17001' WHERE codigo_fornecedor IN (101, 109);
UPDATE kalvo_mat.fornecedor SET codigo_natureza_rendimento = '17003' WHERE codigo_fornecedor IN (104, 110);
UPDATE kalvo_mat.fornecedor SET codigo_natureza_rendimento = '10002' WHERE codigo_fornecedor IN (105, 106);
