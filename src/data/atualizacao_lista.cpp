/*
 * Holds the database's schema history as numbered SQL statements, which
 * AtualizacaoEsquema::executar walks by ranges of numbers, sending those not yet recorded. Many
 * entries only work after the ones before them: a table is often created with a plain int key,
 * then given its primary key, then auto-increment, then its foreign key. Later entries tend to do
 * this in one statement with IF NOT EXISTS, so that running them again does no harm. Entries that
 * fill data come after the column or table they fill, as 274 after 273 and 326 after 325.
 */
#include "atualizacao.h"

// The numbered upgrades, in ascending order. Append new ones after the last;
// numbers may skip (blocks are set aside for work in progress), but never change
// or reuse a released number: databases record the numbers they ran.
const QVector<AtualizacaoEsquema::Atualizacao> &AtualizacaoEsquema::lista()
{
    // Built once, at the first call. The ascending order is more than tidiness: executar takes the
    // last element's number as the end of its final range. With 326 last, that range is 6 to 326;
    // were an entry 300 put after it, the range would end at 300, and 305 to 326 would be skipped
    // without a message. The numbers 1 to 3 and 4 to 5 run in earlier ranges, between the fixed
    // statements, and 201 is also looked up by its number, so these keep their meaning by value
    // and not by position.
    static const QVector<Atualizacao> todas = {
        {1, QStringLiteral("ALTER TABLE cliente add rg varchar(15) default null")},
        {2, QStringLiteral("ALTER TABLE cliente add cpf varchar(15) default null")},
        {3, QStringLiteral("ALTER TABLE preco add variavel int default 0")},
        {4, QStringLiteral("ALTER TABLE pedido add cpf varchar(15) default ' '")},
        {5, QStringLiteral("ALTER TABLE sat_config add hostname varchar(25) default ' '")},
        {6, QStringLiteral("ALTER TABLE preco MODIFY COLUMN id varchar(6) NULL ")},
        {7, QStringLiteral("ALTER TABLE diariaentregador MODIFY id_diariaentregador int(11) NOT NULL AUTO_INCREMENT")},
        {8, QStringLiteral("ALTER TABLE pagtoentregador MODIFY id_pagtoentregador int(11) NOT NULL AUTO_INCREMENT")},
        {9, QStringLiteral("ALTER TABLE cart modify obs text NULL ")},
        {10, QStringLiteral("ALTER TABLE pedido_detalhe modify obs text NULL ")},
        {11, QStringLiteral("ALTER TABLE cart modify qde float ")},
        {12, QStringLiteral("ALTER TABLE `atualizacao` MODIFY `id_atualizacao` int(11) NOT NULL AUTO_INCREMENT")},
        {13, QStringLiteral("ALTER TABLE `ifood` MODIFY `id_ifood` int(11) NOT NULL AUTO_INCREMENT;")},
        {14, QStringLiteral("ALTER TABLE pedido modify obsfinal text NULL")},
        {15, QStringLiteral("ALTER TABLE ifood add nome varchar(50) default NULL")},
        {16, QStringLiteral("ALTER TABLE ifood add round_mode int default 0")},
        {17, QStringLiteral("ALTER TABLE ifood add taxa int default 0")},
        {18, QStringLiteral("CREATE TABLE IF NOT EXISTS `perc_venda` ( `id_percvenda` int(11) NOT NULL, "
                            "`nomefaixa` varchar(50) NOT NULL, "
                            "`percentual` float NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {19, QStringLiteral("ALTER TABLE `perc_venda` ADD PRIMARY KEY (`id_percvenda`);")},
        {20, QStringLiteral("ALTER TABLE `perc_venda` MODIFY `id_percvenda` int(11) NOT NULL AUTO_INCREMENT;")},
        {21, QStringLiteral("CREATE TABLE IF NOT EXISTS `entrada` ( `id_entrada` int(11) NOT NULL, "
                            "`cean` varchar(13) DEFAULT NULL, `descricao` varchar(250) DEFAULT NULL, "
                            "`custo` float DEFAULT NULL, `qtde` int(11) DEFAULT NULL, "
                            "`data` int(11) DEFAULT NULL, `entrada` int(11) DEFAULT '0', "
                            "`notafiscal` int(11) NOT NULL DEFAULT '0', `ncm` varchar(15) DEFAULT NULL, "
                            "`cfop` varchar(10) DEFAULT NULL, `csosn` int(11) DEFAULT NULL, "
                            "`orig` int(11) DEFAULT NULL, `piscst` int(11) DEFAULT NULL, "
                            "`pisvaliq` int(11) DEFAULT NULL, `pisperc` int(11) DEFAULT NULL, "
                            "`cofinscst` int(11) DEFAULT NULL, `cofinsvaliq` int(11) DEFAULT NULL, "
                            "`cofinsperc` int(11) DEFAULT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {22, QStringLiteral("ALTER TABLE `entrada` ADD PRIMARY KEY (`id_entrada`);")},
        {23, QStringLiteral("ALTER TABLE `entrada` MODIFY `id_entrada` int(11) NOT NULL AUTO_INCREMENT;")},
        {24, QStringLiteral("ALTER TABLE `entrada` add `qtde_ins` int(11) default 0;")},
        {25, QStringLiteral("ALTER TABLE item add cean varchar(15) default NULL")},
        {26, QStringLiteral("ALTER TABLE preco add custo float default 0")},
        {27, QStringLiteral("CREATE TABLE IF NOT EXISTS `parcelamento` ( `id_parcela` int(11) NOT NULL, "
                            "`id_cliente` int(11) NOT NULL, `id_pedido` int(11) NOT NULL, "
                            "`numparcela` int(11) NOT NULL, `parcela` float NOT NULL, `data` int(11) NOT NULL, "
                            "`pago` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {28, QStringLiteral("ALTER TABLE `parcelamento` ADD PRIMARY KEY (`id_parcela`), "
                            "ADD KEY `id_pedido` (`id_pedido`), ADD KEY `id_cliente` (`id_cliente`);")},
        {29, QStringLiteral("ALTER TABLE `parcelamento` MODIFY `id_parcela` int(11) NOT NULL AUTO_INCREMENT;")},
        {30, QStringLiteral("ALTER TABLE `parcelamento` ADD CONSTRAINT `parcelamento_ibfk_2` FOREIGN KEY (`id_pedido`) REFERENCES `pedido` (`id_pedido`) ON DELETE CASCADE ON UPDATE CASCADE,ADD CONSTRAINT `parcelamento_ibfk_1` FOREIGN KEY (`id_cliente`) REFERENCES `cliente` (`id_cliente`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {31, QStringLiteral("ALTER TABLE preco CHANGE id id varchar(30) null")},
        // 24 added the column already; a new store must not log a failure here.
        {32, QStringLiteral("ALTER TABLE entrada add column if not exists qtde_ins int  default 0")},
        {33, QStringLiteral("ALTER TABLE entrada modify cean varchar(30)")},
        {34, QStringLiteral("ALTER TABLE item modify cean varchar(30)")},
        {35, QStringLiteral("ALTER TABLE cliente modify rg varchar(15)")},
        {36, QStringLiteral("ALTER TABLE cliente add nasc int default 0")},
        {37, QStringLiteral("ALTER TABLE item add cbarras varchar(30) default null")},
        {38, QStringLiteral("ALTER TABLE parcelamento add modopagto int default 0")},
        {39, QStringLiteral("ALTER TABLE cart add desconto int default 0")},
        {40, QStringLiteral("ALTER TABLE parcelamento add id_caixa int default 0")},
        {41, QStringLiteral("ALTER TABLE formapagto add id_caixa int default 0")},
        {42, QStringLiteral("ALTER TABLE formapagto add data int default 0")},
        {43, QStringLiteral("ALTER TABLE preco add cbarraspreco varchar(30) default null")},
        {44, QStringLiteral("CREATE TABLE IF NOT EXISTS `vale` ( `id_vale` int(11) NOT NULL, "
                            "`id_usuario` int(11) NOT NULL, `id_caixa` int(11) NOT NULL, "
                            "`data` int(11) NOT NULL, `valor` float(10,2) NOT NULL, "
                            "`modo` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {45, QStringLiteral("ALTER TABLE `vale` ADD PRIMARY KEY (`id_vale`);")},
        {46, QStringLiteral("ALTER TABLE `vale` MODIFY `id_vale` int(11) NOT NULL AUTO_INCREMENT;")},
        {47, QStringLiteral("ALTER TABLE pedido_detalhe add id_usuario int default 0")},
        {48, QStringLiteral("ALTER TABLE preco add preco_online decimal(10,2)")},
        {49, QStringLiteral("CREATE TABLE IF NOT EXISTS `retirada` ( `id_retirada` int(11) NOT NULL, "
                            "`id_user` int(11) NOT NULL, `valor` decimal(10,2) NOT NULL, "
                            "`data` int(11) NOT NULL, "
                            "`modo` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {50, QStringLiteral("ALTER TABLE `retirada` ADD PRIMARY KEY (`id_retirada`);")},
        {51, QStringLiteral("ALTER TABLE `retirada` MODIFY `id_retirada` int(11) NOT NULL AUTO_INCREMENT;")},
        {52, QStringLiteral("ALTER TABLE contasapagar add semanal int default 0")},
        {53, QStringLiteral("ALTER TABLE contasapagar add mensal int default 0")},
        {54, QStringLiteral("CREATE TABLE IF NOT EXISTS `calendario` ( `id_cal` int(11) NOT NULL, "
                            "`id_conta` int(11) NOT NULL, `datacal` int(11) NOT NULL, "
                            "`valor` decimal(10,2) NOT NULL, "
                            "`pago` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {55, QStringLiteral("ALTER TABLE `calendario` ADD PRIMARY KEY (`id_cal`), "
                            "ADD KEY `id_conta` (`id_conta`)")},
        {56, QStringLiteral("ALTER TABLE `calendario` MODIFY `id_cal` int(11) NOT NULL AUTO_INCREMENT")},
        {57, QStringLiteral("ALTER TABLE `calendario` ADD CONSTRAINT `calendario_ibfk_1` FOREIGN KEY (`id_conta`) REFERENCES `contasapagar` (`id_conta`) ON DELETE CASCADE ON UPDATE CASCADE")},
        {58, QStringLiteral("ALTER TABLE retirada add descricao varchar(50) default null")},
        {59, QStringLiteral("CREATE TABLE IF NOT EXISTS `salario` ( `id_salario` int(11) NOT NULL, "
                            "`id_user` int(11) NOT NULL, "
                            "`salario` decimal(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {60, QStringLiteral("ALTER TABLE `salario` ADD PRIMARY KEY (`id_salario`), "
                            "ADD KEY `id_user` (`id_user`);")},
        {61, QStringLiteral("ALTER TABLE `salario` MODIFY `id_salario` int(11) NOT NULL AUTO_INCREMENT;")},
        {62, QStringLiteral("ALTER TABLE `salario` ADD CONSTRAINT `salario_ibfk_1` FOREIGN KEY (`id_user`) REFERENCES `usuario` (`id_usuario`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {63, QStringLiteral("ALTER TABLE bandeira_cartaocredito add taxa decimal(10,2) default 0")},
        {64, QStringLiteral("CREATE TABLE `pratolivre` ( `id_pratolivre` int(11) NOT NULL, "
                            "`pl_user` varchar(50) CHARACTER SET utf8 NOT NULL, "
                            "`pl_pass` varchar(50) CHARACTER SET utf8 NOT NULL, "
                            "`token` varchar(200) CHARACTER SET utf8 NOT NULL, `ativo` int(11) NOT NULL, "
                            "`hostname` varchar(50) CHARACTER SET utf8 NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {65, QStringLiteral("ALTER TABLE `pratolivre` ADD PRIMARY KEY (`id_pratolivre`);")},
        {66, QStringLiteral("ALTER TABLE `pratolivre` MODIFY `id_pratolivre` int(11) NOT NULL AUTO_INCREMENT, "
                            "AUTO_INCREMENT=2;")},
        {67, QStringLiteral("ALTER TABLE fechamentocaixa add hor_abertura int default 0")},
        {68, QStringLiteral("CREATE TABLE `auditoria` ( `id_auditoria` int(11) NOT NULL, "
                            "`hostname` varchar(50) DEFAULT NULL, `hora` varchar(50) DEFAULT NULL, "
                            "`descricao` varchar(255) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {69, QStringLiteral("ALTER TABLE `auditoria` ADD PRIMARY KEY (`id_auditoria`);")},
        {70, QStringLiteral("ALTER TABLE `auditoria` MODIFY `id_auditoria` int(11) NOT NULL AUTO_INCREMENT;")},
        {71, QStringLiteral("ALTER TABLE pedido add voucher decimal(10,2) default 0")},
        {72, QStringLiteral("ALTER TABLE pedido add target varchar(30) default null")},
        {73, QStringLiteral("ALTER TABLE pedido add ifoodvalor decimal(10,2) default 0")},
        {74, QStringLiteral("ALTER TABLE pedido add merchantvalor decimal(10,2) default 0")},
        {75, QStringLiteral("ALTER TABLE entrega add valorred decimal(10,2) default 0")},
        {76, QStringLiteral("ALTER TABLE entrega_ruas add valorred decimal(10,2) default 0")},
        {77, QStringLiteral("ALTER TABLE preco add promocao decimal(10,2) default 0")},
        {78, QStringLiteral("ALTER TABLE preco add promoligado int(11) default 0")},
        {79, QStringLiteral("CREATE TABLE `cupom` ( `idCupom` int(11) NOT NULL, `tag` varchar(150) NOT NULL, "
                            "`modoPag` int(11) NOT NULL, `diaSemana` int(11) NOT NULL, "
                            "`modo` int(11) NOT NULL, `minValor` decimal(10,0) NOT NULL, "
                            "`quantCupom` int(11) NOT NULL, "
                            "`validade` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {80, QStringLiteral("ALTER TABLE `cupom` ADD PRIMARY KEY (`idCupom`);")},
        {81, QStringLiteral("ALTER TABLE `cupom` MODIFY `idCupom` int(11) NOT NULL AUTO_INCREMENT;")},
        {82, QStringLiteral("ALTER TABLE `pedido` add `oldstatus` int(11) default 0;")},
        {83, QStringLiteral("CREATE TABLE `adiantamento` ( `id_adianta` int(11) NOT NULL, "
                            "`id_mesa` int(11) NOT NULL, `nome` varchar(100) NOT NULL, "
                            "`valor` decimal(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {84, QStringLiteral("ALTER TABLE `adiantamento` ADD PRIMARY KEY (`id_adianta`), "
                            "ADD KEY `id_mesa` (`id_mesa`);")},
        {85, QStringLiteral("ALTER TABLE `adiantamento` MODIFY `id_adianta` int(11) NOT NULL AUTO_INCREMENT;")},
        {86, QStringLiteral("ALTER TABLE `adiantamento` ADD CONSTRAINT `adiantamento_ibfk_1` FOREIGN KEY (`id_mesa`) REFERENCES `mesa` (`id_mesa`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {87, QStringLiteral("ALTER TABLE `menu` add `inicio` bigint default 1483236000;")},
        {88, QStringLiteral("ALTER TABLE `menu` add `final` bigint default 2556154799;")},
        {89, QStringLiteral("ALTER TABLE `menu` add `diasemana` bigint default 127;")},
        {90, QStringLiteral("CREATE TABLE `promocao` ( `idPromocao` int(11) NOT NULL, "
                            "`idPreco` int(11) NOT NULL, `tipoPromo` int(11) NOT NULL DEFAULT '1', "
                            "`nItens` int(11) NOT NULL DEFAULT '0', `startDate` int(11) NOT NULL, "
                            "`endDate` int(11) NOT NULL, `diaSemana` int(11) NOT NULL, "
                            "`preco` decimal(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {91, QStringLiteral("ALTER TABLE `promocao` ADD PRIMARY KEY (`idPromocao`), "
                            "ADD KEY `idPreco` (`idPreco`);")},
        {92, QStringLiteral("ALTER TABLE `promocao` MODIFY `idPromocao` int(11) NOT NULL AUTO_INCREMENT;")},
        {93, QStringLiteral("ALTER TABLE `promocao` ADD CONSTRAINT `promocao_ibfk_1` FOREIGN KEY (`idPreco`) REFERENCES `preco` (`id_preco`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {94, QStringLiteral("ALTER TABLE preco add diasemana int(11) default 127")},
        {95, QStringLiteral("CREATE TABLE `bloqueados` ( `idBloqueados` int(11) NOT NULL, "
                            "`idCliente` int(11) NOT NULL, `data` int(11) NOT NULL, "
                            "`motivo` varchar(255) NOT NULL, "
                            "`usuario` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {96, QStringLiteral("ALTER TABLE `bloqueados` ADD PRIMARY KEY (`idBloqueados`), "
                            "ADD KEY `idCliente` (`idCliente`);")},
        {97, QStringLiteral("ALTER TABLE `bloqueados` MODIFY `idBloqueados` int(11) NOT NULL AUTO_INCREMENT;")},
        {98, QStringLiteral("CREATE TABLE `voucher` ( `idVoucher` int(11) NOT NULL, "
                            "`idCliente` int(11) NOT NULL, `data` varchar(15) NOT NULL, "
                            "`uso` varchar(15) NOT NULL, `valor` decimal(10,2) NOT NULL, "
                            "`usuario` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {99, QStringLiteral("ALTER TABLE `voucher` ADD PRIMARY KEY (`idVoucher`), "
                            "ADD KEY `idCliente` (`idCliente`);")},
        {100, QStringLiteral("ALTER TABLE `voucher` MODIFY `idVoucher` int(11) NOT NULL AUTO_INCREMENT;")},
        {101, QStringLiteral("CREATE TABLE `faixakm` ( `idFaixakm` int(11) NOT NULL, `km` float(10,2) NOT NULL, "
                            "`preco` float(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {102, QStringLiteral("ALTER TABLE `faixakm` ADD PRIMARY KEY (`idFaixakm`);")},
        {103, QStringLiteral("ALTER TABLE `faixakm` MODIFY `idFaixakm` int(11) NOT NULL AUTO_INCREMENT;")},
        {104, QStringLiteral("CREATE TABLE `extracondo` ( `id_extracondo` int(11) NOT NULL, "
                            "`bai_nu_sequencial` int(11) NOT NULL, "
                            "`extra` float(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {105, QStringLiteral("ALTER TABLE `extracondo` ADD PRIMARY KEY (`id_extracondo`);")},
        {106, QStringLiteral("ALTER TABLE `extracondo` MODIFY `id_extracondo` int(11) NOT NULL AUTO_INCREMENT;")},
        {107, QStringLiteral("ALTER TABLE mesa add block int  default 0")},
        {108, QStringLiteral("ALTER TABLE mesa add taxaservico int default 0")},
        {109, QStringLiteral("CREATE TABLE `servidores` ( `idServer` int(11) NOT NULL, "
                            "`hostname` varchar(50) NOT NULL, `ip` varchar(50) NOT NULL, "
                            "`porta` varchar(10) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {110, QStringLiteral("ALTER TABLE `servidores` ADD PRIMARY KEY (`idServer`);")},
        {111, QStringLiteral("ALTER TABLE `servidores` MODIFY `idServer` int(11) NOT NULL AUTO_INCREMENT;")},
        {112, QStringLiteral("CREATE TABLE `feriado` ( `idFeriado` int(11) NOT NULL, "
                            "`data` varchar(10) NOT NULL, "
                            "`descricao` varchar(20) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {113, QStringLiteral("ALTER TABLE `feriado` ADD PRIMARY KEY (`idFeriado`);")},
        {114, QStringLiteral("ALTER TABLE `feriado` MODIFY `idFeriado` int(11) NOT NULL AUTO_INCREMENT;")},
        {115, QStringLiteral("CREATE TABLE `itemdespesa` ( `idItem` int(11) NOT NULL, "
                            "`descricao` varchar(100) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {116, QStringLiteral("ALTER TABLE `itemdespesa` ADD PRIMARY KEY (`idItem`);")},
        {117, QStringLiteral("ALTER TABLE `itemdespesa` MODIFY `idItem` int(11) NOT NULL AUTO_INCREMENT;")},
        {118, QStringLiteral("CREATE TABLE `despesas` ( `idDespesa` int(11) NOT NULL, "
                            "`idItem` int(11) NOT NULL, `quant` decimal(10,2) NOT NULL DEFAULT '0.00', "
                            "`valor` decimal(10,2) NOT NULL, "
                            "`data` varchar(8) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {119, QStringLiteral("ALTER TABLE `despesas` ADD PRIMARY KEY (`idDespesa`), "
                            "ADD KEY `idItem` (`idItem`);")},
        {120, QStringLiteral("ALTER TABLE `despesas` MODIFY `idDespesa` int(11) NOT NULL AUTO_INCREMENT;")},
        {121, QStringLiteral("ALTER TABLE `despesas` ADD CONSTRAINT `despesas_ibfk_1` FOREIGN KEY (`idItem`) REFERENCES `itemdespesa` (`idItem`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {122, QStringLiteral("CREATE TABLE `judicial` ( `idJudicial` int(11) NOT NULL, "
                            "`idCliente` int(11) NOT NULL, "
                            "`data` bigint(20) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {123, QStringLiteral("ALTER TABLE `judicial` ADD PRIMARY KEY (`idJudicial`), "
                            "ADD KEY `idCliente` (`idCliente`);")},
        {124, QStringLiteral("ALTER TABLE `judicial` MODIFY `idJudicial` int(11) NOT NULL AUTO_INCREMENT, "
                            "AUTO_INCREMENT=10;")},
        {125, QStringLiteral("ALTER TABLE `judicial` ADD CONSTRAINT `judicial_ibfk_1` FOREIGN KEY (`idCliente`) REFERENCES `cliente` (`id_cliente`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {126, QStringLiteral("ALTER TABLE `entrega_ruas` ADD tipo_log varchar(50) default ' '")},
        {127, QStringLiteral("ALTER TABLE `entrega_ruas` ADD log_no varchar(255) default ' '")},
        {128, QStringLiteral("ALTER TABLE `entrega_ruas` ADD log_nome varchar(255) default ' '")},
        {129, QStringLiteral("ALTER TABLE `entrega_ruas` ADD id_bairro int default 0")},
        {130, QStringLiteral("ALTER TABLE `entrega_ruas` ADD bairro varchar(100) default ' '")},
        {131, QStringLiteral("ALTER TABLE `entrega_ruas` ADD cidade varchar(100) default ' '")},
        {132, QStringLiteral("ALTER TABLE `contasapagar` CHANGE semanal periodo int")},
        {133, QStringLiteral("ALTER TABLE `contasapagar` DROP COLUMN mensal")},
        {134, QStringLiteral("ALTER TABLE `contasapagar` ADD modopagto int default 0")},
        {135, QStringLiteral("ALTER TABLE `ifood` modify client_secret varchar(255)")},
        {136, QStringLiteral("ALTER TABLE `ifood` modify client_id varchar(255)")},
        {137, QStringLiteral("ALTER TABLE `config` modify valor varchar(255)")},
        {138, QStringLiteral("ALTER TABLE `pedido` add dadosUser text")},
        {139, QStringLiteral("CREATE TABLE `defmesa` ( `idDefMesa` int(11) NOT NULL, `numero` int(11) NOT NULL, "
                            "`nummesa` varchar(100) NOT NULL, "
                            "`apelido` varchar(100) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {140, QStringLiteral("ALTER TABLE `defmesa` ADD PRIMARY KEY (`idDefMesa`);")},
        {141, QStringLiteral("ALTER TABLE `defmesa` MODIFY `idDefMesa` int(11) NOT NULL AUTO_INCREMENT;")},
        {142, QStringLiteral("ALTER TABLE `entrega_ruas` ADD id_cidade int default 0")},
        {143, QStringLiteral("ALTER TABLE `entrega_ruas` ADD uf varchar(2) default ' '")},
        {144, QStringLiteral("ALTER TABLE `loja` ADD coord varchar(255) default ' '")},
        {145, QStringLiteral("ALTER TABLE `endereco` ADD coord varchar(255) default ' '")},
        {146, QStringLiteral("ALTER TABLE endereco add km float default -1")},
        {147, QStringLiteral("ALTER TABLE despesas add dia date default '21-01-01'")},
        {148, QStringLiteral("ALTER TABLE pedido MODIFY correlationid varchar(200)")},
        {149, QStringLiteral("ALTER TABLE `preco` add uuid varchar(200) default '-'")},
        {150, QStringLiteral("ALTER TABLE `tamanho` add codpdv varchar(100) default ''")},
        {151, QStringLiteral("ALTER TABLE `ifood` add authCode varchar(255) default ''")},
        {152, QStringLiteral("ALTER TABLE `ifood` add authCodeVerifier varchar(255) default ''")},
        {153, QStringLiteral("ALTER TABLE `ifood` add COLUMN token text not null")},
        {154, QStringLiteral("ALTER TABLE `ifood` add tk_expire datetime default '2021-01-01 00:00:00'")},
        {155, QStringLiteral("ALTER TABLE `ifood` add COLUMN rftoken text not null")},
        {156, QStringLiteral("ALTER TABLE `ifood` add rftk_expire datetime default '2021-01-01 00:00:00'")},
        {157, QStringLiteral("UPDATE `bandeira_cartaocredito` SET `codigo`='PIX' WHERE nomebandeira='PIX'")},
        {158, QStringLiteral("CREATE TABLE `alteracao` (`idAlteracao` int(11) NOT NULL,`userCaixa` varchar(100) NOT NULL,`userEntrada` varchar(100) NOT NULL,`quantOrg` int(11) NOT NULL,`quantFinal` int(11) NOT NULL,`saldo` int(11) NOT NULL,`idPreco` int(11) NOT NULL,`item` varchar(255) NOT NULL,`precoUnit` decimal(10,2) NOT NULL,`valorAlt` decimal(10,2) NOT NULL,`dataHora` datetime NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {159, QStringLiteral("ALTER TABLE `alteracao` ADD PRIMARY KEY (`idAlteracao`),ADD KEY `idPreco` (`idPreco`);")},
        {160, QStringLiteral("ALTER TABLE `alteracao` MODIFY `idAlteracao` int(11) NOT NULL AUTO_INCREMENT, "
                            "AUTO_INCREMENT=5;")},
        {161, QStringLiteral("ALTER TABLE `alteracao` ADD CONSTRAINT `alteracao_ibfk_1` FOREIGN KEY (`idPreco`) REFERENCES `preco` (`id_preco`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {162, QStringLiteral("ALTER TABLE `fechamentocaixa` ADD aprovado int default 0")},
        {163, QStringLiteral("update `fechamentocaixa` set aprovado=1 where id_fechacaixa>0")},
        {164, QStringLiteral("CREATE TABLE `contaspagas` ( `idPagas` int(11) NOT NULL, `data` date NOT NULL, "
                            "`observacao` varchar(255) NOT NULL, "
                            "`valor` decimal(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8;")},
        {165, QStringLiteral("ALTER TABLE `contaspagas` ADD PRIMARY KEY (`idPagas`);")},
        {166, QStringLiteral("ALTER TABLE `contaspagas` MODIFY `idPagas` int(11) NOT NULL AUTO_INCREMENT;")},
        {167, QStringLiteral("ALTER TABLE `loja` add valcouvert varchar(255) default ''")},
        {168, QStringLiteral("ALTER TABLE `loja` ADD ligacouvert int default 0;")},
        {169, QStringLiteral("ALTER TABLE `pedido` ADD couvert decimal(10,2) default 0;")},
        {170, QStringLiteral("ALTER TABLE `mesa` ADD couvert int default 0;")},
        {171, QStringLiteral("CREATE TABLE `ifood_lojas` ( `id_ifoodlojas` int(11) NOT NULL, "
                            "`name` varchar(255) NOT NULL, `corporateName` varchar(255) NOT NULL, "
                            "`id` varchar(255) NOT NULL, "
                            "`ativa` int(11) NOT NULL DEFAULT '1' ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {172, QStringLiteral("ALTER TABLE `ifood_lojas` ADD PRIMARY KEY (`id_ifoodlojas`);")},
        {173, QStringLiteral("ALTER TABLE `ifood_lojas` MODIFY `id_ifoodlojas` int(11) NOT NULL AUTO_INCREMENT;")},
        {174, QStringLiteral("ALTER TABLE preco add preco_plivre decimal(10,2)")},
        {175, QStringLiteral("ALTER TABLE preco add flag_plivre int default 0")},
        {176, QStringLiteral("CREATE TABLE `clienteCash` ( `idClienteCash` int(11) NOT NULL, "
                            "`hostname` varchar(50) NOT NULL, `idPedido` int(11) NOT NULL, "
                            "`idCliente` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {177, QStringLiteral("ALTER TABLE `clienteCash` ADD PRIMARY KEY (`idClienteCash`);")},
        {178, QStringLiteral("ALTER TABLE `clienteCash` MODIFY `idClienteCash` int(11) NOT NULL AUTO_INCREMENT;")},
        {179, QStringLiteral("CREATE TABLE `cashback` ( `idCashback` int(11) NOT NULL, "
                            "`idCliente` int(11) NOT NULL, `idPedido` int(11) NOT NULL, "
                            "`valor` decimal(10,2) NOT NULL, `dataCriacao` int(11) NOT NULL, "
                            "`dataUso` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1;")},
        {180, QStringLiteral("ALTER TABLE `cashback` ADD PRIMARY KEY (`idCashback`),ADD KEY `idUser` (`idCliente`);")},
        {181, QStringLiteral("ALTER TABLE `cashback` MODIFY `idCashback` int(11) NOT NULL AUTO_INCREMENT;")},
        {182, QStringLiteral("ALTER TABLE `cashback` ADD CONSTRAINT `cashback_ibfk_1` FOREIGN KEY (`idCliente`) REFERENCES `cliente` (`id_cliente`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {183, QStringLiteral("ALTER TABLE fechamentocaixa add totalpix float default 0")},
        {184, QStringLiteral("ALTER TABLE fechamentocaixa add vendapix float default 0")},
        {185, QStringLiteral("ALTER TABLE fila_impressao add texto text NOT NULL")},
        {186, QStringLiteral("ALTER TABLE estoque add controle int default 0")},
        {187, QStringLiteral("ALTER TABLE fila_impressao modify texto text default NULL")},
        {188, QStringLiteral("ALTER TABLE endereco MODIFY COLUMN apto VARCHAR(255)")},
        {189, QStringLiteral("ALTER TABLE preco add quantpromo int default 0")},
        {190, QStringLiteral("ALTER TABLE pedido_detalhe add COLUMN valorItem decimal (10,2) default 0.00")},
        {191, QStringLiteral("UPDATE pedido_detalhe SET valorItem = preco * qtde / fracao where id_pedidodetalhe>0 and fracao>0")},
        {192, QStringLiteral("ALTER TABLE formapagto add comprpix int default 0")},
        // Token columns may be empty until the account is authorised: a new
        // iFood row could not be inserted under strict mode otherwise.
        {193, QStringLiteral("ALTER TABLE `ifood` MODIFY `token` text NULL")},
        {194, QStringLiteral("ALTER TABLE `ifood` MODIFY `rftoken` text NULL")},
        // Indexes for the hot lookups on columns that only the upgrades create.
        {195, QStringLiteral("CREATE INDEX IF NOT EXISTS `idx_pedido_correlationid` ON `pedido` (`correlationid`)")},
        {196, QStringLiteral("CREATE INDEX IF NOT EXISTS `idx_cart_usuario_host` ON `cart` (`id_usuario`, `hostname`)")},
        {197, QStringLiteral("CREATE INDEX IF NOT EXISTS `idx_formapagto_caixa_data` ON `formapagto` (`id_caixa`, `data`)")},
        // Account passwords are stored enciphered, which needs more room than the typed text.
        {198, QStringLiteral("ALTER TABLE `ifood` MODIFY `password` varchar(255) DEFAULT NULL")},
        {199, QStringLiteral("ALTER TABLE `pratolivre` MODIFY `pl_pass` varchar(255) CHARACTER SET utf8 NOT NULL")},
        // Invoice rates and values carry decimals (a PIS rate of 1.65).
        {200, QStringLiteral("ALTER TABLE `entrada` MODIFY `pisvaliq` decimal(15,4) DEFAULT NULL, "
                             "MODIFY `pisperc` decimal(15,4) DEFAULT NULL, "
                             "MODIFY `cofinsvaliq` decimal(15,4) DEFAULT NULL, "
                             "MODIFY `cofinsperc` decimal(15,4) DEFAULT NULL")},
        // A database from an older build runs 6 again, which shrinks the price
        // code whenever every stored code fits: widen it back in any case.
        {201, QStringLiteral("ALTER TABLE preco MODIFY COLUMN id varchar(30) NULL")},
        // Coupon values keep their cents (12.5 % or R$ 7.50).
        {202, QStringLiteral("ALTER TABLE `cupom` MODIFY `minValor` decimal(10,2) NOT NULL")},
        // The sales-by-item report reads the period's lines from this index alone.
        {203, QStringLiteral("ALTER TABLE `pedido_detalhe` ADD KEY `pedido_itens` "
                             "(`id_pedido`,`id_cardapio`,`qtde`,`fracao`,`preco`,`valorItem`)")},
        // The street registers, empty until the store loads one (a dump of
        // either register replaces them); the street screens add to them.
        {204, QStringLiteral("CREATE TABLE IF NOT EXISTS `log_faixa_uf` ( `ufe_sg` varchar(2) NOT NULL, "
                             "`ufe_no` varchar(72) DEFAULT NULL, PRIMARY KEY (`ufe_sg`) "
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {205, QStringLiteral("CREATE TABLE IF NOT EXISTS `log_localidade` ( `loc_nu_sequencial` int(11) NOT NULL, "
                             "`loc_nosub` varchar(50) DEFAULT NULL, `loc_no` varchar(60) DEFAULT NULL, "
                             "`ufe_sg` varchar(2) DEFAULT NULL, PRIMARY KEY (`loc_nu_sequencial`), "
                             "KEY `ufe_sg` (`ufe_sg`) ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {206, QStringLiteral("CREATE TABLE IF NOT EXISTS `log_bairro` ( `bai_nu_sequencial` int(11) NOT NULL, "
                             "`ufe_sg` varchar(2) DEFAULT NULL, `loc_nu_sequencial` int(11) DEFAULT NULL, "
                             "`bai_no` varchar(72) DEFAULT NULL, `bai_no_abrev` varchar(36) DEFAULT NULL, "
                             "PRIMARY KEY (`bai_nu_sequencial`), KEY `loc_nu_sequencial` (`loc_nu_sequencial`) "
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {207, QStringLiteral("CREATE TABLE IF NOT EXISTS `log_logradouro` ( `log_nu_sequencial` int(11) NOT NULL, "
                             "`ufe_sg` varchar(2) DEFAULT NULL, `loc_nu_sequencial` int(11) DEFAULT NULL, "
                             "`bai_nu_sequencial_ini` int(11) DEFAULT NULL, "
                             "`log_tipo_logradouro` varchar(26) DEFAULT NULL, `log_no` varchar(100) DEFAULT NULL, "
                             "`log_nome` varchar(125) DEFAULT NULL, `cep` varchar(8) DEFAULT NULL, "
                             "`log_no_sem_acento` varchar(100) DEFAULT NULL, "
                             "`log_complemento` varchar(100) DEFAULT NULL, "
                             "`log_status_tipo_log` varchar(1) DEFAULT NULL, `ind_uop` varchar(1) DEFAULT NULL, "
                             "`ind_gru` varchar(1) DEFAULT NULL, PRIMARY KEY (`log_nu_sequencial`), "
                             "KEY `loc_nu_sequencial` (`loc_nu_sequencial`), "
                             "KEY `bai_nu_sequencial_ini` (`bai_nu_sequencial_ini`), KEY `cep` (`cep`) "
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {208, QStringLiteral("CREATE TABLE IF NOT EXISTS `log_faixa_bairro` ( `bai_nu_sequencial` int(11) NOT NULL, "
                             "`fcb_nu_ordem` int(11) NOT NULL DEFAULT 1, `fcb_rad_ini` varchar(5) DEFAULT NULL, "
                             "`fcb_suf_ini` varchar(3) DEFAULT NULL, `fcb_rad_fim` varchar(5) DEFAULT NULL, "
                             "`fcb_suf_fim` varchar(3) DEFAULT NULL, KEY `bai_nu_sequencial` (`bai_nu_sequencial`) "
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {209, QStringLiteral("CREATE TABLE IF NOT EXISTS `log_faixa_localidade` ( "
                             "`loc_nu_sequencial` int(11) NOT NULL, `loc_rad1_ini` varchar(5) DEFAULT NULL, "
                             "`loc_suf1_ini` varchar(3) DEFAULT NULL, `loc_rad1_fim` varchar(5) DEFAULT NULL, "
                             "`loc_suf1_fim` varchar(3) DEFAULT NULL, KEY `loc_nu_sequencial` (`loc_nu_sequencial`) "
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {210, QStringLiteral("CREATE TABLE IF NOT EXISTS `log_tipo_logr` ( `tipologradouro` varchar(26) NOT NULL, "
                             "PRIMARY KEY (`tipologradouro`) ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {211, QStringLiteral("CREATE TABLE IF NOT EXISTS `cepbr_estado` ( `estado` varchar(50) DEFAULT NULL, "
                             "`uf` varchar(2) NOT NULL, PRIMARY KEY (`uf`) ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {212, QStringLiteral("CREATE TABLE IF NOT EXISTS `cepbr_cidade` ( `id_cidade` int(11) NOT NULL, "
                             "`cidade` varchar(100) DEFAULT NULL, `uf` varchar(2) DEFAULT NULL, "
                             "PRIMARY KEY (`id_cidade`), KEY `uf` (`uf`) ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {213, QStringLiteral("CREATE TABLE IF NOT EXISTS `cepbr_bairro` ( `id_bairro` int(11) NOT NULL, "
                             "`id_cidade` int(11) DEFAULT NULL, `bairro` varchar(100) DEFAULT NULL, "
                             "PRIMARY KEY (`id_bairro`), KEY `id_cidade` (`id_cidade`) "
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {214, QStringLiteral("CREATE TABLE IF NOT EXISTS `cepbr_endereco` ( `cep` varchar(10) NOT NULL, "
                             "`logradouro` varchar(150) DEFAULT NULL, `tipo_logradouro` varchar(50) DEFAULT NULL, "
                             "`complemento` varchar(100) DEFAULT NULL, `local` varchar(100) DEFAULT NULL, "
                             "`id_cidade` int(11) DEFAULT NULL, `id_bairro` int(11) DEFAULT NULL, "
                             "PRIMARY KEY (`cep`), KEY `id_cidade` (`id_cidade`), KEY `id_bairro` (`id_bairro`) "
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // One daily rate per courier: duplicates (the newest kept) made the
        // courier's payment count the rate twice.
        {215, QStringLiteral("DELETE d FROM diariaentregador d JOIN diariaentregador n "
                             "ON n.id_usuario=d.id_usuario AND n.id_diariaentregador>d.id_diariaentregador")},
        {216, QStringLiteral("ALTER TABLE diariaentregador ADD UNIQUE KEY `diaria_usuario` (`id_usuario`)")},
        // The phones' digits, whatever the punctuation typed, for the search by phone.
        {217, QStringLiteral("ALTER TABLE cliente ADD COLUMN IF NOT EXISTS `fone_digitos` varchar(30) "
                             "AS (regexp_replace(`fone`, '[^0-9]', '')) PERSISTENT")},
        {218, QStringLiteral("ALTER TABLE cliente ADD COLUMN IF NOT EXISTS `celular_digitos` varchar(30) "
                             "AS (regexp_replace(`celular`, '[^0-9]', '')) PERSISTENT")},
        // Goods received by weight keep their fraction (2.5 kg).
        {219, QStringLiteral("ALTER TABLE `entrada` MODIFY `qtde` decimal(12,3) DEFAULT NULL, "
                             "MODIFY `qtde_ins` decimal(12,3) DEFAULT 0")},
        // Every reader of an order's lines goes through the covering index
        // (same first column); the plain one only cost each line's write.
        {220, QStringLiteral("ALTER TABLE `pedido_detalhe` ADD KEY IF NOT EXISTS `pedido_itens` "
                             "(`id_pedido`,`id_cardapio`,`qtde`,`fracao`,`preco`,`valorItem`), "
                             "DROP KEY IF EXISTS `id_pedido`")},
        // The issuer of an imported invoice: the same number from another supplier
        // is another invoice. Entries imported before keep none.
        {221, QStringLiteral("ALTER TABLE `entrada` ADD COLUMN IF NOT EXISTS `cnpj_emitente` varchar(14) "
                             "DEFAULT NULL, ADD KEY IF NOT EXISTS `nota_emitente` (`notafiscal`,`cnpj_emitente`)")},
        // The consumption log names the order line of each row: a line is
        // logged once, whichever run or station reaches it.
        {222, QStringLiteral("ALTER TABLE `relatorio_itens` ADD COLUMN IF NOT EXISTS "
                             "`id_pedidodetalhe` int(11) DEFAULT NULL, "
                             "ADD UNIQUE KEY IF NOT EXISTS `item_linha` (`id_pedidodetalhe`)")},
        {223, QStringLiteral("ALTER TABLE `relatorio_ingredientes` ADD COLUMN IF NOT EXISTS "
                             "`id_pedidodetalhe` int(11) DEFAULT NULL")},
        // One row per save attempt of a sale, written in its transaction: after
        // a commit whose answer was lost, the attempt's key tells whether the
        // sale was kept, and the same attempt can never be kept twice.
        {224, QStringLiteral("CREATE TABLE IF NOT EXISTS `gravacao_venda` ( `chave` char(36) NOT NULL, "
                             "`id_pedido` int(11) NOT NULL DEFAULT 0, `horario` bigint(20) NOT NULL DEFAULT 0, "
                             "`estacao` varchar(50) NOT NULL DEFAULT '', PRIMARY KEY (`chave`) "
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // When a cashier settled a consignment or an open account: a second
        // station's closing of it is refused with who (user_caixa) and when.
        {225, QStringLiteral("ALTER TABLE `pedido` ADD COLUMN IF NOT EXISTS `horario_quitacao` "
                             "bigint(20) DEFAULT 0")},
        // A coupon's row found by its file's name: "Cupons sem venda" probes each
        // listed key with a locking read that must touch that key's rows alone.
        {255, QStringLiteral("ALTER TABLE `sat_venda` ADD KEY IF NOT EXISTS `nomearquivo` (`nomearquivo`)")},
        // A credit spent names the order it came off, so that order's
        // cancellation gives it back; an order's credits are found by key.
        {256, QStringLiteral("ALTER TABLE `cashback` ADD COLUMN IF NOT EXISTS `idPedidoUso` int(11) "
                             "NOT NULL DEFAULT 0, ADD KEY IF NOT EXISTS `pedido` (`idPedido`), "
                             "ADD KEY IF NOT EXISTS `pedidoUso` (`idPedidoUso`)")},
        // The quantity promotion's share of a table bill's voucher, worked
        // out again from its lines at every change: the rest is the bill's own.
        {270, QStringLiteral("ALTER TABLE `pedido` ADD COLUMN IF NOT EXISTS `desconto_promocao` "
                             "decimal(10,2) NOT NULL DEFAULT 0")},
        // The order a joined table's lines and payments went to (0: none).
        {271, QStringLiteral("ALTER TABLE `pedido` ADD COLUMN IF NOT EXISTS `id_pedido_destino` "
                             "int(11) NOT NULL DEFAULT 0")},
        // Table bills still open from before 270 hold their quantity promotion
        // in `voucher` alone (it was written over the voucher, never into
        // `desconto`): their promotion's share is recorded, so the next change
        // replaces it instead of adding a second one. The voucher is that
        // promotion when it equals the lines' promotion, or when `desconto`
        // (which a printed bill books with its voucher) is below it. `desconto`
        // takes it in, never lowered: the bill charges what it charged before.
        {272, QStringLiteral(
                  "UPDATE `pedido` p JOIN `mesa` m ON m.id_mesa=p.id_mesa LEFT JOIN ("
                  "SELECT g.id_pedido, round(sum(g.desconto), 2) AS promocao FROM ("
                  "SELECT l.id_pedido, greatest(0, coalesce(max((l.qtde-pr.nItens+1)"
                  "*(l.preco-pr.preco)), 0)) AS desconto FROM ("
                  "SELECT d.id_pedido, c.id_preco, truncate(sum(d.qtde), 0) AS qtde,"
                  " max(d.preco) AS preco FROM `pedido_detalhe` d"
                  " JOIN `cardapio` c ON c.id_cardapio=d.id_cardapio"
                  " JOIN `preco` pc ON pc.id_preco=c.id_preco"
                  " JOIN `pedido` po ON po.id_pedido=d.id_pedido"
                  " JOIN `mesa` mo ON mo.id_mesa=po.id_mesa"
                  " WHERE po.id_mesa>0 AND (coalesce(po.status, 0) & 48)=0"
                  " AND mo.fechamento_mesa=0"
                  " GROUP BY d.id_pedido, c.id_preco) l"
                  " LEFT JOIN `promocao` pr ON pr.idPreco=l.id_preco AND pr.nItens>0"
                  " AND pr.nItens<=l.qtde GROUP BY l.id_pedido, l.id_preco) g"
                  " GROUP BY g.id_pedido) promo ON promo.id_pedido=p.id_pedido"
                  " SET p.desconto=greatest(coalesce(p.desconto, 0), p.voucher),"
                  " p.desconto_promocao=p.voucher"
                  " WHERE p.id_mesa>0 AND (coalesce(p.status, 0) & 48)=0"
                  " AND m.fechamento_mesa=0"
                  " AND p.id_pedido_destino=0 AND p.desconto_promocao=0 AND p.voucher>0"
                  " AND (coalesce(p.desconto, 0)<p.voucher"
                  " OR coalesce(promo.promocao, 0)=p.voucher)")},
        // When each line was launched: a quantity promotion with hours holds
        // for the lines launched within them, whenever the bill is worked out.
        {273, QStringLiteral("ALTER TABLE `pedido_detalhe` ADD COLUMN IF NOT EXISTS `lancamento` "
                             "bigint(20) NOT NULL DEFAULT 0")},
        // Lines of table orders launched before 273: the second their launch
        // was saved (`comanda`), else the moment their item went into the
        // cart (`hora`), else the order's own time.
        {274, QStringLiteral(
                  "UPDATE `pedido_detalhe` d JOIN `pedido` p ON p.id_pedido=d.id_pedido"
                  " SET d.lancamento=CASE WHEN d.comanda>=946684800 THEN d.comanda"
                  " WHEN d.hora>=946684800 THEN d.hora ELSE coalesce(p.horario, 0) END"
                  " WHERE d.lancamento=0 AND coalesce(p.id_mesa, 0)>0")},
        // A day's payments are read by their time: the readers of a period's
        // money cost what the period holds, not what the history holds.
        {275, QStringLiteral("ALTER TABLE `formapagto` ADD KEY IF NOT EXISTS `data` (`data`)")},
        // When the order was cancelled (0: never): one cancelled after its own
        // day stays a sale of that day.
        {276, QStringLiteral("ALTER TABLE `pedido` ADD COLUMN IF NOT EXISTS `cancelamento` "
                             "bigint(20) NOT NULL DEFAULT 0")},
        // The daily jobs' rows, made once with the schema: made at the jobs'
        // first run instead, two connections' inserts could deadlock.
        {277, QStringLiteral(
                  "INSERT INTO `config` (tag, valor) SELECT t.tag, '' FROM"
                  " (SELECT 77 AS tag UNION ALL SELECT 78 UNION ALL SELECT 79 UNION ALL SELECT 80) t"
                  " WHERE NOT EXISTS (SELECT 1 FROM `config` c WHERE c.tag=t.tag)")},
        // The marketplace's events already written (a customer's cancellation
        // request): one delivered again changes nothing.
        {280, QStringLiteral("CREATE TABLE IF NOT EXISTS `ifood_evento` ("
                             "`id_evento` varchar(100) NOT NULL, "
                             "`correlationid` varchar(200) NOT NULL DEFAULT '', "
                             "`codigo` varchar(60) NOT NULL DEFAULT '', "
                             "`horario` bigint(20) NOT NULL DEFAULT 0, "
                             "PRIMARY KEY (`id_evento`)) ENGINE=InnoDB")},
        // Units added to a line after its launch, each raise with its own
        // launch time: a happy hour holds only for what was launched in it.
        {295, QStringLiteral("CREATE TABLE IF NOT EXISTS `pedido_detalhe_acrescimo` ("
                             "`id_acrescimo` int(11) NOT NULL AUTO_INCREMENT, "
                             "`id_pedidodetalhe` int(11) NOT NULL DEFAULT 0, "
                             "`qtde` decimal(10,3) NOT NULL DEFAULT 0.000, "
                             "`lancamento` bigint(20) NOT NULL DEFAULT 0, "
                             "PRIMARY KEY (`id_acrescimo`), KEY `linha` (`id_pedidodetalhe`)"
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // Lines still without a launch time (imports, counter and delivery
        // orders before 273, returns): as 274 dated the tables' lines.
        {296, QStringLiteral(
                  "UPDATE `pedido_detalhe` d JOIN `pedido` p ON p.id_pedido=d.id_pedido"
                  " SET d.lancamento=CASE WHEN d.comanda>=946684800 THEN d.comanda"
                  " WHEN d.hora>=946684800 THEN d.hora ELSE coalesce(p.horario, 0) END"
                  " WHERE d.lancamento=0")},
        // What a save that gives money back is to tell its cashier (a
        // cancel's refund plan, refunds landed in a session), written with
        // it: a commit whose answer was lost is told once it is found kept.
        {305, QStringLiteral("CREATE TABLE IF NOT EXISTS `aviso_devolucao` ("
                             "`chave` char(36) NOT NULL, "
                             "`id_pedido` int(11) NOT NULL DEFAULT 0, "
                             "`estacao` varchar(50) NOT NULL DEFAULT '', "
                             "`id_usuario` int(11) NOT NULL DEFAULT 0, "
                             "`horario` bigint(20) NOT NULL DEFAULT 0, "
                             "`plano` text NOT NULL, "
                             "`avisado` tinyint(1) NOT NULL DEFAULT 0, "
                             "PRIMARY KEY (`chave`), KEY `pedido` (`id_pedido`), "
                             "KEY `usuario` (`id_usuario`, `avisado`)"
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // When an online order was accepted (0: not yet, or before this
        // column): a second station's acceptance is refused naming it.
        {310, QStringLiteral("ALTER TABLE `pedido` ADD COLUMN IF NOT EXISTS `aceite` "
                             "bigint(20) NOT NULL DEFAULT 0")},
        // What the settlement of an account ("Abertos") took off an order,
        // inside its discount: the sale's own discount is the rest.
        {315, QStringLiteral("ALTER TABLE `pedido` ADD COLUMN IF NOT EXISTS `desconto_quitacao` "
                             "decimal(10,2) NOT NULL DEFAULT 0")},
        // The deliveries each courier payment paid: a delivery is paid once,
        // and one left out of a payment is offered at the next.
        {325, QStringLiteral("CREATE TABLE IF NOT EXISTS `pagtoentregador_pedido` ("
                             "`id_pedido` int(11) NOT NULL, "
                             "`id_pagtoentregador` int(11) NOT NULL DEFAULT 0, "
                             "PRIMARY KEY (`id_pedido`), KEY `pagamento` (`id_pagtoentregador`)"
                             ") ENGINE=InnoDB")},
        // Deliveries from before: paid (payment 0) when their courier was paid
        // after them, or when no session still open holds them (a session
        // left open for days is no longer one).
        {326, QStringLiteral(
                  "INSERT IGNORE INTO `pagtoentregador_pedido` (id_pedido, id_pagtoentregador)"
                  " SELECT p.id_pedido, 0 FROM `pedido` p WHERE p.id_entrega>0 AND (p.horario<"
                  " (SELECT coalesce(min(f.hor_abertura), unix_timestamp()+1) FROM `fechamentocaixa` f"
                  " WHERE f.id_gerente=0 AND f.hor_abertura>unix_timestamp()-172800) OR EXISTS (SELECT 1 FROM `pagtoentregador` g"
                  " WHERE g.id_entregador=p.id_entrega AND g.horario>=p.horario))")},
    };
    // The reference stays valid for the rest of the program, so callers can loop over the list
    // without copying it. Upgrade 272 in numbers: 4 units at 10.00, under a promotion from 3 items
    // at 8.00, give (4 - 3 + 1) * (10.00 - 8.00) = 4.00. A voucher of 4.00 equals that sum, so
    // desconto_promocao becomes 4.00 and desconto is raised to 4.00 if it was lower. A voucher of
    // 6.00 with desconto already at 6.00 meets neither condition, and that bill is left as it is.
    return todas;
}
