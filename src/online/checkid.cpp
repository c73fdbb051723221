/*
 * Fetches the store's online items once and builds a single text report from them in three passes.
 * The first lists items with a blank id and counts the others, the second uses those counts to
 * find repeated ids, and the third looks each id up locally and compares names. The order matters
 * because the second pass needs complete counts.
 */
#include "online/checkid.h"

#include "core/globais.h"
#include "data/queryutility_cardapio.h"
#include "online/itensonline.h"
#include "online/registro.h"

#include <QGridLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QSqlQueryModel>
#include <QTextBrowser>

namespace {

const QString kFim = QStringLiteral("**********FIM**********\n");

QString texto(const QJsonObject &o, const QString &chave)
{
    // Going through QVariant reads a JSON number as well as a string: 12 and "12" both give "12".
    // A missing key gives an empty string.
    return o.value(chave).toVariant().toString();
}

} // namespace

CheckID::CheckID(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Checar ID Local e Online"));
    resize(549, 422);
    auto *grade = new QGridLayout(this);
    textBrowser_result = new QTextBrowser(this);
    textBrowser_result->setObjectName(QStringLiteral("textBrowser_result"));
    grade->addWidget(textBrowser_result, 0, 0, 2, 1);
    pushButton_checarID = new QPushButton(QStringLiteral("Checar ID"), this);
    pushButton_checarID->setObjectName(QStringLiteral("pushButton_checarID"));
    grade->addWidget(pushButton_checarID, 0, 1);
    grade->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    QMetaObject::connectSlotsByName(this);
}

void CheckID::on_pushButton_checarID_clicked()
{
    // A document without an array gives an empty list, and the report then holds just its headings
    // and end marks.
    const QJsonArray itens = getIdItens(gIdPizzaria).array();
    QList<QJsonObject> lista;
    for (const QJsonValue &v : itens)
        lista << v.toObject();

    QString relatorio = QStringLiteral("Itens Online com ID em BRANCO:\n");
    QHash<QString, int> vezes;
    for (const QJsonObject &o : qAsConst(lista)) {
        // Trimmed before counting, so "12" and "12 " are the same id and an id of spaces counts as
        // blank.
        const QString id = texto(o, QStringLiteral("id")).trimmed();
        qCDebug(lcOnline) << "CheckID" << id << texto(o, QStringLiteral("nome_item"));
        if (id.isEmpty())
            relatorio += QStringLiteral("Item:%1\n").arg(texto(o, QStringLiteral("nome_item")));
        else
            ++vezes[id];
    }
    relatorio += kFim;

    relatorio += QStringLiteral("\nItens Online com ID DUPLICADOS:\n");
    for (const QJsonObject &o : qAsConst(lista)) {
        const QString id = texto(o, QStringLiteral("id")).trimmed();
        // Each copy gets its own line: three items with id 12 give three lines. The two-argument
        // arg() fills both places at once, so a "%2" inside an item name stays as text.
        if (!id.isEmpty() && vezes.value(id) > 1)
            relatorio += QStringLiteral("Item:%1 %2\n")
                             .arg(texto(o, QStringLiteral("nome_item")), texto(o, QStringLiteral("id")));
    }
    relatorio += kFim;

    relatorio += QStringLiteral("\nItens Online com ID não encontrado ou definição local incorreta:\n\n");
    for (const QJsonObject &o : qAsConst(lista)) {
        const QString id = texto(o, QStringLiteral("id"));
        if (id.trimmed().isEmpty())
            continue;
        const QString nome = texto(o, QStringLiteral("nome_item"));
        QSqlQueryModel local;
        QueryUtility::LerPrecobyCean(id, &local);
        if (local.rowCount() == 0) {
            relatorio += QStringLiteral("Item local não encontrado: %1\n").arg(id);
            relatorio += QStringLiteral("Definição online: %1\n\n").arg(nome);
            continue;
        }
        // The local name is read by position, so LerPrecobyCean has to keep it in the sixth
        // column.
        const QString nomeLocal = local.index(0, 5).data().toString();
        // Outer spaces are ignored but case is not: "Pizza" and "pizza" are reported as different.
        if (nomeLocal.trimmed() != nome.trimmed()) {
            relatorio += QStringLiteral("ID Item local: %1\n").arg(id);
            relatorio += QStringLiteral("Definição local: %1\n").arg(nomeLocal);
            relatorio += QStringLiteral("Definição online: %1\n\n").arg(nome);
        }
    }
    relatorio += kFim;
    // Plain text: names from the service never render as markup or links.
    textBrowser_result->setPlainText(relatorio);
}
