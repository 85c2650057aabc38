-- What the transmission of an event row keeps beyond its outcome.

-- The attempt in flight: written (with xml_envio, the batch) just before the request leaves and cleared when its
-- answer is recorded. A row still marked after the process died or the answer never came is settled by asking the
-- authority for the receipts of that event's key (the document Id tells whether the attempt arrived) before
-- anything is sent again.
ALTER TABLE kalvo_fis.reinf_evento ADD COLUMN tentativa_pendente integer DEFAULT 0 NOT NULL;
ALTER TABLE kalvo_fis.reinf_evento ADD COLUMN id_documento_envio text;
ALTER TABLE kalvo_fis.reinf_evento ADD COLUMN data_tentativa timestamp;
-- The SHA-256 of the document last sent, without its Id and signature, and 1 when the authority rejected that
-- event itself (not a refused batch): an unchanged document is not sent again after its rejection.
ALTER TABLE kalvo_fis.reinf_evento ADD COLUMN hash_envio text;
ALTER TABLE kalvo_fis.reinf_evento ADD COLUMN rejeitado integer DEFAULT 0 NOT NULL;
-- R-4099 rows: 1 when the row reopens the R-4000 series (fechRet 1), 0 when it closes it.
ALTER TABLE kalvo_fis.reinf_evento ADD COLUMN reabertura integer DEFAULT 0 NOT NULL;
