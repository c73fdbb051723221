/*
 * Opens an add-ons screen, for new items with abrir() or an existing one with editar(), and reads
 * and changes its widgets by object name. The screen receives pointers to this object's grupos,
 * extras and opcoes, so it shares them with the test and must not outlive the fixture. One of the
 * two opening calls has to come before the other helpers, since they all reach the widgets through
 * m_tela.
 */
#include "support/telaextras.h"

#include "orders/inserirextras.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>

TelaExtras::TelaExtras() = default;
// Defined here, where InserirExtras is a complete type, as unique_ptr needs to delete it. m_tela
// is declared last and so is destroyed before the models it uses.
TelaExtras::~TelaExtras() = default;

InserirExtras *TelaExtras::abrir(Login *login, const QList<int> &ids, const QList<int> &quantidades,
                                 int idCliente, int idEndereco)
{
    // Replaces any earlier screen, so pointers from a previous call become invalid.
    m_tela.reset(new InserirExtras(login));
    m_tela->setDados(0, idCliente, idEndereco);
    // Missing quantities become 1: three ids with quantities {2} give {2, 1, 1}.
    QList<int> q = quantidades;
    QStringList obs;
    while (q.size() < ids.size())
        q << 1;
    while (obs.size() < ids.size())
        obs << QString();
    opcoes = 0;
    m_tela->IniciarTela(&opcoes, ids, q, obs, &grupos, &extras, false);
    m_tela->show();
    return m_tela.get();
}

InserirExtras *TelaExtras::editar(Login *login, qint64 hora)
{
    m_tela.reset(new InserirExtras(login));
    m_tela->setDados(0, 0, 0);
    m_tela->EditarItem(hora, &opcoes, &grupos, &extras);
    m_tela->show();
    return m_tela.get();
}

QTableWidget *TelaExtras::tabela() const
{
    return m_tela->findChild<QTableWidget *>(QStringLiteral("tableWidget_item"));
}

QTableView *TelaExtras::lista() const
{
    return m_tela->findChild<QTableView *>(QStringLiteral("tableView_itensextras"));
}

QString TelaExtras::celula(int linha, int coluna) const
{
    const QTableWidgetItem *item = tabela()->item(linha, coluna);
    // A cell never filled has no item; the marker tells it apart from an empty text.
    return item ? item->text() : QStringLiteral("<nada>");
}

void TelaExtras::definir(int linha, int coluna, const QString &texto)
{
    tabela()->model()->setData(tabela()->model()->index(linha, coluna), texto.toInt(), Qt::EditRole);
}

bool TelaExtras::clicarExtra(int idCardapio, bool duplo)
{
    QTableView *view = lista();
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        // The signal carries the cell in column 2, while the row is matched on the id in column 0.
        const QModelIndex i = view->model()->index(r, 2);
        if (view->model()->index(r, 0).data().toInt() == idCardapio) {
            if (duplo)
                emit view->doubleClicked(i);
            else
                emit view->clicked(i);
            return true;
        }
    }
    return false;
}

bool TelaExtras::mostrarGrupo(const QString &nome)
{
    auto *combo = m_tela->findChild<QComboBox *>(QStringLiteral("comboBox_extras"));
    const int k = combo->findText(nome);
    if (k < 0)
        return false;
    combo->setCurrentIndex(k);
    emit combo->activated(k);
    return true;
}

QString TelaExtras::texto(const char *label) const
{
    const QLabel *l = m_tela->findChild<QLabel *>(QLatin1String(label));
    return l ? l->text() : QStringLiteral("<sem %1>").arg(QLatin1String(label));
}
