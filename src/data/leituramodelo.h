#ifndef LEITURAMODELO_H
#define LEITURAMODELO_H

#include <QPointer>

class DriverReconexao;
class QAbstractItemModel;
class QSqlQuery;
class QSqlQueryModel;

// Runs a prepared query and, when it succeeds, hands it to the caller's model
// (cleared first when `limpar`). On failure a model that shows rows is left as
// it was; one that has read nothing yet ends up with no rows and the error in
// its lastError(). When `rotulo` is given, one debug line is written: the tag,
// then the driver's message (an empty tag writes the message alone).
bool executarNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar = false,
                      const char *rotulo = nullptr);

// Runs a prepared query and hands it to the model whatever the result: after a
// failure the model shows no rows. Returns the result of exec().
bool executarSempreNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar = false);

// Fetches every row of a model that hands them out in blocks. Ends when a
// block brings none: a model that was never given a statement (its read
// failed before) offers more rows forever without bringing any.
void lerTodasLinhas(QAbstractItemModel *model);

// Counts the statements of the station's connection that fail from its
// creation on: what is put together from several reads (a ticket) is not
// used when one of them failed, rather than used with a part missing.
class ContagemFalhas
{
public:
    ContagemFalhas();
    // A statement of the station's connection failed since the creation.
    bool houveFalha() const;

private:
    QPointer<DriverReconexao> m_driver;
    int m_inicio = 0;
};

#endif
