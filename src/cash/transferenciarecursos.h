#ifndef TRANSFERENCIARECURSOS_H
#define TRANSFERENCIARECURSOS_H

#include <QDialog>

class GravacaoMovimento;
class QSqlQueryModel;

namespace Ui {
class TransferenciaRecursos;
}

// Money handed between the logged cashier and a courier (table
// `transferencia`), listed for the business day with its balance.
class TransferenciaRecursos : public QDialog
{
    Q_OBJECT

public:
    explicit TransferenciaRecursos(QWidget *parent = nullptr);
    ~TransferenciaRecursos() override;
    // Not closed while a transfer's save is still unknown.
    void done(int resultado) override;

private slots:
    bool LerTransf(int idcaixa, int identrega, QSqlQueryModel *model);
    bool GravaTransf(int idcaixa, int identrega, double valor);
    void on_pushButton_2_clicked();
    void AtualizaTela();
    void on_comboBox_entregador_activated(int index);
    void on_pushButton_clicked();

private:
    Ui::TransferenciaRecursos *ui;
    GravacaoMovimento *gravacao;
    QSqlQueryModel *modelEntregadores;
    QSqlQueryModel *modelTransferencias;
};

#endif
