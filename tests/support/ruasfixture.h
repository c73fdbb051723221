#ifndef RUASFIXTURE_H
#define RUASFIXTURE_H

class QString;

// Fills the street-register tables (log_* and cepbr_*, created empty by the
// schema) of the test database on the default connection with a few made-up
// rows only: three cities (keys 9001 to 9003; 9003 has no neighbourhoods),
// three neighbourhoods (7001 to 7003), five streets (5001 to 5005 with CEPs
// 19990001, 19990002, 19990101, 39990001 and 09990001).
bool carregarRuasFicticias(QString *erro = nullptr);
// Puts the rows of those tables back as carregarRuasFicticias left them
// (for tests whose screens commit new streets and neighbourhoods).
bool restaurarRuasFicticias(QString *erro = nullptr);

#endif
