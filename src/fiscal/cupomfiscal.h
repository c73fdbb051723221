#ifndef CUPOMFISCAL_H
#define CUPOMFISCAL_H

#include "data/tiposimpressao.h"
#include "fiscal/cupomemitido.h"
#include "fiscal/cupomtardio.h"

#include <QCoreApplication>
#include <QList>
#include <QMessageBox>
#include <QSqlQueryModel>
#include <QString>

#include <functional>

class Login;
class QWidget;
struct ModelosCfe;

// A box of the coupon's code, kept to be shown later.
struct AvisoCupom
{
    QMessageBox::Icon icone = QMessageBox::Information;
    QString titulo;
    QString texto;
};

// While one lives (on the window's thread), the boxes of CupomFiscal are
// kept here instead of shown: an emission inside a sale's open transaction
// must not run an event loop (the timers would work on the same connection,
// e.g. print the sale's uncommitted jobs); the caller shows them after its
// commit or rollback.
class AvisosCupomAdiados
{
public:
    AvisosCupomAdiados();
    ~AvisosCupomAdiados();
    AvisosCupomAdiados(const AvisosCupomAdiados &) = delete;
    AvisosCupomAdiados &operator=(const AvisosCupomAdiados &) = delete;

    QList<AvisoCupom> avisos() const { return m_avisos; }
    // The box now, or kept when a collector lives.
    static void avisar(QWidget *pai, const AvisoCupom &aviso);
    // Shows kept boxes, in their order.
    static void mostrar(QWidget *pai, const QList<AvisoCupom> &avisos);

private:
    AvisosCupomAdiados *m_anterior;
    QList<AvisoCupom> m_avisos;
};

// The fiscal coupon (SAT CF-e) of one order, without a window: its state by
// the order's coupon rows, emission through either device library with its
// file, row and receipt job, printing and cancellation. Failures are told in
// message boxes over `pai` (none: on their own). Its callers may hold a
// transaction on the same connection, so it never begins, commits or rolls
// one back. Files: cupomfiscal.cpp (construction, state, result texts,
// requests), cupomfiscal_emissao.cpp, cupomfiscal_cancelamento.cpp (printing
// and cancellation), cupomfiscal_daruma.cpp (the Daruma framework).
class CupomFiscal
{
    Q_DECLARE_TR_FUNCTIONS(CupomFiscal)

public:
    enum class Estado { NaoEmitido, Emitido, Cancelado };

    // Reads this station's SAT row.
    explicit CupomFiscal(Login *login, QWidget *pai = nullptr);
    CupomFiscal(const CupomFiscal &) = delete;
    CupomFiscal &operator=(const CupomFiscal &) = delete;

    // The order's coupon at once (order save, bill closing, online orders):
    // true once the emission started, false when the device was busy, the
    // document was refused or the device did not answer within its limit
    // (its box was shown). `avisarServidor` off where
    // the caller holds a transaction and tells the print server after it.
    // `emitido`, when given, gets the coupon the device issued (none: empty).
    static bool emitirPedido(Login *login, int idPedido, const EnderecoImpressora &impressora,
                             bool imprimir, const QString &documento, bool avisarServidor,
                             CupomEmitido *emitido = nullptr);
    // Cancels the order's coupon (order viewer, sales screen); the boxes
    // tell what failed and the cancellation receipt is queued.
    static void cancelarPedido(Login *login, int idPedido, const EnderecoImpressora &impressora);
    // Cancels on the device a coupon whose sale was undone after its
    // emission: nothing of it is in the database, so no row is read or
    // written and nothing printed; the cancellation's file is kept in the
    // coupon folder. No box: false with the device's reason in `motivo`.
    // `sessaoSat`: the standard library's call number (0: a new one).
    // `tardia`: an answer past the limit, on the call's own thread, once its
    // file and the coupon's record are dealt with: cancelled, or the device's reason.
    static bool cancelarEmitido(const CupomEmitido &cupom, QString *motivo, int sessaoSat = 0,
                                const std::function<void(bool, const QString &)> &tardia = {});
    // The reason cancelarEmitido gives when the device did not answer in time.
    static QString textoCancelamentoSemResposta();
    // A sale's answer that came after its limit (the call's own thread), or
    // that the device gives at the next start for a session left without
    // one: the coupon's file, then its cancellation, the record kept up to
    // date (PendenciasSat). False when the answer carried no coupon (its
    // record gone).
    static bool guardarRespostaTardia(const QString &resposta, const CupomTardio::Contexto &c,
                                      CupomTardio::Resultado *resultado);
    // The file of a document the device returned (Base64, cut at a NUL),
    // named by its key in the coupon folder `pasta` (also off the window's
    // thread); false when it was not written. `nome` gets the file's name
    // without its suffix (empty: no key).
    static bool gravarDocumentoEm(const QString &pasta, const QString &base64, QString *nome,
                                  QString *caminho);
    // What cancelling a coupon of this station's device takes when it has no
    // order (a coupon without a sale): its key and the customer's document
    // as its file has them.
    CupomEmitido emitidoSemPedido(const QString &chave, const QString &documento);

    // The order, with its coupon rows read (again after an emission or a
    // cancellation).
    void setPedido(int idPedido);
    int pedido() const { return m_idPedido; }
    Estado estado() const;
    // Receipt printer's address; print after an emission; tell the print
    // server after queueing a print job (a cancellation tells it always).
    void setImpressora(const EnderecoImpressora &impressora) { m_impressora = impressora; }
    void setImprimir(bool imprimir) { m_imprimir = imprimir; }
    void setAvisarServidor(bool avisar) { m_avisarServidor = avisar; }

    // The customer's document as typed and its kind (1 CNPJ, 2 CPF, 0 none
    // checked yet).
    void setDocumento(const QString &documento) { m_documento = documento; }
    QString documento() const { return m_documento; }
    int tipoDocumento() const { return m_tipoDocumento; }

    // The checks before an emission: the device not busy ("SAT Ocupado!"),
    // the document empty, a CPF or a CNPJ ("Erro na digitação!"). Keeps the
    // document and its kind; false when the emission must not start.
    bool aceitarDocumento(const QString &documento);
    // Emits with the device marked busy; "Erro na emissão de Cupom Fiscal!!!"
    // when no coupon was issued. True when one was.
    bool emitir() { return emitirOcupando(m_imprimir); }
    // Emits through the standard library, with its file and row; false when
    // no coupon was issued.
    bool emitirSat();
    // Through the Daruma framework, step by step (cupomfiscal_daruma.cpp): 1
    // when the coupon closed and its sat_venda row was written, else 0.
    int emitirDaruma();
    // Hands the framework the order's items document at once; nothing calls
    // it. Always 0.
    int enviarItensDaruma();

    // Prints the present coupon; without one, emits it first.
    void imprimir();
    // Cancels the coupon read by setPedido: -1 when the device is busy or
    // the coupon file cannot be read, else 0.
    int cancelar();

    // The text of a sale or cancellation result code: "<code>-<text>".
    static QString mensagemErroSat(const QString &codigo);
    // Sale request of an order for this document; empty when an item has no
    // fiscal classification.
    QString venda(int idPedido, bool semDeclaracao, int leiaute);
    // Cancellation request of the coupon `chave`, from this station's row.
    QString cancelamento(bool semDeclaracao, const QString &chave);

private:
    // The device is busy: an emission under way here, or a call given up on
    // still running on it (ChamadaSat).
    static bool ocupado();
    // What the cashier is told then: "SAT Ocupado!", or how long a call given
    // up on may still take.
    static QString textoOcupado();
    // The answer of a sale call that came after its limit (its own thread,
    // still the device's turn): the coupon's file in the coupon folder,
    // nothing in the database, and the coupon cancelled (CupomTardio).
    static void guardarCupomTardio(const QString &resposta, const CupomTardio::Contexto &c);
    // A Daruma sale's end that came after its limit (the call's own thread):
    // its coupon cancelled, the record kept up to date.
    static void guardarDarumaTardio(bool encerrada, const QString &chave, PendenciaSat pendencia,
                                    const QString &pasta);
    // The record of an emission about to start with the device's call number.
    PendenciaSat novaPendencia(int sessao);
    // Every box of an emission goes through here (see AvisosCupomAdiados).
    void avisar(QMessageBox::Icon icone, const QString &titulo, const QString &texto) const;
    bool emitirOcupando(bool imprimir);
    // Emits through this station's library and, through the standard one,
    // prints when asked; false when no coupon was issued.
    bool emitirNaBiblioteca(bool imprimir);
    ModelosCfe modelosCfe();
    bool lerCupons();
    QString ultimoArquivo() const;
    QString codigoAtivacao() const;
    // Saves a document the device returned (Base64, cut at a NUL) as its
    // key's file and records its row, in the order asked; false when either
    // failed (the box `titulo`/`texto` was shown).
    bool registrarDocumento(const QString &base64, const QString &data, bool linhaPrimeiro,
                            const QString &titulo, const QString &texto, QString *caminho);
    // Keeps the coupon just issued as m_emitido, with its cancellation.
    void guardarEmitido(const QString &chave);
    void imprimirCupom(bool podeEmitir);
    bool enfileirar(const QString &caminho, int tipo);
    // The order's coupon rows set to status 0; a refused write is told and audited.
    void marcarCancelado(const QString &chave);
    void avisarCancelamentoSemRegistro(const QString &chave);
    static QString textoCancelamentoSemRegistro();

    Login *m_sessao;
    QWidget *m_pai;
    QSqlQueryModel m_itens;
    QSqlQueryModel m_pedidoSat;
    QSqlQueryModel m_loja;
    QSqlQueryModel m_satConfig;
    QSqlQueryModel m_satVenda;
    int m_idPedido = 0;
    EnderecoImpressora m_impressora;
    QString m_documento;
    int m_tipoDocumento = 0;
    bool m_imprimir = false;
    bool m_avisarServidor = true;
    // The last emission was issued but not kept: nothing is printed for it.
    bool m_semRegistro = false;
    // The device did not answer the last emission within its limit.
    bool m_semResposta = false;
    CupomEmitido m_emitido;   // of the last emission
};

#endif
