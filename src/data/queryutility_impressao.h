#ifndef QUERYUTILITY_IMPRESSAO_H
#define QUERYUTILITY_IMPRESSAO_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

    // Print queue. Queues a job for printer `idImpressora` (0 queues nothing and
    // returns false). After an insert, unless the trigger mode is 2 (Broker),
    // gUltimoPrint moves to now so this station's spooler looks at the queue.
    bool InsertFilaImpressao(Login *, int idImpressora, int pedido, const QString &arquivo,
                                    int tipo, int numMesa, int comanda, const QString &texto);
    // Jobs of every printer that `host` drives, in queue order: pedido, id_endereco,
    // path, fabricante, arquivo, tipo, nome_sistema, nummesa, comanda,
    // id_filaimpressao, nickname, texto.
    bool LerFilaImpressao(Login *, const QString &host, QSqlQueryModel *model);
    bool DeleteFilaImpressao(Login *, int idFila);

    // Printers. All columns of impressoras, the first four being id_impressora,
    // nome_sistema, printer_name and hostname.
    void LerImpressoras(Login *, QSqlQueryModel *model);
    bool ExisteImpressoraHost(const QString &host);
    // Printer id by address ("nome_sistema:host" or the bare system name); 0 when
    // none (an empty name part never finds a printer).
    int LerIdImpressora(Login *, const QString &endereco);
    int LerIdImpressoraNome(const QString &endereco);
    // The ids of several printers by address, as LerIdImpressora finds each,
    // in one statement; 0 for one not found.
    QList<int> LerIdsImpressoras(const QStringList &enderecos);

    // What an order's save reads before it writes, in one statement: whether
    // cashier `idUsuario` has an open cash session (1 or 0; -1 when the read
    // failed), the text of setting `tagCashback` (empty when none) and the ids
    // of the printers at `impressoras`, as LerIdsImpressoras finds them.
    struct InicioVenda
    {
        int caixaAberto = -1;
        QString cashback;
        QList<int> impressoras;
    };
    InicioVenda LerInicioVenda(int idUsuario, int tagCashback, const QStringList &impressoras);

    // One print job of InsertFilaImpressao with no file and no text.
    struct TrabalhoImpressao
    {
        int idImpressora = 0;
        int pedido = 0;
        int tipo = 0;
        int numMesa = 0;
        int comanda = 0;
    };
    // Several jobs in one statement; jobs of printer 0 are left out. False
    // when the statement failed.
    bool InsertFilaImpressaoLote(const QList<TrabalhoImpressao> &trabalhos);
    QString LerImpressora(const QString &host);

    // Print places per station (lugar_prt).
    // nome_sistema of the printer routed to `codigo` on `host`, or an empty text.
    QString LerImpressoraBotao(int codigo, const QString &host);
    // Routes place `codigo` on `host` to `idImpressora` (0: do not print). True on success.
    bool GravarImpressora(Login *login, int codigo, int idImpressora, const QString &host);
    // Routes the place to the combo's current printer (its item data; "Não Imprimir"
    // gives 0) and returns that data as text.
    QString GravarImpressoraCombo(Login *login, int codigo, QComboBox *combo,
                                         const QString &host);

    // Terminal servers (servidores).
    int LerPortaServidor(const QString &host);
    // Address of the station that drives printer `idImpressora`: its ip, with
    // `porta` set to its port; empty and 0 when unknown.
    QString LerServidorImpressora(int idImpressora, const QString &aviso, int &porta);

} // namespace QueryUtility

#endif
