-- Reference data: states, cities, postal codes, the two companies, their
-- parameters, codes and lists every order needs.

INSERT INTO zenta_mat.estado (uf, nome, codigo_ibge, site_sintegra) VALUES
 ('AC','Acre',12,'http://127.0.0.1:47802/ac/'),
 ('AL','Alagoas',27,'http://127.0.0.1:47802/al/'),
 ('AP','Amapá',16,'http://127.0.0.1:47802/ap/'),
 ('AM','Amazonas',13,'http://127.0.0.1:47802/am/'),
 ('BA','Bahia',29,'http://127.0.0.1:47802/ba/'),
 ('CE','Ceará',23,'http://127.0.0.1:47802/ce/'),
 ('DF','Distrito Federal',53,'http://127.0.0.1:47802/df/'),
 ('ES','Espírito Santo',32,'http://127.0.0.1:47802/es/'),
 ('GO','Goiás',52,'http://127.0.0.1:47802/go/'),
 ('MA','Maranhão',21,'http://127.0.0.1:47802/ma/'),
 ('MT','Mato Grosso',51,'http://127.0.0.1:47802/mt/'),
 ('MS','Mato Grosso do Sul',50,'http://127.0.0.1:47802/ms/'),
 ('MG','Minas Gerais',31,'http://127.0.0.1:47802/mg/'),
 ('PA','Pará',15,'http://127.0.0.1:47802/pa/'),
 ('PB','Paraíba',25,'http://127.0.0.1:47802/pb/'),
 ('PR','Paraná',41,'http://127.0.0.1:47802/pr/'),
 ('PE','Pernambuco',26,'http://127.0.0.1:47802/pe/'),
 ('PI','Piauí',22,'http://127.0.0.1:47802/pi/'),
 ('RJ','Rio de Janeiro',33,'http://127.0.0.1:47802/rj/'),
 ('RN','Rio Grande do Norte',24,'http://127.0.0.1:47802/rn/'),
 ('RS','Rio Grande do Sul',43,'http://127.0.0.1:47802/rs/'),
 ('RO','Rondônia',11,'http://127.0.0.1:47802/ro/'),
 ('RR','Roraima',14,'http://127.0.0.1:47802/rr/'),
 ('SC','Santa Catarina',42,'http://127.0.0.1:47802/sc/'),
 ('SP','São Paulo',35,'http://127.0.0.1:47802/sp/'),
 ('SE','Sergipe',28,'http://127.0.0.1:47802/se/'),
 ('TO','Tocantins',17,'http://127.0.0.1:47802/to/'),
 ('EX','Exterior',99,NULL);

-- Cities served, with area code, first five digits of their postal codes,
-- sales region and weight (how many customers are there).
CREATE TABLE demo_gen.cidade_src (
    n serial, nome text, uf text, ddd int, cep5 int, regiao int, ibge int, peso int);
INSERT INTO demo_gen.cidade_src (nome, uf, ddd, cep5, regiao, ibge, peso) VALUES
 ('São Paulo','SP',11,3010,1,3550308,14), ('Guarulhos','SP',11,7010,1,3518800,3),
 ('Osasco','SP',11,6010,1,3534401,2), ('Santo André','SP',11,9010,1,3547809,2),
 ('São Bernardo do Campo','SP',11,9710,1,3548708,2), ('Diadema','SP',11,9910,1,3513801,1),
 ('Mogi das Cruzes','SP',11,8710,1,3530607,1), ('Barueri','SP',11,6401,1,3505708,1),
 ('Campinas','SP',19,13010,2,3509502,7), ('Jundiaí','SP',11,13201,2,3525904,3),
 ('Piracicaba','SP',19,13400,2,3538709,2), ('Americana','SP',19,13465,2,3501608,2),
 ('Limeira','SP',19,13480,2,3526902,2), ('Sumaré','SP',19,13170,2,3552403,1),
 ('Indaiatuba','SP',19,13330,2,3520509,1), ('Valinhos','SP',19,13270,2,3556206,1),
 ('Ribeirão Preto','SP',16,14010,3,3543402,3), ('Bauru','SP',14,17010,3,3506003,2),
 ('Sorocaba','SP',15,18010,3,3552205,3), ('São José do Rio Preto','SP',17,15010,3,3549805,2),
 ('São José dos Campos','SP',12,12210,3,3549904,3), ('Taubaté','SP',12,12010,3,3554102,1),
 ('Santos','SP',13,11010,3,3548500,2), ('Araraquara','SP',16,14800,3,3503208,1),
 ('Rio de Janeiro','RJ',21,20010,4,3304557,7), ('Niterói','RJ',21,24020,4,3303302,2),
 ('Duque de Caxias','RJ',21,25010,4,3301702,1), ('Petrópolis','RJ',24,25610,4,3303906,1),
 ('Vitória','ES',27,29010,4,3205309,1), ('Vila Velha','ES',27,29100,4,3205200,1),
 ('Belo Horizonte','MG',31,30110,5,3106200,5), ('Contagem','MG',31,32010,5,3118601,1),
 ('Uberlândia','MG',34,38400,5,3170206,2), ('Juiz de Fora','MG',32,36010,5,3136702,1),
 ('Goiânia','GO',62,74000,5,5208707,2), ('Brasília','DF',61,70040,5,5300108,2),
 ('Salvador','BA',71,40010,6,2927408,2), ('Recife','PE',81,50010,6,2611606,2),
 ('Fortaleza','CE',85,60010,6,2304400,2), ('Natal','RN',84,59010,6,2408102,1),
 ('João Pessoa','PB',83,58010,6,2507507,1), ('Maceió','AL',82,57020,6,2704302,1),
 ('Curitiba','PR',41,80010,7,4106902,6), ('Londrina','PR',43,86010,7,4113700,2),
 ('Maringá','PR',44,87010,7,4115200,2), ('Ponta Grossa','PR',42,84010,7,4119905,1),
 ('Cascavel','PR',45,85801,7,4104808,1), ('São José dos Pinhais','PR',41,83005,7,4125506,1),
 ('Florianópolis','SC',48,88010,8,4205407,2), ('Joinville','SC',47,89201,8,4209102,2),
 ('Blumenau','SC',47,89010,8,4202404,1), ('Chapecó','SC',49,89801,8,4204202,1),
 ('Porto Alegre','RS',51,90010,8,4314902,3), ('Caxias do Sul','RS',54,95010,8,4305108,1),
 ('Pelotas','RS',53,96010,8,4314407,1), ('Passo Fundo','RS',54,99010,8,4314100,1);
-- cumulative weights for weighted choice
CREATE TABLE demo_gen.cidade_faixa AS
SELECT n, regiao,
       (sum(peso) OVER (ORDER BY n) - peso)::float8 / sum(peso) OVER () AS lo,
       sum(peso) OVER (ORDER BY n)::float8 / sum(peso) OVER () AS hi
  FROM demo_gen.cidade_src;

INSERT INTO zenta_fin.cidade (codigo_cidade, descricao, uf, codigo_ibge, ddd)
SELECT n, nome, uf, ibge, ddd FROM demo_gen.cidade_src;

-- Streets and districts
CREATE TABLE demo_gen.lista (nome text PRIMARY KEY, v text[]);
INSERT INTO demo_gen.lista VALUES
 ('rua', '{"Rua das Flores","Avenida Brasil","Rua XV de Novembro","Rua Sete de Setembro","Avenida Getúlio Vargas","Rua Dom Pedro II","Rua Marechal Deodoro","Avenida Independência","Rua Tiradentes","Rua Barão do Rio Branco","Rua São José","Avenida das Nações","Rua Santos Dumont","Rua Duque de Caxias","Rua Floriano Peixoto","Avenida Paulista","Rua José Bonifácio","Rua Rui Barbosa","Avenida Presidente Vargas","Rua Voluntários da Pátria","Rua Padre Anchieta","Rua Coronel Quirino","Avenida Norte-Sul","Rua do Comércio","Rua Aurora","Rua Pernambuco","Rua Bahia","Avenida Amazonas","Rua Goiás","Rua Paraná"}'),
 ('bairro', '{"Centro","Jardim América","Vila Nova","Jardim Paulista","Vila Industrial","Bela Vista","Santa Cecília","Boa Vista","Jardim das Flores","Parque Industrial","Vila Mariana","São Bernardo","Cidade Nova","Jardim Europa","Santo Antônio","Vila Rica","Alto da Glória","Cambuí","Taquaral","Barão Geraldo"}'),
 ('nome', '{"José","Maria","João","Ana","Antônio","Francisca","Carlos","Márcia","Paulo","Juliana","Pedro","Fernanda","Lucas","Patrícia","Luiz","Aline","Marcos","Sandra","Rafael","Camila","Roberto","Adriana","Eduardo","Luciana","Rodrigo","Vanessa","Marcelo","Cristina","Fábio","Renata","Sérgio","Simone","André","Daniela","Gustavo","Tatiane","Ricardo","Elaine","Anderson","Priscila"}'),
 ('sobrenome', '{"Silva","Santos","Oliveira","Souza","Rodrigues","Ferreira","Alves","Pereira","Lima","Gomes","Costa","Ribeiro","Martins","Carvalho","Almeida","Lopes","Soares","Fernandes","Vieira","Barbosa","Rocha","Dias","Nascimento","Andrade","Moreira","Nunes","Marques","Machado","Mendes","Freitas","Cardoso","Ramos","Gonçalves","Santana","Teixeira","Moura","Campos","Pinto","Batista","Bertolini","Zanetti","Tonello","Giacomelli","Kowalski","Schmidt","Muller","Yamamoto","Nakamura"}'),
 ('ramo', '{"Supermercado","Mercado","Mercearia","Padaria","Panificadora","Restaurante","Lanchonete","Açougue","Casa de Carnes","Pizzaria","Churrascaria","Empório","Minimercado","Hotel","Cantina","Bar e Lanches","Rotisseria","Hortifruti","Armazém","Cozinha Industrial"}'),
 ('marca_ramo', '{"São Jorge","Bom Preço","Dona Maria","Três Irmãos","Central","Estrela","Bom Gosto","Sabor Caseiro","Primavera","Boa Vista","Pão Dourado","Santa Luzia","Nossa Senhora Aparecida","Vitória","Real","Brasil","Avenida","Do Bairro","Família","Vale Verde","Trevo","Sol Nascente","Bella Italia","Gaúcha","Mineiro","Nordestino","Imperial","Popular","Econômico","Ponto Certo","Novo Horizonte","Ouro Verde","Tropical","Serrano","Bom Jesus"}'),
 ('rede', '{"Supermercados Super Bom","Rede Econômica","Supermercados Boa Compra","Mercados Família Unida","Rede Pão Quente","Supermercados Ponto Alto","Rede Sabor da Terra","Atacarejo Preço Baixo","Supermercados Bom Dia","Rede Casa Nova","Supermercados Real","Mercados Primavera","Rede Vale Sul","Supermercados Estrela","Rede Aliança","Supermercados Tropical"}');

CREATE FUNCTION demo_gen.l(nome text) RETURNS text[] LANGUAGE sql STABLE AS
'SELECT v FROM demo_gen.lista WHERE lista.nome = $1';

-- Postal codes: twenty streets per city
INSERT INTO zenta_fin.cep (cep, logradouro, bairro, id_cidade)
SELECT lpad((c.cep5 * 1000 + k * 37 % 1000)::text, 8, '0'),
       demo_gen.pick(demo_gen.l('rua'), 'cep_rua', c.n * 100 + k),
       demo_gen.pick(demo_gen.l('bairro'), 'cep_bairro', c.n * 100 + k),
       c.n
  FROM demo_gen.cidade_src c, generate_series(0, 19) k;

INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, inscricao_estadual,
                               endereco, bairro, cep, uf, cidade, fone) VALUES
 (1, 'Sabor do Campo Distribuidora de Alimentos Ltda', 'Sabor do Campo', demo_gen.cnpj(12573418, 1),
  '244185367119', 'Rodovia Anhanguera, km 104', 'Jardim Nova Europa', '13065700', 'SP', 'Campinas', '(19) 3772-4000'),
 (2, 'Sabor do Campo Distribuidora de Alimentos Ltda - Filial Curitiba', 'Sabor do Campo Sul', demo_gen.cnpj(12573418, 2),
  '9071563482', 'Rua João Bettega, 3500', 'Cidade Industrial', '81070001', 'PR', 'Curitiba', '(41) 3348-2200');

INSERT INTO zenta_fin.regiao_venda (sequencial_regiao_venda, nome, codigo_empresa) VALUES
 (1, 'Grande São Paulo', 1), (2, 'Campinas e Região', 1), (3, 'Interior Paulista e Litoral', 1),
 (4, 'Rio de Janeiro e Espírito Santo', 1), (5, 'Minas Gerais e Centro-Oeste', 1),
 (6, 'Nordeste', 1), (7, 'Paraná', 2), (8, 'Santa Catarina e Rio Grande do Sul', 2);

INSERT INTO zenta_fis.modalidade_frete_nfe VALUES
 (0, 'Contratação do Frete por conta do Remetente (CIF)'),
 (1, 'Contratação do Frete por conta do Destinatário (FOB)'),
 (2, 'Contratação do Frete por conta de Terceiros'),
 (3, 'Transporte Próprio por conta do Remetente'),
 (4, 'Transporte Próprio por conta do Destinatário'),
 (9, 'Sem Ocorrência de Transporte');
INSERT INTO zenta_fis.modelo_documento_efd VALUES
 (1, '55', 'Nota Fiscal Eletrônica - NF-e'), (2, '65', 'Nota Fiscal de Consumidor Eletrônica - NFC-e'),
 (3, '01', 'Nota Fiscal modelo 1/1A');

INSERT INTO zenta_mat.almoxarifado VALUES
 (1, 1, 'CD Campinas - Câmara Fria e Seco', 1), (2, 2, 'CD Curitiba', 1), (3, 1, 'Avarias e Devoluções', 0);

INSERT INTO zenta_fin.situacao_cliente VALUES
 (1, 'NORM', 'Normal', 0), (2, 'ESPEC', 'Cliente Especial', 0), (3, 'NOVO', 'Cliente Novo - Primeira Compra', 0),
 (4, 'BLOQ', 'Bloqueado pelo Financeiro', 1), (5, 'JURID', 'Cobrança Jurídica', 1);
INSERT INTO zenta_fin.indice VALUES (1, 'Real', 'R$', 0), (2, 'Dólar Comercial', 'US$', 1);
INSERT INTO zenta_fin.tipo_comissao VALUES
 (1, 'Comissão sobre Faturamento', 'N'), (2, 'Comissão sobre Recebimento', 'V'), (3, 'Representante Comercial Autônomo', 'R');
INSERT INTO zenta_fin.tipo_analise_credito VALUES
 (1, 'Análise Interna', NULL),
 (2, 'Seguradora de Crédito', decode('ffd8ffe000104a46494600010100000100010000ffdb004300080606070605080707070909080a0c140d0c0b0b0c1912130f141d1a1f1e1d1a1c1c20242e2720222c231c1c2837292c30313434341f27393d38323c2e333432ffc0000b080001000101011100ffc4001f0000010501010101010100000000000000000102030405060708090a0bffc400b5100002010303020403050504040000017d01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda0008010100003f00fbfcffd9', 'hex'));

-- The demo's card payment-link service is the local fake that scripts/demo
-- starts on the loopback; the credentials are placeholders it accepts.
INSERT INTO zenta_mat.integracao_api VALUES
 (1, 'Cielo Checkout - Link de Pagamento', 'http://127.0.0.1:47801/api/public/', 'configure-o-client-id', 'configure-o-client-secret', NULL, NULL);
INSERT INTO zenta_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure, frequencia, resolve_automatico) VALUES
 (1, 1, 'Token', 'v2/token', 0, 0),
 (2, 1, 'CriarLinkPagamento', 'v1/products', 0, 0),
 (3, 1, 'ConsultarPagamentoIDLink', 'v1/products', 0, 0),
 (4, 1, 'CancelarTransacao', 'v2/orders', 0, 0),
 (5, 1, 'ExcluirLinkPagamento', 'v1/products', 0, 0);

INSERT INTO zenta_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_especie, tipo_integracao_api, id_integracao_api, prec_acresc_pre_autorizado) VALUES
 (1, 'Boleto Bancário', 'BO', 'BOL', 0, NULL, 0),
 (2, 'Depósito em Conta', 'DP', 'DEP', 0, NULL, 0),
 (3, 'Dinheiro na Entrega', 'DI', 'DIN', 0, NULL, 0),
 (4, 'Cartão de Crédito - Link de Pagamento', 'CT', 'CRT', 1, 1, 10),
 (5, 'Cheque Pré-datado', 'CH', 'CHE', 0, NULL, 0),
 (6, 'Cartão na Entrega (Máquina)', 'CT', 'CRT', 0, NULL, 0);

INSERT INTO zenta_ven.condicao_pagamento VALUES
 (1, 'AV', 'À Vista', 0, 0, 1), (2, '007', '7 Dias', 0, 7, 1), (3, '014', '14 Dias', 0, 14, 1),
 (4, '021', '21 Dias', 0, 21, 1), (5, '028', '28 Dias', 1, 28, 1), (6, '283542', '28/35/42 Dias', 0, 35, 1),
 (7, '306090', '30/60/90 Dias', 0, 60, 1), (8, 'CC1', 'Cartão de Crédito 1x', 0, 30, 1),
 (9, 'ESP', 'Condição Especial (a negociar)', 0, NULL, 1);
INSERT INTO zenta_ven.parcela_condicao VALUES
 (1,1,0,100), (2,1,7,100), (3,1,14,100), (4,1,21,100), (5,1,28,100),
 (6,1,28,33.3333), (6,2,35,33.3333), (6,3,42,33.3334),
 (7,1,30,33.3333), (7,2,60,33.3333), (7,3,90,33.3334), (8,1,30,100);
INSERT INTO zenta.config_zenta (id_config, nome_instalacao, codigo_pais_empresa, utiliza_tabela_preco,
                                condicao_pagamento_vista, utiliza_telemarketing, aprovacao_limite_credito)
VALUES (1, 'Sabor do Campo - Produção', '1058', 1, 1, 1, 1);

-- payment conditions per credit situation
INSERT INTO zenta_fin.condicao_situacao (id_condicao_situacao, sequencial_situacao_cliente, sequencial_condicao_pagamento, codigo_empresa)
SELECT row_number() OVER (), s, c, e
  FROM (VALUES (1,1,NULL),(1,2,NULL),(1,3,NULL),(1,4,NULL),(1,5,NULL),(1,6,NULL),(1,8,NULL),(1,9,NULL),(1,7,1),
               (2,1,NULL),(2,2,NULL),(2,3,NULL),(2,4,NULL),(2,5,NULL),(2,6,NULL),(2,7,NULL),(2,8,NULL),
               (3,1,NULL),(3,2,NULL),(3,8,NULL),
               (4,1,NULL),(4,8,NULL),
               (5,1,NULL)) v(s, c, e);

INSERT INTO zenta_ven.linha VALUES
 (1,'FRIOS','Frios e Embutidos'), (2,'LATIC','Laticínios'), (3,'BOVIN','Carnes Bovinas'),
 (4,'SUIN','Carnes Suínas'), (5,'AVES','Aves'), (6,'MERC','Mercearia'),
 (7,'CONG','Congelados'), (8,'BEBID','Bebidas'), (9,'PADAR','Padaria e Confeitaria');

INSERT INTO zenta_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa, bloqueio_por_limite, necessita_aprovacao,
       sub_operacao, gerar_nota_remessa, tolerancia, permissao_empresa, categoria_default, id_modelo_documento) VALUES
 (1, 'Venda Telemarketing', 1, 1, 0, 'VEN', 0, 10, 0, 1, 1),
 (2, 'Venda Balcão', 1, 1, 0, 'VEN', 0, 5, 0, 0, 1),
 (3, 'Bonificação', 1, 0, 1, 'BON', 0, 0, 0, 0, 1),
 (4, 'Troca de Mercadoria', 1, 0, 1, 'TRO', 0, 0, 0, 0, 1),
 (5, 'Venda por Conta e Ordem', 1, 1, 0, 'VEN', 1, 10, 0, 0, 1),
 (6, 'Venda Exportação', 1, 1, 1, 'EXP', 0, 0, 1, 0, 1),
 (7, 'Venda Consignada (desativada)', 0, 1, 0, 'CON', 0, 0, 0, 0, 1);
INSERT INTO zenta_ven.categoria_pedido_empresa VALUES (6, 1);
INSERT INTO zenta_ven.item_grupo_icms (id_item_grupo_icms, sequencial_categoria_pedido, uf, aliquota_icms, desconto_suframa)
SELECT row_number() OVER (ORDER BY uf), 1, uf, CASE WHEN uf IN ('SP','RJ','MG','PR','RS','SC') THEN 12 ELSE 7 END,
       CASE WHEN uf IN ('AM','AC','RO','RR','AP') THEN 7 ELSE 0 END
  FROM zenta_mat.estado WHERE uf <> 'EX';

INSERT INTO zenta_ven.motivo_cancelamento VALUES
 (1, 'Cancelamento Automático do Sistema'), (2, 'Cliente Desistiu da Compra'),
 (3, 'Ocorrência sem Venda no Telemarketing'), (4, 'Produto sem Estoque'),
 (5, 'Preço não Aceito pelo Cliente'), (6, 'Pedido em Duplicidade'), (7, 'Erro de Digitação');
INSERT INTO zenta_ven.porto VALUES (1, 'Porto de Santos', 'SP'), (2, 'Porto de Paranaguá', 'PR'), (3, 'Porto de Itajaí', 'SC');
INSERT INTO zenta_ven.motivo_devolucao VALUES
 (1, 'Avaria no Transporte'), (2, 'Produto com Validade Vencida'), (3, 'Recusa do Cliente'),
 (4, 'Erro na Separação do Pedido'), (5, 'Temperatura Inadequada na Entrega'), (6, 'Cliente Fechado na Entrega');
INSERT INTO zenta_ven.motivo_autorizacao_pagamento VALUES
 ('00', 'Transação autorizada com sucesso.'),
 ('05', 'Não autorizada. Entre em contato com o banco emissor do cartão.'),
 ('14', 'Cartão inválido. Verifique os dados do cartão.'),
 ('51', 'Saldo ou limite insuficiente.'),
 ('54', 'Cartão vencido.'),
 ('57', 'Transação não permitida para o cartão.'),
 ('78', 'Cartão bloqueado. Desbloqueie o cartão junto ao banco emissor.'),
 ('99', 'Tempo de resposta excedido. Tente novamente.'),
 ('GD', 'Transação não permitida. Entre em contato com a Cielo.');

INSERT INTO zenta_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, exige_agendamento, ocorrencia_venda, acao, dias_agendamento) VALUES
 (1, 'Venda Realizada', 1, 1, 'Agendar próxima compra', 7),
 (2, 'Pedido Enviado pelo Cliente (WhatsApp/E-mail)', 1, 1, 'Agendar próxima compra', 7),
 (3, 'Cliente com Estoque - Retornar', 1, 0, 'Retornar em 3 dias', 3),
 (4, 'Responsável pelas Compras Ausente', 1, 0, 'Retornar no dia seguinte', 1),
 (5, 'Retornar Ligação', 1, 0, 'Retornar no horário combinado', 1),
 (6, 'Preço Acima da Concorrência', 1, 0, 'Avaliar condição comercial', 7),
 (7, 'Telefone Não Atende', 1, 0, 'Tentar novamente', 1),
 (8, 'Cliente sem Interesse no Momento', 1, 0, 'Retornar em duas semanas', 14),
 (9, 'Cliente Encerrou as Atividades', 0, 0, 'Inativar cadastro', NULL),
 (10, 'Reclamação de Entrega', 0, 0, 'Encaminhar à logística', NULL),
 (11, 'Cancelamento de Pedido', 0, 0, 'Cancelar pedido', NULL);
