#ifndef RUASFIXTURE_H
#define RUASFIXTURE_H

class QString;

// Creates the street-register tables (log_* and cepbr_*) in the test database
// of the default connection, with a few made-up rows: two cities (keys 9001 and
// 9002), three neighbourhoods (7001 to 7003), four streets (5001 to 5004 with
// CEPs 19990001, 19990002, 19990101 and 39990001).
bool carregarRuasFicticias(QString *erro = nullptr);

#endif
