#ifndef TELAEXTRAS_H
#define TELAEXTRAS_H

#include <QList>
#include <QSqlQueryModel>
#include <QString>

#include <memory>

class InserirExtras;
class Login;
class QTableView;
class QTableWidget;

// Opens the add-ons chooser the way the sales screen does (setDados, then
// IniciarTela or EditarItem, shown), over models owned by the fixture, and
// reaches into its widgets.
class TelaExtras
{
public:
    TelaExtras();
    ~TelaExtras();

    InserirExtras *abrir(Login *login, const QList<int> &ids, const QList<int> &quantidades = {},
                         int idCliente = 0, int idEndereco = 0);
    InserirExtras *editar(Login *login, qint64 hora);
    InserirExtras *tela() const { return m_tela.get(); }

    QTableWidget *tabela() const;
    QTableView *lista() const;
    QString celula(int linha, int coluna) const;
    // Writes a cell as the quantity editor does.
    void definir(int linha, int coluna, const QString &texto);
    // Clicks or double-clicks (through the view's signals) the add-on list's row of an entry.
    bool clicarExtra(int idCardapio, bool duplo);
    // Puts an option group on show as a choice in the list does.
    bool mostrarGrupo(const QString &nome);
    QString texto(const char *label) const;

    QSqlQueryModel grupos;
    QSqlQueryModel extras;
    int opcoes = 0;

private:
    std::unique_ptr<InserirExtras> m_tela;
};

#endif
