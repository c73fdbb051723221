-- Base tables of a store database, as they stand before the first start.
-- The program's upgrade routine adds the later tables and columns, so a column
-- that an upgrade adds or re-declares appears here only when the upgrade
-- expects to find it. Column order matters: several screens read "select *" by
-- position. Columns are nullable with a default so that writers that leave a
-- column out (or bind a null text) still work under the strict sql_mode.
-- Statements end with ";" at the end of a line.

-- Settings by tag and store record -------------------------------------------

CREATE TABLE `config` (
  `id_config` int(11) NOT NULL AUTO_INCREMENT,
  `tag` int(11) DEFAULT 0,
  `valor` varchar(255) DEFAULT NULL,
  PRIMARY KEY (`id_config`),
  KEY `tag` (`tag`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `loja` (
  `id_loja` int(11) NOT NULL AUTO_INCREMENT,
  `nome` varchar(100) DEFAULT '',
  `endereco` varchar(255) DEFAULT '',
  `numero` varchar(20) DEFAULT '',
  `bairro` varchar(100) DEFAULT '',
  `cidade` varchar(100) DEFAULT '',
  `estado` varchar(2) DEFAULT '',
  `fone` varchar(30) DEFAULT '',
  `inscrest` varchar(30) DEFAULT '',
  `cnpj` varchar(30) DEFAULT '',
  `site` varchar(255) DEFAULT '',
  `facebook` varchar(255) DEFAULT '',
  `cep` varchar(10) DEFAULT '',
  `config` int(11) DEFAULT 0,
  `hora_abertura` varchar(5) DEFAULT '00:00',
  `inscrmunicipal` varchar(30) DEFAULT '',
  `qte_mesas` int(11) DEFAULT 0,
  `imprimecupom` int(11) DEFAULT 0,
  `numvias` int(11) DEFAULT 1,
  `taxaextra_condo` decimal(10,2) DEFAULT 0.00,
  `taxa_servico` decimal(10,2) DEFAULT 0.00,
  PRIMARY KEY (`id_loja`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `nickname` (
  `id_nickname` int(11) NOT NULL AUTO_INCREMENT,
  `hostname` varchar(50) DEFAULT '',
  `apelido` varchar(50) DEFAULT '',
  PRIMARY KEY (`id_nickname`),
  KEY `hostname` (`hostname`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Orders ---------------------------------------------------------------------

CREATE TABLE `pedido` (
  `id_pedido` int(11) NOT NULL AUTO_INCREMENT,
  `user_caixa` varchar(50) DEFAULT '',
  `user_entrega` varchar(50) DEFAULT '',
  `user_cozinha` varchar(50) DEFAULT '',
  `id_endereco` int(11) DEFAULT 0,
  `desconto` decimal(10,2) DEFAULT 0.00,
  `entrega` decimal(10,2) DEFAULT 0.00,
  `total` decimal(10,2) DEFAULT 0.00,
  `horario` bigint(20) DEFAULT 0,
  `pagamento` int(11) DEFAULT 0,
  `troco` decimal(10,2) DEFAULT 0.00,
  `status` int(11) DEFAULT 0,
  `limite` bigint(20) DEFAULT 0,
  `id_cliente` int(11) DEFAULT 0,
  `user_admin` varchar(50) DEFAULT '',
  `id_mesa` int(11) DEFAULT 0,
  `servico` decimal(10,2) DEFAULT 0.00,
  `id_caixa` int(11) DEFAULT 0,
  `id_entrega` int(11) DEFAULT 0,
  `embalagem` int(11) DEFAULT 0,
  `obsfinal` text DEFAULT NULL,
  `id_admin` int(11) DEFAULT 0,
  `user_entrada` varchar(50) DEFAULT '',
  `id_entrada` int(11) DEFAULT 0,
  `horario_entrega` bigint(20) DEFAULT 0,
  PRIMARY KEY (`id_pedido`),
  KEY `horario` (`horario`),
  KEY `status_horario` (`status`,`horario`),
  KEY `id_cliente` (`id_cliente`),
  KEY `id_mesa` (`id_mesa`),
  KEY `id_endereco` (`id_endereco`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `pedido_detalhe` (
  `id_pedidodetalhe` int(11) NOT NULL AUTO_INCREMENT,
  `id_pedido` int(11) DEFAULT 0,
  `id_cardapio` int(11) DEFAULT 0,
  `hora` bigint(20) DEFAULT 0,
  `qtde` decimal(10,3) DEFAULT 0.000,
  `obs` text DEFAULT NULL,
  `preco` decimal(10,2) DEFAULT 0.00,
  `fracao` int(11) DEFAULT 1,
  `comanda` int(11) DEFAULT 0,
  PRIMARY KEY (`id_pedidodetalhe`),
  KEY `id_pedido` (`id_pedido`),
  KEY `id_cardapio` (`id_cardapio`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `cart` (
  `id_cart` int(11) NOT NULL AUTO_INCREMENT,
  `id_usuario` int(11) DEFAULT 0,
  `id_cliente` int(11) DEFAULT 0,
  `id_endereco` int(11) DEFAULT 0,
  `id_cardapio` int(11) DEFAULT 0,
  `qde` int(11) DEFAULT 0,
  `obs` varchar(255) DEFAULT NULL,
  `hora` bigint(20) DEFAULT 0,
  `preco` decimal(10,2) DEFAULT 0.00,
  PRIMARY KEY (`id_cart`),
  KEY `id_usuario` (`id_usuario`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Dining tables --------------------------------------------------------------

CREATE TABLE `mesa` (
  `id_mesa` int(11) NOT NULL AUTO_INCREMENT,
  `num_mesa` int(11) DEFAULT 0,
  `abertura_mesa` bigint(20) DEFAULT 0,
  `fechamento_mesa` bigint(20) DEFAULT 0,
  `num_pessoas` int(11) DEFAULT 0,
  PRIMARY KEY (`id_mesa`),
  KEY `num_mesa` (`num_mesa`,`fechamento_mesa`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Menu, catalogue and prices -------------------------------------------------

CREATE TABLE `menu` (
  `id_menu` int(11) NOT NULL AUTO_INCREMENT,
  `itemmenu` varchar(100) DEFAULT '',
  `tipomenu` int(11) DEFAULT 1,
  `opcoes` int(11) DEFAULT 0,
  `sequencia` int(11) DEFAULT 0,
  PRIMARY KEY (`id_menu`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `cardapio` (
  `id_cardapio` int(11) NOT NULL AUTO_INCREMENT,
  `id_menu` int(11) DEFAULT 0,
  `id_preco` int(11) DEFAULT 0,
  `ativo` int(11) DEFAULT 1,
  PRIMARY KEY (`id_cardapio`),
  KEY `id_menu` (`id_menu`),
  KEY `id_preco` (`id_preco`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `submenu` (
  `id_submenu` int(11) NOT NULL AUTO_INCREMENT,
  `id_cardapio` int(11) DEFAULT 0,
  `id_menu` int(11) DEFAULT 0,
  `max` int(11) DEFAULT 0,
  PRIMARY KEY (`id_submenu`),
  KEY `id_cardapio` (`id_cardapio`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `preco` (
  `id_preco` int(11) NOT NULL AUTO_INCREMENT,
  `id_item` int(11) DEFAULT 0,
  `id_tamanho` int(11) DEFAULT 0,
  `id` varchar(30) DEFAULT NULL,
  `preco` decimal(10,2) DEFAULT 0.00,
  `ativo` int(11) DEFAULT 1,
  PRIMARY KEY (`id_preco`),
  KEY `id_item` (`id_item`),
  KEY `id` (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `item` (
  `id_item` int(11) NOT NULL AUTO_INCREMENT,
  `id_tipo` int(11) DEFAULT 0,
  `item_nome` varchar(150) DEFAULT '',
  `item_descricao` varchar(255) DEFAULT '',
  PRIMARY KEY (`id_item`),
  KEY `id_tipo` (`id_tipo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `tipo` (
  `id_tipo` int(11) NOT NULL AUTO_INCREMENT,
  `tipo` varchar(100) DEFAULT '',
  PRIMARY KEY (`id_tipo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `tamanho` (
  `id_tamanho` int(11) NOT NULL AUTO_INCREMENT,
  `tamanho` varchar(100) DEFAULT '',
  PRIMARY KEY (`id_tamanho`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Users, payment modes and card brands ---------------------------------------

CREATE TABLE `usuario` (
  `id_usuario` int(11) NOT NULL AUTO_INCREMENT,
  `username` varchar(50) DEFAULT '',
  `nome` varchar(100) DEFAULT '',
  `fone` varchar(30) DEFAULT '',
  `email` varchar(100) DEFAULT '',
  `data` bigint(20) DEFAULT 0,
  `tipo` int(11) DEFAULT 0,
  `password` varchar(64) DEFAULT '',
  `ativo` int(11) DEFAULT 1,
  PRIMARY KEY (`id_usuario`),
  KEY `username` (`username`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `modo_pag` (
  `id_modopag` int(11) NOT NULL AUTO_INCREMENT,
  `modo_pagamento` varchar(50) DEFAULT '',
  `mask` int(11) DEFAULT 0,
  `ordem` int(11) DEFAULT 0,
  `ativo` int(11) DEFAULT 1,
  PRIMARY KEY (`id_modopag`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `bandeira_cartaocredito` (
  `id_bandeira` int(11) NOT NULL AUTO_INCREMENT,
  `nomebandeira` varchar(50) DEFAULT '',
  `ativo` int(11) DEFAULT 1,
  `posicao` int(11) DEFAULT 0,
  PRIMARY KEY (`id_bandeira`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Fiscal (SAT) ---------------------------------------------------------------

CREATE TABLE `sat_item` (
  `id_satitem` int(11) NOT NULL AUTO_INCREMENT,
  `id_preco` int(11) DEFAULT 0,
  `origem` int(11) DEFAULT 0,
  `cst_icms` int(11) DEFAULT 0,
  `perc_icms` float DEFAULT 0,
  `csosn` int(11) DEFAULT 0,
  `cst_pis` int(11) DEFAULT 0,
  `perc_pis` float DEFAULT 0,
  `valiq_pis` float DEFAULT 0,
  `cst_cofins` int(11) DEFAULT 0,
  `perc_cofins` float DEFAULT 0,
  `valiq_cofins` float DEFAULT 0,
  `cean` varchar(30) DEFAULT '',
  `ncm` varchar(15) DEFAULT '',
  `cfop` varchar(10) DEFAULT '',
  `vitem12741` varchar(20) DEFAULT '',
  `trib_fed` float DEFAULT 0,
  `trib_est` float DEFAULT 0,
  `trib_mun` float DEFAULT 0,
  PRIMARY KEY (`id_satitem`),
  KEY `id_preco` (`id_preco`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `sat_ncm` (
  `codigo` varchar(15) DEFAULT NULL,
  `ex` varchar(10) DEFAULT NULL,
  `tipo` varchar(10) DEFAULT NULL,
  `descricao` text DEFAULT NULL,
  `nacionalfederal` float DEFAULT NULL,
  `importadosfederal` float DEFAULT NULL,
  `estadual` float DEFAULT NULL,
  `municipal` float DEFAULT NULL,
  `vigenciainicio` varchar(20) DEFAULT NULL,
  `vigenciafim` varchar(20) DEFAULT NULL,
  `chave` varchar(20) DEFAULT NULL,
  `versao` varchar(20) DEFAULT NULL,
  `fonte` varchar(100) DEFAULT NULL,
  KEY `codigo` (`codigo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `sat_codmodopag` (
  `id_codmodopag` int(11) NOT NULL AUTO_INCREMENT,
  `descricao` varchar(100) DEFAULT '',
  `codigo` varchar(3) DEFAULT '',
  PRIMARY KEY (`id_codmodopag`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `sat_modpag` (
  `id_modopag` int(11) DEFAULT 0,
  `id_satcodmodpag` int(11) DEFAULT 0,
  KEY `id_modopag` (`id_modopag`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `sat_cred_cartao` (
  `id_satcred` int(11) NOT NULL AUTO_INCREMENT,
  `descricao` varchar(150) DEFAULT '',
  `cnpj` varchar(20) DEFAULT '',
  `codcred` varchar(3) DEFAULT '',
  PRIMARY KEY (`id_satcred`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `sat_cartoes` (
  `id_satcartoes` int(11) NOT NULL AUTO_INCREMENT,
  `id_modopag` int(11) DEFAULT 0,
  `id_cred` int(11) DEFAULT 0,
  PRIMARY KEY (`id_satcartoes`),
  KEY `id_modopag` (`id_modopag`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `sat_config` (
  `id_satconfig` int(11) NOT NULL AUTO_INCREMENT,
  `regtribissqn` int(11) DEFAULT 0,
  `indratissqn` varchar(1) DEFAULT 'N',
  `cnpj_sh` varchar(20) DEFAULT '',
  `sign_ac` text DEFAULT NULL,
  `codativacao` varchar(255) DEFAULT '',
  PRIMARY KEY (`id_satconfig`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `sat_venda` (
  `id_satvenda` int(11) NOT NULL AUTO_INCREMENT,
  `pedido` int(11) DEFAULT 0,
  `nomearquivo` varchar(100) DEFAULT '',
  `data` varchar(30) DEFAULT '',
  `status` int(11) DEFAULT 1,
  `timestamp` bigint(20) DEFAULT 0,
  PRIMARY KEY (`id_satvenda`),
  KEY `pedido` (`pedido`),
  KEY `timestamp` (`timestamp`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Customers and addresses ----------------------------------------------------

CREATE TABLE `cliente` (
  `id_cliente` int(11) NOT NULL AUTO_INCREMENT,
  `nome` varchar(150) DEFAULT '',
  `email` varchar(100) DEFAULT '',
  `fone` varchar(30) DEFAULT '',
  `celular` varchar(30) DEFAULT '',
  `cadastro` bigint(20) DEFAULT 0,
  `obscliente` text DEFAULT NULL,
  PRIMARY KEY (`id_cliente`),
  KEY `cadastro` (`cadastro`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `endereco` (
  `id_endereco` int(11) NOT NULL AUTO_INCREMENT,
  `id_cliente` int(11) DEFAULT 0,
  `rua` varchar(255) DEFAULT '',
  `numero` varchar(20) DEFAULT '',
  `bloco` varchar(50) DEFAULT '',
  `apto` varchar(50) DEFAULT '',
  `bairro` varchar(100) DEFAULT '',
  `cidade` varchar(100) DEFAULT '',
  `estado` varchar(2) DEFAULT '',
  `cep` varchar(10) DEFAULT '',
  `bai_nu_sequencial` int(11) DEFAULT 0,
  `log_nu_sequencial` int(11) DEFAULT 0,
  `id_ruacondo` int(11) DEFAULT 0,
  `numruacondo` varchar(20) DEFAULT '',
  `ativo` int(11) DEFAULT 1,
  PRIMARY KEY (`id_endereco`),
  KEY `id_cliente` (`id_cliente`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `entrega` (
  `id_entrega` int(11) NOT NULL AUTO_INCREMENT,
  `bai_nu_sequencial` int(11) DEFAULT 0,
  `loc_nu_sequencial` int(11) DEFAULT 0,
  `valor` decimal(10,2) DEFAULT 0.00,
  `percentual` decimal(10,2) DEFAULT 0.00,
  `extra` decimal(10,2) DEFAULT 0.00,
  `ativo` int(11) DEFAULT 1,
  PRIMARY KEY (`id_entrega`),
  KEY `bai_nu_sequencial` (`bai_nu_sequencial`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `entrega_ruas` (
  `id_entregaruas` int(11) NOT NULL AUTO_INCREMENT,
  `log_nu_sequencial` int(11) DEFAULT 0,
  `valor` decimal(10,2) DEFAULT 0.00,
  `percentual` decimal(10,2) DEFAULT 0.00,
  `extra` decimal(10,2) DEFAULT 0.00,
  `ativo` int(11) DEFAULT 1,
  PRIMARY KEY (`id_entregaruas`),
  KEY `log_nu_sequencial` (`log_nu_sequencial`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `condominio` (
  `id_condominio` int(11) NOT NULL AUTO_INCREMENT,
  `log_nu_sequencial` int(11) DEFAULT 0,
  `nome_condo` varchar(100) DEFAULT '',
  `numero` varchar(20) DEFAULT '',
  `valor` decimal(10,2) DEFAULT 0.00,
  `percentual` decimal(10,2) DEFAULT 0.00,
  `extra` decimal(10,2) DEFAULT 0.00,
  PRIMARY KEY (`id_condominio`),
  KEY `log_nu_sequencial` (`log_nu_sequencial`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `rua_condominio` (
  `id_ruacondo` int(11) NOT NULL AUTO_INCREMENT,
  `id_condominio` int(11) DEFAULT 0,
  `nomerua` varchar(150) DEFAULT '',
  PRIMARY KEY (`id_ruacondo`),
  KEY `id_condominio` (`id_condominio`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Payments -------------------------------------------------------------------

CREATE TABLE `formapagto` (
  `id_formapagto` int(11) NOT NULL AUTO_INCREMENT,
  `id_pedido` int(11) DEFAULT 0,
  `valor` decimal(10,2) DEFAULT 0.00,
  `modopagto` int(11) DEFAULT 0,
  `id_bandeira` int(11) DEFAULT 0,
  `troco` decimal(10,2) DEFAULT 0.00,
  PRIMARY KEY (`id_formapagto`),
  KEY `id_pedido` (`id_pedido`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Stock, ingredients and recipes ---------------------------------------------

CREATE TABLE `estoque` (
  `id_estoque` int(11) NOT NULL AUTO_INCREMENT,
  `id_preco` int(11) DEFAULT 0,
  `qmin` decimal(12,3) DEFAULT 0.000,
  `qopt` decimal(12,3) DEFAULT 0.000,
  `quant` decimal(12,3) DEFAULT 0.000,
  PRIMARY KEY (`id_estoque`),
  KEY `id_preco` (`id_preco`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `est_tam` (
  `id_esttam` int(11) NOT NULL AUTO_INCREMENT,
  `nome_unidade` varchar(50) DEFAULT '',
  `qtde_pac` decimal(12,3) DEFAULT 0.000,
  `unidade` int(11) DEFAULT 0,
  `unidstr` varchar(10) DEFAULT '',
  PRIMARY KEY (`id_esttam`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `consumivel` (
  `id_consumivel` int(11) NOT NULL AUTO_INCREMENT,
  `id_precoitem` int(11) DEFAULT 0,
  `embalagem` decimal(12,3) DEFAULT 0.000,
  PRIMARY KEY (`id_consumivel`),
  KEY `id_precoitem` (`id_precoitem`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `quant_ingrediente` (
  `id_quantingr` int(11) NOT NULL AUTO_INCREMENT,
  `id_consumivel` int(11) DEFAULT 0,
  `quant` decimal(12,3) DEFAULT 0.000,
  PRIMARY KEY (`id_quantingr`),
  KEY `id_consumivel` (`id_consumivel`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- id_consumivel is named only by a reader that no screen calls; it stays 0.
CREATE TABLE `relacaoconsumiveis` (
  `id_relconsumiveis` int(11) NOT NULL AUTO_INCREMENT,
  `id_preco` int(11) DEFAULT 0,
  `id_quantingr` int(11) DEFAULT 0,
  `id_consumivel` int(11) DEFAULT 0,
  PRIMARY KEY (`id_relconsumiveis`),
  KEY `id_preco` (`id_preco`),
  KEY `id_quantingr` (`id_quantingr`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Suppliers and bills --------------------------------------------------------

CREATE TABLE `fornecedor` (
  `id_fornecedor` int(11) NOT NULL AUTO_INCREMENT,
  `id_cliente` int(11) DEFAULT 0,
  `cnpj` varchar(30) DEFAULT '',
  `insc_est` varchar(30) DEFAULT '',
  PRIMARY KEY (`id_fornecedor`),
  KEY `id_cliente` (`id_cliente`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `contasapagar` (
  `id_conta` int(11) NOT NULL AUTO_INCREMENT,
  `data` bigint(20) DEFAULT 0,
  `observacao` varchar(255) DEFAULT '',
  `valor` decimal(10,2) DEFAULT 0.00,
  `pago` int(11) DEFAULT 0,
  PRIMARY KEY (`id_conta`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Online orders --------------------------------------------------------------

CREATE TABLE `cancelonline` (
  `motivo` varchar(100) NOT NULL,
  `codigo` int(11) NOT NULL,
  PRIMARY KEY (`codigo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Consumption logs -----------------------------------------------------------

CREATE TABLE `relatorio_itens` (
  `id_controleitens` int(11) NOT NULL AUTO_INCREMENT,
  `horaitem` bigint(20) DEFAULT 0,
  `id_preco` int(11) DEFAULT 0,
  `qtde` decimal(12,3) DEFAULT 0.000,
  `preco` decimal(10,2) DEFAULT 0.00,
  PRIMARY KEY (`id_controleitens`),
  KEY `id_preco` (`id_preco`),
  KEY `horaitem` (`horaitem`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `relatorio_ingredientes` (
  `id_relingredientes` int(11) NOT NULL AUTO_INCREMENT,
  `id_consumivel` int(11) DEFAULT 0,
  `hora` bigint(20) DEFAULT 0,
  `qtde_item` decimal(12,3) DEFAULT 0.000,
  `preco` decimal(10,2) DEFAULT 0.00,
  PRIMARY KEY (`id_relingredientes`),
  KEY `hora` (`hora`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Cash register and transfers ------------------------------------------------

CREATE TABLE `caixa` (
  `id_caixa` int(11) NOT NULL AUTO_INCREMENT,
  `id_usuario` int(11) DEFAULT 0,
  `data` bigint(20) DEFAULT 0,
  `valor_abertura` decimal(10,2) DEFAULT 0.00,
  PRIMARY KEY (`id_caixa`),
  KEY `id_usuario` (`id_usuario`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `fechamentocaixa` (
  `id_fechacaixa` int(11) NOT NULL AUTO_INCREMENT,
  `id_usuario` int(11) DEFAULT 0,
  `horario` bigint(20) DEFAULT 0,
  `abertura` decimal(10,2) DEFAULT 0.00,
  `total_cartao` decimal(10,2) DEFAULT 0.00,
  `venda_cartao` decimal(10,2) DEFAULT 0.00,
  `total_dinheiro` decimal(10,2) DEFAULT 0.00,
  `venda_dinheiro` decimal(10,2) DEFAULT 0.00,
  PRIMARY KEY (`id_fechacaixa`),
  KEY `id_usuario` (`id_usuario`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `transferencia` (
  `id_transf` int(11) NOT NULL AUTO_INCREMENT,
  `id_caixa` int(11) DEFAULT 0,
  `id_entrega` int(11) DEFAULT 0,
  `id_formapagto` int(11) DEFAULT 0,
  `id_pedido` int(11) DEFAULT 0,
  `valor` decimal(10,2) DEFAULT 0.00,
  `total` decimal(10,2) DEFAULT 0.00,
  `horario` bigint(20) DEFAULT 0,
  PRIMARY KEY (`id_transf`),
  KEY `id_pedido` (`id_pedido`),
  KEY `caixa_entrega` (`id_caixa`,`id_entrega`,`horario`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Printers and print queue ---------------------------------------------------

CREATE TABLE `fila_impressao` (
  `id_filaimpressao` int(11) NOT NULL AUTO_INCREMENT,
  `id_prt` int(11) DEFAULT 0,
  `pedido` int(11) DEFAULT 0,
  `arquivo` varchar(255) DEFAULT '',
  `tipo` int(11) DEFAULT 0,
  `nummesa` int(11) DEFAULT 0,
  `comanda` int(11) DEFAULT 0,
  PRIMARY KEY (`id_filaimpressao`),
  KEY `id_prt` (`id_prt`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `impressoras` (
  `id_impressora` int(11) NOT NULL AUTO_INCREMENT,
  `nome_sistema` varchar(255) DEFAULT '',
  `printer_name` varchar(255) DEFAULT '',
  `hostname` varchar(50) DEFAULT '',
  `path` varchar(255) DEFAULT '',
  `fabricante` int(11) DEFAULT 0,
  `modelo` varchar(100) DEFAULT '',
  PRIMARY KEY (`id_impressora`),
  KEY `hostname` (`hostname`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `lugar_prt` (
  `id_lugarprt` int(11) NOT NULL AUTO_INCREMENT,
  `cod_botao` int(11) DEFAULT 0,
  `hostname` varchar(50) DEFAULT '',
  `id_impressora` int(11) DEFAULT 0,
  PRIMARY KEY (`id_lugarprt`),
  KEY `cod_botao_hostname` (`cod_botao`,`hostname`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Reference rows -------------------------------------------------------------

-- Cancellation reasons for online orders (codes of the ordering service).
INSERT INTO `cancelonline` (`motivo`, `codigo`) VALUES
  ('Pedido em duplicidade', 502),
  ('Item indisponível', 503),
  ('Restaurante sem motoboy', 504),
  ('Cardápio desatualizado', 505),
  ('Pedido fora da área de entrega', 506),
  ('Trote', 507),
  ('Fora do horário do delivery', 508),
  ('Dificuldades do restaurante', 509),
  ('Área de risco', 511),
  ('Restaurante abrirá mais tarde', 512),
  ('Restaurante fechou mais cedo', 513),
  ('Outro (descrição obrigatória)', 801),
  ('Menu não disponível', 803),
  ('Restaurante sem motoboy', 805),
  ('Cliente final solicitou o cancelamento do pedido', 817);

-- Payment-means codes of the CF-e SAT layout (cMP).
INSERT INTO `sat_codmodopag` (`id_codmodopag`, `descricao`, `codigo`) VALUES
  (1, 'Dinheiro', '01'),
  (2, 'Cheque', '02'),
  (3, 'Cartão de Crédito', '03'),
  (4, 'Cartão de Débito', '04'),
  (5, 'Crédito Loja', '05'),
  (6, 'Vale Alimentação', '10'),
  (7, 'Vale Refeição', '11'),
  (8, 'Vale Presente', '12'),
  (9, 'Vale Combustível', '13'),
  (10, 'Boleto Bancário', '15'),
  (11, 'Depósito Bancário', '16'),
  (12, 'Pagamento Instantâneo (PIX)', '17'),
  (13, 'Transferência bancária, Carteira Digital', '18'),
  (14, 'Programa de fidelidade, Cashback, Crédito Virtual', '19'),
  (15, 'Sem pagamento', '90'),
  (16, 'Outros', '99');

-- Card operators of the CF-e SAT layout (cAdmC).
INSERT INTO `sat_cred_cartao` (`id_satcred`, `descricao`, `cnpj`, `codcred`) VALUES
  (1, 'Administradora de Cartões Sicredi Ltda.', '03.106.213/0001-90', '001'),
  (2, 'Administradora de Cartões Sicredi Ltda. (filial RS)', '03.106.213/0002-71', '002'),
  (3, 'Banco American Express S/A - AMEX', '60.419.645/0001-95', '003'),
  (4, 'Banco GE - Capital', '62.421.979/0001-29', '004'),
  (5, 'Banco Safra S/A', '58.160.789/0001-28', '005'),
  (6, 'Banco Topázio S/A', '07.679.404/0001-00', '006'),
  (7, 'Banco Triângulo S/A', '17.351.180/0001-59', '007'),
  (8, 'Bigcard Adm. de Convênios e Serv.', '04.627.085/0001-93', '008'),
  (9, 'Bourbon Adm. de Cartões de Crédito', '01.418.852/0001-66', '009'),
  (10, 'Cabal Brasil Ltda.', '03.766.873/0001-06', '010'),
  (11, 'Cetelem Brasil S/A - CFI', '03.722.919/0001-87', '011'),
  (12, 'Cielo S/A', '01.027.058/0001-91', '012'),
  (13, 'Credi 21 Participações Ltda.', '03.529.067/0001-06', '013'),
  (14, 'Ecx Card Adm. e Processadora de Cartões S/A', '71.225.700/0001-22', '014'),
  (15, 'Empresa Bras. Tec. Adm. Conv. Hom. Ltda. - Embratec', '03.506.307/0001-57', '015'),
  (16, 'Empório Card Ltda.', '04.432.048/0001-20', '016'),
  (17, 'Freeddom e Tecnologia e Serviços S/A', '07.166.865/0001-71', '017'),
  (18, 'Funcional Card Ltda.', '03.322.366/0001-75', '018'),
  (19, 'Hipercard Banco Múltiplo S/A', '03.012.230/0001-69', '019'),
  (20, 'Mapa Admin. Conv. e Cartões Ltda.', '03.966.317/0001-75', '020'),
  (21, 'Novo Pag Adm. e Proc. de Meios Eletrônicos de Pagto. Ltda.', '00.163.051/0001-34', '021'),
  (22, 'Pernambucanas Financiadora S/A - CFI', '43.180.355/0001-12', '022'),
  (23, 'Policard Systems e Serviços Ltda.', '00.904.951/0001-95', '023'),
  (24, 'Provar Negócios de Varejo Ltda.', '33.098.658/0001-37', '024'),
  (25, 'Redecard S/A', '01.425.787/0001-04', '025'),
  (26, 'Renner Adm. Cartões de Crédito Ltda.', '90.055.609/0001-50', '026'),
  (27, 'RP Administração de Convênios Ltda.', '03.007.699/0001-00', '027'),
  (28, 'Santinvest S/A Crédito, Financiamento e Investimentos', '00.122.327/0001-36', '028'),
  (29, 'Sodexho Pass do Brasil Serviços e Comércio S/A', '69.034.668/0001-56', '029'),
  (30, 'Sorocred Meios de Pagamentos Ltda.', '60.114.865/0001-00', '030'),
  (31, 'Tecnologia Bancária S/A - TECBAN', '51.427.102/0004-71', '031'),
  (32, 'Ticket Serviços S/A', '47.866.934/0001-74', '032'),
  (33, 'Trivale Administração Ltda.', '00.604.122/0001-97', '033'),
  (34, 'Unicard Banco Múltiplo S/A - TRICARD', '61.071.387/0001-61', '034'),
  (35, 'Outros', '', '999');
