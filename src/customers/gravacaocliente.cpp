/*
 * Saves a customer and one address in a single transaction, and deletes a batch of addresses the
 * same way. For each of the two rows a zero id means insert and any other id means update; the
 * customer goes first because a new address needs its id. The outcome is returned in
 * ResultadoGravacao, where ok becomes true only after the commit. Callers should test ok before
 * the other flags, since clienteAtualizado may already be set when the address statement fails.
 */
#include "customers/gravacaocliente.h"

#include "customers/registro.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Keeps unset strings out of the tables as NULL: a null QString is bound as an empty string.
QVariant texto(const QString &t)
{
    return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t);
}

} // namespace

ResultadoGravacao gravarClienteEndereco(const DadosCliente &d)
{
    ResultadoGravacao r;
    // The result starts with the caller's own ids, so an early failure hands back exactly what was
    // passed in.
    r.idCliente = d.idCliente;
    r.idEndereco = d.idEndereco;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        // A transaction that cannot start is reported as a customer failure too, so falhaCliente
        // does not always mean that the statement ran.
        r.falhaCliente = true;
        r.erro = db.lastError().text();
        return r;
    }
    QSqlQuery query(db);
    if (d.idCliente != 0) {
        query.prepare(QStringLiteral("update cliente set nome=:nome, email=:email, fone=:fone,"
                                     " celular=:celular, obscliente=:obs, rg=:rg, cpf=:cpf,"
                                     " nasc=:nasc where id_cliente=:id_cliente"));
        query.bindValue(QStringLiteral(":id_cliente"), d.idCliente);
    } else {
        query.prepare(QStringLiteral("insert into cliente (nome, email, fone, celular, cadastro,"
                                     " obscliente, rg, cpf, nasc)values (:nome, :email, :fone,"
                                     " :celular, :cadastro, :obs, :rg, :cpf, :nasc)"));
        // Bound only for a new customer; the update has no such placeholder, so the original
        // registration time stays.
        query.bindValue(QStringLiteral(":cadastro"), d.cadastro);
    }
    query.bindValue(QStringLiteral(":nome"), texto(d.nome));
    query.bindValue(QStringLiteral(":email"), texto(d.email));
    query.bindValue(QStringLiteral(":fone"), texto(d.fone));
    query.bindValue(QStringLiteral(":celular"), texto(d.celular));
    query.bindValue(QStringLiteral(":obs"), texto(d.obs));
    query.bindValue(QStringLiteral(":rg"), texto(d.rg));
    query.bindValue(QStringLiteral(":cpf"), texto(d.cpf));
    // No birthday given: none stored (NULL), rather than a date of 1970.
    query.bindValue(QStringLiteral(":nasc"), d.nasc != 0 ? QVariant(d.nasc) : QVariant(QVariant::Int));
    if (!query.exec()) {
        r.falhaCliente = true;
        r.erro = query.lastError().text();
        db.rollback();
        qCWarning(lcClientes) << "gravar cliente" << r.erro;
        return r;
    }
    if (d.idCliente == 0)
        r.idCliente = query.lastInsertId().toInt();   // this insert's row, whatever other stations do
    else
        r.clienteAtualizado = true;

    // An address without a number is skipped without an error: the customer alone is saved, ok
    // still becomes true and idEndereco keeps the value passed in.
    if (r.idCliente != 0 && !d.numero.isEmpty()) {
        QSqlQuery end(db);
        // The update leaves id_cliente and ativo as they are, whereas the insert links the address
        // to the customer and sets ativo to 1. The remaining placeholders have the same names in
        // both statements and are bound once below.
        if (d.idEndereco != 0) {
            end.prepare(QStringLiteral(
                "update endereco set rua=:nomerua, numero=:numero, bloco=:bloco, apto=:apto,"
                " bairro=:bairro, cep=:cep, cidade=:cidade, estado=:estado, bai_nu_sequencial=:bai_nu,"
                " log_nu_sequencial=:log_nu, id_ruacondo=:idruacondo, numruacondo=:numruacondo,"
                " coord=:coord, km=:km where id_endereco=:id_endereco"));
            end.bindValue(QStringLiteral(":id_endereco"), d.idEndereco);
        } else {
            end.prepare(QStringLiteral(
                "insert into endereco (rua, numero, bloco, apto, bairro, cep, cidade, estado,"
                " id_cliente, bai_nu_sequencial, log_nu_sequencial, id_ruacondo, numruacondo, ativo,"
                " coord, km)values (:nomerua, :numero, :bloco, :apto, :bairro, :cep, :cidade,"
                " :estado, :id_cliente, :bai_nu, :log_nu, :idruacondo, :numruacondo, 1, :coord, :km)"));
            // Taken from the result, not from the input, whose id is 0 when the customer was
            // inserted a moment ago.
            end.bindValue(QStringLiteral(":id_cliente"), r.idCliente);
        }
        end.bindValue(QStringLiteral(":km"), d.km);
        end.bindValue(QStringLiteral(":nomerua"), texto(d.rua));
        end.bindValue(QStringLiteral(":numero"), texto(d.numero));
        end.bindValue(QStringLiteral(":bloco"), texto(d.bloco));
        end.bindValue(QStringLiteral(":apto"), texto(d.apto));
        end.bindValue(QStringLiteral(":bairro"), texto(d.bairro));
        end.bindValue(QStringLiteral(":cep"), texto(d.cep));
        end.bindValue(QStringLiteral(":cidade"), texto(d.cidade));
        end.bindValue(QStringLiteral(":estado"), texto(d.estado));
        end.bindValue(QStringLiteral(":bai_nu"), d.baiNu);
        end.bindValue(QStringLiteral(":log_nu"), d.logNu);
        end.bindValue(QStringLiteral(":idruacondo"), d.idRuaCondo);
        end.bindValue(QStringLiteral(":numruacondo"), texto(d.numRuaCondo));
        end.bindValue(QStringLiteral(":coord"), texto(d.coord));
        if (!end.exec()) {
            r.erro = end.lastError().text();
            db.rollback();
            // The rollback removed any customer inserted above, so its id must not reach the
            // caller. If a new customer got id 57, this puts back 0, and a retry inserts again
            // instead of updating a row that does not exist. idEndereco has not been changed yet
            // at this point.
            r.idCliente = d.idCliente;
            qCWarning(lcClientes) << "gravar endereco" << r.erro;
            return r;
        }
        if (d.idEndereco == 0)
            r.idEndereco = end.lastInsertId().toInt();
        else
            r.enderecoAtualizado = true;
    }
    if (!db.commit()) {
        r.erro = db.lastError().text();
        db.rollback();
        // By now both ids may belong to rows that were just inserted, so both go back to the input
        // values.
        r.idCliente = d.idCliente;
        r.idEndereco = d.idEndereco;
        return r;
    }
    r.ok = true;
    return r;
}

// erro must point to a valid string, since it is written without a null check, and only on
// failure. An empty list succeeds, and so does an id with no matching row, because deleting
// nothing is not an SQL error.
bool apagarEnderecos(const QList<int> &ids, QString *erro)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        *erro = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM endereco where id_endereco=:id_endereco"));
    for (int id : ids) {
        query.bindValue(QStringLiteral(":id_endereco"), id);
        if (!query.exec()) {
            *erro = query.lastError().text();
            // Also brings back the addresses deleted earlier in this loop.
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *erro = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
