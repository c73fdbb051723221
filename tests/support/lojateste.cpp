/*
 * Drives the real screens through clicks and signals so that scenario tests can sell, pay,
 * deliver, cancel and print as the staff would. The gestures find widgets by object name and rows
 * by id, script the expected dialogs on a ModalDriver, trigger the action and then wait for the
 * driver. Scripting comes before the trigger because a modal dialog can hold the triggering call
 * until it closes. Two helpers stand apart from the screens: imprimirFila runs the print queue
 * under another station's globals, and CapturaImpressora reads what a printer wrote to a file.
 */
#include "lojateste.h"

#include "filho.h"
#include "modaldriver.h"
#include "respostasdialogos.h"
#include "testdatabase.h"

#include "cash/aberturacaixa.h"
#include "core/globais.h"
#include "data/novobanco.h"
#include "orders/tabelaitem.h"
#include "printing/gerenciadorimpressao.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace LojaTeste {

bool criarLojaNova(const TestDatabase &db, QString *senhaAdmin, QString *erro)
{
    return NovoBanco::criar(db.parametros(), senhaAdmin, erro);
}

void ativar(QComboBox *combo, int indice)
{
    // Changing the index in code does not emit activated, which Qt keeps for the user's choice, so
    // the signals are sent by hand below.
    combo->setCurrentIndex(indice);
    emit combo->activated(indice);
    // The form carrying the text is invoked by name, so slots connected to either form run.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->itemText(indice)));
}

// Finds the cashier by the name in column 1, clicks that row, types valor on the keypad and
// answers "Sim". When the name is not listed, no click is made and the report says so.
bool abrirCaixaNaTela(const QString &nome, const QString &valor, QString *relatorio)
{
    AberturaCaixa tela(nullptr);
    tela.show();
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(valor));
    driver.responderTexto(QStringLiteral("Sim"));
    auto *view = filho<QTableView>(&tela, "tableView_caixa");
    QAbstractItemModel *m = view->model();
    int linha = -1;
    // The loop does not stop at a match, so with two equal names the last row is used.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 1).data().toString() == nome)
            linha = r;
    if (linha < 0) {
        *relatorio = QStringLiteral("%1 não está na lista").arg(nome);
        return false;
    }
    // Item views take mouse events on their viewport, and visualRect gives coordinates in that
    // same system.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(m->index(linha, 1)).center());
    // The report is copied whether or not the dialogs went well, so a failing test can print it.
    const bool ok = driver.aguardar() && driver.ok();
    *relatorio = driver.relatorio();
    return ok;
}

// Uses the caller's driver, so answers added by depois join the same script after the manager's
// login. relatorio must not be null.
bool cancelarPedidoFinalizado(QWidget *venda, int idPedido, const QString &usuario,
                              const QString &senha, ModalDriver &driver,
                              const std::function<void(ModalDriver &)> &depois,
                              QString *relatorio)
{
    clicar(venda, "pushButton_okdiarios");
    auto *lista = filho<QTableView>(venda, "tableView_finalizados");
    const int linha = linhaComId(lista, idPedido);
    if (linha < 0) {
        *relatorio = QStringLiteral("o pedido %1 não está entre os finalizados").arg(idPedido);
        return false;
    }
    const QModelIndex indice = lista->model()->index(linha, 0);
    lista->selectionModel()->select(indice, QItemSelectionModel::ClearAndSelect);
    driver.responderDialogo([](QWidget *w) {
        // The zero timer lets this answer return first, so that the driver is free for the dialogs
        // the click opens. With w as its context, the timer does not fire once the dialog is gone.
        QTimer::singleShot(0, w, [w] {
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_cancelar"), Qt::LeftButton);
            // Runs after the click has been handled, and closes the order's dialog so that the
            // call that opened it can return.
            static_cast<QDialog *>(w)->reject();
        });
    });
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responderDialogo(digitarSenha(usuario, senha));
    if (depois)
        depois(driver);
    emit lista->doubleClicked(indice);
    const bool ok = driver.aguardar() && driver.ok();
    *relatorio = driver.relatorio();
    return ok;
}

namespace {

// Shared by dispatch and settling. It selects the row by id in the list the caller has just asked
// for, and explains in relatorio when the order is missing.
bool escolherNaBusca(QWidget *venda, int idPedido, QString *relatorio)
{
    auto *lista = filho<QTableView>(venda, "tableView_buscapedido");
    const int linha = linhaComId(lista, idPedido);
    if (linha < 0) {
        *relatorio = QStringLiteral("o pedido %1 não está na lista de entregas").arg(idPedido);
        return false;
    }
    lista->selectionModel()->select(lista->model()->index(linha, 0),
                                    QItemSelectionModel::ClearAndSelect);
    return true;
}

} // namespace

bool despacharPedido(QWidget *venda, int idPedido, const QString &entregador, QString *relatorio)
{
    // The list is requested before the search, so the order is looked for in current rows.
    QTest::mouseClick(filho<QPushButton>(venda, "pushButton_buscapedido"), Qt::LeftButton);
    if (!escolherNaBusca(venda, idPedido, relatorio))
        return false;
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    auto *combo = filho<QComboBox>(venda, "comboBox_entregador");
    // The driver already holds the "Sim" when the courier is chosen, since the choice itself
    // starts the dispatch.
    ativar(combo, combo->findText(entregador));
    const bool ok = driver.aguardar() && driver.ok();
    *relatorio = driver.relatorio();
    return ok;
}

bool acertarPedido(QWidget *venda, int idPedido, QString *relatorio)
{
    QTest::mouseClick(filho<QPushButton>(venda, "pushButton_buscapedido"), Qt::LeftButton);
    if (!escolherNaBusca(venda, idPedido, relatorio))
        return false;
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        // Deferred for the same reason as in cancelarPedidoFinalizado: "Sim" is expected while
        // this click is still running.
        QTimer::singleShot(0, w, [w] {
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_finalizar"), Qt::LeftButton);
        });
    });
    driver.responderTexto(QStringLiteral("Sim"));
    clicar(venda, "pushButton_acertopedido");
    const bool ok = driver.aguardar() && driver.ok();
    *relatorio = driver.relatorio();
    return ok;
}

void clicar(QWidget *tela, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(tela, nome), Qt::LeftButton);
}

int linhaComId(QTableView *view, int id)
{
    QAbstractItemModel *m = view->model();
    // A view without a model gives -1, like an id that is not there; with repeated ids the first
    // row wins.
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toInt() == id)
            return r;
    return -1;
}

bool duploCliqueId(QTableView *view, int id, int coluna)
{
    const int linha = linhaComId(view, id);
    if (linha < 0)
        return false;
    const QPoint ponto = view->visualRect(view->model()->index(linha, coluna)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    return true;
}

std::function<void(QWidget *)> confirmarItem(int quantidade)
{
    // Captures the quantity by value, so the answer can run after this function has returned.
    return [=](QWidget *w) {
        auto *tabela = w->findChild<QTableWidget *>("tableWidget_item");
        // A quantity of 1 leaves the chooser's line untouched; others go through the model as an
        // edit of row 0.
        if (quantidade != 1)
            tabela->model()->setData(tabela->model()->index(0, ColunaItem::quantidade), quantidade,
                                     Qt::EditRole);
        QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
    };
}

bool venderItem(QWidget *venda, const QString &secao, int idCardapio, int quantidade,
                QString *relatorio)
{
    auto *secoes = filho<QComboBox>(venda, "comboBox_menu_2");
    // The section is chosen first because the id is searched in the table of that section.
    ativar(secoes, secoes->findText(secao));
    ModalDriver driver;
    driver.responderDialogo(confirmarItem(quantidade));
    if (!duploCliqueId(filho<QTableView>(venda, "tableView_cardapio_2"), idCardapio)) {
        *relatorio = QStringLiteral("%1 não está na seção %2").arg(idCardapio).arg(secao);
        return false;
    }
    const bool ok = driver.aguardar() && driver.ok();
    *relatorio = driver.relatorio();
    return ok;
}

// Only registers answers, so it returns before the dialog appears; troco must stay valid until the
// driver has finished.
void pagarEmDinheiro(ModalDriver &driver, const QString &entregue, QString *troco)
{
    driver.responderDialogo([troco](QWidget *w) {
        // After this answer returns, so that the driver meets the keypad.
        QTimer::singleShot(0, w, [troco, w] {
            auto *modos = w->findChild<QComboBox *>("comboBox_modopagamento");
            // Cash is found by its item data, 1, rather than by its position in the combo.
            ativar(modos, modos->findData(1));
            *troco = w->findChild<QLabel *>("label_troco")->text();
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_fecharconta"), Qt::LeftButton);
        });
    });
    // Scripted after the bill dialog because the keypad appears while that dialog is being
    // handled.
    driver.responderDialogo(digitarKeypad(entregue));
}

void imprimirFila(const QString &host)
{
    const int tipo = gTipoUsuario;
    const QString estacao = gHostName;
    // The globals are changed before the manager is built, so both its constructor and its pass
    // see a cashier (type 4) on host.
    gTipoUsuario = 4;
    gHostName = host;
    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    gTipoUsuario = tipo;
    gHostName = estacao;
}

CapturaImpressora::CapturaImpressora(const QString &pasta, const QString &porta)
    : m_caminho(QDir(pasta).filePath(porta))
{
}

QByteArray CapturaImpressora::novo()
{
    // The file is reopened on each call, and a printer that has written nothing yet gives empty
    // bytes without moving m_lido.
    QFile arquivo(m_caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    arquivo.seek(m_lido);
    const QByteArray lido = arquivo.readAll();
    // If 120 bytes were read before and the file now has 200, the call returns 80 and the next one
    // starts at 200.
    m_lido += lido.size();
    return lido;
}

} // namespace LojaTeste
