#ifndef VENDASCATEGORIA_H
#define VENDASCATEGORIA_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

#include <memory>

class ListaDesatualizada;
class Login;
class QSqlQueryModel;

namespace Ui {
class VendasCategoria;
}

// Units sold per category and size in one cash session, chosen among the
// last 60; the report can be queued for the cashier's printer (job kind 12).
class VendasCategoria : public QDialog
{
    Q_OBJECT
public:
    explicit VendasCategoria(QWidget *parent = nullptr);
    ~VendasCategoria() override;

public slots:
    // `print`: the printer address ("nome_sistema:host").
    void setupData(Login *conexao, const QString &print);

private slots:
    void on_tableView_fechamento_doubleClicked(const QModelIndex &index);
    void on_pushButton_imprimir_clicked();
    bool lerFechamento();
    bool imprimirRelatorioCategoria(const QString &prt, int modo, int idFechamento);

private:
    // The session of this row of the list (none when the row is not there).
    // A failed read keeps the figures and the labels of the session shown
    // before, marked as not current, and says so.
    void escolherSessao(int linha);
    void avisarFalhaLeitura(const QString &oque);

    Ui::VendasCategoria *ui;
    std::unique_ptr<ListaDesatualizada> desatualizada;
    QSqlQueryModel *modelFechamentos = nullptr;
    QSqlQueryModel *modelCategorias = nullptr;
    QString dataAbertura, horaAbertura;
    QString impressora;
    Login *conexao = nullptr;
    int idFechamento = 0;
};

#endif
