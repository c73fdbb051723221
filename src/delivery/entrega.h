#ifndef ENTREGA_H
#define ENTREGA_H

#include <QDialog>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlQueryModel;

namespace Ui {
class Entrega;
}

// The delivery-area screen: served neighbourhoods and streets with their fees,
// price per km and distance bands, the delivery shifts, condominium extras.
// Which street register its statements read (DNE log_* or CEP cepbr_*) follows
// bdCep, config tag 63, chosen again at every call.
class Entrega : public QDialog
{
    Q_OBJECT

public:
    explicit Entrega(QWidget *parent = nullptr);
    ~Entrega() override;

    // entrega_dados.cpp: store operations. They show no message box; the
    // slots decide what the user sees.
    //
    // The four batch updates take lists of equal length (element n of every
    // list belongs to the n-th row) and run the whole batch in one transaction
    // of their own on the default connection: all rows change or none.
    // Unequal lists or a value that is no number run nothing and give false;
    // empty lists run nothing and give true.
    bool gravaStatusRuas(const QVariantList &ids, const QVariantList &status);
    bool gravaStatusBairros(const QVariantList &ids, const QVariantList &status);
    bool atualizaPrecosBairros(const QVariantList &ids, const QVariantList &valores,
                               const QVariantList &percentuais, const QVariantList &extras,
                               const QVariantList &reduzidos);
    bool atualizaPrecosRuas(const QVariantList &ids, const QVariantList &valores,
                            const QVariantList &reduzidos);
    // Serves the streets of these keys (column 4 of the city street list that
    // lerRuasCidade fills), with no value yet (-1), in one transaction: false
    // and nothing inserted when an insert fails. Unknown keys, keys listed
    // twice and streets that already have a row are passed over.
    bool insereRuasEntrega(const QVariantList &chaves, QSqlQueryModel *ruasCidade);
    // Served streets of a status whose name or neighbourhood holds the filter:
    // 0 id, 1 street, 2 neighbourhood, 3 city, 4 value (km), 5 active, 6 street
    // key, 7 reduced value, 8 state, 9 street type, 10 street name,
    // 11 neighbourhood number. On failure the model keeps its rows (false).
    bool leentregaruas(const QString &filtro, int status, QSqlQueryModel *model);
    // Served neighbourhoods of a status whose name holds every word of the
    // filter, or whose fee holds the whole filter: 0 id, 1 neighbourhood
    // number, 2 city number, 3 neighbourhood, 4 city, 5 fee, 6 percentage,
    // 7 extra, 8 reduced fee. After a failure the model shows no rows.
    void leentregabairros(const QString &filtro, int status, QSqlQueryModel *model);
    // Average, minimum and maximum value of the active served streets per
    // neighbourhood (texts with two decimals, only shown).
    void lerMediasBairros(QSqlQueryModel *model);
    // Condominium extra per neighbourhood: 0 neighbourhood number, 1 name, 2 extra (text).
    void lerExtraCondo(QSqlQueryModel *model);
    // The city's streets from the configured street register.
    void lerRuasCidade(const QString &filtro, int idCidade, QSqlQueryModel *model);

private:
    // entrega.cpp: construction and the reduced-fee percentage
    void on_pushButton_percred_clicked();   // pushButton_redkm's click
    bool usarRegistroNovo() const;

    Ui::Entrega *ui;

    // Lists of the screen, owned by the dialog.
    QSqlQueryModel *modelBairrosAtivos = nullptr;
    QSqlQueryModel *modelBairrosInativos = nullptr;
    QSqlQueryModel *modelRuasAtivas = nullptr;
    QSqlQueryModel *modelRuasInativas = nullptr;
    QSqlQueryModel *modelRuasCidade = nullptr;
    QSqlQueryModel *modelMediaBairros = nullptr;
    QSqlQueryModel *modelExtraCondo = nullptr;
    // Runs the served-neighbourhood lists (leentregabairros).
    QSqlQuery queryEntrega;

    QString bdCep;          // config tag 63
    int percReducao = 0;    // config tag 56, reduced-fee percentage
};

#endif
