#ifndef LOJATESTE_H
#define LOJATESTE_H

#include <QString>
#include <functional>

class ModalDriver;
class TestDatabase;
class QComboBox;
class QTableView;
class QWidget;

// Gestures of the store's staff on the sales screen and its dialogs, shared by
// the scenario tests that drive a whole day through the real screens.
namespace LojaTeste {

// Makes the (empty) test database a store database the way "pdv --criar-banco"
// does: every table and the first administrator, whose password goes to
// *senhaAdmin.
bool criarLojaNova(const TestDatabase &db, QString *senhaAdmin, QString *erro);

// Chooses an item of a combo as a click in its list does: current index,
// then both activated signals.
void ativar(QComboBox *combo, int indice);
// Clicks the push button of a screen by object name.
void clicar(QWidget *tela, const char *nome);
// Row of a view whose column 0 holds `id`; -1 when none.
int linhaComId(QTableView *view, int id);
// Clicks, then double-clicks, the row whose column 0 holds `id`; false when
// the view has none.
bool duploCliqueId(QTableView *view, int id, int coluna = 2);
// Answers the item chooser: the quantity of its first line, then Ok.
std::function<void(QWidget *)> confirmarItem(int quantidade = 1);
// On the sales screen: the menu section `secao`, a double click on entry
// `idCardapio` and the item chooser confirmed with `quantidade`; false (with
// the driver's report) when the chooser did not come as expected.
bool venderItem(QWidget *venda, const QString &secao, int idCardapio, int quantidade,
                QString *relatorio);
// Answers the bill-closing dialog: cash, `entregue` handed over on the
// keypad, the change shown kept in *troco, then "Fechar Venda".
void pagarEmDinheiro(ModalDriver &driver, const QString &entregue, QString *troco);

// Opens the cash session of the cashier shown as `nome` on the opening screen
// with the opening cash typed on its keypad; false (with the driver's report) when
// the screen did not go as a cashier sees it.
bool abrirCaixaNaTela(const QString &nome, const QString &valor, QString *relatorio);

// Cancels a finished order as a manager does at the sales screen: the day's
// finished orders, the order opened, "Cancelar", "Sim", the manager's login;
// `depois` scripts the answers that follow. False (with the driver's report)
// when the order is not listed or a dialog did not go as scripted.
bool cancelarPedidoFinalizado(QWidget *venda, int idPedido, const QString &usuario,
                              const QString &senha, ModalDriver &driver,
                              const std::function<void(ModalDriver &)> &depois,
                              QString *relatorio);

// The delivery orders' list of the sales screen: the order chosen, then the
// courier `entregador` in the couriers' combo and "Sim"; false (with the
// driver's report) when the order is not listed or a dialog differs.
bool despacharPedido(QWidget *venda, int idPedido, const QString &entregador, QString *relatorio);
// The courier is back: the list read again, the order chosen in it, "Acerto", "Finalizar" in
// the settling dialog and "Sim".
bool acertarPedido(QWidget *venda, int idPedido, QString *relatorio);

// Runs one pass of the print queue as the cashier's station `host` does,
// whoever is logged in here; the session globals are put back after it.
void imprimirFila(const QString &host);

// The bytes a printer whose path is `porta` wrote into the print-capture
// folder ("PDV_PASTA_CAPTURA"), read piece by piece.
class CapturaImpressora
{
public:
    CapturaImpressora(const QString &pasta, const QString &porta);
    // What the printer got since the previous call.
    QByteArray novo();

private:
    QString m_caminho;
    qint64 m_lido = 0;
};

} // namespace LojaTeste

#endif
