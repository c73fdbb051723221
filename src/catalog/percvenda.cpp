/*
 * Keeps the named percentages of table perc_venda in a small dialog whose widgets are created in
 * code. The constructor builds the form and loads the list; clicking a row copies it into the
 * fields and puts its id in idFaixa. The Ok button then updates that row, or inserts a new one
 * while idFaixa is 0, and reloads the list.
 */
#include "catalog/percvenda.h"

#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "data/conexao.h"
#include "widgets/janela.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace {
const QString kTitulo = QStringLiteral("Faixa de %");
}

PercVenda::PercVenda(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PercVenda"));
    setWindowTitle(QStringLiteral("Percentual Venda"));
    resize(320, 410);

    label = new QLabel(QStringLiteral("Ajuste sobre preço de custo"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(10, 10, 300, 30);
    label->setAlignment(Qt::AlignCenter);
    QFont fonte = label->font();
    fonte.setPointSize(13);
    label->setFont(fonte);

    lineEdit_faixa = new QLineEdit(this);
    lineEdit_faixa->setObjectName(QStringLiteral("lineEdit_faixa"));
    lineEdit_faixa->setPlaceholderText(QStringLiteral("Faixa"));
    lineEdit_faixa->setGeometry(10, 50, 150, 30);
    lineEdit_perc = new QLineEdit(this);
    lineEdit_perc->setObjectName(QStringLiteral("lineEdit_perc"));
    lineEdit_perc->setPlaceholderText(QStringLiteral("%"));
    lineEdit_perc->setGeometry(170, 50, 60, 30);
    pushButton_ok = new QPushButton(QStringLiteral("Ok"), this);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    pushButton_ok->setGeometry(240, 50, 70, 30);

    tableView_faixas = new QTableView(this);
    tableView_faixas->setObjectName(QStringLiteral("tableView_faixas"));
    tableView_faixas->setGeometry(10, 90, 300, 310);
    tableView_faixas->horizontalHeader()->setStretchLastSection(true);

    // Connects slots named on_<object name>_<signal> to the children, so the widgets must already
    // exist and carry their object names. Renaming one of them without its slot silently cuts the
    // connection.
    QMetaObject::connectSlotsByName(this);
    limparFlagsJanela(this);

    model = new QSqlQueryModel(this);
    // Read before the headers are set, because QSqlQueryModel accepts header texts only for
    // columns it already has. Column 0, the id, can likewise be hidden only once the view has the
    // model.
    lerFaixas();
    model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    model->setHeaderData(2, Qt::Horizontal, QStringLiteral("%"));
    tableView_faixas->setModel(model);
    tableView_faixas->hideColumn(0);
}

// The widgets and the model were created with this dialog as parent, so Qt deletes them with it.
PercVenda::~PercVenda() = default;

void PercVenda::lerFaixas()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM perc_venda order by percentual"));
    // On a failure the model keeps the rows it had, and the list stays usable.
    if (query.exec())
        model->setQuery(query);
    else
        qCWarning(lcCardapio) << "PercVenda: ler faixas" << query.lastError().text();
}

void PercVenda::on_tableView_faixas_clicked(const QModelIndex &index)
{
    // The hidden id column is still part of the record, so it can be read here.
    const QSqlRecord r = model->record(index.row());
    idFaixa = r.value(0).toInt();
    lineEdit_faixa->setText(r.value(1).toString());
    lineEdit_perc->setText(QString::number(r.value(2).toDouble()));
    pushButton_ok->setText(QStringLiteral("Atualizar"));
}

void PercVenda::on_pushButton_ok_clicked()
{
    const QString nome = lineEdit_faixa->text();
    if (nome.isEmpty()) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Favor digitar um nome para essa faixa!"));
        return;
    }
    QString texto = lineEdit_perc->text().trimmed();
    // "30%" is read as 30. Only one sign is removed.
    if (texto.endsWith(QLatin1Char('%')))
        texto.chop(1);
    bool valido = false;
    const double perc = lerDecimal(texto, &valido);
    // `perc` must not be used before this test; a text that isn't a number ends here with nothing
    // written.
    if (!valido) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Favor digitar um valor para essa faixa!"));
        return;
    }

    QSqlQuery query;
    if (idFaixa != 0) {
        query.prepare(QStringLiteral("update perc_venda set nomefaixa=:nome, percentual=:perc"
                                     " where id_percvenda=:id"));
        query.bindValue(QStringLiteral(":id"), idFaixa);
    } else {
        query.prepare(QStringLiteral("INSERT into perc_venda (nomefaixa, percentual) values (:nome, :perc)"));
    }
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":perc"), perc);
    // Returning early keeps the typed texts and idFaixa, so Ok can be pressed again for the same
    // row.
    if (!query.exec()) {
        qCWarning(lcCardapio) << "PercVenda: gravar faixa" << idFaixa << query.lastError().text();
        QMessageBox::critical(this, kTitulo, Conexao::mensagemFalhaGravacao());
        return;
    }
    // Back to inserting. The reload also puts the saved row in its place, since the query sorts by
    // percentage.
    idFaixa = 0;
    lineEdit_faixa->clear();
    lineEdit_perc->clear();
    pushButton_ok->setText(QStringLiteral("Ok"));
    lerFaixas();
}
