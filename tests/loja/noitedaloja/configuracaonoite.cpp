/*
 * Enters the evening's settings through the application's own screens, as a user would, and checks
 * what each screen stored with queries on the database. entrar() is the way in: it logs in as
 * administrator, runs the fiscal, catalogue, marketplace and online account steps, logs the
 * cashier back in and lets her choose the printer for online orders. Most screens are reached
 * through pelaJanela(), which clicks a button and runs the gestures inside the dialog that opens.
 * Qt's check macros only leave the function or lambda they stand in, so the steps are separated by
 * tests of currentTestFailed().
 */
#include "configuracaonoite.h"
#include "gestosnoite.h"

#include "core/globais.h"
#include "core/segredo.h"
#include "sales/venda.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/lojadodia.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"
#include "support/satteste.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

using namespace GestosNoite;

namespace ConfiguracaoNoite {

namespace {

// Returns an empty path when the file cannot be created, which sat() checks. The single row
// carries code 21069090, the same one itensSat() types as the dish's classification, so the two
// must change together. The file is closed, and its data flushed, when f goes out of scope.
QString arquivoIbpt(const QString &pasta)
{
    // The IBPT table as published (a header line, ';' between the cells).
    const QString caminho = QDir(pasta).filePath(QStringLiteral("ibpt_sp.csv"));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
            "vigenciainicio;vigenciafim;chave;versao;fonte\n"
            "21069090;;0;preparações;13,45;15,10;18,00;2,00;01/01/2026;31/12/2026;A1B2C3;26.1.A;IBPT\n");
    return caminho;
}

// Classifies one price by hand and copies the result to the rest. Column 1 of the list holds the
// price id and column 2 the name used to find the row.
void itensSat(QWidget *tela)
{
    auto *itens = filho<QTableView>(tela, "tableView");
    QVERIFY(itens && itens->model()->rowCount() > 0);
    // The dish first, then its classification copied to every other price.
    const int linha = linhaCom(itens, 2, QStringLiteral("Parmegiana"));
    QVERIFY(linha >= 0);
    const int idPreco = itens->model()->index(linha, 1).data().toInt();
    // The signal is emitted directly, so the row is opened for editing without depending on scroll
    // position or pixel coordinates.
    emit itens->doubleClicked(itens->model()->index(linha, 2));
    escrever(tela, "lineEdit_ncm", QStringLiteral("21069090"));
    escrever(tela, "lineEdit_cfop", QStringLiteral("5102"));
    escolherDado(tela, "comboBox_icms", QStringLiteral("00"));
    escolherDado(tela, "comboBox_origem", QStringLiteral("0"));
    escrever(tela, "lineEdit_picms", QStringLiteral("18"));
    escolherDado(tela, "comboBox_piscst", QStringLiteral("01"));
    // The rates are typed on different scales: ICMS as 18, but PIS and COFINS as the fractions
    // 0.0165 and 0.076. The final query in sat() expects these same figures back.
    escrever(tela, "lineEdit_aliqpercpis", QStringLiteral("0.0165"));
    escolherDado(tela, "comboBox_cstcofins", QStringLiteral("01"));
    escrever(tela, "lineEdit_aliqperccofins", QStringLiteral("0.076"));
    QCOMPARE(apertar(tela, "pushButton_gravar"), QStringList());

    // The row is searched for again because saving may rebuild or reorder the list; the price id
    // then confirms it is the same item as before.
    const int classificada = linhaCom(itens, 2, QStringLiteral("Parmegiana"));
    QVERIFY(classificada >= 0);
    QCOMPARE(itens->model()->index(classificada, 1).data().toInt(), idPreco);
    emit itens->doubleClicked(itens->model()->index(classificada, 2));
    QAbstractItemModel *m = itens->model();
    // The range runs from the first row to the last in column 2, so the copy reaches the whole
    // list. For 5 rows that is rows 0 to 4.
    itens->selectionModel()->select(QItemSelection(m->index(0, 2), m->index(m->rowCount() - 1, 2)),
                                    QItemSelectionModel::Select);
    QCOMPARE(apertar(tela, "pushButton_copiar"), QStringList());
}

// Pairs each payment mode, found by its name in the list, with a fiscal code chosen by its visible
// text. sat() later reads the two pairs back as "1=1,2=3".
void pagamentosSat(QWidget *tela)
{
    auto *modos = filho<QTableView>(tela, "tableView_modopagto");
    QVERIFY(modos);
    const QList<QPair<QString, QString>> codigos{{QStringLiteral("Dinheiro"), QStringLiteral("Dinheiro")},
                                                 {QStringLiteral("Cartão"), QStringLiteral("Cartão de Crédito")}};
    for (const auto &c : codigos) {
        const int linha = linhaCom(modos, 2, c.first);
        QVERIFY2(linha >= 0, qPrintable(c.first));
        // The row is made current as well as selected, and the previous selection is cleared, so
        // the code chosen next applies to this mode alone.
        modos->selectionModel()->setCurrentIndex(modos->model()->index(linha, 2),
                                                 QItemSelectionModel::ClearAndSelect
                                                     | QItemSelectionModel::Rows);
        escolherTexto(tela, "comboBox_codpagto", c.second);
        QCOMPARE(apertar(tela, "pushButton"), QStringList());
    }
}

} // namespace

// Works for both directions of the switch. The last check proves only that somebody is logged in,
// not who; entrar() checks the administrator's type separately.
void trocarUsuario(QWidget *janela, const QString &funcao, const QString &senha)
{
    pelaJanela(janela, "pushButton_trocarusuario", [&](QWidget *tela) {
        escolherTexto(tela, "comboBox_funcao", funcao);
        escrever(tela, "lineEdit_senha", senha);
        QCOMPARE(apertar(tela, "pushButton_ok"), QStringList());
    });
    QVERIFY2(gIdUsuario != 0, qPrintable(funcao));
}

// The answer has to be registered before the click, because a modal dialog keeps click() from
// returning until it is closed. The gestures therefore run from inside that call, and their
// captured references stay valid until aguardar() is done.
void pelaJanela(QWidget *janela, const char *botao, const std::function<void(QWidget *)> &gestos)
{
    auto *b = filho<QAbstractButton>(janela, botao);
    QVERIFY(b);
    ModalDriver driver;
    QString aberta;
    driver.responderDialogo([&](QWidget *tela) {
        aberta = QString::fromLatin1(tela->metaObject()->className());
        // The gestures may close or even destroy the screen, for example by saving. The guarded
        // pointer turns null in that case, so only a screen still alive and visible is closed
        // here.
        QPointer<QWidget> viva(tela);
        gestos(tela);
        if (viva && viva->isVisible())
            viva->close();
    });
    b->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // An empty class name means the button opened no dialog and the gestures never ran, which
    // would otherwise pass unnoticed.
    QVERIFY2(!aberta.isEmpty(), botao);
}

// The municipal registration is left blank on purpose in the check too: concat_ws keeps an empty
// string but drops a NULL, so the double bar after 111222333444 requires the column to be stored
// as empty text.
void numerosFiscais(QWidget *janela)
{
    pelaJanela(janela, "pushButton_configloja", [](QWidget *tela) {
        escrever(tela, "lineEdit_cnpj", QStringLiteral("1222333000181"));
        escrever(tela, "lineEdit_inscrest", QStringLiteral("111222333444"));
        escrever(tela, "lineEdit_inscrmunic", QString());
        // The store has no map token: nothing said of maps.
        QCOMPARE(apertar(tela, "pushButton_salvar", {"Ok"}), QStringList{"Dados alterados com sucesso!"});
    });
    QCOMPARE(valor("select concat_ws('|', nome, cnpj, inscrest, inscrmunicipal, qte_mesas, numvias,"
                   " taxa_servico, config) from loja"),
             QStringLiteral("Pizzaria do Dia|1222333000181|111222333444||4|2|10.00|0"));
}

// The order follows the dependencies: device data before the switch that activates it, and the tax
// table before the items that use it. The library must already be installed in the station folder.
// The queries after the dialog closes verify the stored result of all the tabs together.
void sat(QWidget *janela, const QString &pastaCupons, const QString &pasta)
{
    const QString ibpt = arquivoIbpt(pasta);
    QVERIFY(!ibpt.isEmpty());
    pelaJanela(janela, "pushButton_configsat", [&](QWidget *tela) {
        // "SAT": the station's device, then the switch.
        escrever(tela, "lineEdit_cnpjswhouse", QStringLiteral("11111111000191"));
        filho<QTextEdit>(tela, "textEdit_signac")->setPlainText(QStringLiteral("ASSINATURA-CAIXA"));
        escolherDado(tela, "comboBox_regespissqn", 3);
        escolherDado(tela, "comboBox_descontoissqn", QStringLiteral("N"));
        QCOMPARE(apertar(tela, "pushButton_gravarsat", {"Ok"}), QStringList{"Itens gravados com sucesso!"});
        QCOMPARE(apertar(tela, "radioButton_sim"), QStringList());
        QCOMPARE(gSatAtivo, 2);
        apertar(tela, "radioButton_desenvolvimento");
        apertar(tela, "radioButton_008");
        {
            // The prepared answer covers the folder chooser opened by the next click. The block
            // limits its life, so the file chooser further down gets an answer of its own.
            EscolhaRoteiro escolha({pastaCupons});
            apertar(tela, "pushButton_findcupomdir");
            QCOMPARE(escolha.semResposta(), 0);
        }
        QCOMPARE(apertar(tela, "pushButton_gravardir", {"Ok"}), QStringList{"Diretório Gravado!"});

        // "IBPT": the table of approximate taxes the classification reads.
        {
            EscolhaRoteiro escolha({ibpt});
            apertar(tela, "pushButton_csv");
            QCOMPARE(escolha.semResposta(), 0);
        }
        QCOMPARE(apertar(tela, "pushButton_importar", {"Sim"}),
                 QStringList{"Confirma importar nova tabela IBPT?"});

        itensSat(tela);
        pagamentosSat(tela);
    });
    // A failed check in the gestures leaves only the lambda; without this return the queries below
    // would report further errors that merely follow from the first.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(valor("select concat_ws('|', regtribissqn, indratissqn, cnpj_sh, sign_ac, ativo, hostname)"
                   " from sat_config"),
             QStringLiteral("3|N|11111111000191|ASSINATURA-CAIXA|1|%1").arg(LojaDoDia::hostCaixa()));
    // Zero here means the copy reached every price: none is left without a fiscal item.
    QCOMPARE(valor("select count(*) from preco where id_preco not in (select id_preco from sat_item)"),
             QStringLiteral("0"));
    // With distinct, identical rows collapse into one, so a single group proves that all items
    // share one classification. A row that differed would add a second group after a comma. The
    // codes typed as "00" and "01" read back as 0 and 1, and csosn, which no gesture fills, reads
    // -9999.
    QCOMPARE(valor("select group_concat(distinct concat_ws('|', origem, cst_icms, perc_icms, csosn,"
                   " cst_pis, perc_pis, cst_cofins, perc_cofins, ncm, cfop)) from sat_item"),
             QStringLiteral("0|0|18|-9999|1|0.0165|1|0.076|21069090|5102"));
    // Ordering by mask keeps the text stable whatever order the rows were stored in.
    QCOMPARE(valor("select group_concat(concat(m.mask, '=', s.id_satcodmodpag) order by m.mask)"
                   " from sat_modpag s join modo_pag m on m.id_modopag=s.id_modopag"),
             QStringLiteral("1=1,2=3"));
    QCOMPARE(valor("select valor from config where tag=3"), pastaCupons);
}

void ifood(QWidget *janela)
{
    pelaJanela(janela, "pushButton_ifood", [](QWidget *tela) {
        escrever(tela, "lineEdit_clientid", QStringLiteral("cliente-noite"));
        escrever(tela, "lineEdit_clientsecret", QStringLiteral("segredo-noite"));
        escrever(tela, "lineEdit_username", QStringLiteral("loja"));
        escrever(tela, "lineEdit_password", QStringLiteral("senha"));
        escrever(tela, "lineEdit_merchantid", QStringLiteral("m-noite"));
        escolherTexto(tela, "comboBox_hostname", LojaDoDia::hostCaixa());
        auto *ativo = filho<QAbstractButton>(tela, "checkBox_ativo");
        // A click toggles the box, so it must start unchecked; on a box already checked the same
        // click would switch the integration off.
        QVERIFY(ativo && !ativo->isChecked());
        ativo->click();
        QCOMPARE(apertar(tela, "pushButton_salvar"), QStringList());
    });
    // The count comes first so that a second row in the table would show up as a 2 in the text.
    QCOMPARE(valor("select concat_ws('|', count(*), client_id, username, merchant_id, hostname, ativo,"
                   " round_mode, taxa) from ifood"),
             QStringLiteral("1|cliente-noite|loja|m-noite|%1|1|0|0").arg(LojaDoDia::hostCaixa()));
    // The secrets are kept enciphered.
    QCOMPARE(Segredo::revelar(valor("select client_secret from ifood")), QStringLiteral("segredo-noite"));
    QCOMPARE(Segredo::revelar(valor("select password from ifood")), QStringLiteral("senha"));
    // Deciphering to the right value does not by itself show that the column is enciphered, so the
    // raw text is compared with the password too.
    QVERIFY(valor("select password from ifood") != QLatin1String("senha"));
}

void contaOnline(QWidget *janela, const QString &token)
{
    pelaJanela(janela, "pushButton_pratolivre", [&](QWidget *tela) {
        // The token is typed in its protected form, not in the clear, and the last check of this
        // function reveals the stored value to get the original back.
        escrever(tela, "lineEdit_token", Segredo::guardar(token));
        escolherTexto(tela, "comboBox_hostname", LojaDoDia::hostCaixa());
        auto *ativo = filho<QAbstractButton>(tela, "checkBox_ativo");
        QVERIFY(ativo && !ativo->isChecked());
        ativo->click();
        QCOMPARE(apertar(tela, "pushButton_gravar", {"Ok"}),
                 QStringList{"Favor reiniciar programa para ativar modificações!"});
    });
    // The empty second field is pl_user, which the gestures do not fill; it has to be empty text,
    // since concat_ws would drop a NULL.
    QCOMPARE(valor("select concat_ws('|', count(*), pl_user, ativo, hostname) from pratolivre"),
             QStringLiteral("1||1|%1").arg(LojaDoDia::hostCaixa()));
    QCOMPARE(Segredo::revelar(valor("select token from pratolivre")), token);
}

// Runs in the cashier's session, on a sales screen that lives only for this function. The choice
// is made in a dialog opened from that screen.
void impressoraOnline()
{
    ModalDriver nada;
    Venda venda(nullptr);
    venda.show();
    QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    apertar(&venda, "pushButton_atendonline", [](ModalDriver &d) {
        d.responderDialogo([](QWidget *pedidos) {
            escolherDado(pedidos, "comboBox_prtonline", QStringLiteral("1"));
            // The dialog is left by rejecting it, yet the printer is expected in the table
            // afterwards: choosing it in the box is what stores it.
            static_cast<QDialog *>(pedidos)->reject();
        });
    });
    QCOMPARE(valor("select group_concat(concat_ws('|', hostname, id_impressora)) from lugar_prt"
                   " where cod_botao=10"),
             QStringLiteral("%1|1").arg(LojaDoDia::hostCaixa()));
}

namespace {

// Kept apart from entrar() so that its early returns end only the administrator's part, and the
// cashier is still logged back in afterwards.
void peloAdministrador(QWidget *janela, const QString &pastaEstacao, const QString &pastaCupons,
                       const QString &tokenOnline)
{
    // The device's library, installed on the station as its maker ships it.
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), pastaEstacao, "libsat"));
    numerosFiscais(janela);
    if (QTest::currentTestFailed())
        return;
    sat(janela, pastaCupons, pastaEstacao);
    {
        // No online account yet: the catalogue's changes go nowhere else.
        const int loja = gIdPizzaria;
        gIdPizzaria = 0;
        // The guard puts the store id back on leaving the block, including through the return
        // inside the loop, so a failed step does not leave it at 0.
        const auto online = qScopeGuard([loja] { gIdPizzaria = loja; });
        // These functions share one signature and run in the order listed; the first failure stops
        // the rest.
        for (const auto &passo : {secaoInsumos, niveisDeEstoque, consumiveis, receita, fornecedor}) {
            if (QTest::currentTestFailed())
                return;
            passo(janela);
        }
    }
    if (QTest::currentTestFailed())
        return;
    ifood(janela);
    if (QTest::currentTestFailed())
        return;
    contaOnline(janela, tokenOnline);
}

} // namespace

// The closing printer step depends on the second login having worked, so it is skipped once
// anything has failed.
void entrar(QWidget *janela, const QString &senhaAdmin, const QString &pastaEstacao,
            const QString &pastaCupons, const QString &tokenOnline)
{
    trocarUsuario(janela, QStringLiteral("Admin"), senhaAdmin);
    if (QTest::currentTestFailed())
        return;
    // Confirms that the login gave the administrator's type before the settings are touched.
    QCOMPARE(gTipoUsuario, 1);
    peloAdministrador(janela, pastaEstacao, pastaCupons, tokenOnline);
    // The cashier is back (after a failed step as well); the sales screen is hers.
    trocarUsuario(janela, QStringLiteral("Caixa"), QStringLiteral("caixa"));
    if (QTest::currentTestFailed())
        return;
    impressoraOnline();
}

} // namespace ConfiguracaoNoite
