-- The supplier's usual nature of income (natureza de rendimento, five digits as natRend): the computation of the
-- R-4010 and R-4020 lines fills it into a new line when the nature is active and admitted for the line's tax type
-- and kind of beneficiary, so that a regular supplier's lines need no choice by hand. Empty: no usual nature.
ALTER TABLE kalvo_mat.fornecedor ADD COLUMN codigo_natureza_rendimento varchar(5);
