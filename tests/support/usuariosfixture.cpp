#include "usuariosfixture.h"

#include "executarsqls.h"

#include <QString>
#include <QStringList>

bool carregarUsuariosFicticios(QString *erro)
{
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
