// The retail mode's money in the same days: with the mode switched for the
// step (the sales screen reads it when it opens), a sale on "Crediário" with
// or without an entry paid at the closing, instalments paid from the
// "Crediário" list through the bill-closing dialog, one or several at once,
// and such an order cancelled by its own cashier or another, the same day
// or later. What each cancel tells is checked against the order's money and
// the drawers' figures; every step checks each instalment counted once.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_pagamentos.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

namespace {

// The retail customer who buys on credit, with an address as "Crediário" asks.
const int kClienteCrediario = 30;
const int kEnderecoCrediario = 31;

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

qint64 soma(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return -999999;
    return centavos(q.value(0).toDouble());
}

// "R$ 1.234,56" in a box, in cents.
qint64 valorDito(const QString &texto)
{
    QString v = texto;
    v.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return centavos(v.toDouble());
}

// The sum of what the boxes among `janelas` said by `padrao`, and how many said it.
qint64 somaDita(const QStringList &janelas, const QRegularExpression &padrao, int *vezes = nullptr)
{
    qint64 total = 0;
    int n = 0;
    for (const QString &j : janelas) {
        if (!j.startsWith(QLatin1String("QMessageBox")))
            continue;
        auto it = padrao.globalMatch(j);
        while (it.hasNext()) {
            total += valorDito(it.next().captured(1));
            ++n;
        }
    }
    if (vezes)
        *vezes = n;
    return total;
}

std::function<void(QWidget *)> bandeiraDaLinha(int linha)
{
    return [linha](QWidget *w) {
        auto *lista = w->findChild<QListView *>(QStringLiteral("listView_bandeiras"));
        const QModelIndex i = lista->model()->index(linha, 0);
        lista->setCurrentIndex(i);
        emit lista->doubleClicked(i);
    };
}

// In the open closing dialog `w`: the money taken in cash (1000 handed over)
// or by card (1) with the brand of row `bandeira`, or none (0), then "Fechar
// Conta"; a closing the program refuses is given up.
void pagarEFechar(Atendente &a, QWidget *w, int modo, int bandeira)
{
    if (modo == 1) {
        a.quando(QStringLiteral("Keypad"), digitarKeypad(QStringLiteral("1000")));
        escolherFormaPagamento(w, 1);
    } else if (modo == 2) {
        a.quando(QStringLiteral("EscolheBandeira"), bandeiraDaLinha(bandeira));
        escolherFormaPagamento(w, 2);
    }
    clicarBotao(w, "pushButton_fecharconta");
    QTimer::singleShot(1500, w, [w] {
        if (w->isVisible())
            static_cast<QDialog *>(w)->reject();
    });
}

// The boxes' texts, without their titles in brackets (a rule is in brackets).
QString caixas(const QStringList &ditos)
{
    QStringList textos;
    for (const QString &d : ditos)
        if (d.startsWith(QLatin1String("QMessageBox")))
            textos << d.section(QLatin1Char(']'), 1).trimmed();
    return textos.join(QStringLiteral(" / ")).left(400);
}

} // namespace

void DiaAleatorio::prepararVarejo()
{
    m_sorteVarejo.seed(m_semente ^ 0x6a09e667u);
    m_db.exec(QStringList{
        QStringLiteral("insert ignore into cliente (id_cliente, nome, fone, celular) values"
                       " (%1, 'Clara Crediário', '1144445555', '')").arg(kClienteCrediario),
        QStringLiteral("insert ignore into endereco (id_endereco, id_cliente, rua, numero, bairro)"
                       " values (%1, %2, 'Rua das Lojas', '7', 'Centro')")
            .arg(kEnderecoCrediario)
            .arg(kClienteCrediario)});
    // Up to six instalments, as the store sets it.
    gravarConfigTeste(m_db, TagConfig::maxParcelas, QStringLiteral("6"));
}

DiaAleatorio::Desfecho DiaAleatorio::passoDoVarejo(QString *acao)
{
    // The mode is read when a screen opens: retail for this step only.
    const int tipoLoja = gTipoLoja;
    gTipoLoja = 1;
    const auto voltar = qScopeGuard([tipoLoja] { gTipoLoja = tipoLoja; });
    const int s = sorte(100);
    Desfecho d;
    if (s < 40 || (s < 70 && (d = pagarParcelas(acao)).tipo == Desfecho::Nada)
        || (s >= 70 && (d = cancelarCrediario(acao)).tipo == Desfecho::Nada))
        d = venderNoCrediario(acao);
    registrarLancamentos(-1);
    Relogio::avancar(60 * (1 + sorte(4)));
    if (qEnvironmentVariableIsSet("PDV_DIAS_HISTORIA"))
        qInfo("      antes do passo %d: %s (%d) %s", m_numero, qPrintable(*acao), int(d.tipo), qPrintable(d.texto));
    return d;
}

DiaAleatorio::Desfecho DiaAleatorio::venderNoCrediario(QString *acao)
{
    Atendente a;
    auto v = abrirVenda();
    const QString itens = encherCarrinho(1 + sorte(2));
    VendaTeste::EscolhaCliente cliente;
    cliente.idCliente = kClienteCrediario;
    cliente.idEndereco = kEnderecoCrediario;
    v->cliente = cliente;
    auto *modo = filho<QComboBox>(v.get(), "comboBox_atendimento");
    const int i = modo->findData(4);
    modo->setCurrentIndex(i);
    emit modo->activated(i);
    if (v->tela != 4) {
        *acao = QStringLiteral("crediário %1: fora do modo (%2)").arg(itens, a.janelas().join(QStringLiteral(" / ")));
        return Desfecho();
    }
    v->carregarCarrinho();
    const double total = v->valorTotal;
    // 0: no entry; else an entry paid now, in cash or by card, the
    // dialog's or one typed.
    const int entrada = sorte(3);
    const int parcelas = 2 + sorte(3);
    const bool digitada = entrada != 0 && sorte(2) == 0;
    const double valorEntrada = centavosSorteados(1, qMax(1.0, total / 2));
    const int bandeira = sorte(2);
    *acao = QStringLiteral("crediário de %1: %2 (%3) em %4 parcelas")
                .arg(QStringLiteral("Clara"), itens, dinheiro(total))
                .arg(parcelas);
    if (entrada != 0)
        *acao += QStringLiteral(", entrada %1 em %2")
                     .arg(digitada ? dinheiro(valorEntrada) : QStringLiteral("da tela"),
                          entrada == 1 ? QStringLiteral("dinheiro") : QStringLiteral("cartão"));
    else
        *acao += QStringLiteral(", sem entrada");
    a.quando(QStringLiteral("FechamentoConta"), [&a, entrada, parcelas, digitada, valorEntrada,
                                                  bandeira](QWidget *w) {
        clicarBotao(w, entrada != 0 ? "radioButton_comEntrada" : "radioButton_semEntrada");
        filho<QSpinBox>(w, "spinBox_parcelas")->setValue(parcelas);
        if (digitada) {
            a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(valorEntrada, 'f', 2)));
            clicarBotao(w, "pushButton_entrada");
        }
        pagarEFechar(a, w, entrada, bandeira);
    });
    const QString antes = impressao();
    clicarBotao(v.get(), "pushButton_finalizarcompra_2");
    const Desfecho d = desfecho(a, antes, false);
    // The plan as written, in the step's text.
    QSqlQuery plano(QStringLiteral("select group_concat(concat(parcela, if(pago, '*', '')) order by numparcela"
                                   " separator ' + ') from parcelamento where id_pedido=(select max(id_pedido)"
                                   " from parcelamento)"));
    if (d.tipo == Desfecho::Feito && plano.next())
        *acao += QStringLiteral(": ") + plano.value(0).toString();
    return d;
}

DiaAleatorio::Desfecho DiaAleatorio::pagarParcelas(QString *acao)
{
    // The orders standing with instalments still open.
    QSqlQuery q(QStringLiteral("select distinct pa.id_pedido from parcelamento pa join pedido p on"
                               " p.id_pedido=pa.id_pedido where pa.pago=0 and p.status not in (0, 32)"
                               " order by pa.id_pedido"));
    QList<int> pedidos;
    while (q.next())
        pedidos << q.value(0).toInt();
    if (pedidos.isEmpty()) {
        *acao = QStringLiteral("paga parcela: nenhuma aberta");
        return Desfecho();
    }
    const int idPedido = pedidos.at(sorte(pedidos.size()));
    // By the order's number, or every open one of the customer by her name.
    const bool porNome = sorte(3) == 0;
    Atendente a;
    auto v = abrirVenda();
    filho<QLineEdit>(v.get(), "lineEdit_carneprocura")
        ->setText(porNome ? QStringLiteral("Clara") : QString::number(idPedido));
    emit filho<QPushButton>(v.get(), "pushButton_carneprocura")->clicked();
    auto *vista = filho<QTableView>(v.get(), "tableView_carne");
    QAbstractItemModel *lista = vista->model();
    if (!lista || lista->rowCount() == 0) {
        *acao = QStringLiteral("paga parcela do pedido %1: lista vazia").arg(idPedido);
        return Desfecho();
    }
    // One instalment double-clicked, or two or three at once.
    const int n = lista->rowCount();
    const int quantas = n == 1 ? 1 : 1 + sorte(qMin(3, n));
    QList<int> linhas;
    while (linhas.size() < quantas) {
        const int r = sorte(n);
        if (!linhas.contains(r))
            linhas << r;
    }
    QStringList nomes;
    qint64 devido = 0;
    for (int r : qAsConst(linhas)) {
        nomes << QStringLiteral("%1/%2").arg(lista->index(r, 3).data().toString(),
                                             lista->index(r, 1).data().toString());
        devido += centavos(lista->index(r, 5).data().toDouble());
    }
    const int modo = sorte(2) == 0 ? 1 : 2;
    const int bandeira = sorte(2);
    *acao = QStringLiteral("paga %1 parcela(s) %2 (%3) em %4%5")
                .arg(quantas)
                .arg(nomes.join(QLatin1Char(',')), dinheiro(devido / 100.0),
                     modo == 1 ? QStringLiteral("dinheiro") : QStringLiteral("cartão"),
                     porNome ? QStringLiteral(", achadas pelo nome") : QString());
    a.quando(QStringLiteral("FechamentoConta"), [&a, modo, bandeira](QWidget *w) {
        pagarEFechar(a, w, modo, bandeira);
    });
    const QString antes = impressao();
    vista->selectionModel()->clearSelection();
    for (int r : qAsConst(linhas))
        vista->selectionModel()->select(lista->index(r, 0), QItemSelectionModel::Select);
    if (quantas == 1)
        emit vista->doubleClicked(lista->index(linhas.first(), 0));
    else
        emit filho<QPushButton>(v.get(), "pushButton_parcelas")->clicked();
    return desfecho(a, antes, false);
}

DiaAleatorio::Desfecho DiaAleatorio::cancelarCrediario(QString *acao)
{
    // Orders sold on "Crediário" still standing, and who took their money.
    QSqlQuery q(QStringLiteral(
        "select p.id_pedido, p.horario, (select f.id_caixa from formapagto f where"
        " f.id_pedido=p.id_pedido and f.valor>0 order by f.id_formapagto limit 1)"
        " from pedido p where p.status not in (0, 32) and exists (select 1 from parcelamento pa"
        " where pa.id_pedido=p.id_pedido) order by p.id_pedido"));
    struct Pedido { int id; qint64 horario; int caixa; };
    QList<Pedido> pedidos, deOntem;
    const qint64 hoje = QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch();
    while (q.next()) {
        pedidos.append({q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toInt()});
        if (pedidos.last().horario < hoje)
            deOntem << pedidos.last();
    }
    if (pedidos.isEmpty()) {
        *acao = QStringLiteral("cancela crediário: nenhum pedido");
        return Desfecho();
    }
    const QList<Pedido> &lista = !deOntem.isEmpty() && sorte(2) == 0 ? deOntem : pedidos;
    const Pedido p = lista.at(sorte(lista.size()));
    // Its own cashier's station, or the other one.
    const bool proprio = sorte(2) == 0;
    int estacao = m_atual;
    for (int e = 0; e < 2; ++e)
        if ((m_estacoes[e].idUsuario == p.caixa) == proprio)
            estacao = e;
    entrar(estacao);
    *acao = QStringLiteral("%1 cancela o crediário %2 de %3 (pago no caixa do usuário %4)")
                .arg(gUsername)
                .arg(p.id)
                .arg(QDateTime::fromSecsSinceEpoch(p.horario).toString(QStringLiteral("dd/MM")))
                .arg(p.caixa);
    // The order's money, and each open session's cash as its screen counts it.
    const qint64 dinheiroDoPedido =
        soma(QStringLiteral("select coalesce(sum(valor), 0) from formapagto where id_pedido=%1").arg(p.id));
    const QHash<int, qint64> antes = dinheiroDasSessoes();
    const int ditosAntes = m_ditos.size();
    const Desfecho d = cancelarNaLoja(p.id);
    const QStringList ditos = m_ditos.mid(ditosAntes);
    m_erroVarejo = conferirDito(p.id, dinheiroDoPedido, antes, ditos);
    return d;
}

// Each open session's cash payments, in cents, by session.
QHash<int, qint64> DiaAleatorio::dinheiroDasSessoes()
{
    QHash<int, qint64> r;
    QSqlQuery q(QStringLiteral(
        "select s.id_fechacaixa, (select coalesce(sum(f.valor), 0) from formapagto f where"
        " f.id_caixa=s.id_usuario and f.data>=s.hor_abertura and f.modopagto=1)"
        " from fechamentocaixa s where s.id_gerente=0"));
    while (q.next())
        r.insert(q.value(0).toInt(), centavos(q.value(1).toDouble()));
    return r;
}

// What the cancel told: the whole of the order's money once (done or
// refused), and the cash told is what left the canceller's drawer's
// figures, no other drawer's moving.
QString DiaAleatorio::conferirDito(int idPedido, qint64 dinheiroDoPedido, const QHash<int, qint64> &antes,
                                   const QStringList &ditos)
{
    static const QRegularExpression devolva(
        QStringLiteral("(?:Devolva ao cliente|tirou das contas do caixa os) R\\$ ?([0-9.]+,[0-9]{2})"));
    static const QRegularExpression recusa(QStringLiteral("Este pedido tem R\\$ ?([0-9.]+,[0-9]{2}) recebidos"));
    static const QRegularExpression emDinheiro(QStringLiteral("R\\$ ?([0-9.]+,[0-9]{2}) em dinheiro"));
    const bool cancelado =
        m_db.valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(idPedido)).toInt() == 32;
    int vezes = 0;
    const qint64 dito = somaDita(ditos, cancelado ? devolva : recusa, &vezes);
    if (dinheiroDoPedido > 0 && (dito != dinheiroDoPedido || vezes != 1))
        return QStringLiteral("[crediário:dito] pedido %1 %2: o cliente pagou %3, e foi dito %4 (%5 vez(es)): %6")
            .arg(idPedido)
            .arg(cancelado ? QStringLiteral("cancelado") : QStringLiteral("recusado"))
            .arg(reais(dinheiroDoPedido), reais(dito))
            .arg(vezes)
            .arg(caixas(ditos));
    const QHash<int, qint64> depois = dinheiroDasSessoes();
    const int minha = sessaoAberta(gIdUsuario);
    const qint64 dinheiroDito = cancelado ? somaDita(ditos, emDinheiro) : 0;
    for (auto it = depois.cbegin(); it != depois.cend(); ++it) {
        const qint64 saiu = antes.value(it.key(), it.value()) - it.value();
        const qint64 esperado = it.key() == minha ? dinheiroDito : 0;
        if (saiu != esperado)
            return QStringLiteral("[crediário:dito] pedido %1: saíram %2 em dinheiro das contas da sessão %3,"
                                  " e foi dito %4 em dinheiro ao caixa da sessão %5: %6")
                .arg(idPedido)
                .arg(reais(saiu))
                .arg(it.key())
                .arg(reais(dinheiroDito))
                .arg(minha)
                .arg(caixas(ditos));
    }
    return QString();
}

// Each instalment counted once: a standing order sold on "Crediário" holds
// as money what its paid instalments came to (the entry and each paid at
// the dialog, their paid mark a status), no more; a cancelled one holds
// none (each refund written once) and owes no instalment; the open
// instalments the store's figures show are those of standing orders.
QString DiaAleatorio::conferirCrediario()
{
    const QString erroDoPasso = m_erroVarejo;
    m_erroVarejo.clear();
    if (!erroDoPasso.isEmpty())
        return erroDoPasso;
    QSqlQuery q(QStringLiteral(
        "select p.id_pedido, p.status, (select coalesce(sum(f.valor), 0) from formapagto f where"
        " f.id_pedido=p.id_pedido), (select coalesce(sum(pa.parcela), 0) from parcelamento pa"
        " where pa.id_pedido=p.id_pedido and pa.pago=1), (select count(*) from parcelamento pa"
        " where pa.id_pedido=p.id_pedido and pa.pago=0) from pedido p where exists (select 1 from"
        " parcelamento pa where pa.id_pedido=p.id_pedido) or (p.pagamento=128 and p.status=32)"));
    while (q.next()) {
        const qint64 dinheiro = centavos(q.value(2).toDouble());
        const qint64 pagas = centavos(q.value(3).toDouble());
        const bool cancelado = q.value(1).toInt() == 32;
        if (cancelado && (dinheiro != 0 || q.value(4).toInt() != 0))
            return QStringLiteral("[crediário:uma vez] pedido %1 cancelado guarda %2 em pagamentos e %3"
                                  " parcela(s) em aberto")
                .arg(q.value(0).toString(), reais(dinheiro), q.value(4).toString());
        if (!cancelado && dinheiro != pagas)
            return QStringLiteral("[crediário:uma vez] pedido %1: as parcelas pagas somam %2, os pagamentos %3")
                .arg(q.value(0).toString(), reais(pagas), reais(dinheiro));
    }
    // The instalments of a sale on credit add up to what it charged (no
    // instalment is paid late in these days: none carries a fine).
    QSqlQuery plano(QStringLiteral(
        "select p.id_pedido, p.total+coalesce(p.entrega, 0)-coalesce(p.desconto, 0),"
        " (select coalesce(sum(pa.parcela), 0) from parcelamento pa where pa.id_pedido=p.id_pedido)"
        " from pedido p where p.status<>32 and exists (select 1 from"
        " parcelamento pa where pa.id_pedido=p.id_pedido)"));
    while (plano.next())
        if (centavos(plano.value(1).toDouble()) != centavos(plano.value(2).toDouble()))
            return QStringLiteral("[crediário:parcelas] pedido %1 vendido por %2 em parcelas que somam %3")
                .arg(plano.value(0).toString(), reais(centavos(plano.value(1).toDouble())),
                     reais(centavos(plano.value(2).toDouble())));
    const qint64 abertas = centavos(QueryUtility::LerSomaParcelasAbertas());
    const qint64 devidas = soma(QStringLiteral(
        "select coalesce(sum(pa.parcela), 0) from parcelamento pa join pedido p on"
        " p.id_pedido=pa.id_pedido where pa.pago=0 and p.status<>32"));
    if (abertas != devidas)
        return QStringLiteral("[crediário:abertas] o crediário mostra %1 em parcelas abertas, os pedidos"
                              " de pé devem %2")
            .arg(reais(abertas), reais(devidas));
    return QString();
}
