#ifndef GRAVACAOCLIENTE_H
#define GRAVACAOCLIENTE_H

#include <QString>

// A customer and one address as the picker saves them: values already
// prepared (name upper-cased, numbers formatted).
struct DadosCliente {
    int idCliente = 0;        // 0: insert a new customer
    int idEndereco = 0;       // 0: insert a new address
    QString nome, email, fone, celular, obs, rg, cpf;
    int nasc = 0;
    qint64 cadastro = 0;      // Unix seconds, for a new customer
    QString rua, numero, bloco, apto, bairro, cep, cidade, estado;
    int baiNu = 0, logNu = 0, idRuaCondo = 0;
    QString numRuaCondo, coord;
    double km = -1;
};

struct ResultadoGravacao {
    bool ok = false;
    bool falhaCliente = false;     // the customer statement failed
    int idCliente = 0;
    int idEndereco = 0;
    bool clienteAtualizado = false;
    bool enderecoAtualizado = false;
    QString erro;                  // the database's text
};

// Writes the customer and (when it has a number) the address in one
// transaction on the default connection; on any failure nothing is kept.
ResultadoGravacao gravarClienteEndereco(const DadosCliente &dados);

// Deletes the addresses in one transaction: all of them or none.
bool apagarEnderecos(const QList<int> &ids, QString *erro);

#endif
