#ifndef PRECOVARIAVEL_H
#define PRECOVARIAVEL_H

#include <QDialog>

#include <memory>

class ConclusaoVenda;

namespace Ui {
class PrecoVariavel;
}

// A menu entry priced at the moment of sale: "Ok" with a valid price writes
// one cart row for this station and user, then closes.
class PrecoVariavel : public QDialog
{
    Q_OBJECT

public:
    explicit PrecoVariavel(QWidget *parent = nullptr);
    ~PrecoVariavel() override;

    void setItem(int idCardapio);
    // The row's save whose commit's answer was lost (null when none): the
    // opener checks it once the server answers.
    std::shared_ptr<ConclusaoVenda> tentativaIncerta() const { return m_tentativa; }

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::PrecoVariavel *ui;
    int idCardapio = 0;
    std::shared_ptr<ConclusaoVenda> m_tentativa;
};

#endif
