/*
 * Maintains the list of print servers in the table servidores. A click on a row copies it to the
 * form and keeps its id in m_servidorSelecionado; 0 means that the form describes a new server.
 * Saving checks the fields, then updates or inserts according to that id. After a successful write
 * atualizaServers empties the form, resets the id and reads the list again.
 */
#include "impressoras.h"
#include "ui_impressoras.h"

#include "core/globais.h"
#include "core/sistema.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kTituloServidor = QStringLiteral("Server Config");

// Four numbers from 0 to 255 separated by dots.
bool ipValido(const QString &ip)
{
    // Split keeps empty parts, so a doubled or trailing dot is caught either by the count or as an
    // empty part.
    const QStringList partes = ip.split(QLatin1Char('.'));
    if (partes.size() != 4)
        return false;
    for (const QString &parte : partes) {
        bool ok = false;
        const int numero = parte.toInt(&ok);
        // toInt alone would accept a sign, so "+5" is refused by the first-character test. "256"
        // fails the range and "0010" the length, while "010" passes as 10.
        if (!ok || parte.isEmpty() || parte.size() > 3 || numero < 0 || numero > 255
            || !parte.at(0).isDigit())
            return false;
    }
    return true;
}

} // namespace

// Rereads the servers and drops the current selection, whose row may have moved or gone. The
// constructor calls it too, so it must not depend on the login.
void Impressoras::atualizaServers()
{
    cleanServer();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT idServer, hostname as Servidor, ip as IP, porta as Porta  FROM `servidores` "));
    executarSempreNoModelo(query, &m_servidores);
    ui->tableView_servidores->setModel(&m_servidores);
    // Hidden after the model is set, since the view has no columns before that. The id remains
    // readable in the model for the click slot.
    ui->tableView_servidores->hideColumn(0);
}

// Clearing the id together with the fields matters: with the old id kept, the next save would
// overwrite that server.
void Impressoras::cleanServer()
{
    ui->lineEdit_ip->clear();
    ui->lineEdit_porta->clear();
    ui->lineEdit_servidor->clear();
    m_servidorSelecionado = 0;
}

// Takes the values by position, in the order of the select in atualizaServers: id, host, address,
// port.
void Impressoras::on_tableView_servidores_clicked(const QModelIndex &index)
{
    const QSqlRecord r = m_servidores.record(index.row());
    m_servidorSelecionado = r.value(0).toInt();
    ui->lineEdit_servidor->setText(r.value(1).toString());
    ui->lineEdit_ip->setText(r.value(2).toString());
    ui->lineEdit_porta->setText(r.value(3).toString());
}

// Validates before touching the database; a refused field leaves the form and the selection as
// they were, so the user can correct it and save again.
void Impressoras::on_pushButton_gravar_clicked()
{
    const QString host = ui->lineEdit_servidor->text();
    const QString ip = ui->lineEdit_ip->text();
    const QString porta = ui->lineEdit_porta->text();
    if (host.isEmpty() || porta.isEmpty() || ip.isEmpty()) {
        QMessageBox::information(this, kTituloServidor,
                                 QStringLiteral("Obrigatório preencher todos os campos!"));
        return;
    }
    if (!ipValido(ip)) {
        QMessageBox::information(this, kTituloServidor,
                                 QStringLiteral("Favor corrigir IP para o formato X.X.X.X!"));
        return;
    }
    // toInt gives 0 for text that is not a number, such as "80a", or that overflows, so the range
    // test refuses these as well.
    const int numeroPorta = porta.toInt();
    if (numeroPorta < 1 || numeroPorta > 65535) {
        QMessageBox::information(this, kTituloServidor, QStringLiteral("Favor corrigir a porta!"));
        return;
    }

    QSqlQuery query;
    // Both statements use the same three placeholders, bound once below; the id is bound in the
    // update alone, as the insert has no such placeholder.
    if (m_servidorSelecionado != 0) {
        query.prepare(QStringLiteral("UPDATE `servidores` SET `hostname`=:host,`ip`=:ip,`porta`=:porta"
                                     " WHERE idServer=:id "));
        query.bindValue(QStringLiteral(":id"), m_servidorSelecionado);
    } else {
        query.prepare(QStringLiteral(
            "INSERT INTO `servidores` (`hostname`, `ip`, `porta`) VALUES (:host,:ip,:porta) "));
    }
    query.bindValue(QStringLiteral(":host"), host);
    query.bindValue(QStringLiteral(":ip"), ip);
    query.bindValue(QStringLiteral(":porta"), porta);
    if (!query.exec()) {
        QMessageBox::critical(this, QStringLiteral("Cadastrar Servidores"),
                              Conexao::mensagemFalhaGravacao());
        // Returns before the refresh, which would erase what was typed.
        return;
    }
    atualizaServers();
    QMessageBox::information(this, kTituloServidor,
                             QStringLiteral("Favor reiniciar programa para iniciar servidor!"));
}

void Impressoras::on_pushButton_apagar_clicked()
{
    if (!confirmar(QStringLiteral("Apagar Servidor"), QStringLiteral("Confirma apagar Dados?")))
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM `servidores` WHERE idServer=:id "));
    query.bindValue(QStringLiteral(":id"), m_servidorSelecionado);
    if (!query.exec()) {
        QMessageBox::critical(this, QStringLiteral("Apagar Servidore"),
                              QStringLiteral("Erro ao apagar dados!"));
        // The form and the selected id stay in place after a failure, so the deletion can be tried
        // again.
        return;
    }
    atualizaServers();
}

void Impressoras::on_pushButton_hostname_clicked()
{
    ui->lineEdit_servidor->setText(gHostName);
}

// Fills the field only; the address still has to pass ipValido when the server is saved.
void Impressoras::on_pushButton_ip_clicked()
{
    ui->lineEdit_ip->setText(lerIpLocal());
}
