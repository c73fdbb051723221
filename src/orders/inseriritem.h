#ifndef INSERIRITEM_H
#define INSERIRITEM_H

#include <QDialog>
#include <QString>

namespace Ui {
class InserirItem;
}

// Shows an item's description and asks for a quantity (1 to 99) and an
// observation; writes nothing. The opener reads the getters after the run,
// however it was closed.
class InserirItem : public QDialog
{
    Q_OBJECT

public:
    explicit InserirItem(QWidget *parent = nullptr);
    ~InserirItem() override;

    void setDescricao(const QString &descricao);
    void setObs(const QString &obs);
    QString getObs() const;
    void setQtde(int qtde);
    int getQtde() const;

private slots:
    void on_pushButton_inseriritem_clicked();

private:
    Ui::InserirItem *ui;
};

#endif
