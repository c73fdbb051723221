#ifndef ESCOLHEBANDEIRA_H
#define ESCOLHEBANDEIRA_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class QSqlQueryModel;
class QStringListModel;

namespace Ui {
class EscolheBandeira;
}

// Lists the active card brands; a double click picks one and closes. The
// opener reads getBandeira (0 = none) and getNome after the run.
class EscolheBandeira : public QDialog
{
    Q_OBJECT

public:
    explicit EscolheBandeira(QWidget *parent = nullptr);
    ~EscolheBandeira() override;

    int getBandeira() const { return idBandeira; }
    QString getNome() const { return nomeBandeira; }

private slots:
    void on_listView_bandeiras_doubleClicked(const QModelIndex &index);
    void on_pushButton_cancela_clicked();

private:
    Ui::EscolheBandeira *ui;
    QSqlQueryModel *modelBandeiras;
    int idBandeira = 0;
    QString nomeBandeira;
    QStringListModel *modelNomes;
};

#endif
