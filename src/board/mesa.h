#ifndef MESA_H
#define MESA_H

#include "data/tiposimpressao.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QString>

class Login;
class QComboBox;
class QSqlQueryModel;

namespace Ui {
class Mesa;
}

// Chooser of the table or comanda the sales screen works on: every table and
// comanda number with its state, the chosen open session's time, people and
// consumption, the people count, and the bill ticket. Tables and comandas share
// one number space: below gComandaBase a table, from there on a comanda.
// The opener reads the getters after the run, however it ended.
class Mesa : public QDialog
{
    Q_OBJECT

public:
    Mesa(Login *login, int numero, const QString &nome, QWidget *parent = nullptr);
    ~Mesa() override;

    // Session of the chosen number; 0 when it has none, its bill is being
    // closed or nothing is chosen.
    int getIdMesa() const { return idMesa; }
    int getNumMesa();
    int getPessoas() const;
    QString getNome() const;

    // Re-reads the open sessions and rebuilds both lists.
    void on_pushButton_atualizar_clicked();
    // Clears the shown session data and the choice.
    void LimparDados();

private slots:
    void on_comboBox_mesa_activated(int index);
    void on_comboBox_comanda_activated(int index);
    void on_pushButton_ok_clicked();
    void on_pushButton_imprimir_clicked();
    void on_comboBox_prtmesa_activated(int index);

private:
    // Row of the open session of `numero` in the sessions model, -1 when none.
    int linhaAberta(int numero) const;
    QVariant celula(int linha, int coluna) const;
    // Time, stay, consumption and ids of the session in `linha`.
    void mostrarSessao(int linha);
    void recusarEmFechamento(QComboBox *lista, const QString &aviso);
    void semSessao();
    // The chosen table's people count written, with its bill held: refused
    // (the user told, the lists read again; false) when the bill would be
    // worth less than was paid on it, or is no longer open.
    bool gravarPessoas(int pessoas);

    Ui::Mesa *ui;
    Login *login;
    QSqlQueryModel *modelMesas;
    QSqlQueryModel *modelImpressoras;
    QHash<int, int> linhasAbertas;   // number -> first open row, rebuilt on every refresh
    int idMesa = 0;
    int idPedido = 0;
    QDateTime aberturaTela;
    int linhaEscolhida = -1;
    int numMesa = 0;
    EnderecoImpressora prtMesa;
    QString configComanda;
    QString estadoConta;
};

#endif
