/*
 * Lists the customers of a period with their order count and total, using one grouped statement
 * over pedido and cliente. The constructor builds the widgets by hand and connects the slots by
 * object name. A date pick or a radio button changes the stored period or order and then runs
 * listarClientes, which reads the rows and shows them. The model is created on first need and used
 * again for later readings.
 */
#include "reports/ranking.h"

#include "core/relogio.h"
#include "data/leituramodelo.h"
#include "reports/registro.h"
#include "widgets/calendario.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

const QString kFormatoBotao = QStringLiteral("dd/MM/yy");

// W must have a constructor taking a text and a parent. The object name matters beyond styling, as
// the slots are found by it; with pontos at 0 the widget keeps its default font.
template <typename W>
W *criar(QWidget *pai, const char *nome, const QString &texto = QString(), int pontos = 0)
{
    auto *w = new W(texto, pai);
    w->setObjectName(QLatin1String(nome));
    if (pontos > 0) {
        QFont f = w->font();
        f.setPointSize(pontos);
        w->setFont(f);
    }
    return w;
}

} // namespace

// Plain pointers to widgets that the dialog owns as their parent.
struct Ranking::Form {
    QGridLayout *gridLayout;
    QLabel *label;
    QPushButton *pushButton_inicio;
    QPushButton *pushButton_final;
    QRadioButton *radioButton_valor;
    QRadioButton *radioButton_quant;
    QTableView *tableView;
};

Ranking::Ranking(QWidget *parent)
    : QDialog(parent), ui(new Form)
{
    setObjectName(QStringLiteral("Ranking"));
    setWindowTitle(QStringLiteral("Ranking"));
    resize(640, 480);
    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->label = criar<QLabel>(this, "label", QStringLiteral("Ranking de Clientes"), 17);
    ui->label->setAlignment(Qt::AlignCenter);
    ui->pushButton_inicio = criar<QPushButton>(this, "pushButton_inicio", QStringLiteral("Início"), 13);
    ui->pushButton_final = criar<QPushButton>(this, "pushButton_final", QStringLiteral("Final"), 13);
    ui->radioButton_valor = criar<QRadioButton>(this, "radioButton_valor",
                                                QStringLiteral("Quantidade de Pedidos"));
    // Agrees with ordemValor starting false, which ranks by count.
    ui->radioButton_valor->setChecked(true);
    ui->radioButton_quant = criar<QRadioButton>(this, "radioButton_quant", QStringLiteral("Valor total"));
    ui->tableView = new QTableView(this);
    ui->tableView->setObjectName(QStringLiteral("tableView"));
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
    // A narrower column wraps its text over more lines, so the row heights are fitted again at
    // each width change.
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sectionResized, ui->tableView,
            &QTableView::resizeRowsToContents);

    ui->gridLayout->addWidget(ui->label, 0, 0, 1, 2);
    ui->gridLayout->addWidget(ui->pushButton_inicio, 1, 0);
    ui->gridLayout->addWidget(ui->pushButton_final, 1, 1);
    ui->gridLayout->addWidget(ui->radioButton_valor, 2, 0);
    ui->gridLayout->addWidget(ui->radioButton_quant, 2, 1);
    ui->gridLayout->addWidget(ui->tableView, 3, 0, 1, 2);
    // Must come last: it looks for existing children whose names match the on_name_signal slots,
    // so a widget created or named later would stay unconnected.
    QMetaObject::connectSlotsByName(this);
}

Ranking::~Ranking()
{
    // Frees only the struct; the widgets go with the dialog, their parent.
    delete ui;
}

void Ranking::IniciarTela()
{
    // One clock reading serves both ends, so they start equal.
    inicio = Relogio::agora();
    fim = inicio;
    if (!modelRanking)
        modelRanking = new QSqlQueryModel(this);
    mostrarDatas();
}

void Ranking::mostrarDatas()
{
    ui->pushButton_inicio->setText(inicio.toString(kFormatoBotao));
    ui->pushButton_final->setText(fim.toString(kFormatoBotao));
}

int Ranking::listarClientes()
{
    // The reading comes first because it creates the model when there is none, and the column
    // widths are fitted to the rows just read.
    lerRanking(inicio, fim);
    ui->tableView->setModel(modelRanking);
    ui->tableView->resizeColumnsToContents();
    return 0;
}

// Takes its period from the arguments and leaves the stored dates alone. As a public slot it can
// run before IniciarTela, hence its own check for the model. Both ends are inclusive, compared in
// epoch seconds.
void Ranking::lerRanking(const QDateTime &de, const QDateTime &ate)
{
    if (!modelRanking)
        modelRanking = new QSqlQueryModel(this);
    qCDebug(lcRelatorios) << "lerRanking " << de.toSecsSinceEpoch() << ate.toSecsSinceEpoch();
    // Sorts by the raw sum, not by the formatted column: format() gives text, in which "9.00"
    // would rank above "1,000.00". A bound value cannot carry an ORDER BY, so one of two fixed
    // texts is appended.
    const QString ordem = ordemValor ? QStringLiteral("order by sum(pedido.total) desc")
                                     : QStringLiteral("order by count(pedido.id_cliente) desc");
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT count(pedido.id_cliente) as Pedidos, cliente.Nome as Cliente, "
                             "format(sum(pedido.total),2) as 'Total (R$)' FROM `pedido` INNER join "
                             "cliente on pedido.id_cliente=cliente.id_cliente WHERE "
                             "pedido.id_cliente>0 and (horario>=:inicio and horario<=:final) "
                             "GROUP BY pedido.id_cliente ")
              + ordem);
    q.bindValue(QStringLiteral(":inicio"), de.toSecsSinceEpoch());
    q.bindValue(QStringLiteral(":final"), ate.toSecsSinceEpoch());
    // A failed statement leaves the list empty.
    executarSempreNoModelo(q, modelRanking, true);
}

// A start after the end takes the whole of the start's day, and an end
// before the start the whole of the end's day.
void Ranking::on_pushButton_inicio_clicked()
{
    // Both ends go in by pointer because a pick may move the other one too; both button texts are
    // therefore rewritten before listing.
    novoInicioPeriodo(&inicio, &fim, escolherDia(inicio));
    mostrarDatas();
    listarClientes();
}

void Ranking::on_pushButton_final_clicked()
{
    novoFimPeriodo(&inicio, &fim, escolherDia(fim));
    mostrarDatas();
    listarClientes();
}

void Ranking::on_radioButton_valor_clicked()
{
    ordemValor = false;
    listarClientes();
}

void Ranking::on_radioButton_quant_clicked()
{
    ordemValor = true;
    listarClientes();
}
