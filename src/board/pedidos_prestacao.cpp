// "Prestação de Contas": the approved cash sessions since a chosen day and
// their daily detail.

#include "board/pedidos.h"
#include "ui_pedidos.h"

#include "cash/detalhesdiario.h"
#include "data/conexao.h"
#include "widgets/listadesatualizada.h"

#include <QDateTime>
#include <QMessageBox>
#include <QSqlQueryModel>

// Keeps the start twice, as text for the label and as seconds for the read, and then loads the
// list. 5 March 2024 becomes "05/03/2024 00:00:00".
void Pedidos::on_calendarWidget_clicked(const QDate &date)
{
    inicioPrestacao = QString::asprintf("%02d/%02d/%04d 00:00:00", date.day(), date.month(),
                                        date.year());
    // The format must mirror the pattern printed above, or the parse gives an invalid date. With
    // no zone in the text, Qt takes it as local time, so the period starts at local midnight.
    inicioPrestacaoSegundos =
        QDateTime::fromString(inicioPrestacao, QStringLiteral("dd/MM/yyyy HH:mm:ss"))
            .toSecsSinceEpoch();
    ui->label_inicio->setText(QStringLiteral("Desde: ") + inicioPrestacao);
    on_pushButton_atual_prestacao_clicked();
}

void Pedidos::on_pushButton_atual_prestacao_clicked()
{
    // A failed read keeps the list it had, marked as not current.
    if (!LerFechamentosCaixa(modelPrestacao, 1, inicioPrestacaoSegundos)) {
        prestacaoDesatualizada->falhou();
        QMessageBox::critical(this, QStringLiteral("Prestação de Contas"),
                              Conexao::textoErroLeitura(QStringLiteral("os caixas aprovados")));
        return;
    }
    prestacaoDesatualizada->lida();
    // Attached before formatting, which works on the view's columns.
    ui->tableView_caixasemanal->setModel(modelPrestacao);
    formatarFechamentos(ui->tableView_caixasemanal, QStringLiteral("Fechamento"));
}

void Pedidos::on_tableView_caixasemanal_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int r = index.row();
    // The view shows modelPrestacao directly, so its row number is valid in the model.
    auto valor = [&](int coluna) { return modelPrestacao->index(r, coluna).data(); };
    DetalhesDiario *tela = new DetalhesDiario();
    tela->setDados(login, valor(IdUsuario).toInt(), valor(IdFechamento).toInt(),
                   valor(HorAbertura).toLongLong(), valor(Horario).toLongLong(),
                   valor(VendaDinheiro).toDouble(), valor(VendaCartao).toDouble());
    // The window is shown only if it reports itself ready after setDados. It has no parent, so it
    // is deleted here in both cases; exec() returns once it has been closed.
    if (tela->pronta()) {
        tela->setModal(true);
        tela->exec();
    }
    delete tela;
}
