"""Default settings of the module and the EFD-Reinf layout versions, loaded by the schema scripts."""

# (key, value, description). An empty value (None) means the program's own default, as the description says.
SETTINGS = [
    ("ws.producao.host", "https://reinf.receita.economia.gov.br",
     "Host dos serviços REST (leiautes 2.x) no ambiente de produção."),
    ("ws.homologacao.host", "https://pre-reinf.receita.economia.gov.br",
     "Host dos serviços REST (leiautes 2.x) no ambiente de produção restrita."),
    ("ws.soap.producao.host", "https://reinf.receita.fazenda.gov.br",
     "Host dos serviços SOAP (leiautes 1.x) no ambiente de produção."),
    ("ws.soap.homologacao.host", "https://preprodefdreinf.receita.fazenda.gov.br",
     "Host dos serviços SOAP (leiautes 1.x) no ambiente de produção restrita."),
    ("ws.soap.namespace", "http://sped.fazenda.gov.br/",
     "Namespace dos serviços SOAP (leiautes 1.x)."),
    ("ws.ca_bundle", "/etc/ssl/certs/ca-certificates.crt",
     "Arquivo de certificados das autoridades em que se confia para verificar o servidor da Receita."),
    ("xml.namespace_base", "http://www.reinf.esocial.gov.br/schemas/",
     "Início do namespace dos eventos e lotes do EFD-Reinf."),
    ("xml.pasta_schemas", None,
     "Pasta dos schemas XSD publicados; vazio usa a pasta instalada com o programa."),
    ("softhouse.cnpj", "38406271000114", "CNPJ da empresa de software informado no R-1000."),
    ("softhouse.razao_social", "Melvanto Software Ltda", "Razão social da empresa de software."),
    ("softhouse.contato", "Suporte Fiscal Melvanto", "Contato na empresa de software."),
    ("softhouse.telefone", "1140028922", "Telefone da empresa de software (DDD e número)."),
    ("softhouse.email", "fiscal@melvanto.example", "E-mail da empresa de software."),
]

# (versao, codigo_versao (the layout's ordinal), nome_schema, first competência, description)
LAYOUT_VERSIONS = [
    ("1.03.00", 0, "v1_03_00", "2018-01-01", "Leiaute 1.3 (início da obrigação)"),
    ("1.03.02", 1, "v1_03_02", "2018-11-01", "Leiaute 1.3.02"),
    ("1.04.00", 2, "v1_04_00", "2019-05-01", "Leiaute 1.4"),
    ("1.05.00", 3, "v1_05_00", "2021-01-01", "Leiaute 1.5"),
    ("1.05.01", 4, "v1_05_01", "2021-05-01", "Leiaute 1.5.1"),
    ("2.01.01", 5, "v2_01_01", "2023-03-01", "Leiaute 2.1.1 (série R-4000)"),
    ("2.01.02", 6, "v2_01_02", "2023-09-01", "Leiaute 2.1.2"),
]
