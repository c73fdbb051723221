#ifndef EDITONLINE_H
#define EDITONLINE_H

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QJsonTableModel;

namespace Ui {
class EditOnline;
}

// Which complement groups an online item offers: its mask, one box per bit
// (0 to 15), each labelled with the groups that carry the bit. OK sends the
// whole mask to the service; bits above 15 go back as they came.
class EditOnline : public QDialog
{
    Q_OBJECT

public:
    explicit EditOnline(QWidget *parent = nullptr);
    ~EditOnline() override;

    void setDados(int idLoja, int idPrecoItem, const QString &codigo, const QString &nome,
                  const QString &tipo, const QString &tamanho, int mascara, QJsonTableModel *grupos);
    // The service accepted the mask during this run.
    bool getGravado() const { return gravado; }
    int getMascara() const { return mascaraEditada; }

private slots:
    void on_buttonBox_accepted();
    void on_checkBox_ad0_clicked(bool checked);
    void on_checkBox_ad1_clicked(bool checked);
    void on_checkBox_ad2_clicked(bool checked);
    void on_checkBox_ad3_clicked(bool checked);
    void on_checkBox_ad4_clicked(bool checked);
    void on_checkBox_ad5_clicked(bool checked);
    void on_checkBox_ad6_clicked(bool checked);
    void on_checkBox_ad7_clicked(bool checked);
    void on_checkBox_ad8_clicked(bool checked);
    void on_checkBox_ad9_clicked(bool checked);
    void on_checkBox_ad10_clicked(bool checked);
    void on_checkBox_ad11_clicked(bool checked);
    void on_checkBox_ad12_clicked(bool checked);
    void on_checkBox_ad13_clicked(bool checked);
    void on_checkBox_ad14_clicked(bool checked);
    void on_checkBox_ad15_clicked(bool checked);

private:
    QList<QCheckBox *> caixas() const;
    void marcar(int bit, bool checked);

    Ui::EditOnline *ui;
    QString codigo;
    QString nome;
    QString tipo;
    QString tamanho;
    int mascaraRecebida = 0;
    int idLoja = 0;
    int idItem = 0;
    int mascaraEditada = 0;
    bool gravado = false;
    QJsonTableModel *grupos = nullptr;
};

#endif
