#ifndef CONEXAO_H
#define CONEXAO_H

#include <QString>

// The process's default "QMYSQL" connection, on which the whole query layer runs.
struct ParametrosConexao {
    QString host;
    int porta = 0;          // 0: the driver's default port
    QString usuario;
    QString senha;
    QString banco;
};

namespace Conexao {
// (Re)creates the default connection with these settings and opens it.
// On failure returns false and puts the driver's message in *erro.
bool abrirPadrao(const ParametrosConexao &p, QString *erro = nullptr);
void fecharPadrao();
}

#endif
