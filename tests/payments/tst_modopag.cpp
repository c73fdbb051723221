/*
 * Drives the ModoPag screen through its own widgets and checks the result both on the screen and
 * in the database. The first tests cover the payment modes (the limit of 16, refused input, moving
 * between the active and inactive lists), the later ones the card brands: code, rate, activation
 * and the import from a CSV file. init puts the tables back to the same five brands and no modes
 * before each test. A test then adds its rows, opens the screen with abrir, queues the answers on
 * a ModalDriver and only then clicks what opens a dialog.
 */
#include "core/globais.h"
#include "payments/modopag.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QPushButton *botao(QWidget *t, const char *nome) { return filho<QPushButton>(t, nome); }
void clicar(QWidget *t, const char *nome) { QTest::mouseClick(botao(t, nome), Qt::LeftButton); }

// Selects the rows of a list whose first column reads one of `nomes`.
void selecionar(QAbstractItemView *view, const QStringList &nomes)
{
    // The selection below only adds rows, so what was selected before has to go first. A name that
    // is not in the list is passed over without an error.
    view->clearSelection();
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (nomes.contains(view->model()->index(r, 0).data().toString()))
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Clicks the line of a table or list whose column `coluna` reads `texto`.
bool clicarLinha(QAbstractItemView *view, int coluna, const QString &texto)
{
    // Stops at the first line that matches. False means no line has the text, which apagarETaxa
    // uses to prove that a brand left the table.
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex i = view->model()->index(r, coluna);
        if (i.data().toString() == texto) {
            // An item view takes its mouse events on the viewport, and visualRect is in the
            // viewport's coordinates. The line must be in the visible part of the view for the
            // click to land on it.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(i).center());
            return true;
        }
    }
    return false;
}

} // namespace

// The database and the folder live as long as the test object, while the screen is opened anew in
// each test.
class TstModoPag : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void limiteDeModos();
    void outraEstacaoNoLimite();
    void modoRecusado_data();
    void modoRecusado();
    void moverModos();
    void mascaraDesconhecida();
    void codigosIfood();
    void gravarBandeira();
    void codigoDesconhecido();
    void varejoMantemCodigo();
    void apagarETaxa();
    void bandeiraFalha();
    void inativas();
    void lerCsv();
    void csvSoConhecidas_data();
    void csvSoConhecidas();
    void csvFalhaNaImportacao();

private:
    std::unique_ptr<ModoPag> abrir();
    void modos(int quantidade, int ativos);
    QString arquivo(const QString &nome, const QByteArray &conteudo);
    QString lerArquivo(ModoPag &tela, const QString &caminho, bool aviso, bool sumir = false);
    // Made once in initTestCase and shared by the tests; init resets just the two tables and the
    // triggers they use.
    QScopedPointer<TestDatabase> m_db;
    // Holds the CSV files written by arquivo and is removed with them when the test object is
    // destroyed.
    QTemporaryDir m_pasta;
};

void TstModoPag::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_pasta.isValid());
}

// Runs before each test. The triggers are dropped because bandeiraFalha and csvFalhaNaImportacao
// leave theirs behind, and they would refuse writes in later tests. Among the brands, the highest
// active position is 12 and the highest of all is 40, on an inactive one, which lets lerCsv tell
// which of them an import continues from.
void TstModoPag::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from modo_pag"), QStringLiteral("delete from bandeira_cartaocredito"),
        QStringLiteral("drop trigger if exists recusa_bandeira"),
        QStringLiteral("drop trigger if exists recusa_bandeira_upd"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao, codigo, taxa) "
                       "values (1, 'Visa', 1, 5, 'VIS', 1.5), (2, 'Master', 1, 12, 'MC', 0), "
                       "(3, 'Antiga', 0, 40, 'OLD', 0), (4, 'Sem código', 1, 3, NULL, 0), "
                       "(5, 'Estranha', 1, 7, 'ZZZ', 0)")}));
    // varejoMantemCodigo sets this global to 1, so it is put back here for the tests that follow.
    gTipoLoja = 0;
}

// The caller owns the screen, which closes at the end of the test. Rows that the screen should
// know from the start must be inserted before this call.
std::unique_ptr<ModoPag> TstModoPag::abrir()
{
    std::unique_ptr<ModoPag> t(new ModoPag(nullptr));
    t->show();
    return t;
}

// Adds modes named by their index, the first `ativos` of them active: modos(5, 3) gives Modo 0 to
// 2 active, Modo 3 and 4 inactive. Each call counts from 0 again, so a second call repeats names.
void TstModoPag::modos(int quantidade, int ativos)
{
    // %1 stands twice in the text, so the one arg(i) fills both the name and the position.
    for (int i = 0; i < quantidade; ++i)
        QVERIFY(m_db->exec(QStringLiteral("insert into modo_pag (modo_pagamento, mask, ordem, ativo) "
                                          "values ('Modo %1', 1, %1, %2)").arg(i).arg(i < ativos ? 1 : 0)));
}

void TstModoPag::limiteDeModos()
{
    // The limit counts inactive modes too: 12 active and 3 inactive make 15, which leaves room for
    // exactly one more.
    modos(15, 12);
    auto t = abrir();
    QVERIFY(botao(t.get(), "pushButton_novo")->isEnabled());
    QVERIFY(!botao(t.get(), "pushButton_apagar")->isEnabled());
    auto *combo = filho<QComboBox>(t.get(), "comboBox_modo");
    combo->setCurrentIndex(combo->findText("Cartão"));
    filho<QLineEdit>(t.get(), "lineEdit_descricao")->setText("Crédito");
    // A position that is not a number does not block the save; it is stored as 0, the middle value
    // of "2/0/1" below.
    filho<QLineEdit>(t.get(), "lineEdit_posicao")->setText("x");
    clicar(t.get(), "pushButton_novo");
    QCOMPARE(m_db->contar("modo_pag"), 16);
    QCOMPARE(m_db->valor("select concat(mask,'/',ordem,'/',ativo) from modo_pag where modo_pagamento='Crédito'")
                 .toString(), QStringLiteral("2/0/1"));
    QCOMPARE(botao(t.get(), "pushButton_novo")->text(), QStringLiteral("Novo"));
    // With 16 modes the form is back to "Novo", and nothing more can be added.
    QVERIFY(!botao(t.get(), "pushButton_novo")->isEnabled());

    auto *ativos = filho<QListView>(t.get(), "listView_modopagativo");
    // Choosing an existing mode turns the same button into "Atualizar" and enables it again, since
    // an update adds no row even when the limit is reached.
    QVERIFY(clicarLinha(ativos, 0, "Modo 3"));
    QCOMPARE(botao(t.get(), "pushButton_novo")->text(), QStringLiteral("Atualizar"));
    QVERIFY(botao(t.get(), "pushButton_novo")->isEnabled());
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_posicao")->text(), QStringLiteral("3"));
    filho<QLineEdit>(t.get(), "lineEdit_descricao")->setText("Modo três");
    clicar(t.get(), "pushButton_novo");
    QCOMPARE(m_db->contar("modo_pag"), 16);
    QCOMPARE(m_db->contar("modo_pag", "modo_pagamento='Modo três' and ordem=3"), 1);
    // After the update the form returns to a new mode, so the limit applies again.
    QVERIFY(!botao(t.get(), "pushButton_novo")->isEnabled());
    QVERIFY(filho<QLineEdit>(t.get(), "lineEdit_descricao")->text().isEmpty());

    QVERIFY(clicarLinha(ativos, 0, "Modo 4"));
    // Leaves the editing of Modo 4 without saving: the form goes back to "Novo", disabled because
    // the 16 places are still taken.
    clicar(t.get(), "pushButton_novo_2");
    QCOMPARE(botao(t.get(), "pushButton_novo")->text(), QStringLiteral("Novo"));
    QVERIFY(!botao(t.get(), "pushButton_novo")->isEnabled());
    QCOMPARE(combo->currentIndex(), 0);
}

void TstModoPag::outraEstacaoNoLimite()
{
    modos(15, 15);
    // Opened at 15 modes, so the button is enabled. The sixteenth row comes in behind the screen's
    // back, and the refusal has to come from a check made when saving.
    auto t = abrir();
    modos(1, 1);   // another station takes the last place
    auto *combo = filho<QComboBox>(t.get(), "comboBox_modo");
    combo->setCurrentIndex(combo->findText("Dinheiro"));
    filho<QLineEdit>(t.get(), "lineEdit_descricao")->setText("Extra");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_novo");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Erro!"});
    QCOMPARE(m_db->contar("modo_pag"), 16);
    // The refused save also brings the button up to date with the real count.
    QVERIFY(!botao(t.get(), "pushButton_novo")->isEnabled());
}

void TstModoPag::modoRecusado_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("mensagem");
    // Both fields are missing in this row, and the mode's message is the one expected: the mode is
    // checked before the name.
    QTest::newRow("sem modo nem nome") << "Modo" << "" << "Selecione modo de pagamento";
    QTest::newRow("sem nome") << "Cheque" << "" << "Descrição de modo vazia";
}

void TstModoPag::modoRecusado()
{
    QFETCH(QString, modo);
    QFETCH(QString, descricao);
    QFETCH(QString, mensagem);
    auto t = abrir();
    auto *combo = filho<QComboBox>(t.get(), "comboBox_modo");
    combo->setCurrentIndex(combo->findText(modo));
    filho<QLineEdit>(t.get(), "lineEdit_descricao")->setText(descricao);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_novo");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Erro!"});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    // The table starts empty, so a count of 0 shows that the refused mode was not written.
    QCOMPARE(m_db->contar("modo_pag"), 0);
}

void TstModoPag::moverModos()
{
    modos(5, 3);
    auto t = abrir();
    auto *ativos = filho<QListView>(t.get(), "listView_modopagativo");
    auto *inativos = filho<QListView>(t.get(), "listView_modopaginativo");
    // With nothing selected the button must change nothing: the 3 active modes stay.
    ativos->clearSelection();
    clicar(t.get(), "pushButton_inativar");
    QCOMPARE(m_db->contar("modo_pag", "ativo=1"), 3);

    // Several lines move in one click. Modo 0 and 2 join Modo 3 and 4 among the inactive, and Modo
    // 1 is left alone in the active list.
    selecionar(ativos, {"Modo 0", "Modo 2"});
    clicar(t.get(), "pushButton_inativar");
    QCOMPARE(m_db->contar("modo_pag", "ativo=0 and modo_pagamento in ('Modo 0','Modo 2','Modo 3','Modo 4')"), 4);
    QCOMPARE(ativos->model()->rowCount(), 1);

    // Of the 4 inactive modes 3 go back, which makes 1 + 3 = 4 active and leaves only Modo 2.
    selecionar(inativos, {"Modo 3", "Modo 4", "Modo 0"});
    clicar(t.get(), "pushButton_ativar");
    QCOMPARE(m_db->contar("modo_pag", "ativo=1"), 4);
    QCOMPARE(inativos->model()->rowCount(), 1);
}

void TstModoPag::mascaraDesconhecida()
{
    // Mask 8 has no entry in the combo, so the mode opens with no selection at all. Saving is then
    // refused as if no mode had been chosen, instead of storing some other mask.
    QVERIFY(m_db->exec("insert into modo_pag (modo_pagamento, mask, ordem, ativo) values ('Consig', 8, 1, 1)"));
    auto t = abrir();
    QVERIFY(clicarLinha(filho<QListView>(t.get(), "listView_modopagativo"), 0, "Consig"));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_modo")->currentIndex(), -1);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_novo");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Selecione modo de pagamento"});
}

void TstModoPag::codigosIfood()
{
    auto t = abrir();
    auto *combo = filho<QComboBox>(t.get(), "comboBox_tagifood");
    // The "Tag" entry, which carries no code, plus 80 entries after it.
    QCOMPARE(combo->count(), 81);
    QCOMPARE(combo->itemText(0), QStringLiteral("Tag"));
    QVERIFY(combo->itemData(0).toString().isEmpty());
    // PIX is in the list twice, at 1 and at 80. findData returns the first, so a brand saved with
    // PIX shows entry 1 when it is opened again, as gravarBandeira checks.
    QCOMPARE(combo->findData(QStringLiteral("PIX")), 1);
    QCOMPARE(combo->itemData(80).toString(), QStringLiteral("PIX"));
    QCOMPARE(combo->itemText(combo->findData(QStringLiteral("CPRCAR"))),
             QStringLiteral("VALE - COOPER CARD CARTÃO)"));
    QCOMPARE(combo->findData(QStringLiteral("VISE")), 79);
}

void TstModoPag::gravarBandeira()
{
    auto t = abrir();
    t->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
    filho<QLineEdit>(t.get(), "lineEdit_flag")->setText("Pix Loja");
    filho<QLineEdit>(t.get(), "lineEdit_flag_pos")->setText("9");
    auto *combo = filho<QComboBox>(t.get(), "comboBox_tagifood");
    combo->setCurrentIndex(combo->findData(QStringLiteral("PIX")));
    ModalDriver driver;
    // The keypad's answer is queued before the click that opens it. The 2.5 typed there shows on
    // the button with two decimals, as 2.50.
    driver.responderDialogo(digitarKeypad("2.5"));
    clicar(t.get(), "pushButton_taxa");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(botao(t.get(), "pushButton_taxa")->text(), QStringLiteral("2.50"));
    clicar(t.get(), "pushButton_flagok");
    // Code, rate, position and active flag in one text: a new brand is stored as active without
    // the form asking for it.
    QCOMPARE(m_db->valor("select concat(codigo,'/',taxa,'/',posicao,'/',ativo) from bandeira_cartaocredito "
                         "where nomebandeira='Pix Loja'").toString(),
             QStringLiteral("PIX/2.50/9/1"));
    // Back to a new brand.
    QCOMPARE(botao(t.get(), "pushButton_taxa")->text(), QStringLiteral("[%]"));
    // The form is emptied after the save, so the values read after the click below come from the
    // stored brand and not from what was typed.
    QCOMPARE(combo->currentIndex(), 0);
    auto *ativas = filho<QTableView>(t.get(), "tableView_flag_en");
    QVERIFY(clicarLinha(ativas, 1, "Pix Loja"));
    QCOMPARE(botao(t.get(), "pushButton_taxa")->text(), QStringLiteral("2.50"));
    QCOMPARE(combo->currentIndex(), 1);
}

void TstModoPag::codigoDesconhecido()
{
    auto t = abrir();
    auto *ativas = filho<QTableView>(t.get(), "tableView_flag_en");
    // The code ZZZ is not in the combo, which leaves it without a selection.
    QVERIFY(clicarLinha(ativas, 1, "Estranha"));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_tagifood")->currentIndex(), -1);
    clicar(t.get(), "pushButton_flagok");
    // Saving with no selection clears the old code. A NULL reads as an empty string here, so the
    // check accepts either of the two.
    QCOMPARE(m_db->valor("select codigo from bandeira_cartaocredito where id_bandeira=5").toString(), QString());
    // Still five brands: the save updated the chosen one instead of adding another.
    QCOMPARE(m_db->contar("bandeira_cartaocredito"), 5);
    // A brand with no code shows "Tag".
    QVERIFY(clicarLinha(ativas, 1, "Sem código"));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_tagifood")->currentIndex(), 0);
}

void TstModoPag::varejoMantemCodigo()
{
    // Has to be set before the screen is opened, whose column and combo are checked right after.
    gTipoLoja = 1;
    auto t = abrir();
    auto *ativas = filho<QTableView>(t.get(), "tableView_flag_en");
    QVERIFY(ativas->isColumnHidden(4));
    QVERIFY(!filho<QComboBox>(t.get(), "comboBox_tagifood")->isEnabled());
    QVERIFY(clicarLinha(ativas, 1, "Master"));
    // Only the name is changed. The combo is disabled in this kind of store, so the save must
    // leave the stored code MC alone, unlike codigoDesconhecido, where the code is cleared.
    filho<QLineEdit>(t.get(), "lineEdit_flag")->setText("Mastercard");
    clicar(t.get(), "pushButton_flagok");
    QCOMPARE(m_db->valor("select concat(nomebandeira,'/',codigo) from bandeira_cartaocredito where id_bandeira=2")
                 .toString(), QStringLiteral("Mastercard/MC"));
}

void TstModoPag::apagarETaxa()
{
    auto t = abrir();
    auto *ativas = filho<QTableView>(t.get(), "tableView_flag_en");
    QVERIFY(clicarLinha(ativas, 1, "Visa"));
    QCOMPARE(botao(t.get(), "pushButton_taxa")->text(), QStringLiteral("1.50"));
    {
        // A driver of its own for the first dialog, gone at the end of the block, so that the
        // second one starts with no answers or texts left over.
        ModalDriver driver;
        // Keys are pressed and the keypad is then closed without confirming, so the rate must stay
        // at 1.50.
        driver.responderDialogo([](QWidget *w) {
            teclarKeypad(w, "A9");
            fecharDialogo()(w);
        });
        clicar(t.get(), "pushButton_taxa");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(botao(t.get(), "pushButton_taxa")->text(), QStringLiteral("1.50"));
    }
    ModalDriver driver;
    driver.responderTexto("Sim");
    clicar(t.get(), "pushButton_apagarbandeira");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar Bandeira de Cartão"});
    QCOMPARE(driver.textos(), QStringList{"Confirma?"});
    QCOMPARE(m_db->contar("bandeira_cartaocredito", "id_bandeira=1"), 0);
    // The brand has to leave the table on the screen as well, not only the database.
    QVERIFY(!clicarLinha(ativas, 1, "Visa"));
}

void TstModoPag::bandeiraFalha()
{
    // Makes each UPDATE of a brand fail, whatever it changes. Saving and deactivating are both
    // updates, so one trigger covers the two buttons.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_bandeira_upd BEFORE UPDATE ON bandeira_cartaocredito "
                                      "FOR EACH ROW SIGNAL SQLSTATE '45000'")));
    auto t = abrir();
    QVERIFY(clicarLinha(filho<QTableView>(t.get(), "tableView_flag_en"), 1, "Visa"));
    filho<QLineEdit>(t.get(), "lineEdit_flag")->setText("Visa Nova");
    // The second click relies on the first failure leaving the brand open in the form, with the
    // typed name still there.
    for (const char *acao : {"pushButton_flagok", "pushButton_disflag"}) {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(t.get(), acao);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
        QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_flag")->text(), QStringLiteral("Visa Nova"));
    }
    // The stored row keeps both its name and its active flag, so neither click left a partial
    // change.
    QCOMPARE(m_db->contar("bandeira_cartaocredito", "nomebandeira='Visa' and ativo=1"), 1);
}

void TstModoPag::inativas()
{
    auto t = abrir();
    auto *view = filho<QTableView>(t.get(), "tableView_flag_dis");
    QCOMPARE(view->model()->rowCount(), 1);
    // Only column 1, the name, is visible; the other columns are in the model but hidden.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        QCOMPARE(view->isColumnHidden(c), c != 1);
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bandeira Inativa"));

    QVERIFY(clicarLinha(view, 1, "Antiga"));
    clicar(t.get(), "pushButton_enflag");
    // Antiga is the only inactive brand that init inserts, so none may be left.
    QCOMPARE(m_db->contar("bandeira_cartaocredito", "ativo=0"), 0);
}

// Writes a file in the temporary folder and returns its path, or an empty string if it can't be
// opened. An existing file of the same name is replaced. The file is closed as `f` goes out of
// scope, so the content is complete before the screen reads it.
QString TstModoPag::arquivo(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = m_pasta.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(conteudo);
    return caminho;
}

// Clicks the button that reads a CSV and returns the texts of the dialogs shown, joined by '|', so
// an empty string means it went through without a message. A driver failure or a wrong title of
// the file dialog comes back as text too, and the caller's QCOMPARE prints it.
QString TstModoPag::lerArquivo(ModoPag &tela, const QString &caminho, bool aviso, bool sumir)
{
    // Set up before the click, and kept to the end of the method for its titles to be checked.
    EscolhaRoteiro escolha({caminho});
    if (sumir)
        QFile::remove(caminho);   // chosen, then gone before it is opened
    ModalDriver driver;
    // An answer is queued only when a message is expected.
    if (aviso)
        driver.responder(QMessageBox::Ok);
    clicar(&tela, "pushButton_lerCSV");
    if (!driver.aguardar() || !driver.ok())
        return driver.relatorio();
    if (escolha.titulos() != QStringList{QStringLiteral("Abrir arquivo CSV")})
        return QStringLiteral("títulos ") + escolha.titulos().join(QLatin1Char(','));
    return driver.textos().join(QLatin1Char('|'));
}

void TstModoPag::lerCsv()
{
    // A second brand with the code VIS, so the code is in the table twice when the file is read.
    QVERIFY(m_db->exec("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao, codigo) values "
                       "('Visa 2', 1, 1, 'VIS')"));
    // Four of the seven lines drop out: VIS and OLD are known, OLD even as an inactive brand, one
    // line has no code and "só" has a single field. "vis" stays because case counts, and ELO stays
    // twice because lines are not compared with each other.
    const QString caminho = arquivo("novas.csv",
                                    "VIS;Visa;x\nOLD;Velha;y\n;Sem código;z\nvis;visa minúsculo;w\n"
                                    "ELO;Elo;Elo cartão;extra\nsó\nELO;Elo de novo;q\n");
    auto t = abrir();
    QCOMPARE(lerArquivo(*t, caminho, false), QString());
    auto *csv = filho<QTableView>(t.get(), "tableView_csv");
    QStringList codigos;
    for (int r = 0; r < csv->model()->rowCount(); ++r)
        codigos << csv->model()->index(r, 0).data().toString();
    QCOMPARE(codigos, (QStringList{"vis", "ELO", "ELO"}));
    QCOMPARE(csv->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    QCOMPARE(csv->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    QCOMPARE(csv->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nome"));

    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(t.get(), "pushButton_importarDados");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Novas bandeiras!"});
        QCOMPARE(driver.textos(), QStringList{"Novas bandeiras foram adicionadas!"});
    }
    // Positions go on from 12, the highest among the active brands, to 13, 14 and 15; the 40 of
    // the inactive one is ignored. The name stored is the second field, "Elo", not "Elo cartão".
    QCOMPARE(m_db->valor("select group_concat(concat(codigo,'/',nomebandeira,'/',posicao,'/',taxa,'/',ativo) "
                         "order by posicao) from bandeira_cartaocredito where ativo=1 and posicao > 12").toString(),
             QStringLiteral("vis/visa minúsculo/13/0.00/1,ELO/Elo/14/0.00/1,ELO/Elo de novo/15/0.00/1"));
    // A successful import empties the list, which is why the next press finds nothing to add.
    QCOMPARE(csv->model()->rowCount(), 0);

    // Pressed again: nothing left to import.
    ModalDriver outra;
    outra.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_importarDados");
    QVERIFY2(outra.aguardar() && outra.ok(), qPrintable(outra.relatorio()));
    QCOMPARE(outra.textos(), QStringList{"Todas as bandeiras já foram adicionadas!"});
}

void TstModoPag::csvSoConhecidas_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("existe");
    QTest::newRow("códigos conhecidos") << QByteArray("VIS;Visa\nMC;Master\nOLD;Velha\n") << true;
    // `conteudo` is not used in this row: when `existe` is false the test writes a file of its
    // own.
    QTest::newRow("arquivo ilegível") << QByteArray() << false;
}

void TstModoPag::csvSoConhecidas()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, existe);
    // A file that cannot be read: chosen, then gone before it is opened.
    const QString caminho = existe ? arquivo("conhecidas.csv", conteudo)
                                   : arquivo("some.csv", "XYZ;Nova\n");
    // The file that vanishes holds XYZ, a code no brand has. If it were read, the line would be
    // listed, so the message and the empty table show that nothing came from it.
    auto t = abrir();
    QCOMPARE(lerArquivo(*t, caminho, true, !existe),
             QStringLiteral("Todas as bandeiras já foram adicionadas!"));
    QCOMPARE(filho<QTableView>(t.get(), "tableView_csv")->model()->rowCount(), 0);
    QCOMPARE(m_db->contar("bandeira_cartaocredito"), 5);
}

void TstModoPag::csvFalhaNaImportacao()
{
    // Refuses only the name on the second line of the file, so the first line gets the chance to
    // be inserted before the import fails.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_bandeira BEFORE INSERT ON bandeira_cartaocredito "
                                      "FOR EACH ROW IF NEW.nomebandeira = 'Ruim' THEN SIGNAL SQLSTATE '45000'; END IF")));
    const QString caminho = arquivo("falha.csv", "AAA;Boa\nBBB;Ruim\n");
    auto t = abrir();
    QCOMPARE(lerArquivo(*t, caminho, false), QString());
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_importarDados");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"erro na gravação de dados!"});
    // All or nothing: AAA, which the trigger accepts, must not stay in the table once BBB has
    // failed.
    QCOMPARE(m_db->contar("bandeira_cartaocredito", "codigo in ('AAA','BBB')"), 0);
    // Both lines stay in the list, unlike after a successful import, so the user can still see
    // them.
    QCOMPARE(filho<QTableView>(t.get(), "tableView_csv")->model()->rowCount(), 2);
}

QTEST_MAIN(TstModoPag)
#include "tst_modopag.moc"
