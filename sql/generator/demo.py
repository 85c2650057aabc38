"""The demonstration data set: a fictional dairy group and its suppliers over three months (2026-08 to 2026-10).

generate.py writes it to sql/demo/demo.sql (portable SQL, both backends) and the small per-backend tails that
move the sequences past the keys used here. Every CNPJ and CPF carries valid check digits; names are invented.
Dates are written as 'YYYY-MM-DD 00:00:00', the text form both backends read as a date.
"""
from decimal import Decimal, ROUND_HALF_UP

MONTHS = ["2026-08", "2026-09", "2026-10"]


def cents(v):
    return Decimal(v).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)


def d(text):
    return text + " 00:00:00"


CIDADES = [(1, "Campinas", "SP", 3509502), (2, "São Paulo", "SP", 3550308), (3, "Ribeirão Preto", "SP", 3543402),
           (4, "Uberlândia", "MG", 3170206)]
PAISES = [(1, "Brasil", "105"), (2, "Portugal", "607"), (3, "Estados Unidos", "249")]

# codigo, razao_social, cgc, uf, cidade
EMPRESAS = [
    (1, "Laticínios Serra Azul S.A.", "41.872.596/0001-05", "SP", 1),
    (2, "Laticínios Serra Azul S.A. - Filial Ribeirão Preto", "41.872.596/0002-88", "SP", 3),
    (3, "Serra Azul Distribuidora de Alimentos", "41.872.596/0003-69", "SP", 1),
    (4, "Transportadora Rio Claro Ltda", "27615043000138", "MG", 4),
    # A company registered after July 2026, with an alphanumeric CNPJ (IN RFB 2.229/2024).
    (5, "Queijaria Vale Verde Ltda", "R7.XK4.M2P/0001-09", "MG", 4),
]
FILIAIS = [(1, 2, 0), (1, 3, 1)]

# id, codigo, tipo, cpf_cnpj, nome, fantasia, uf, pais, cidade, ativa
ENTIDADES = [
    (1, 1001, "J", "33.509.178/0001-11", "Limpa Bem Serviços de Conservação Ltda", "Limpa Bem", "SP", 1, 1, 1),
    (2, 1002, "J", "50.736.412/0001-62", "Guarda Forte Vigilância e Segurança Ltda", "Guarda Forte", "SP", 1, 2, 1),
    (3, 1003, "J", "61.528.093/0001-16", "Construtora Alicerce Ltda", "Alicerce", "SP", 1, 3, 1),
    (4, 1004, "J", "72.941.635/0001-02", "Prisma Consultoria Contábil Ltda", "Prisma", "SP", 1, 1, 1),
    (5, 1005, "F", "357.148.926-82", "Ana Paula Ferreira", None, "SP", 1, 1, 1),
    (6, 1006, "F", "482.615.937-46", "Miguel Santos Oliveira", None, "EX", 2, None, 1),
    (7, 1007, "F", "619.374.852-00", "Carlos Eduardo Lima", None, "SP", 1, 1, 1),
    (8, 1008, "F", "734.286.159-64", "José Antônio Prado", None, "MG", 1, 4, 1),
    (9, 1009, "J", "46.381.729/0001-56", "Cooperativa Agro Vale", "Agro Vale", "SP", 1, 3, 1),
    (10, 1010, "J", "55.290.461/0001-38", "Sítio Boa Vista Agropecuária Ltda", "Boa Vista", "MG", 1, 4, 1),
    (11, 1011, "F", "825.193.746-91", "Mariana Costa Ribeiro", None, "SP", 1, 1, 0),
    # Suppliers with alphanumeric CNPJs, one punctuated and one bare.
    (12, 1012, "J", "9T.QW3.E5R/0001-17", "Tecnova Higienização Industrial Ltda", "Tecnova", "MG", 1, 4, 1),
    (13, 1013, "J", "B4CD8F2G000102", "Ábaco Assessoria Contábil Ltda", "Ábaco", "SP", 1, 2, 1),
]
PECUARISTAS = [(1, 8, "0012345670001", "Fazenda Santa Clara"), (2, 10, "0023456780002", "Sítio Boa Vista")]
FUNCIONARIOS = [(1, 7, 1, "000107", "A"), (2, 11, 1, "000111", "D")]

# codigo_fornecedor, id_entidade, cgc, razao_social, previdencia_sobre_receita_bru
FORNECEDORES = [
    (101, 1, "33.509.178/0001-11", "Limpa Bem Serviços de Conservação Ltda", 0),
    (102, 2, "50736412000162", "Guarda Forte Vigilância e Segurança Ltda", 1),
    (103, 3, "61.528.093/0001-16", "Construtora Alicerce Ltda", 0),
    (104, 4, "72.941.635/0001-02", "Prisma Consultoria Contábil Ltda", 0),
    (105, 5, "357.148.926-82", "Ana Paula Ferreira", 0),
    (106, 6, "482.615.937-46", "Miguel Santos Oliveira", 0),
    (107, 8, "734.286.159-64", "José Antônio Prado", 0),
    (108, 10, "55.290.461/0001-38", "Sítio Boa Vista Agropecuária Ltda", 0),
    (109, 12, "9T.QW3.E5R/0001-17", "Tecnova Higienização Industrial Ltda", 0),
    (110, 13, "B4CD8F2G000102", "Ábaco Assessoria Contábil Ltda", 0),
]
CATEGORIAS = [(1, "Serviços tomados com retenção de INSS"), (2, "Serviços profissionais"),
              (3, "Aquisição de produção rural"), (4, "Mercadorias para revenda")]
MATERIAIS = [(1, "Serviço de limpeza e conservação"), (2, "Serviço de copa"), (3, "Serviço de vigilância patrimonial"),
             (4, "Reforma de instalações - mão de obra"), (5, "Materiais aplicados na reforma"),
             (6, "Consultoria contábil e tributária"), (7, "Consultoria técnica em qualidade do leite"),
             (8, "Leite cru refrigerado"), (9, "Embalagens cartonadas")]

# codigo, descricao, retencao_fonte
TIPOS_IMPOSTO = [(1, "IRRF", 1), (2, "CSLL", 1), (3, "COFINS", 1), (4, "PIS/PASEP", 1),
                 (5, "INSS (retenção previdenciária de serviços)", 0), (6, "ISS", 0), (7, "ICMS", 0),
                 (8, "IVA - Retenção agregada", 1)]

# codigo, descricao, tributo, declarante, grupo, decimo_terceiro, rra, fci, ativa, impostos
NATUREZAS = [
    ("10001", "Rendimento decorrente do trabalho com vínculo empregatício", "IR", "PF", 10, "N", "N", "N", 1, [1]),
    ("10002", "Rendimento decorrente do trabalho sem vínculo empregatício", "IR", "PF", 10, "N", "N", "N", 1, [1]),
    ("10003", "Décimo terceiro salário", "IR", "PF", 10, "S", "N", "N", 1, [1]),
    ("11001", "Rendimentos recebidos acumuladamente por decisão judicial", "IR", "PF", 11, "N", "S", "N", 1, [1]),
    ("12052", "Juros sobre o capital próprio", "IR", "A", 12, "N", "N", "N", 1, [1]),
    ("12053", "Rendimentos distribuídos por fundo de investimento ou sociedade em conta de participação", "IR", "A",
     12, "N", "N", "S", 1, [1]),
    ("13001", "Aluguéis e royalties pagos a pessoa física", "IR", "PF", 13, "N", "N", "N", 1, [1]),
    ("15001", "Serviços profissionais prestados por pessoa jurídica", "IR", "PJ", 15, "N", "N", "N", 1, [1]),
    ("17001", "Serviços de limpeza, conservação, segurança e vigilância", "IR, CSLL, COFINS, PP", "PJ", 17, "N", "N",
     "N", 1, [1, 2, 3, 4]),
    ("17003", "Serviços de assessoria e consultoria contábil", "IR, CSLL, COFINS, PP", "PJ", 17, "N", "N", "N", 1,
     [1, 2, 3, 4]),
    ("18001", "Fornecimento de bens e serviços com retenção agregada", "Agreg", "PJ", 18, "N", "N", "N", 1, [8]),
    ("19001", "Pagamento a beneficiário não identificado", "IR", "A", 19, "N", "N", "N", 1, [1]),
    ("20001", "Rendimentos de serviços prestados por pessoa jurídica - retenção no recebimento", "IR", "PJ", 20,
     "N", "N", "N", 1, [1]),
    ("20002", "Rendimentos de aplicações financeiras - retenção no recebimento", "IR", "PJ", 20, "N", "N", "N", 1,
     [1]),
    ("10099", "Natureza desativada", "IR", "PF", 10, "N", "N", "N", 0, [1]),
]

# id, tipo (1 adm., 2 judicial), numero, inicio, fim, autoria, uf_vara, municipio (cidade), id_vara
PROCESSOS = [
    (1, 2, "08012345620264036100", "2026-05-01", None, 1, "SP", 2, "12"),
    (2, 1, "10880123456202611", "2026-06-01", "2027-06-01", 1, None, None, None),
]
# id, processo, codigo_suspensao, indicativo, decisao, deposito
SUSPENSOES = [(1, 1, 1, 1, "2026-05-10", "N"), (2, 1, 2, 92, "2026-05-10", "N"), (3, 2, 1, 3, "2026-06-15", "S")]


class Notas:
    """Builds invoices, items, process rows and taxes with consistent totals."""

    def __init__(self):
        self.notas, self.itens, self.processos, self.tributos = [], [], [], []

    def nota(self, empresa, fornecedor, categoria, especie, serie, numero, emissao, itens, tributos=(),
             processos=()):
        seq = len(self.notas) + 1
        total = Decimal("0")
        first_item = len(self.itens) + 1
        for it in itens:
            item = dict(it)
            item["seq"] = len(self.itens) + 1
            item["nota"] = seq
            total += cents(item["valor"])
            self.itens.append(item)
        for idx, tipo, valor, susp in processos:
            self.processos.append((len(self.processos) + 1, first_item + idx, tipo, cents(valor), susp))
        for tipo, base, aliq in tributos:
            self.tributos.append((seq, tipo, cents(base), Decimal(aliq), cents(Decimal(base) * Decimal(aliq) / 100)))
        self.notas.append((seq, empresa, fornecedor, categoria, especie, serie, numero, emissao, emissao, total))
        return seq


def servico(material, valor, tipo_servico=None, aliquota="11", subcontratado="0", b15="0", b20="0", b25="0"):
    """A service item; with tipo_servico it bears the INSS retention (principal, subcontracted, additional)."""
    v = Decimal(valor)
    item = {"material": material, "valor": v, "tipo_servico": tipo_servico, "contrib": 0, "base": Decimal(0),
            "aliquota": Decimal(0), "principal": Decimal(0), "sub": Decimal(0), "adicional": Decimal(0),
            "b15": Decimal(b15), "b20": Decimal(b20), "b25": Decimal(b25), "a15": Decimal(0), "a20": Decimal(0),
            "a25": Decimal(0)}
    if tipo_servico:
        item.update(contrib=1, base=v, aliquota=Decimal(aliquota), principal=cents(v * Decimal(aliquota) / 100),
                    sub=cents(subcontratado))
        item["a15"] = Decimal(4) if item["b15"] else Decimal(0)
        item["a20"] = Decimal(3) if item["b20"] else Decimal(0)
        item["a25"] = Decimal(2) if item["b25"] else Decimal(0)
        item["adicional"] = (cents(item["b15"] * item["a15"] / 100) + cents(item["b20"] * item["a20"] / 100)
                             + cents(item["b25"] * item["a25"] / 100))
    return item


def build_notas():
    n = Notas()
    numero = 5000
    for m, month in enumerate(MONTHS):
        factor = Decimal(1) + Decimal(m) / 10

        def nf(*args, **kw):
            nonlocal numero
            numero += 1
            return n.nota(*args[:5], numero, *args[5:], **kw)

        # Cleaning at the head office (INSS 11 %, IR 1 %, CSLL/COFINS/PIS 4.65 %); in September a second
        # classification (copa) on the same invoice.
        itens = [servico(1, 10000 * factor, "100000001")]
        if month == "2026-09":
            itens.append(servico(2, 2500, "100000012"))
        bruto = sum(cents(i["valor"]) for i in itens)
        nf(1, 101, 1, "NFS", "A", month + "-05", itens,
           tributos=[(1, bruto, "1"), (2, bruto, "1"), (3, bruto, "3"), (4, bruto, "0.65")])
        # Security from a CPRB contributor (3.5 %), with subcontracted retention, a 15-year special base and
        # retention suspended by a judicial process (principal) and an administrative one (additional).
        nf(1, 102, 1, "NFS", "1", month + "-10",
           [servico(3, 20000, "100000002", aliquota="3.5", subcontratado="100", b15="5000")],
           processos=[(0, "P", 150, 1), (0, "A", 50, 3)])
        # Construction work at the head office and at the branch: 20- and 25-year bases, materials without
        # the contribution on the same invoice.
        for empresa, valor in ((1, 15000), (2, 8000)):
            nf(empresa, 103, 1, "NFS", "U", month + "-18",
               [servico(4, valor, "100000003", b20="3000", b25="2000"), servico(5, 5000)])
        # The associated company takes cleaning in October only; the company of another CNPJ root every month.
        if month == "2026-10":
            nf(3, 101, 1, "NFS", "A", month + "-07", [servico(1, 4000, "100000001")])
        nf(4, 101, 1, "NFS", "A", month + "-08", [servico(1, 6000, "100000001")])
        # Professional services of a legal entity: IR 1.5 %, CSLL 1 %, COFINS 3 %, PIS 0.65 %, ISS not withheld.
        nf(1, 104, 2, "NFS", "E", month + "-20", [servico(6, 12000)],
           tributos=[(1, 12000, "1.5"), (2, 12000, "1"), (3, 12000, "3"), (4, 12000, "0.65"), (6, 12000, "5")])
        # An individual resident in Brazil (IR by the monthly table) and one living abroad (25 %).
        nf(1, 105, 2, "RPA", "U", month + "-25", [servico(7, 5000)], tributos=[(1, 5000, "10.1128")])
        if month in ("2026-08", "2026-10"):
            nf(2, 106, 2, "RPA", "U", month + "-12", [servico(7, 8000)], tributos=[(1, 8000, "25")])
        # Milk bought from rural producers (an individual and a legal entity).
        nf(1, 107, 3, "NFP", "1", month + "-15", [servico(8, 30000 * factor)])
        nf(2, 108, 3, "NFE", "1", month + "-16", [servico(8, 18000)])
        # Goods without any retention.
        nf(1, 103, 4, "NFE", "1", month + "-03", [servico(9, 7000)], tributos=[(7, 7000, "18")])
    # The competência boundary: the last day of August and the first day of September.
    numero += 1
    n.nota(2, 101, 1, "NFS", "A", numero, "2026-08-31", [servico(1, 3000, "100000001")])
    numero += 1
    n.nota(2, 101, 1, "NFS", "A", numero, "2026-09-01", [servico(1, 3500, "100000001")])
    # The company with an alphanumeric CNPJ: cleaning with the INSS retention (R-2010) and the federal
    # retentions (R-4020), and accounting consultancy (R-4020), both from suppliers with alphanumeric CNPJs.
    for month in MONTHS:
        numero += 1
        n.nota(5, 109, 1, "NFS", "A", numero, month + "-06", [servico(1, 7000, "100000001")],
               tributos=[(1, 7000, "1"), (2, 7000, "1"), (3, 7000, "3"), (4, 7000, "0.65")])
        numero += 1
        n.nota(5, 110, 2, "NFS", "E", numero, month + "-21", [servico(6, 9000)],
               tributos=[(1, 9000, "1.5"), (2, 9000, "1"), (3, 9000, "3"), (4, 9000, "0.65")])
    return n


def q(v):
    if v is None:
        return "NULL"
    if isinstance(v, (int, Decimal)):
        return str(v)
    return "'" + str(v).replace("'", "''") + "'"


def insert(table, cols, rows):
    out = []
    for r in rows:
        out.append("INSERT INTO {} ({}) VALUES ({});".format(table, ", ".join(cols), ", ".join(q(v) for v in r)))
    return "\n".join(out) + "\n\n"


def demo_sql():
    n = build_notas()
    out = ["-- Demonstration data: a fictional dairy group (head office, branch, associated company), a company of\n"
           "-- another CNPJ root, a company with an alphanumeric CNPJ, their suppliers and three months of entry\n"
           "-- invoices (2026-08 to 2026-10).\n"
           "-- Loaded once by \"kalvo-reinf demo\"; the row demo.versao of kalvo_fis.reinf_configuracao marks it.\n\n"]
    out.append(insert("kalvo_fin.cidade", ["id_cidade", "nome", "uf", "codigo_municipio_ibge"], CIDADES))
    out.append(insert("kalvo_fis.pais", ["id_pais", "nome", "codigo_siscomex"], PAISES))
    out.append(insert("kalvo_fis.empresa", ["codigo_empresa", "razao_social", "cgc", "uf", "id_cidade"], EMPRESAS))
    out.append(insert("kalvo_fis.filial", ["codigo_empresa", "codigo_empresa_filial", "coligada"], FILIAIS))
    out.append(insert("kalvo_ven.entidade", ["id_entidade", "codigo_entidade", "tipo_entidade", "cpf_cnpj", "nome",
                                              "fantasia", "uf", "id_pais", "id_cidade", "ativa"], ENTIDADES))
    out.append(insert("kalvo_pec.pecuarista", ["id_pecuarista", "id_entidade", "inscricao_estadual",
                                                "nome_propriedade"], PECUARISTAS))
    out.append(insert("kalvo_rh.funcionario", ["id_funcionario", "id_entidade", "codigo_empresa", "matricula",
                                                "situacao"], FUNCIONARIOS))
    out.append(insert("kalvo_mat.fornecedor", ["codigo_fornecedor", "id_entidade", "cgc", "razao_social",
                                                "previdencia_sobre_receita_bru"], FORNECEDORES))
    out.append(insert("kalvo_mat.categoria_nota_entrada", ["sequencial_categoria_entrada", "descricao"], CATEGORIAS))
    out.append(insert("kalvo_mat.material", ["codigo_material", "nome"], MATERIAIS))
    out.append(insert("kalvo_fis.tipo_imposto", ["codigo_tipo_imposto", "descricao", "retencao_fonte"], TIPOS_IMPOSTO))
    out.append(insert("kalvo_fis.natureza_rendimentos",
                      ["codigo_natureza_rendimento", "descricao", "tributo", "declarante", "grupo", "decimo_terceiro",
                       "rra", "fci", "ativa"], [r[:9] for r in NATUREZAS]))
    out.append(insert("kalvo_fis.natureza_rendimentos_impostos", ["codigo_natureza_rendimento", "codigo_tipo_imposto"],
                      [(r[0], t) for r in NATUREZAS for t in r[9]]))
    out.append(insert("kalvo_fis.reinf_processo",
                      ["id_reinf_processo", "codigo_tipo_processo", "numero_processo", "inicio_validade",
                       "fim_validade", "codigo_autoria_da_acao", "uf_vara", "codigo_municipio", "id_vara"],
                      [(p[0], p[1], p[2], d(p[3]), d(p[4]) if p[4] else None, p[5], p[6], p[7], p[8])
                       for p in PROCESSOS]))
    out.append(insert("kalvo_fis.reinf_processo_suspensao",
                      ["id_reinf_processo_suspensao", "id_reinf_processo", "codigo_suspensao",
                       "codigo_indicativo_suspensao", "data_decisao", "codigo_indicativo_deposito"],
                      [(s[0], s[1], s[2], s[3], d(s[4]), s[5]) for s in SUSPENSOES]))
    out.append(insert("kalvo_mat.nota_entrada",
                      ["sequencial_nota_entrada", "codigo_empresa", "codigo_fornecedor", "sequencial_categoria_entrada",
                       "especie", "serie", "nota_entrada", "data_emissao", "data_entrada", "valor_total"],
                      [(r[0], r[1], r[2], r[3], r[4], r[5], r[6], d(r[7]), d(r[8]), r[9]) for r in n.notas]))
    out.append(insert("kalvo_mat.item_entrada",
                      ["sequencial_item_entrada", "sequencial_nota_entrada", "codigo_material", "quantidade",
                       "valor_total", "codigo_tipo_servico", "prev_possui_contribuicao", "prev_base_calculo",
                       "prev_aliquota", "prev_retencao_principal", "prev_retencao_subcontratado",
                       "prev_retencao_adicional", "prev_base_15_anos", "prev_aliquota_15_anos", "prev_base_20_anos",
                       "prev_aliquota_20_anos", "prev_base_25_anos", "prev_aliquota_25_anos"],
                      [(i["seq"], i["nota"], i["material"], 1, cents(i["valor"]), i["tipo_servico"], i["contrib"],
                        cents(i["base"]), i["aliquota"], i["principal"], i["sub"], i["adicional"], cents(i["b15"]),
                        i["a15"], cents(i["b20"]), i["a20"], cents(i["b25"]), i["a25"]) for i in n.itens]))
    out.append(insert("kalvo_mat.item_entrada_processo",
                      ["sequencial_item_entrada_processo", "sequencial_item_entrada", "tipo", "valor",
                       "id_reinf_processo_suspensao"], n.processos))
    out.append(insert("kalvo_mat.tributacao_entrada",
                      ["sequencial_nota_entrada", "codigo_tipo_imposto", "base_calculo", "aliquota",
                       "imposto_creditado"], n.tributos))
    out.append("-- Certificate of every company: the path is set by \"kalvo-reinf demo\" (--certificado), the password\n"
               "-- only when KALVO_CERTIFICADO_SENHA is given.\n")
    out.append(insert("kalvo_nfe.parametros", ["codigo_empresa", "dfe_caminho_certificado"],
                      [(e[0], "certs/cliente.pfx") for e in EMPRESAS]))
    out.append("-- An open apuração of August 2026 for the head office, with the lines typed by hand: R-2050\n"
               "-- commercialisation, R-2060 CPRB, R-4040 and R-4080.\n")
    out.append(insert("kalvo_fis.reinf_apuracao",
                      ["id_reinf_apuracao", "codigo_empresa", "data_inicial", "situacao", "ambiente",
                       "classificacao_tributaria", "indicativo_escrituracao_ecd", "indicativo_desoneracao_folha",
                       "possui_acordo_isencao_multa", "situacao_pessoa_juridica", "contato_nome", "contato_cpf",
                       "contato_tel_fixo", "contato_tel_celular", "contato_email", "validade_inicial_contribuinte",
                       "id_resonsavel_bloco_4000"],
                      [(1, 1, d("2026-08-01"), "AB", 1, "06", 1, 1, 0, 0, "Carlos Eduardo Lima", "61937485200",
                        "1932145500", "19991234567", "carlos.lima@serraazul.example", d("2026-08-01"), 7)]))
    out.append(insert("kalvo_fis.reinf_2050",
                      ["id_reinf_2050", "id_reinf_apuracao", "codigo_empresa", "tipo_inscricao", "numero_inscricao",
                       "valor_contribuicao", "valor_contribuicao_gilrat", "valor_contribuicao_senar"],
                      [(1, 1, 1, 1, "41872596000105", "1200.00", "60.00", "150.00"),
                       (2, 1, 2, 1, "41872596000288", "300.00", "15.00", "37.50")]))
    out.append(insert("kalvo_fis.reinf_2050_comercializacao",
                      ["id_reinf_2050_comercializacao", "id_reinf_2050", "indicativo_comercializacao",
                       "valor_receita_bruta"],
                      [(1, 1, 1, "50000.00"), (2, 1, 9, "10000.00"), (3, 2, 1, "15000.00")]))
    out.append(insert("kalvo_fis.reinf_2050_processo",
                      ["id_reinf_2050_processo", "id_reinf_2050_comercializacao", "id_reinf_processo_suspensao",
                       "valor_contrib_suspensa", "valor_contrib_suspensa_gilrat", "valor_contrib_suspensa_senar"],
                      [(1, 1, 1, "200.00", "10.00", "25.00"), (2, 1, 2, "50.00", "5.00", "5.00")]))
    out.append(insert("kalvo_fis.reinf_2060", ["id_reinf_2060", "id_reinf_apuracao", "codigo_empresa",
                                                "tipo_inscricao"], [(1, 1, 1, 1)]))
    out.append(insert("kalvo_fis.reinf_2060_atividade",
                      ["id_reinf_2060_atividade", "id_reinf_2060", "codigo_atividade_economica",
                       "valor_receita_atividade", "valor_contrib_receita_bruta"],
                      [(1, 1, "10510100", "100000.00", "950.00")]))
    out.append(insert("kalvo_fis.reinf_2060_ajuste",
                      ["id_reinf_2060_ajuste", "id_reinf_2060_atividade", "tipo_ajuste", "codigo_ajuste",
                       "valor_ajuste", "descricao_ajuste", "data_ajuste"],
                      [(1, 1, 0, 4, "10000.00", "Exportações diretas", "2026-08"),
                       (2, 1, 1, 3, "5000.00", "Diferido de julho", "2026-08")]))
    out.append(insert("kalvo_fis.reinf_2060_processo",
                      ["id_reinf_2060_processo", "id_reinf_2060_atividade", "id_reinf_processo_suspensao",
                       "valor_contribuicao_suspensa"], [(1, 1, 1, "100.00")]))
    out.append(insert("kalvo_fis.reinf_4040",
                      ["id_reinf_4040", "id_reinf_apuracao", "codigo_empresa", "codigo_natureza_rendimento",
                       "valor_liquido", "valor_base_ir", "valor_ir", "data_fato_gerador", "data_encerramento",
                       "descricao_pagamento"],
                      [(1, 1, 1, "19001", "1000.00", "1538.46", "538.46", d("2026-08-15"), None,
                        "Brindes distribuídos em feira agropecuária"),
                       (2, 1, 1, "12052", "8500.00", "10000.00", "1500.00", d("2026-08-28"), d("2026-08-31"),
                        "Juros sobre o capital próprio creditados")]))
    out.append(insert("kalvo_fis.reinf_4080",
                      ["id_reinf_4080", "id_reinf_apuracao", "codigo_empresa", "id_entidade_fonte_pagadora",
                       "data_recebimento", "codigo_natureza_rendimento", "valor_bruto", "valor_base_ir", "valor_ir",
                       "observacao"],
                      [(1, 1, 1, 9, d("2026-08-20"), "20001", "25000.00", "25000.00", "375.00",
                        "Serviços de análise laboratorial prestados à cooperativa")]))
    out.append("INSERT INTO kalvo_fis.reinf_configuracao (chave, valor, descricao) "
               "VALUES ('demo.versao', '1', 'Dados de demonstração carregados.');\n")
    return "".join(out)


# (schema, sequence, table, key column): sequences moved past the keys the demonstration uses.
DEMO_SEQUENCES = [
    ("kalvo_fis", "sq_reinf_apuracao", "reinf_apuracao", "id_reinf_apuracao"),
    ("kalvo_fis", "sq_reinf_processo", "reinf_processo", "id_reinf_processo"),
    ("kalvo_fis", "sq_reinf_processo_suspensao", "reinf_processo_suspensao", "id_reinf_processo_suspensao"),
    ("kalvo_fis", "sq_reinf_2050", "reinf_2050", "id_reinf_2050"),
    ("kalvo_fis", "sq_reinf_2050_comercializacao", "reinf_2050_comercializacao", "id_reinf_2050_comercializacao"),
    ("kalvo_fis", "sq_reinf_2050_processo", "reinf_2050_processo", "id_reinf_2050_processo"),
    ("kalvo_fis", "sq_reinf_2060", "reinf_2060", "id_reinf_2060"),
    ("kalvo_fis", "sq_reinf_2060_atividade", "reinf_2060_atividade", "id_reinf_2060_atividade"),
    ("kalvo_fis", "sq_reinf_2060_ajuste", "reinf_2060_ajuste", "id_reinf_2060_ajuste"),
    ("kalvo_fis", "sq_reinf_2060_processo", "reinf_2060_processo", "id_reinf_2060_processo"),
    ("kalvo_fis", "sq_reinf_4040", "reinf_4040", "id_reinf_4040"),
    ("kalvo_fis", "sq_reinf_4080", "reinf_4080", "id_reinf_4080"),
    ("kalvo_mat", "sq_nota_entrada", "nota_entrada", "sequencial_nota_entrada"),
    ("kalvo_mat", "sq_item_entrada", "item_entrada", "sequencial_item_entrada"),
    ("kalvo_mat", "sq_item_entrada_processo", "item_entrada_processo", "sequencial_item_entrada_processo"),
    ("kalvo_mat", "sq_fornecedor", "fornecedor", "codigo_fornecedor"),
    ("kalvo_mat", "sq_material", "material", "codigo_material"),
    ("kalvo_mat", "sq_categoria_nota_entrada", "categoria_nota_entrada", "sequencial_categoria_entrada"),
    ("kalvo_ven", "sq_entidade", "entidade", "id_entidade"),
    ("kalvo_fin", "sq_cidade", "cidade", "id_cidade"),
    ("kalvo_pec", "sq_pecuarista", "pecuarista", "id_pecuarista"),
    ("kalvo_rh", "sq_funcionario", "funcionario", "id_funcionario"),
]


def sequences_sql(backend):
    out = "-- Moves the sequences past the keys of the demonstration data (run right after demo.sql).\n"
    for schema, seq, table, column in DEMO_SEQUENCES:
        if backend == "postgresql":
            out += "SELECT setval('{0}.{1}', (SELECT COALESCE(MAX({3}), 0) + 1 FROM {0}.{2}), false);\n".format(
                schema, seq, table, column)
        else:
            out += ("UPDATE {0}.kalvo_sequence SET value = (SELECT COALESCE(MAX({3}), 0) FROM {0}.{2}) "
                    "WHERE name = '{1}';\n").format(schema, seq, table, column)
    return out
