-- Small synthetic street registers for tests: both the DNE layout (log_*) and
-- the CEP layout (cepbr_*). Names and postal codes are made up.

CREATE TABLE `log_faixa_uf` (
  `ufe_sg` varchar(2) NOT NULL,
  `ufe_no` varchar(72) DEFAULT NULL,
  PRIMARY KEY (`ufe_sg`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `log_localidade` (
  `loc_nu_sequencial` int(11) NOT NULL,
  `loc_nosub` varchar(50) DEFAULT NULL,
  `loc_no` varchar(60) DEFAULT NULL,
  `ufe_sg` varchar(2) DEFAULT NULL,
  PRIMARY KEY (`loc_nu_sequencial`),
  KEY `ufe_sg` (`ufe_sg`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `log_bairro` (
  `bai_nu_sequencial` int(11) NOT NULL,
  `ufe_sg` varchar(2) DEFAULT NULL,
  `loc_nu_sequencial` int(11) DEFAULT NULL,
  `bai_no` varchar(72) DEFAULT NULL,
  `bai_no_abrev` varchar(36) DEFAULT NULL,
  PRIMARY KEY (`bai_nu_sequencial`),
  KEY `loc_nu_sequencial` (`loc_nu_sequencial`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `log_logradouro` (
  `log_nu_sequencial` int(11) NOT NULL,
  `ufe_sg` varchar(2) DEFAULT NULL,
  `loc_nu_sequencial` int(11) DEFAULT NULL,
  `bai_nu_sequencial_ini` int(11) DEFAULT NULL,
  `log_tipo_logradouro` varchar(26) DEFAULT NULL,
  `log_no` varchar(100) DEFAULT NULL,
  `log_nome` varchar(125) DEFAULT NULL,
  `cep` varchar(8) DEFAULT NULL,
  `log_no_sem_acento` varchar(100) DEFAULT NULL,
  `log_complemento` varchar(100) DEFAULT NULL,
  `log_status_tipo_log` varchar(1) DEFAULT NULL,
  `ind_uop` varchar(1) DEFAULT NULL,
  `ind_gru` varchar(1) DEFAULT NULL,
  PRIMARY KEY (`log_nu_sequencial`),
  KEY `loc_nu_sequencial` (`loc_nu_sequencial`),
  KEY `bai_nu_sequencial_ini` (`bai_nu_sequencial_ini`),
  KEY `cep` (`cep`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `log_faixa_bairro` (
  `bai_nu_sequencial` int(11) NOT NULL,
  `fcb_nu_ordem` int(11) NOT NULL DEFAULT 1,
  `fcb_rad_ini` varchar(5) DEFAULT NULL,
  `fcb_suf_ini` varchar(3) DEFAULT NULL,
  `fcb_rad_fim` varchar(5) DEFAULT NULL,
  `fcb_suf_fim` varchar(3) DEFAULT NULL,
  KEY `bai_nu_sequencial` (`bai_nu_sequencial`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `log_faixa_localidade` (
  `loc_nu_sequencial` int(11) NOT NULL,
  `loc_rad1_ini` varchar(5) DEFAULT NULL,
  `loc_suf1_ini` varchar(3) DEFAULT NULL,
  `loc_rad1_fim` varchar(5) DEFAULT NULL,
  `loc_suf1_fim` varchar(3) DEFAULT NULL,
  KEY `loc_nu_sequencial` (`loc_nu_sequencial`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `log_tipo_logr` (
  `tipologradouro` varchar(26) NOT NULL,
  PRIMARY KEY (`tipologradouro`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `cepbr_estado` (
  `estado` varchar(50) DEFAULT NULL,
  `uf` varchar(2) NOT NULL,
  PRIMARY KEY (`uf`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `cepbr_cidade` (
  `id_cidade` int(11) NOT NULL,
  `cidade` varchar(100) DEFAULT NULL,
  `uf` varchar(2) DEFAULT NULL,
  PRIMARY KEY (`id_cidade`),
  KEY `uf` (`uf`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `cepbr_bairro` (
  `id_bairro` int(11) NOT NULL,
  `id_cidade` int(11) DEFAULT NULL,
  `bairro` varchar(100) DEFAULT NULL,
  PRIMARY KEY (`id_bairro`),
  KEY `id_cidade` (`id_cidade`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE `cepbr_endereco` (
  `cep` varchar(10) NOT NULL,
  `logradouro` varchar(150) DEFAULT NULL,
  `tipo_logradouro` varchar(50) DEFAULT NULL,
  `complemento` varchar(100) DEFAULT NULL,
  `local` varchar(100) DEFAULT NULL,
  `id_cidade` int(11) DEFAULT NULL,
  `id_bairro` int(11) DEFAULT NULL,
  PRIMARY KEY (`cep`),
  KEY `id_cidade` (`id_cidade`),
  KEY `id_bairro` (`id_bairro`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT INTO `log_faixa_uf` VALUES ('SP', 'São Paulo'), ('MG', 'Minas Gerais');

INSERT INTO `log_localidade` VALUES
  (9001, 'Vila Fictícia', 'Vila Fictícia', 'SP'),
  (9002, 'Serra Inventada', 'Serra Inventada', 'MG');

INSERT INTO `log_bairro` VALUES
  (7001, 'SP', 9001, 'Centro', 'Centro'),
  (7002, 'SP', 9001, 'Jardim das Flores', 'Jd Flores'),
  (7003, 'MG', 9002, 'Alto da Colina', 'Alto Colina');

INSERT INTO `log_logradouro` VALUES
  (5001, 'SP', 9001, 7001, 'Rua', 'das Acácias', 'Rua das Acácias', '19990001', 'das Acacias', '', 'S', 'N', 'N'),
  (5002, 'SP', 9001, 7001, 'Avenida', 'Brasil', 'Avenida Brasil', '19990002', 'Brasil', '', 'S', 'N', 'N'),
  (5003, 'SP', 9001, 7002, 'Rua', 'São João', 'Rua São João', '19990101', 'Sao Joao', '', 'S', 'N', 'N'),
  (5004, 'MG', 9002, 7003, 'Travessa', 'do Mirante', 'Travessa do Mirante', '39990001', 'do Mirante', '', 'S', 'N', 'N');

INSERT INTO `log_faixa_bairro` VALUES
  (7001, 1, '19990', '000', '19990', '099'),
  (7002, 1, '19990', '100', '19990', '199'),
  (7003, 1, '39990', '000', '39990', '099');

INSERT INTO `log_faixa_localidade` VALUES
  (9001, '19990', '000', '19990', '999'),
  (9002, '39990', '000', '39990', '999');

INSERT INTO `log_tipo_logr` VALUES ('Avenida'), ('Rua'), ('Travessa');

INSERT INTO `cepbr_estado` VALUES ('São Paulo', 'SP'), ('Minas Gerais', 'MG');

INSERT INTO `cepbr_cidade` VALUES (9001, 'Vila Fictícia', 'SP'), (9002, 'Serra Inventada', 'MG');

INSERT INTO `cepbr_bairro` VALUES
  (7001, 9001, 'Centro'),
  (7002, 9001, 'Jardim das Flores'),
  (7003, 9002, 'Alto da Colina');

INSERT INTO `cepbr_endereco` VALUES
  ('19990001', 'das Acácias', 'Rua', '', 'Vila Fictícia', 9001, 7001),
  ('19990002', 'Brasil', 'Avenida', '', 'Vila Fictícia', 9001, 7001),
  ('19990101', 'São João', 'Rua', '', 'Vila Fictícia', 9001, 7002),
  ('39990001', 'do Mirante', 'Travessa', '', 'Serra Inventada', 9002, 7003);

-- A city without neighbourhoods, and a street whose CEP starts with a zero.
INSERT INTO `log_localidade` VALUES (9003, 'Lagoa Serena', 'Lagoa Serena', 'MG');
INSERT INTO `cepbr_cidade` VALUES (9003, 'Lagoa Serena', 'MG');
INSERT INTO `log_logradouro` VALUES
  (5005, 'MG', 9002, 7003, 'Rua', 'das Pedras', 'Rua das Pedras', '09990001', 'das Pedras', '', 'S', 'N', 'N');
INSERT INTO `cepbr_endereco` VALUES
  ('09990001', 'das Pedras', 'Rua', '', 'Serra Inventada', 9002, 7003);
