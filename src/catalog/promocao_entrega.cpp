// Free delivery and holidays: the second and fourth tabs of the promotions
// screen. Every free-delivery change is stored at once (config tags 51-54).

#include "catalog/promocao.h"
#include "ui_promocao.h"

#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_config.h"
#include "online/itensonline.h"
#include "widgets/calendario.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// IniciarTela parses the stored text with the same pattern, so the two constants must change
// together or saved windows become unreadable.
const QString kFormatoConfig = QStringLiteral("dd/MM/yyyy hh:mm");
const int kTamanhoDescricao = 20;   // feriado.descricao

// A failed write is only logged: the member and the widget keep the new value, and the user gets
// no message.
void gravar(int tag, const QString &valor)
{
    if (!QueryUtility::GravarConfig(tag, valor))
        qCWarning(lcCardapio) << "entrega grátis: gravar" << tag;
}
} // namespace

// Keeps the whole week in one number. A stored 21 (1 + 4 + 16) ticks the first, third and fifth
// boxes when the screen is next opened.
void Promocao::diaEntrega(int estado, int bit)
{
    diasEntrega = ligarBit(estado, bit, diasEntrega);
    gravar(TagConfig::entregaGratisDias, QString::number(diasEntrega));
}

// The weights follow the order of the box array in IniciarTela, where box i reads bit 1 << i.
// Moving a day in one place alone would shift the stored days.
void Promocao::on_checkBox_entrGrseg_stateChanged(int estado) { diaEntrega(estado, 1); }
void Promocao::on_checkBox_entrGrter_stateChanged(int estado) { diaEntrega(estado, 2); }
void Promocao::on_checkBox_entrGrqua_stateChanged(int estado) { diaEntrega(estado, 4); }
void Promocao::on_checkBox_entrGrqui_stateChanged(int estado) { diaEntrega(estado, 8); }
void Promocao::on_checkBox_entrGrsex_stateChanged(int estado) { diaEntrega(estado, 16); }
void Promocao::on_checkBox_entrGrsab_stateChanged(int estado) { diaEntrega(estado, 32); }
void Promocao::on_checkBox_entrGrdom_stateChanged(int estado) { diaEntrega(estado, 64); }

void Promocao::on_timeEdit_entrIni_userTimeChanged(const QTime &time)
{
    // Compares times of day and leaves the dates out: with an end at 18:00, a start of 19:00 is
    // refused even if the end date is weeks later. A refused time is neither kept nor stored.
    // IniciarTela also gets here through setTime, and then writes back what it has just loaded.
    if (time > fimEntrega.time())
        return;
    inicioEntrega.setTime(time);
    gravar(TagConfig::entregaGratisInicio, inicioEntrega.toString(kFormatoConfig));
}

void Promocao::on_timeEdit_entrFim_userTimeChanged(const QTime &time)
{
    // The mirror of the start check; equal times pass both.
    if (time < inicioEntrega.time())
        return;
    fimEntrega.setTime(time);
    gravar(TagConfig::entregaGratisFim, fimEntrega.toString(kFormatoConfig));
}

void Promocao::on_pushButton_entrGratisIni_clicked()
{
    Calendario calendario;
    calendario.setData(inicioEntrega.toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    // The picker supplies the day and the time field supplies the hour, so whatever time of day
    // the picker returns is dropped.
    inicioEntrega = QDateTime(QDateTime::fromSecsSinceEpoch(calendario.getData()).date(),
                              ui->timeEdit_entrIni->time());
    qCDebug(lcCardapio) << "inicio" << inicioEntrega.toString(QStringLiteral("dd/MM/yy hh:mm"));
    mostrarData(ui->pushButton_entrGratisIni, QStringLiteral("Data Inicial: "), inicioEntrega);
    gravar(TagConfig::entregaGratisInicio, inicioEntrega.toString(kFormatoConfig));
}

void Promocao::on_pushButton_entrGratisFim_clicked()
{
    Calendario calendario;
    calendario.setData(fimEntrega.toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    fimEntrega = QDateTime(QDateTime::fromSecsSinceEpoch(calendario.getData()).date(),
                           ui->timeEdit_entrFim->time());
    // With a start of 10 March 08:00, picking 9 March gives 10 March 23:59:59, which is stored as
    // 23:59.
    if (fimEntrega < inicioEntrega) {
        fimEntrega = QDateTime(inicioEntrega.date(), QTime(23, 59, 59));
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Data Inválida!"));
    }
    qCDebug(lcCardapio) << "final" << fimEntrega.toString(QStringLiteral("dd/MM/yy hh:mm"));
    mostrarData(ui->pushButton_entrGratisFim, QStringLiteral("Data Final: "), fimEntrega);
    gravar(TagConfig::entregaGratisFim, fimEntrega.toString(kFormatoConfig));
}

void Promocao::on_pushButton_valEntrGratis_clicked()
{
    Keypad teclado;
    // The keypad gets the member's own address, and the amount is read back from it after exec
    // whichever way the dialog was closed.
    teclado.setValor(&valorEntrega);
    teclado.setModal(true);
    teclado.exec();
    const QString texto = dinheiro(valorEntrega);
    ui->pushButton_valEntrGratis->setText(QStringLiteral("R$ %1").arg(texto));
    gravar(TagConfig::entregaGratisValor, texto);
}

void Promocao::showFeriado()
{
    modelFeriado->clear();
    // "dd/MM" is no date to the database: ordered by month, then day.
    QSqlQuery query;
    // Takes the month from characters 4 and 5 and the day from 1 and 2. "07/09" sorts before
    // "25/12" because "09" is less than "12"; comparing as text works since both parts have two
    // digits.
    query.prepare(QStringLiteral("select idFeriado, data as Data, descricao as Descrição from feriado"
                                 " order by substr(data,4,2), substr(data,1,2)"));
    if (!executarSempreNoModelo(query, modelFeriado))
        qCWarning(lcCardapio) << "feriados" << query.lastError().text();
    proxyFeriado->setDynamicSortFilter(true);
    proxyFeriado->setSourceModel(modelFeriado);
    ui->tableView_feriado->resizeColumnsToContents();
    // Turning sorting on sorts at once by the header's indicator. The constructor set that to no
    // column, so the query's order survives this call.
    ui->tableView_feriado->setSortingEnabled(true);
    ui->tableView_feriado->setModel(proxyFeriado);
    // idFeriado stays in the model, where the delete handler reads it; only the view hides it.
    ui->tableView_feriado->hideColumn(0);
}

void Promocao::on_calendarWidget_feriado_clicked(const QDate &)
{
    ui->label_data->setText(ui->calendarWidget_feriado->selectedDate().toString(QStringLiteral("dd/MM")));
}

void Promocao::on_pushButton_inserir_clicked()
{
    const QString descricao = ui->lineEdit_descricao->text().left(kTamanhoDescricao);
    if (descricao.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Preencher descrição do feriado!!!"));
        return;
    }
    // Must stay "dd/MM" with two digits each, as showFeriado cuts month and day out by position.
    const QString data = ui->calendarWidget_feriado->selectedDate().toString(QStringLiteral("dd/MM"));
    // No store account on the service: nobody to tell, so nothing is kept.
    if (gIdPizzaria != 0 && insertFeriado(gIdPizzaria, data, descricao)) {
        QSqlQuery query;
        query.prepare(QStringLiteral("insert into feriado (data,descricao) values(:data,:descricao)"));
        query.bindValue(QStringLiteral(":data"), data);
        query.bindValue(QStringLiteral(":descricao"), descricao);
        if (query.exec()) {
            ui->lineEdit_descricao->clear();
        } else {
            qCWarning(lcCardapio) << "feriado: gravar" << query.lastError().text();
            QMessageBox::critical(this, QStringLiteral("Erro"), Conexao::mensagemFalhaGravacao());
        }
    } else {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na atualização do site online!"));
    }
    // Reached after success and after both failures; an empty description has already returned.
    showFeriado();
}

void Promocao::on_tableView_feriado_doubleClicked(const QModelIndex &index)
{
    if (!confirmar(QStringLiteral("Apagar data"), QStringLiteral("Confirma apagar data de feriado?")))
        return;
    // After a header click the view's row 0 may be row 3 of the model. Without the mapping another
    // holiday would be deleted.
    const QSqlRecord r = modelFeriado->record(proxyFeriado->mapToSource(index).row());
    const QString data = r.value(1).toString();
    // The service finds the holiday by its date text, the local table by its id. If the service
    // refuses, the local row stays.
    if (gIdPizzaria == 0 || !deleteFeriado(gIdPizzaria, data)) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro para apagar data no Pratolivre!!!"));
        return;
    }
    const int id = r.value(0).toInt();
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from feriado where idFeriado=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    // toInt gives 0 for a missing or unreadable id; that skips the delete and ends in the error
    // message.
    if (id != 0 && query.exec()) {
        showFeriado();
        return;
    }
    QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro para apagar data!!!"));
}
