// A station of the trial: rings counter sales on the real sales screen, with
// the SAT stand-in, against a server reached over the network, answering
// every message box and writing what the screen said to a log.
//
//   ensaio_estacao preparar
//       makes the store database on the server of PDV_TEST_DB_* (kept:
//       PDV_TEST_DB_MANTER=1) and prints its name.
//   ensaio_estacao vender <host> <servidor> <porta> <banco> <vendas> <pasta>
//       station <host> ("caixa-1" or "caixa-2"), <vendas> sales saved (at
//       most three times as many attempts); coupons and the log in <pasta>.
//   ensaio_estacao parada <host> <servidor> <porta> <banco> <segundos> <pasta>
//       the screen open and idle, only the window's gaps measured.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "payments/fechamentoconta.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/estacaologada.h"
#include "printing/gerenciadorimpressao.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/respostasdialogos.h"
#include "support/pedidocupom.h"
#include "support/satteste.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QCheckBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <atomic>
#include <memory>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

QString agoraUtc()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("HH:mm:ss.zzz"));
}

class Registro
{
public:
    explicit Registro(const QString &caminho) : m_arquivo(caminho)
    {
        m_arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
    void linha(const QString &texto)
    {
        const QString l = agoraUtc() + QLatin1Char(' ') + texto + QLatin1Char('\n');
        m_arquivo.write(l.toUtf8());
        m_arquivo.flush();
        fputs(qPrintable(l), stdout);
        fflush(stdout);
    }

private:
    QFile m_arquivo;
};

// The largest gap between the ticks of a 50 ms timer on the window's thread;
// each gap over 500 ms is logged with the time it ended.
class MedidorPausas
{
public:
    explicit MedidorPausas(Registro *log) : m_log(log)
    {
        m_tique.setInterval(50);
        QObject::connect(&m_tique, &QTimer::timeout, [this] {
            m_ultimoTique.store(QDateTime::currentMSecsSinceEpoch());
            const qint64 passo = m_passo.restart();
            m_maior = qMax(m_maior, passo);
            m_maiorTrecho = qMax(m_maiorTrecho, passo);
            if (passo > 500)
                m_log->linha(QStringLiteral("PAUSA %1 ms").arg(passo));
        });
        m_passo.start();
        m_tique.start();
        m_ultimoTique.store(QDateTime::currentMSecsSinceEpoch());
        // A window's thread that stops for 15 s: every thread's stack, once,
        // beside the log (gdb attached from a thread of its own).
        m_vigia = std::thread([this] {
            while (!m_fim.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                const qint64 parado = QDateTime::currentMSecsSinceEpoch() - m_ultimoTique.load();
                if (parado > 15000 && !m_despejado) {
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
    ~MedidorPausas()
    {
        m_fim.store(true);
        m_vigia.join();
    }
    qint64 maior() const { return m_maior; }
    // The largest gap since the previous call.
    qint64 trecho()
    {
        const qint64 m = m_maiorTrecho;
        m_maiorTrecho = 0;
        return m;
    }

private:
    Registro *m_log;
    QTimer m_tique;
    QElapsedTimer m_passo;
    qint64 m_maior = 0, m_maiorTrecho = 0;
    std::atomic<qint64> m_ultimoTique{0};
    std::atomic<bool> m_fim{false};
    bool m_despejado = false;
    std::thread m_vigia;
};

// Answers every modal: a message box with Ok (else Yes, else its default or
// first button), any other dialog rejected; each one recorded.
class Respondedor
{
public:
    explicit Respondedor(Registro *log) : m_log(log)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { verificar(); });
        m_timer.start();
    }
    QStringList textos;
    // The bill-closing dialog is a table's: once its bill was refused (the
    // dialog idle again, nothing over it), the cashier closes it.
    bool mesa = false;

private:
    void desistirSeParado(FechamentoConta *f, QPushButton *fechar)
    {
        if (!f)
            return;
        auto *vigia = new QTimer(f);
        auto parado = std::make_shared<int>(0);
        QObject::connect(vigia, &QTimer::timeout, f, [this, f, fechar, parado] {
            const bool ocioso = f->isVisible() && !f->getContaFechada()
                                && QApplication::activeModalWidget() == f && fechar->isEnabled();
            *parado = ocioso ? *parado + 1 : 0;
            if (*parado >= 4) {
                m_log->linha(QStringLiteral("FECHAMENTO desistido"));
                f->reject();
            }
        });
        vigia->start(500);
    }

    void verificar()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        for (const QPointer<QWidget> &t : qAsConst(m_tratados)) {
            if (t == w)
                return;
        }
        m_tratados << QPointer<QWidget>(w);
        const QString classe = QString::fromLatin1(w->metaObject()->className());
        // The bill-closing dialog: cash, the amount handed over on its keypad
        // (next), then "Fechar Venda".
        if (auto *fechar = w->findChild<QPushButton *>("pushButton_fecharconta")) {
            QTimer::singleShot(0, w, [this, w, fechar] {
                auto *modos = w->findChild<QComboBox *>("comboBox_modopagamento");
                LojaTeste::ativar(modos, modos->findData(1));
                // A table's bill opens without the coupon: the cashier ticks it.
                auto *cupom = w->findChild<QCheckBox *>("checkBox_imprimircupom");
                if (cupom && cupom->isEnabled() && !cupom->isChecked())
                    cupom->click();
                auto *total = w->findChild<QLabel *>("label_total");
                m_log->linha(QStringLiteral("FECHAMENTO total %1").arg(total ? total->text() : QString()));
                QTest::mouseClick(fechar, Qt::LeftButton);
                if (mesa)
                    desistirSeParado(qobject_cast<FechamentoConta *>(w), fechar);
            });
            return;
        }
        if (classe == QLatin1String("Keypad")) {
            digitarKeypad(QStringLiteral("100"))(w);
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            m_log->linha(QStringLiteral("DIALOGO %1 [%2] rejeitado")
                             .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle()));
            textos << QStringLiteral("<diálogo %1>").arg(w->windowTitle());
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            return;
        }
        const QString t = QStringLiteral("[%1] %2").arg(box->windowTitle(), box->text());
        textos << t;
        m_log->linha(QStringLiteral("CAIXA ") + t);
        QAbstractButton *b = box->button(QMessageBox::Ok);
        if (!b)
            b = box->button(QMessageBox::Yes);
        if (!b)
            b = box->defaultButton();
        if (!b && !box->buttons().isEmpty())
            b = box->buttons().first();
        QTimer::singleShot(0, b, [b] { b->click(); });
    }

    Registro *m_log;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_tratados;
};

bool executar(const QString &sql)
{
    QSqlQuery q;
    return q.exec(sql);
}

int preparar()
{
    qputenv("PDV_TEST_DB_MANTER", "1");
    TestDatabase db;
    QString erro;
    if (!db.ok() || !carregarCardapioVenda(&erro) || !PedidoCupom::carregarFiscal(&erro)) {
        fprintf(stderr, "preparar: %s %s\n", qPrintable(db.erro()), qPrintable(erro));
        return 1;
    }
    const qint64 agora = QDateTime::currentSecsSinceEpoch();
    const QStringList sql{
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis,"
        " valiq_pis, cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values (7, 0, 0, 18,"
        " -9999, 1, 0.0165, 0, 1, 0.076, 0, '21069090', '5102')",
        "delete from modo_pag", "delete from sat_modpag",
        "insert into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values"
        " (1, 'Dinheiro', 1, 1, 1)",
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1)",
        "delete from impressoras", "delete from lugar_prt", "delete from servidores",
        // Each station's counter printer and kitchen printer, both captured
        // to files (PDV_PASTA_CAPTURA), every print place routed to them.
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
        " fabricante) values (11, 'balcao1', 'balcao1', 'caixa-1', 'usb001:1', 6),"
        " (12, 'balcao2', 'balcao2', 'caixa-2', 'usb002:1', 6),"
        " (21, 'cozinha1', 'cozinha1', 'caixa-1', 'usb011:4', 6),"
        " (22, 'cozinha2', 'cozinha2', 'caixa-2', 'usb012:4', 6)",
        // Every item on the counter receipt (bit 1) and the kitchen's sector (bit 4).
        "update item set cean='5'",
        "delete from config where tag=3",
        "insert into config (tag, valor) values (3, '/nao/usada')",
        "delete from caixa", "delete from fechamentocaixa",
        // A cashier per station (the cart is the user's): 3 on caixa-1, 6 on caixa-2.
        QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (3, %1, 100),"
                       " (6, %1, 100)").arg(agora),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura)"
                       " values (3, %1, %1, 100), (6, %1, %1, 100)").arg(agora - 60)};
    QStringList rotas;
    for (int n = 1; n <= 2; ++n) {
        for (int botao : {1, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 23})
            rotas << QStringLiteral("(%1, 'caixa-%2', %3)").arg(botao).arg(n).arg(10 + n);
        for (int botao : {18, 19, 20, 21})
            rotas << QStringLiteral("(%1, 'caixa-%2', %3)").arg(botao).arg(n).arg(20 + n);
    }
    QStringList todas = sql;
    todas << QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values ")
                 + rotas.join(QStringLiteral(", "));
    for (const QString &s : todas) {
        QSqlQuery q;
        if (!q.exec(s))
            fprintf(stderr, "preparar: %s: %s\n", qPrintable(s), qPrintable(q.lastError().text()));
    }
    printf("%s\n", qPrintable(db.nome()));
    return 0;
}

// A table's order of 12.00, opened as the waiters' terminal leaves it, once
// per marker: an open whose commit's answer was lost is looked up before it is
// made again. The order's id, 0 when not open (-1: the server did not answer).
int abrirMesa(const QString &marca, int numMesa)
{
    auto achar = [&marca]() {
        QSqlQuery q;
        q.prepare(QStringLiteral("select id_pedido from pedido where obsfinal=:m"));
        q.bindValue(QStringLiteral(":m"), marca);
        if (!q.exec())
            return -1;
        return q.next() ? q.value(0).toInt() : 0;
    };
    const int ja = achar();
    if (ja != 0)
        return ja;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return -1;
    const qint64 agora = QDateTime::currentSecsSinceEpoch();
    QSqlQuery m;
    m.prepare(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas) values (:n, :a, 2)"));
    m.bindValue(QStringLiteral(":n"), numMesa);
    m.bindValue(QStringLiteral(":a"), agora);
    bool ok = m.exec();
    const int idMesa = ok ? m.lastInsertId().toInt() : 0;
    QSqlQuery p;
    p.prepare(QStringLiteral("insert into pedido (total, status, pagamento, id_mesa, obsfinal, horario)"
                             " values (12.00, 1, 1, :mesa, :m, :h)"));
    p.bindValue(QStringLiteral(":mesa"), idMesa);
    p.bindValue(QStringLiteral(":m"), marca);
    p.bindValue(QStringLiteral(":h"), agora);
    ok = ok && p.exec();
    const int id = ok ? p.lastInsertId().toInt() : 0;
    QSqlQuery d;
    d.prepare(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                             " fracao) values (:id, 5, :h, 2, 6.00, 1)"));
    d.bindValue(QStringLiteral(":id"), id);
    d.bindValue(QStringLiteral(":h"), agora);
    ok = ok && d.exec();
    if (ok && db.commit())
        return id;
    db.rollback();
    return achar();
}

// The table's bill closed from the sales screen's table list, as a cashier
// does: the list read, the table clicked, then double-clicked (the modal
// bill-closing dialog, answered by the responder).
QString fecharMesaNaTela(Venda *v, int idPedido, Respondedor *respostas)
{
    QMetaObject::invokeMethod(v, "on_pushButton_lermesas_clicked");
    auto *vista = v->findChild<QTableView *>("tableView_mesas");
    QAbstractItemModel *modelo = vista ? vista->model() : nullptr;
    int linha = -1;
    for (int i = 0; modelo && i < modelo->rowCount(); ++i) {
        if (modelo->index(i, 4).data().toInt() == idPedido)
            linha = i;
    }
    auto situacao = [idPedido](const QString &fechada, const QString &aberta) {
        QSqlQuery q;
        q.prepare(QStringLiteral("select status from pedido where id_pedido=:id"));
        q.bindValue(QStringLiteral(":id"), idPedido);
        if (!q.exec() || !q.next())
            return QStringLiteral("sem-leitura");
        return q.value(0).toInt() == 16 ? fechada : aberta;
    };
    // Closed already (its closing's end not read in the round before).
    if (linha < 0)
        return situacao(QStringLiteral("ja-fechada"), QStringLiteral("nao-listada"));
    const QModelIndex indice = modelo->index(linha, 1);
    vista->selectionModel()->select(indice, QItemSelectionModel::ClearAndSelect);
    QMetaObject::invokeMethod(v, "on_tableView_mesas_clicked", Q_ARG(QModelIndex, indice));
    respostas->mesa = true;
    QMetaObject::invokeMethod(v, "on_tableView_mesas_doubleClicked", Q_ARG(QModelIndex, indice));
    respostas->mesa = false;
    return situacao(QStringLiteral("fechada"), QStringLiteral("aberta"));
}

int estacao(bool vende, const QStringList &a)
{
    const QString host = a.value(2);
    ParametrosConexao p;
    p.host = a.value(3);
    p.porta = a.value(4).toInt();
    p.usuario = TestDatabase::usuario();
    p.senha = TestDatabase::senha();
    p.banco = a.value(5);
    const int quantos = a.value(6).toInt();
    const QString pasta = a.value(7);
    QDir().mkpath(pasta + QStringLiteral("/cupons"));
    QDir().mkpath(pasta + QStringLiteral("/captura"));
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(pasta + QStringLiteral("/captura")));
    Registro log(pasta + QStringLiteral("/estacao.log"));
    QString erro;
    if (!Conexao::abrirPadrao(p, &erro)) {
        log.linha(QStringLiteral("ERRO conexão: ") + erro);
        return 1;
    }
    lojaPadrao();
    gHostName = host;
    // The cart belongs to the user: each station has a cashier of its own.
    const int usuario = host.endsWith(QLatin1Char('2')) ? 6 : 3;
    gIdUsuario = usuario;
    gUsername = usuario == 3 ? QStringLiteral("caio") : QStringLiteral("caua");
    gTipoUsuario = 4;
    gModoSpooler = 0;
    // The counter receipt, then a kitchen ticket per preparation sector.
    gNumVias = 2;
    gImprimeCupom = true;
    SatPadraoLocal sat;
    if (!sat.ok()) {
        log.linha(QStringLiteral("ERRO SAT"));
        return 1;
    }
    // A device of its own per station: its coupons' keys differ.
    sat.roteiro().definir(QJsonObject{{QStringLiteral("nserieSAT"),
                                       usuario == 3 ? QStringLiteral("900004019")
                                                    : QStringLiteral("900004020")}});
    Respondedor respostas(&log);
    auto v = std::make_unique<VendaTeste>(nullptr);
    v->show();
    gDirCupons = pasta + QStringLiteral("/cupons");
    log.linha(QStringLiteral("INICIO %1 sat=%2 cupons=%3").arg(host).arg(gSatAtivo).arg(gDirCupons));
    // Where the stand-in logs its calls: a script may watch it (cortar_no_cupom.sh).
    QFile registro(pasta + QStringLiteral("/registro_sat"));
    if (registro.open(QIODevice::WriteOnly | QIODevice::Truncate))
        registro.write(qgetenv("PDV_SAT_REGISTRO"));
    registro.close();
    MedidorPausas pausas(&log);
    v->timer.stop();
    // The station's print queue every 2 s on the window's thread, as on a
    // cashier station with printers.
    gTemImpressora = true;
    GerenciadorImpressao gerenciador;
    QTimer fila;
    fila.setInterval(2000);
    QObject::connect(&fila, &QTimer::timeout, [&gerenciador] { gerenciador.mgrPrinters(); });
    fila.start();

    if (!vende) {
        QTest::qWait(quantos * 1000);
        log.linha(QStringLiteral("FIM parada maior pausa %1 ms").arg(pausas.maior()));
        return 0;
    }

    int gravadas = 0;
    // Every third round closes a table's bill instead.
    int mesas = 0, numeroMesa = 1, pedidoMesa = 0;
    QElapsedTimer duracao;
    duracao.start();
    const qint64 limiteMs = qEnvironmentVariableIntValue("ENSAIO_LIMITE_S") > 0
                                ? qEnvironmentVariableIntValue("ENSAIO_LIMITE_S") * 1000LL
                                : 600000;
    for (int tentativa = 1; gravadas < quantos && duracao.elapsed() < limiteMs; ++tentativa) {
        if (v->grade()->rowCount() == 0 && tentativa % 3 == 0) {
            const QString marca = QStringLiteral("ensaio %1 mesa %2").arg(host).arg(numeroMesa);
            if (pedidoMesa <= 0)
                pedidoMesa = abrirMesa(marca, (usuario == 3 ? 100 : 200) + numeroMesa);
            if (pedidoMesa <= 0) {
                log.linha(QStringLiteral("MESA %1 nao-aberta").arg(tentativa));
                QTest::qWait(1000);
                continue;
            }
            const int antes = respostas.textos.size();
            QElapsedTimer relogio;
            relogio.start();
            pausas.trecho();
            const QString resultado = fecharMesaNaTela(v.get(), pedidoMesa, &respostas);
            log.linha(QStringLiteral("MESA %1 %2 pedido=%3 ms=%4 pausa=%5 caixas=%6")
                          .arg(tentativa)
                          .arg(resultado)
                          .arg(pedidoMesa)
                          .arg(relogio.elapsed())
                          .arg(pausas.trecho())
                          .arg(respostas.textos.mid(antes).join(QStringLiteral(" | "))));
            if (resultado == QLatin1String("fechada") || resultado == QLatin1String("ja-fechada")) {
                ++mesas;
                ++numeroMesa;
                pedidoMesa = 0;
            }
            QTest::qWait(300);
            continue;
        }
        // The cart line as the item chooser writes it, once per sale: a sale
        // not saved keeps its cart and is rung again.
        if (v->grade()->rowCount() == 0) {
            QElapsedTimer espera;
            espera.start();
            // An insert whose answer was lost may be there: it is read
            // before it is written again.
            auto noCarrinho = [&host]() {
                QSqlQuery q;
                if (!q.exec(QStringLiteral("select count(*) from cart where hostname='%1'").arg(host))
                    || !q.next())
                    return -1;
                return q.value(0).toInt();
            };
            auto inserir = [&, usuario]() {
                const int n = noCarrinho();
                if (n != 0)
                    return n > 0;
                executar(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs,"
                                        " hora, preco, hostname, vendafrac) values (%3, 5, 2,"
                                        " '', %1, 6, '%2', 1)")
                             .arg(QDateTime::currentSecsSinceEpoch())
                             .arg(host)
                             .arg(usuario));
                return noCarrinho() > 0;
            };
            while (!inserir()) {
                if (espera.elapsed() > 600000) {
                    log.linha(QStringLiteral("ERRO carrinho sem servidor por 600 s"));
                    return 2;
                }
                QTest::qWait(500);
            }
            v->carregarCarrinho();
            if (v->grade()->rowCount() == 0) {
                QTest::qWait(500);
                continue;
            }
        }
        v->fechamento.reset();   // the real bill-closing dialog
        const int antes = respostas.textos.size();
        QElapsedTimer relogio;
        relogio.start();
        pausas.trecho();
        QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
        bool verificando = v->vendaIncerta();
        while (v->vendaIncerta() && relogio.elapsed() < 600000)
            QTest::qWait(100);
        QTest::qWait(300);   // a box that follows the check
        const QStringList ditos = respostas.textos.mid(antes);
        const QString tudo = ditos.join(QStringLiteral(" | "));
        verificando = verificando || tudo.contains(QStringLiteral("verificando se ela foi gravada"));
        const bool carrinhoVazio = v->grade()->rowCount() == 0;
        QString resultado;
        int pedido = -1;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("pedido (\\d+)")).match(tudo);
        if (m.hasMatch())
            pedido = m.captured(1).toInt();
        if (v->vendaIncerta())
            resultado = QStringLiteral("AINDA-INCERTA");
        else if (carrinhoVazio)
            resultado = verificando ? QStringLiteral("verificando->gravada") : QStringLiteral("gravada");
        else
            resultado = verificando ? QStringLiteral("verificando->nao-gravada") : QStringLiteral("nao-gravada");
        if (carrinhoVazio) {
            ++gravadas;
            if (pedido < 0) {
                QSqlQuery q;
                if (q.exec(QStringLiteral("select id_pedido from gravacao_venda where estacao='%1'"
                                          " order by horario desc, id_pedido desc limit 1").arg(host))
                    && q.next())
                    pedido = q.value(0).toInt();
            }
        }
        log.linha(QStringLiteral("VENDA %1 %2 pedido=%3 ms=%4 pausa=%5 caixas=%6")
                      .arg(tentativa)
                      .arg(resultado)
                      .arg(pedido)
                      .arg(relogio.elapsed())
                      .arg(pausas.trecho())
                      .arg(tudo));
        QTest::qWait(carrinhoVazio ? 300 : 1000);
    }
    // The device's side: every call the stand-in took (the emitted coupons and
    // the cancellations), long arguments cut.
    for (const QStringList &c : sat.roteiro().chamadas()) {
        QStringList curtos;
        for (const QString &arg : c)
            curtos << arg.left(60).replace(QLatin1Char('\n'), QLatin1Char(' '));
        log.linha(QStringLiteral("SAT ") + curtos.join(QStringLiteral(" ; ")));
    }
    log.linha(QStringLiteral("FIM %1 gravadas=%2 mesas=%3 maior pausa %4 ms")
                  .arg(host)
                  .arg(gravadas)
                  .arg(mesas)
                  .arg(pausas.maior()));
    // The print queue's last jobs.
    QTest::qWait(10000);
    QSqlQuery q;
    if (q.exec(QStringLiteral("select count(*) from fila_impressao f join impressoras i on"
                              " i.id_impressora=f.id_prt where i.hostname='%1'").arg(host)) && q.next())
        log.linha(QStringLiteral("FILA restante %1").arg(q.value(0).toInt()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.value(1) == QLatin1String("preparar"))
        return preparar();
    if (a.value(1) == QLatin1String("vender") || a.value(1) == QLatin1String("parada"))
        return estacao(a.value(1) == QLatin1String("vender"), a);
    fprintf(stderr, "uso: ensaio_estacao preparar | vender|parada <host> <servidor> <porta> <banco> <n> <pasta>\n");
    return 1;
}
