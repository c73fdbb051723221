/*
 * Fills the staff, courier and customer tables with rows of fixed ids, handing each batch to
 * executarSqls in list order.
 */
#include "usuariosfixture.h"

#include "executarsqls.h"

#include <QString>
#include <QStringList>

bool carregarUsuariosFicticios(QString *erro)
{
    // The delete comes first so that ids 1 to 7 can be inserted again on a later call. It empties
    // the whole table, couriers 8 and 9 included.
    const QStringList sqls = {
        QStringLiteral("delete from usuario"),
        QStringLiteral(
            "insert into usuario (id_usuario, username, nome, fone, email, data, tipo, password, ativo) values "
            "(1,'ana','Ana Admin','1100','111',0,1,md5('segredo'),1),"
            "(2,'bia','Bia Gerente','2200','222',0,2,md5('gerente1'),1),"
            "(3,'caio','Caio Caixa','3300','',0,4,md5('caixa'),1),"
            "(4,'davi','Davi Inativo','4400','444',0,2,md5('inativo'),0),"
            "(5,'eva','Eva Dona','5500','555',0,5,md5('café'),1),"
            "(6,'fabio','Fabio Alto','6600','',0,1,upper(md5('maiusc')),1),"
            "(7,'gil','Gil Operador','7700','',0,8,md5(''),1)"),
    };
    return executarSqls(sqls, erro);
}

bool carregarEntregadoresFicticios(QString *erro)
{
    // Nothing is deleted here, so call this after carregarUsuariosFicticios, whose delete would
    // remove both couriers. Customer 40 precedes the address row that refers to it.
    return executarSqls(
        {QStringLiteral(
             "insert into usuario (id_usuario, username, nome, email, tipo, password, ativo) values"
             " (8, 'moto', 'Moto Boy', '9876543210123', 16, md5('x'), 1),"
             " (9, 'zeca', 'Zeca Bike', 'abc', 16, md5('x'), 1)"),
         QStringLiteral("insert into cliente (id_cliente, nome) values (40, 'Ana Lima')"),
         QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, numero, bairro)"
                        " values (41, 40, 'Rua X', '12', 'Centro')")},
        erro);
}
