/*
 * Writes a small coupon XML whose file name, Id attribute and inner fields agree with each other,
 * and supplies an action that reads and closes a screen listing coupons. The two are independent:
 * one prepares files on disk, the other runs later on the widget it is handed.
 */
#include "support/arquivocupom.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// For numero 7 the key ends in 000007, 000049 and 7. A numero above 999999 keeps only its last six
// digits in the key, but stays whole in nCFe.
QString gravarArquivoCupom(const QString &pasta, const QDateTime &emissao, int numero,
                           const QString &serie)
{
    // State 35, year and month, issuer CNPJ, model 59, serial, number, code, check digit.
    const QString chave = QStringLiteral("CFe35%1%2%3%4%5%6")
                              .arg(emissao.toString(QStringLiteral("yyMM")),
                                   QStringLiteral("11122233300018"),
                                   QStringLiteral("59") + serie.right(9).rightJustified(9, QLatin1Char('0')))
                              .arg(numero % 1000000, 6, 10, QLatin1Char('0'))
                              .arg(numero * 7 % 1000000, 6, 10, QLatin1Char('0'))
                              .arg(numero % 10);
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\"?><CFe><infCFe Id=\"%1\" versao=\"0.08\"><ide>"
                       "<mod>59</mod><nserieSAT>%2</nserieSAT><nCFe>%3</nCFe><dEmi>%4</dEmi>"
                       "<hEmi>%5</hEmi><numeroCaixa>001</numeroCaixa></ide><dest/><total>"
                       "<vCFe>12.00</vCFe></total></infCFe></CFe>")
            .arg(chave, serie, QString::number(numero),
                 emissao.toString(QStringLiteral("yyyyMMdd")),
                 emissao.toString(QStringLiteral("hhmmss")));
    // setFileTime needs an open file, so it comes before the destructor closes it.
    QFile arquivo(QDir(pasta).filePath(chave + QStringLiteral(".xml")));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(xml.toUtf8()) < 0
        || !arquivo.setFileTime(emissao, QFileDevice::FileModificationTime))
        return QString();
    return chave;
}

// The returned function keeps the pointer, so `linhas` must outlive it.
std::function<void(QWidget *)> fecharCuponsSemVenda(QStringList *linhas)
{
    return [linhas](QWidget *w) {
        auto *tabela = w->findChild<QTableWidget *>(QStringLiteral("tableWidget_cupons"));
        for (int i = 0; tabela && i < tabela->rowCount(); ++i)
            *linhas << tabela->item(i, 0)->text() + QLatin1Char(' ') + tabela->item(i, 1)->text();
        // Clicked last, since closing may take the table with it.
        if (auto *fechar = w->findChild<QPushButton *>(QStringLiteral("pushButton_fechar")))
            QTest::mouseClick(fechar, Qt::LeftButton);
    };
}
