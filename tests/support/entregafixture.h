#ifndef ENTREGAFIXTURE_H
#define ENTREGAFIXTURE_H

#include <QMap>
#include <QString>

class ServidorHttp;

// Served areas on top of carregarRuasFicticias (call that first), in the
// database of the default connection:
//   entrega      Centro 7001 (city 9001) R$ 7.00; Jardim das Flores 7002 (9001)
//                at -1; Alto da Colina 7003 (9002) R$ 9.00, switched off
//   entrega_ruas (keys of the register in use, names copied)
//                Rua das Acácias (5001 / 19990001, Centro) 2.5 km;
//                Avenida Brasil (5002 / 19990002, Centro) -1;
//                Rua São João (5003 / 19990101, Jardim) 4.2 km, switched off;
//                Travessa do Mirante (5004 / 39990001, Alto da Colina) 6 km
//   faixakm      up to 3 km R$ 4.00; up to 6 km R$ 7.00
//   extracondo   Alto da Colina R$ 2.00
//   condominio   1 "Residencial Aurora" on Rua das Acácias, number "100", extra R$ 3.00,
//                inner streets 1 "Alameda Um" and 2 "Alameda Dois"
//   loja         Vila Fictícia / SP, key "chave-mapa", coordinates, condominium extra R$ 2.50
//   config       price per km 1.50 (55), minimum 5.00 (65), rounding 1 (66)
// and then the DNE register, fee per street, food service (the globals too).
bool carregarEntregaFicticia(QString *erro = nullptr);

enum class RegistroRuas { Dne, Cep };

// Config tag 63, plus the served streets and the condominium keyed for that register.
bool definirRegistro(RegistroRuas registro);
// gLojaConfig bit 0x4 and loja.config: fee per neighbourhood (true) or per street.
bool definirTaxaPorBairro(bool porBairro);
// gTipoLoja and config tag 10: 0 food service, 1 clothing shop.
bool definirTipoLoja(int tipo);
// loja.facebook, the key of the distance calls ("" = none).
bool definirChaveDistancia(const QString &chave);

// The served-street key of a fixture street (5001 to 5005) in the register in use.
int chaveRua(int logNu);

// Answers the distance calls on `servidor` by destination (decoded): a number
// of metres, optionally followed by "|" and the destination address the
// reply names; "NOT_FOUND"; "REQUEST_DENIED"; or "" for an empty body. An
// unknown destination gets "NOT_FOUND". Other paths get a 404.
void responderDistancias(ServidorHttp *servidor, const QMap<QString, QString> &porDestino);
// Destination (decoded) of a recorded distance request path; empty for other paths.
QString destinoDistancia(const QByteArray &caminho);

#endif
