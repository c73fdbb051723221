#ifndef USUARIOSFIXTURE_H
#define USUARIOSFIXTURE_H

class QString;

// Replaces the rows of `usuario` in the default connection's database with
// made-up staff (passwords hashed by the server's md5()):
//   1 ana   "Ana Admin"       ADMIN (1)          "segredo"   chat 111
//   2 bia   "Bia Gerente"     GERENTE (2)        "gerente1"  chat 222
//   3 caio  "Caio Caixa"      CAIXA (4)          "caixa"     no chat
//   4 davi  "Davi Inativo"    GERENTE, disabled  "inativo"   chat 444
//   5 eva   "Eva Dona"        ADMIN|CAIXA (5)    "café"      chat 555
//   6 fabio "Fabio Alto"      ADMIN, hash stored in upper case of "maiusc", no chat
//   7 gil   "Gil Operador"    OPERADOR (8)       empty password
bool carregarUsuariosFicticios(QString *erro = nullptr);

// Adds the couriers of the dispatch tests, their Telegram chat ids as stored:
//   8 moto  "Moto Boy"   ENTREGADOR (16)  chat 9876543210123 (past 32 bits)
//   9 zeca  "Zeca Bike"  ENTREGADOR (16)  chat "abc" (no number)
// and customer 40 "Ana Lima" with address 41 (Rua X 12, Centro).
bool carregarEntregadoresFicticios(QString *erro = nullptr);

#endif
