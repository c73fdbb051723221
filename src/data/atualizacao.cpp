#include "atualizacao.h"
#include "data/registro.h"

#include "data/queryutility_atualizacao.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kTituloPadrao = QStringLiteral("Atualização de tabelas");
// The upgrade that gives the price code (`preco.id`) its final width.
const int kLarguraCodigoPreco = 201;

// Run at every start; they fail harmlessly once their table, key or column exists.
const char *const kFaseA[] = {
    "CREATE TABLE IF NOT EXISTS `diariaentregador` ( `id_diariaentregador` int(11) NOT NULL,"
    " `id_usuario` int(11) NOT NULL, `diaria` float NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1",
    "ALTER TABLE diariaentregador ADD PRIMARY KEY (id_diariaentregador), ADD KEY id_usuario (id_usuario) ",
    "ALTER TABLE diariaentregador ADD CONSTRAINT diariaentregador_ibfk_1 FOREIGN KEY (id_usuario)"
    " REFERENCES usuario (id_usuario) ON DELETE CASCADE ON UPDATE CASCADE ",
    "CREATE TABLE IF NOT EXISTS `pagtoentregador` ( `id_pagtoentregador` int(11) NOT NULL,"
    " `id_entregador` int(11) NOT NULL, `id_caixa` int(11) NOT NULL, `user_caixa` varchar(50) NOT NULL,"
    " `horario` int(11) NOT NULL, `valor` float NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1",
    "ALTER TABLE pagtoentregador ADD PRIMARY KEY (id_pagtoentregador)",
    "alter table pedido add nickname varchar (50)",
    "alter table fechamentocaixa add id_gerente int default 0",
    "ALTER TABLE fechamentocaixa add user_gerente varchar(50) NULL ",
};

const char *const kFaseB[] = {
    "ALTER TABLE cart add hostname varchar(50) default ' '",
    "ALTER TABLE sat_config add ativo int default 0",
    "ALTER TABLE menu add minsel int default 0",
    "ALTER TABLE menu add cozinha int default 0",
    "ALTER TABLE preco add vendafrac int default 1",
    "ALTER TABLE cart add vendafrac int default 1",
    "ALTER TABLE preco add validade int default 0",
    "ALTER TABLE impressoras add gaveta int default 0",
};

// The table is created with its auto-increment key at once: otherwise the first
// recorded numbers would be lost and run again at the next start. The ALTER
// stays for databases created before.
const char *const kFaseC[] = {
    "CREATE TABLE IF NOT EXISTS `atualizacao` ( `id_atualizacao` int(11) NOT NULL AUTO_INCREMENT,"
    " `numero` int(11) NOT NULL, PRIMARY KEY (`id_atualizacao`) ) ENGINE=InnoDB DEFAULT CHARSET=utf8",
    "ALTER TABLE `atualizacao` ADD PRIMARY KEY (`id_atualizacao`)",
};

const char *const kFaseE[] = {
    "CREATE TABLE IF NOT EXISTS `ifood` ( `id_ifood` int(11) NOT NULL, `client_id` varchar(50) DEFAULT NULL,"
    " `client_secret` varchar(50) DEFAULT NULL, `username` varchar(50) DEFAULT NULL,"
    " `password` varchar(50) DEFAULT NULL, `merchant_id` varchar(50) DEFAULT NULL,"
    " `hostname` varchar(50) DEFAULT NULL, `ativo` int(11) DEFAULT '0' ) ENGINE=InnoDB DEFAULT CHARSET=utf8",
    "ALTER TABLE `ifood` ADD PRIMARY KEY (`id_ifood`);",
};

const char *const kFaseG[] = {
    "ALTER TABLE pedido add correlationid varchar(25) default NULL",
    "ALTER TABLE bandeira_cartaocredito add codigo varchar(20) default NULL",
};

bool mostraMensagem(int numero)
{
    if (numero < 4 || numero > 78)
        return false;
    switch (numero) {
    case 44: case 45: case 49: case 50: case 54:
        return false;
    default:
        return true;
    }
}

QString tituloMensagem(int numero)
{
    if (numero >= 27 && numero <= 30)
        return QStringLiteral("ok tabela!!!!");
    if (numero == 59)
        return QStringLiteral("salario");
    if (numero >= 64 && numero <= 66)
        return QStringLiteral("pratolivre");
    if (numero >= 68 && numero <= 70)
        return QStringLiteral("Auditoria");
    return kTituloPadrao;
}

QString textoMensagem(int numero, const QString &sql)
{
    switch (numero) {
    case 4: return QStringLiteral("sucesso add cpf -> tabela pedido");
    case 5: return QStringLiteral("sucesso add hostname -> tabela sat_config");
    case 6: return QStringLiteral("sucesso MODIFY COLUMN id varchar(6) NULL  -> tabela preco");
    default: return sql;
    }
}

} // namespace

AtualizacaoEsquema::AtualizacaoEsquema(NotificadorAtualizacao &notificador)
    : m_notificador(notificador)
{
}

void AtualizacaoEsquema::executarSimples(const QString &sql)
{
    QSqlQuery query;   // default connection; the result is ignored
    query.prepare(sql);
    query.exec();
}

void AtualizacaoEsquema::executarComMensagem(const QString &sql)
{
    const QString resultado = QueryUtility::ExecutarAtualizacao(sql);
    if (!resultado.isEmpty())
        m_notificador.informar(kTituloPadrao, resultado);
}

void AtualizacaoEsquema::aplicar(const Atualizacao &a)
{
    if (m_registradas.contains(a.numero))
        return;
    QString erro;
    if (!QueryUtility::AplicarAtualizacao(a.numero, a.sql, &erro)) {
        if (!erro.isEmpty() && m_erroLeitura.isEmpty())
            m_erroLeitura = erro;
        return;
    }
    m_executadas << a.numero;
    if (!erro.isEmpty()) {
        m_falhas.insert(a.numero, erro);
        qCWarning(lcDados) << "Atualizacao" << a.numero << erro;
    }
    if (mostraMensagem(a.numero))
        m_notificador.informar(tituloMensagem(a.numero), textoMensagem(a.numero, a.sql));
}

// The list may skip numbers, so the range is walked by the numbers it holds.
void AtualizacaoEsquema::aplicarFaixa(int de, int ate)
{
    for (const Atualizacao &a : lista()) {
        if (a.numero >= de && a.numero <= ate)
            aplicar(a);
    }
}

// One read instead of one per number. The numbers not found here still go
// through AplicarAtualizacao, which looks again (another station may be
// upgrading at the same time) and reports an unreadable table.
void AtualizacaoEsquema::lerRegistradas()
{
    m_registradas.clear();
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select numero from atualizacao")))
        return;
    while (query.next())
        m_registradas.insert(query.value(0).toInt());
}

bool AtualizacaoEsquema::executar()
{
    m_executadas.clear();
    m_falhas.clear();
    m_erroLeitura.clear();

    for (const char *sql : kFaseA)
        executarSimples(QString::fromUtf8(sql));
    for (const char *sql : kFaseB)
        executarComMensagem(QString::fromUtf8(sql));
    for (const char *sql : kFaseC)
        QueryUtility::ExecutarAtualizacao(QString::fromUtf8(sql));
    lerRegistradas();
    aplicarFaixa(1, 3);
    for (const char *sql : kFaseE)
        executarSimples(QString::fromUtf8(sql));
    aplicarFaixa(4, 5);
    for (const char *sql : kFaseG)
        executarComMensagem(QString::fromUtf8(sql));
    aplicarFaixa(6, lista().constLast().numero);

    // Upgrade 6 narrows the price code. Run again on a database whose records
    // were lost, it would undo 201, so 201's width is put back.
    if (m_executadas.contains(6) && m_registradas.contains(kLarguraCodigoPreco)) {
        for (const Atualizacao &a : lista()) {
            if (a.numero == kLarguraCodigoPreco)
                executarSimples(a.sql);
        }
    }
    return true;
}
