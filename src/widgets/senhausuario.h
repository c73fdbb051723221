#ifndef SENHAUSUARIO_H
#define SENHAUSUARIO_H

#include <QDialog>
#include <QList>

class QSqlQueryModel;

namespace Ui {
class SenhaUsuario;
}

// Lets the next person take over the station: role, name, password. On a
// right password the logged-user globals become theirs; a wrong one is said
// ("Senha Incorreta") and typed again.
class SenhaUsuario : public QDialog
{
    Q_OBJECT

public:
    explicit SenhaUsuario(QWidget *parent = nullptr);
    ~SenhaUsuario() override;

    void setFuncoes(const QList<int> &funcoes);

private slots:
    void on_pushButton_ok_clicked();
    void on_comboBox_usuario_activated(int index);
    void on_comboBox_funcao_activated(int index);

private:
    void adicionarFuncao(int bit);

    Ui::SenhaUsuario *ui;
    QSqlQueryModel *modelo;
};

#endif
