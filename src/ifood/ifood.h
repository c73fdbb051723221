#ifndef IFOOD_CONFIGURACAO_H
#define IFOOD_CONFIGURACAO_H

#include <QDialog>
#include <QJsonDocument>
#include <QString>

class QSqlQueryModel;

namespace Ui {
class iFood;
}

// The store's iFood link: the app credentials, the station that runs the
// integration, commission and rounding, the API generation, the app's
// device-code authorisation and first token, the wanted store status, the
// alarm, and the openers of the catalogue editor and the stores list.
class iFood : public QDialog
{
    Q_OBJECT

public:
    explicit iFood(QWidget *parent = nullptr);
    ~iFood() override;

private slots:
    // ifood.cpp
    void on_pushButton_salvar_clicked();
    // ifood_status.cpp
    void on_pushButton_liga_clicked();
    void on_pushButton_desliga_clicked();
    void EnableButtons();
    void on_pushButton_play_clicked();
    void on_pushButton_stop_clicked();
    void StatusAlarm();
    // ifood.cpp
    void on_radioButton_10_clicked();
    void on_radioButton_50_clicked();
    // ifood_status.cpp
    void on_pushButton_ifoodCardapio_clicked();
    void on_checkBox_v2021_clicked(bool checked);
    void on_checkBox_chkitem_clicked(bool checked);
    // ifood_autorizacao.cpp
    void on_pushButton_userCode_clicked();
    void on_pushButton_userCodeLink_clicked();
    void on_pushButton_token_clicked();
    // ifood_status.cpp
    void on_pushButton_lerlojas_clicked();

private:
    // ifood.cpp
    void carregar();
    bool camposCompletos() const;
    void lerGlobais();
    bool gravarLinha(QString *erro);
    // ifood_status.cpp
    void mudarStatus(bool disponivel);

    Ui::iFood *ui;
    QSqlQueryModel *model;
    int idIfood = 0;       // key of the row worked on; 0 until there is one
    int arredonda = 0;     // 0 "0,10; 0,20...", 1 "0,50"
    QJsonDocument userCode;   // last device-code reply
};

#endif
