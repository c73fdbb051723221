#include "lojateste.h"

#include "filho.h"
#include "modaldriver.h"
#include "respostasdialogos.h"
#include "testdatabase.h"

#include "core/globais.h"
#include "data/novobanco.h"
#include "orders/tabelaitem.h"
#include "printing/gerenciadorimpressao.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace LojaTeste {

bool criarLojaNova(const TestDatabase &db, QString *senhaAdmin, QString *erro)
{
    return NovoBanco::criar(db.parametros(), senhaAdmin, erro);
}

void ativar(QComboBox *combo, int indice)
{
    combo->setCurrentIndex(indice);
    emit combo->activated(indice);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->itemText(indice)));
}

void clicar(QWidget *tela, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(tela, nome), Qt::LeftButton);
}

int linhaComId(QTableView *view, int id)
{
    QAbstractItemModel *m = view->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toInt() == id)
            return r;
    return -1;
}

bool duploCliqueId(QTableView *view, int id, int coluna)
{
    const int linha = linhaComId(view, id);
    if (linha < 0)
        return false;
    const QPoint ponto = view->visualRect(view->model()->index(linha, coluna)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    return true;
}

std::function<void(QWidget *)> confirmarItem(int quantidade)
{
    return [=](QWidget *w) {
        auto *tabela = w->findChild<QTableWidget *>("tableWidget_item");
        if (quantidade != 1)
            tabela->model()->setData(tabela->model()->index(0, ColunaItem::quantidade), quantidade,
                                     Qt::EditRole);
        QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
    };
}

void pagarEmDinheiro(ModalDriver &driver, const QString &entregue, QString *troco)
{
    driver.responderDialogo([troco](QWidget *w) {
        // After this answer returns, so that the driver meets the keypad.
        QTimer::singleShot(0, w, [troco, w] {
            auto *modos = w->findChild<QComboBox *>("comboBox_modopagamento");
            ativar(modos, modos->findData(1));
            *troco = w->findChild<QLabel *>("label_troco")->text();
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_fecharconta"), Qt::LeftButton);
        });
    });
    driver.responderDialogo(digitarKeypad(entregue));
}

void imprimirFila(const QString &host)
{
    const int tipo = gTipoUsuario;
    const QString estacao = gHostName;
    gTipoUsuario = 4;
    gHostName = host;
    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    gTipoUsuario = tipo;
    gHostName = estacao;
}

CapturaImpressora::CapturaImpressora(const QString &pasta, const QString &porta)
    : m_caminho(QDir(pasta).filePath(porta))
{
}

QByteArray CapturaImpressora::novo()
{
    QFile arquivo(m_caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    arquivo.seek(m_lido);
    const QByteArray lido = arquivo.readAll();
    m_lido += lido.size();
    return lido;
}

} // namespace LojaTeste
