#ifndef GERENCIADORIMPRESSAO_H
#define GERENCIADORIMPRESSAO_H

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSerialPort>
#include <QSet>
#include <QSqlQueryModel>
#include <QTcpSocket>

#include <optional>

class Login;
class QWidget;

// Free text of kind 11: the text, the footer line centred, two empty lines and a
// cut. Raw printers get the text as typed; in HTML it is escaped, line ends as breaks.
QByteArray montarTextoLivre(const QString &texto, int modelo, bool html);

// Why the print worker of this station leaves the jobs of its printers in the
// queue (not a CAIXA user, or its last pass could not read the queue), for the
// sales screen's panel; empty while it prints them.
QString motivoImpressaoParada();

// The print queue worker of a station: each pass reads the jobs of this
// station's printers, renders them by kind, hands the bytes to the printer's
// port and deletes the jobs whose bytes were delivered. Owned by the main
// window, which runs a pass from its spooler timer.
class GerenciadorImpressao : public QObject
{
    Q_OBJECT

public:
    explicit GerenciadorImpressao(Login *login = nullptr, QWidget *janela = nullptr,
                                  QObject *parent = nullptr);

    // One pass. Runs only for a CAIXA user on a station that has a printer.
    void mgrPrinters();

    // Failure countdown: 2 after a failed hand-off, lowered at the end of each
    // pass whose last hand-off succeeded; device files are only probed while it
    // is above 0.
    int contadorFalha() const { return m_contadorFalha; }

private:
    // One row of modelFila, read once.
    struct Trabalho
    {
        int linha = 0;
        int id = 0;
        int tipo = 0;           // kind, PorSetor cleared
        bool porSetor = false;
        QString porta;          // path before the first colon; empty = system printer
        int mascara = 1;        // SetorPreparo bits of the printer
        bool html = false;
        int modelo = 0;
        QString nomeSistema;
    };
    enum class Entrega { Entregue, Mantido };

    Trabalho lerTrabalho(int linha) const;
    void esquecerEntreguesForaDaFila();
    // The job's bytes; nullopt while its kind has no renderer here, so the job waits.
    std::optional<QByteArray> renderizar(const Trabalho &trabalho);
    Entrega entregar(const Trabalho &trabalho, const QByteArray &saida);
    bool entregarSistema(const Trabalho &trabalho, const QByteArray &saida);
    bool entregarSerial(const QString &porta, const QByteArray &saida);
    Entrega entregarArquivo(const QString &porta, const QByteArray &saida);
    Entrega entregarRede(const QString &porta, const QByteArray &saida);
    void falhou();
    void funcionou();

    Login *m_login = nullptr;
    QWidget *m_janela = nullptr;
    QSqlQueryModel m_modelFila;
    // Jobs the printer got whose removal from the queue failed: removed at a
    // later pass, never printed again.
    QSet<int> m_entreguesNaFila;
    QSerialPort m_serialImpressora;
    QString m_portaSerialAberta;
    QTcpSocket m_socketImpressora;
    int m_contadorFalha = 0;
    bool m_envioRedeLiberado = true;
    QDateTime m_limiteEscritaRede;
};

#endif
