-- The R-4010 and R-4020 computations take an invoice's withheld tax only when no line of any apuração carries it
-- yet (by invoice and tax type). With an index on the pair that check is one lookup per tax.
CREATE INDEX kalvo_fis.ix_reinf_4010_nota ON reinf_4010 (sequencial_nota_entrada, codigo_tipo_imposto);
CREATE INDEX kalvo_fis.ix_reinf_4020_nota ON reinf_4020 (sequencial_nota_entrada, codigo_tipo_imposto);
