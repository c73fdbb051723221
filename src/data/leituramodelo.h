#ifndef LEITURAMODELO_H
#define LEITURAMODELO_H

class QSqlQuery;
class QSqlQueryModel;

// Runs a prepared query and, when it succeeds, hands it to the caller's model
// (cleared first when `limpar`). On failure the model is left as it was.
bool executarNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar = false);

// Runs a prepared query and hands it to the model whatever the result: after a
// failure the model shows no rows. Returns the result of exec().
bool executarSempreNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar = false);

#endif
