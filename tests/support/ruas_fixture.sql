-- Small synthetic street registers for tests: both the DNE layout (log_*) and
-- the CEP layout (cepbr_*), in the tables the schema creates empty. Names and
-- postal codes are made up.

DELETE FROM `log_faixa_uf`;
DELETE FROM `log_localidade`;
DELETE FROM `log_bairro`;
DELETE FROM `log_logradouro`;
DELETE FROM `log_faixa_bairro`;
DELETE FROM `log_faixa_localidade`;
DELETE FROM `log_tipo_logr`;
DELETE FROM `cepbr_estado`;
DELETE FROM `cepbr_cidade`;
DELETE FROM `cepbr_bairro`;
DELETE FROM `cepbr_endereco`;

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
