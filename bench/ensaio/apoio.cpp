/*
 * Lets a trial run the sales screen with nobody at it: it logs with UTC times, measures how long
 * the window's thread went without serving events, and answers the modal dialogs that open. The
 * gap meter and the answerer are driven by timers on the window's thread, so they work only while
 * an event loop runs there, including a dialog's own. Both write to one log, which must outlive
 * them. A round takes a mark at its start and later reads the texts said after it. The remaining
 * helpers run SQL on the default connection, read amounts and pass signal files between stations.
 */
#include "apoio.h"

#include "core/dinheiro.h"
#include "payments/fechamentoconta.h"
#include "support/lojateste.h"
#include "support/respostasdialogos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

QString agoraUtc()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("HH:mm:ss.zzz"));
}

Registro::Registro(const QString &caminho) : m_arquivo(caminho)
{
    m_arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void Registro::linha(const QString &texto)
{
    // Flushed line by line, so the log can be read during the run and keeps its last line if the
    // process dies.
    const QString l = agoraUtc() + QLatin1Char(' ') + texto + QLatin1Char('\n');
    m_arquivo.write(l.toUtf8());
    m_arquivo.flush();
    fputs(qPrintable(l), stdout);
    fflush(stdout);
}

MedidorPausas::MedidorPausas(Registro *log) : m_log(log)
{
    m_tique.setInterval(50);
    QObject::connect(&m_tique, &QTimer::timeout, [this] {
        // A gap is known only at the tick that ends it, and includes the timer's own 50 ms. This
        // store is the sign of life the watching thread reads.
        m_ultimoTique.store(QDateTime::currentMSecsSinceEpoch());
        const qint64 passo = m_passo.restart();
        m_maior = qMax(m_maior, passo);
        m_maiorTrecho = qMax(m_maiorTrecho, passo);
        if (passo > 500) {
            ++m_longasTrecho;
            m_log->linha(QStringLiteral("PAUSA %1 ms").arg(passo));
        }
    });
    m_passo.start();
    m_tique.start();
    // Set before the thread starts: from the initial 0, its first check would take the time since
    // the epoch as a stall.
    m_ultimoTique.store(QDateTime::currentMSecsSinceEpoch());
    // A window's thread that stops for 15 s: every thread's stack, once,
    // beside the log (gdb attached from a thread of its own).
    m_vigia = std::thread([this] {
        while (!m_fim.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const qint64 parado = QDateTime::currentMSecsSinceEpoch() - m_ultimoTique.load();
            if (parado > 15000 && !m_despejado) {
                // Only the watching thread touches this flag, so it needs no atomic; the stacks
                // are written once per run, however many stalls follow.
                m_despejado = true;
                const QString cmd = QStringLiteral("gdb -p %1 -batch -ex 'thread apply all bt' "
                                                   "> pilhas.txt 2>&1")
                                        .arg(::getpid());
                std::fprintf(stderr, "janela parada %lld ms: pilhas em pilhas.txt\n", parado);
                std::system(cmd.toLocal8Bit().constData());
            }
        }
    });
}

MedidorPausas::~MedidorPausas()
{
    // The thread must be joined before its member is destroyed, or the program terminates. It sees
    // the flag after its sleep, so this can take half a second, or longer while gdb runs.
    m_fim.store(true);
    m_vigia.join();
}

qint64 MedidorPausas::trecho()
{
    // Also clears the count of long gaps, so longas() has to be read before this call.
    const qint64 m = m_maiorTrecho;
    m_maiorTrecho = 0;
    m_longasTrecho = 0;
    return m;
}

Respondedor::Respondedor(Registro *log) : m_log(log)
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { verificar(); });
    m_timer.start();
}

void Respondedor::teclar(const QStringList &valores)
{
    m_teclas = valores;
    m_tecla = 0;
}

QString Respondedor::ditosDesde(int antes, qint64 desde) const
{
    QStringList l;
    // With a text recorded at 1500 and `desde` 1200, it reads "text (+300 ms)".
    for (int i = antes; i < textos.size(); ++i)
        l << QStringLiteral("%1 (+%2 ms)").arg(textos.at(i)).arg(momentos.value(i) - desde);
    return l.join(QStringLiteral(" | "));
}

void Respondedor::registrar(const QString &texto)
{
    // The two lists grow together: the same index gives a text and its time.
    textos << texto;
    momentos << QDateTime::currentMSecsSinceEpoch();
}

// A dialog idle again after a refusal (nothing over it, its button on): the
// cashier presses "Fechar Venda" again, or gives up and closes it.
void Respondedor::vigiarParado(FechamentoConta *f, QPushButton *fechar)
{
    if (!f)
        return;
    // A child of the dialog, so the watch ends when the dialog is destroyed.
    auto *vigia = new QTimer(f);
    auto parado = std::make_shared<int>(0);
    auto vezes = std::make_shared<int>(0);
    const bool repete = acao == Acao::Fechar;
    const int limite = repetir;
    QObject::connect(vigia, &QTimer::timeout, f, [this, f, fechar, parado, vezes, repete, limite] {
        const bool ocioso = f->isVisible() && !f->getContaFechada()
                            && QApplication::activeModalWidget() == f && fechar->isEnabled();
        *parado = ocioso ? *parado + 1 : 0;
        // Four idle checks in a row, 500 ms apart, make the 2 s; a box over the dialog or a
        // disabled button starts the count again.
        if (*parado < 4)
            return;
        *parado = 0;
        // With `repetir` at 2, the first two idle spells press the button and the third closes the
        // dialog. Any other action closes it at the first.
        if (repete && *vezes < limite) {
            ++*vezes;
            m_log->linha(QStringLiteral("FECHAMENTO de novo %1").arg(*vezes));
            QTest::mouseClick(fechar, Qt::LeftButton);
            return;
        }
        m_log->linha(QStringLiteral("FECHAMENTO desistido"));
        f->reject();
    });
    vigia->start(500);
}

// The bill-closing dialog: cash with the amount handed over on its keypad,
// then "Fechar Venda"; or "Imprimir Conta"; or cash and a partial payment
// typed on the keypad.
void Respondedor::fechamento(QWidget *w, QPushButton *fechar)
{
    // Copied when the dialog appears, so a round that changes them during the delay does not alter
    // this dialog's answer.
    const Acao a = acao;
    const bool vigiar = mesa || repetir > 0 || a != Acao::Fechar;
    const bool cupomMarcado = marcarCupom;
    QTimer::singleShot(atrasoMs, w, [this, w, fechar, a, vigiar, cupomMarcado] {
        auto *modos = w->findChild<QComboBox *>("comboBox_modopagamento");
        if (a != Acao::ImprimirConta)
            LojaTeste::ativar(modos, modos->findData(1));
        if (antesDeFechar)
            antesDeFechar(w);
        auto *total = w->findChild<QLabel *>("label_total");
        // Read before the press, which may close the dialog.
        ultimoTotal = total ? total->text() : QString();
        auto *cupom = w->findChild<QCheckBox *>("checkBox_imprimircupom");
        if (a == Acao::Fechar && cupomMarcado && cupom && cupom->isEnabled() && !cupom->isChecked())
            cupom->click();
        const char *botao = a == Acao::Fechar          ? "pushButton_fecharconta"
                            : a == Acao::ImprimirConta ? "pushButton_imprimirrecibo"
                                                       : "pushButton_pagtoParcial";
        auto *b = w->findChild<QPushButton *>(QLatin1String(botao));
        m_log->linha(QStringLiteral("FECHAMENTO %1 total %2%3")
                         .arg(QLatin1String(botao), ultimoTotal,
                              b && b->isEnabled() ? QString() : QStringLiteral(" (botão desligado)")));
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
        // Reached once the click returns, so after any modal loop the click itself ran.
        if (vigiar)
            vigiarParado(qobject_cast<FechamentoConta *>(w), fechar);
    });
}

// Runs every 10 ms and looks only at the topmost modal; those beneath wait until it closes.
void Respondedor::verificar()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w || !w->isVisible())
        return;
    for (const QPointer<QWidget> &t : qAsConst(m_tratados)) {
        if (t == w)
            return;
    }
    // Marked before being answered, since answering can run events and bring this method back for
    // the same dialog. A QPointer turns null when its dialog dies, so a new one at the same
    // address is still answered.
    m_tratados << QPointer<QWidget>(w);
    const QString classe = QString::fromLatin1(w->metaObject()->className());
    if (auto *fechar = w->findChild<QPushButton *>("pushButton_fecharconta")) {
        fechamento(w, fechar);
        return;
    }
    if (classe == QLatin1String("Keypad")) {
        // With "5" and "7" given, a third keypad gets "7" again; an empty list types an empty
        // text.
        const QString valor = m_teclas.value(qMin(m_tecla, m_teclas.size() - 1));
        ++m_tecla;
        m_log->linha(QStringLiteral("TECLADO %1").arg(valor));
        digitarKeypad(valor)(w);
        return;
    }
    if (classe == QLatin1String("PassWord")) {
        m_log->linha(QStringLiteral("SENHA do gerente"));
        digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1"))(w);
        return;
    }
    // Asked before the message boxes, so it can take one of those too; what it takes is not added
    // to `textos`.
    if (outro && outro(w))
        return;
    auto *box = qobject_cast<QMessageBox *>(w);
    if (!box) {
        m_log->linha(QStringLiteral("DIALOGO %1 [%2] rejeitado").arg(classe, w->windowTitle()));
        registrar(QStringLiteral("<diálogo %1>").arg(w->windowTitle()));
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        return;
    }
    const QString t = QStringLiteral("[%1] %2").arg(box->windowTitle(), box->text());
    registrar(t);
    m_log->linha(QStringLiteral("CAIXA ") + t);
    QAbstractButton *b = box->button(QMessageBox::Ok);
    if (!b)
        b = box->button(QMessageBox::Yes);
    if (!b)
        b = box->defaultButton();
    if (!b && !box->buttons().isEmpty())
        b = box->buttons().first();
    // Clicked from the event loop, and dropped if the button is destroyed first.
    QTimer::singleShot(0, b, [b] { b->click(); });
}

MarcaRodada::MarcaRodada(const EstacaoEnsaio &e)
    : m_e(e), m_antes(e.respostas->textos.size()), m_inicio(QDateTime::currentMSecsSinceEpoch())
{
    m_relogio.start();
    // Called for its reset only; the value belongs to the time before the round.
    e.pausas->trecho();
}

QStringList MarcaRodada::ditos() const
{
    return m_e.respostas->textos.mid(m_antes);
}

QString MarcaRodada::caixas() const
{
    return m_e.respostas->ditosDesde(m_antes, m_inicio);
}

bool executar(const QString &sql)
{
    QSqlQuery q;
    return q.exec(sql);
}

QVariant valorSql(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

qint64 centavosDoTexto(const QString &texto, bool *lido)
{
    QString t = texto;
    t.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
    bool ok = false;
    // "R$12.00" becomes "12.00" and gives 1200. An amount of -0.01 also gives -1, which is why
    // `lido` exists.
    const double v = lerDinheiro(t, &ok);
    if (lido)
        *lido = ok;
    return ok ? centavos(v) : -1;
}

void escreverSinal(const QString &caminho, const QString &texto)
{
    // QSaveFile writes to a temporary file and renames it on commit, so the waiting station finds
    // the whole text or no file.
    QSaveFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(texto.toUtf8());
        f.commit();
    }
}

QString esperarSinal(const QString &caminho, int limiteMs)
{
    QElapsedTimer t;
    t.start();
    // Looks every 100 ms; a limit of 0 returns without looking at all.
    while (t.elapsed() < limiteMs) {
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll());
        QTest::qWait(100);
    }
    return QString();
}
