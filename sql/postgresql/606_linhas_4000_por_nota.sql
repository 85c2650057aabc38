-- The R-4010 and R-4020 computations take an invoice's withheld tax only when no line of any apuração carries it
-- yet (by invoice and tax type). With an index on the pair that check is one lookup per tax whatever the planner
-- estimates; without it a plan made from stale statistics scanned the whole line table once per tax.
CREATE INDEX ix_reinf_4010_nota ON kalvo_fis.reinf_4010 (sequencial_nota_entrada, codigo_tipo_imposto);
CREATE INDEX ix_reinf_4020_nota ON kalvo_fis.reinf_4020 (sequencial_nota_entrada, codigo_tipo_imposto);
