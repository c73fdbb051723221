#ifndef ENSAIO_APOIO_H
#define ENSAIO_APOIO_H

// What every round of a trial station shares: its log, the measure of the
// window's gaps, the answers to the modal boxes and dialogs, and the station
// itself (its screen, its device, its tallies for the cash check).

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class FechamentoConta;
class QPushButton;
class SatPadraoLocal;
class VendaTeste;

QString agoraUtc();

class Registro
{
public:
    explicit Registro(const QString &caminho);
    void linha(const QString &texto);

private:
    QFile m_arquivo;
};

// The largest gap between the ticks of a 50 ms timer on the window's thread;
// each gap over 500 ms is logged with the time it ended.
class MedidorPausas
{
public:
    explicit MedidorPausas(Registro *log);
    ~MedidorPausas();
    qint64 maior() const { return m_maior; }
    // The largest gap since the previous call.
    qint64 trecho();
    // How many gaps over 500 ms since the previous call of trecho().
    int longas() const { return m_longasTrecho; }

private:
    Registro *m_log;
    QTimer m_tique;
    QElapsedTimer m_passo;
    qint64 m_maior = 0, m_maiorTrecho = 0;
    int m_longasTrecho = 0;
    std::atomic<qint64> m_ultimoTique{0};
    std::atomic<bool> m_fim{false};
    bool m_despejado = false;
    std::thread m_vigia;
};

// Answers every modal: a message box with Ok (else Yes, else its default or
// first button), the keypad with the next value of `teclas`, the manager's
// password with the trial's manager, the bill-closing dialog as `acao` says,
// a dialog `outro` takes, and any other dialog rejected; each one recorded
// with the time it came.
class Respondedor
{
public:
    enum class Acao { Fechar, ImprimirConta, Parcial };

    explicit Respondedor(Registro *log);
    QStringList textos;
    QList<qint64> momentos;   // ms since the epoch of each of textos
    // The texts said since `antes` (an index into textos), each with the ms
    // it came after `desde`.
    QString ditosDesde(int antes, qint64 desde) const;

    // The bill-closing dialog is a table's: once its bill was refused (the
    // dialog idle again, nothing over it), the cashier closes it.
    bool mesa = false;
    // The bill-closing dialog: what the cashier does in it, after `atrasoMs`.
    Acao acao = Acao::Fechar;
    int atrasoMs = 0;
    // A dialog left idle after a refusal: "Fechar Venda" pressed again this
    // many times (2 s apart), then the dialog closed.
    int repetir = 0;
    // The values typed on the keypads from now on, in order; the last one repeats.
    void teclar(const QStringList &valores);
    // A table's bill opens without the coupon: the cashier ticks it.
    bool marcarCupom = true;
    // The total the last bill-closing dialog showed.
    QString ultimoTotal;
    // What the cashier does in the bill-closing dialog once the payment kind
    // is chosen, before the total is read and the button pressed.
    std::function<void(QWidget *)> antesDeFechar;
    // Takes a dialog this class does not know (true: taken).
    std::function<bool(QWidget *)> outro;

private:
    void vigiarParado(FechamentoConta *f, QPushButton *fechar);
    void fechamento(QWidget *w, QPushButton *fechar);
    void verificar();
    void registrar(const QString &texto);

    Registro *m_log;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_tratados;
    QStringList m_teclas{QStringLiteral("100")};
    int m_tecla = 0;
};

// The station a process plays, for all its rounds.
struct EstacaoEnsaio
{
    QString host;
    int usuario = 0;
    QString pasta;   // its own folder: log, coupons, captures
    QString comum;   // the run's folder, shared with the other station
    Registro *log = nullptr;
    Respondedor *respostas = nullptr;
    MedidorPausas *pausas = nullptr;
    VendaTeste *venda = nullptr;
    SatPadraoLocal *sat = nullptr;
    qint64 limiteMs = 600000;
    QElapsedTimer duracao;
    // What the station saw done, for the cash check (cents).
    qint64 dinheiro = 0, retiradas = 0;
};

// The start of a round: the boxes said before it, its time, and the window's
// largest gap measured from here.
class MarcaRodada
{
public:
    explicit MarcaRodada(const EstacaoEnsaio &e);
    qint64 ms() const { return m_relogio.elapsed(); }
    // The boxes said since the start.
    QStringList ditos() const;
    // The same, each with the ms it came after the start.
    QString caixas() const;

private:
    const EstacaoEnsaio &m_e;
    int m_antes;
    qint64 m_inicio;
    QElapsedTimer m_relogio;
};

bool executar(const QString &sql);
// The first column of the first row; invalid when the read failed or found nothing.
QVariant valorSql(const QString &sql);
// Amount in cents from a label's text ("12.00", "R$12.00", "-24.00"); -1
// when unreadable (*ok, when given, tells a negative amount from that).
qint64 centavosDoTexto(const QString &texto, bool *ok = nullptr);
// Writes a small file at once (a signal to the other station).
void escreverSinal(const QString &caminho, const QString &texto);
// Waits (the window's events running) until the file exists; its text, or a
// null string after `limiteMs`.
QString esperarSinal(const QString &caminho, int limiteMs);

#endif
