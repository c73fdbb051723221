/*
 * Supplies the DDL of twelve order, table and catalogue tables as a list of strings, one complete
 * statement per table. Nothing is executed here: the caller runs the list on an open connection,
 * for instance through TestDatabase::exec(), which stops at the first statement that fails. No
 * statement declares a foreign key, so the tables can be created, emptied and filled in any order,
 * and a test may insert an order line without its order.
 */
#include "tabelaspedidos.h"

// The statements say plain "create table", with no "if not exists", so running the list twice on
// one database fails at the first table. Names carry no database prefix and land in whatever
// database the connection is using.
QStringList tabelasPedidos()
{
    // Most columns accept null or have a default, so an insert can name just what the test is
    // about; numero, nummesa and apelido of defmesa and descricao of auditoria are "not null"
    // without a default and should be given. A full catalogue entry takes several rows joined by
    // id: cardapio points to menu and preco, preco to item and tamanho, item to tipo. Money is
    // decimal(10,2), so 3.335 is stored as 3.34, while the quantities qtde and qde are float.
    return {
        QStringLiteral(
            "create table pedido (id_pedido int not null auto_increment primary key,"
            " user_caixa varchar(50), user_entrega varchar(50), user_cozinha varchar(50),"
            " id_endereco int, desconto decimal(10,2), entrega decimal(10,2), total decimal(10,2),"
            " horario bigint, pagamento int, troco decimal(10,2), status int, limite bigint,"
            " id_cliente int, user_admin varchar(50), id_mesa int, servico decimal(10,2),"
            " id_caixa int, id_entrega int, embalagem int, obsfinal text null, id_admin int,"
            " user_entrada varchar(50), id_entrada int, horario_entrega bigint,"
            " nickname varchar(50), cpf varchar(15) default ' ',"
            " correlationid varchar(200) default null, voucher decimal(10,2) default 0,"
            " target varchar(30) default null, ifoodvalor decimal(10,2) default 0,"
            " merchantvalor decimal(10,2) default 0, oldstatus int(11) default 0,"
            " dadosUser text, couvert decimal(10,2) default 0) engine=InnoDB"),
        QStringLiteral(
            "create table pedido_detalhe (id_pedidodetalhe int not null auto_increment primary key,"
            " id_pedido int, id_cardapio int, hora bigint, qtde float, obs text null,"
            " preco decimal(10,2), fracao int, comanda int, id_usuario int default 0,"
            " valorItem decimal(10,2) default 0.00) engine=InnoDB"),
        QStringLiteral(
            "create table cart (id_cart int not null auto_increment primary key, id_usuario int,"
            " id_cliente int, id_endereco int, id_cardapio int, qde float, obs text null,"
            " hora bigint, preco decimal(10,2), hostname varchar(50) default ' ',"
            " vendafrac int default 1, desconto int default 0) engine=InnoDB"),
        QStringLiteral(
            "create table mesa (id_mesa int not null auto_increment primary key, num_mesa int,"
            " abertura_mesa bigint, fechamento_mesa bigint, num_pessoas int, block int default 0,"
            " taxaservico int default 0, couvert int default 0) engine=InnoDB"),
        QStringLiteral(
            "CREATE TABLE `defmesa` ( `idDefMesa` int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY,"
            " `numero` int(11) NOT NULL, `nummesa` varchar(100) NOT NULL,"
            " `apelido` varchar(100) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8"),
        QStringLiteral(
            "create table auditoria (id_auditoria int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY,"
            " hostname varchar(50) DEFAULT NULL, hora varchar(50) DEFAULT NULL,"
            " descricao varchar(255) NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=latin1"),
        QStringLiteral(
            "create table menu (id_menu int not null auto_increment primary key,"
            " itemmenu varchar(100), tipomenu int, opcoes int, sequencia int) engine=InnoDB"),
        QStringLiteral(
            "create table cardapio (id_cardapio int not null auto_increment primary key,"
            " id_menu int, id_preco int, ativo int) engine=InnoDB"),
        QStringLiteral(
            "create table preco (id_preco int not null auto_increment primary key, id_item int,"
            " id_tamanho int, id varchar(30) null, preco decimal(10,2), ativo int,"
            " vendafrac int default 1, promocao decimal(10,2) default 0,"
            " promoligado int(11) default 0) engine=InnoDB"),
        QStringLiteral(
            "create table item (id_item int not null auto_increment primary key, id_tipo int,"
            " item_nome varchar(100), item_descricao varchar(255)) engine=InnoDB"),
        QStringLiteral(
            "create table tipo (id_tipo int not null auto_increment primary key,"
            " tipo varchar(100)) engine=InnoDB"),
        QStringLiteral(
            "create table tamanho (id_tamanho int not null auto_increment primary key,"
            " tamanho varchar(100)) engine=InnoDB"),
    };
}
