#ifndef LEITURAMODELO_H
#define LEITURAMODELO_H

class QSqlQuery;
class QSqlQueryModel;

// Runs a prepared query and, when it succeeds, hands it to the caller's model
// (cleared first when `limpar`). On failure the model is left as it was and,
// when `rotulo` is given, one debug line is written: the tag, then the driver's
// message (an empty tag writes the message alone).
bool executarNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar = false,
                      const char *rotulo = nullptr);

// Runs a prepared query and hands it to the model whatever the result: after a
// failure the model shows no rows. Returns the result of exec().
bool executarSempreNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar = false);

#endif
