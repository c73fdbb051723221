/*
 * Works the set-up screens by widget name and by the text shown in lists and combos, and plays the
 * postal-code service they consult. Most helpers report a miss through their return value instead
 * of failing the test, so the caller must check it. enderecoDaLoja chains them: state, city,
 * street search, then the number.
 */
#include "telasloja.h"

#include "support/filho.h"
#include "support/lojateste.h"
#include "support/servidorhttp.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTableView>

namespace TelasLoja {

// setText replaces the old text at once, so no key events or textEdited signal reach the screen.
void escrever(QWidget *tela, const char *campo, const QString &texto)
{
    filho<QLineEdit>(tela, campo)->setText(texto);
}

bool escolher(QComboBox *combo, const QString &texto)
{
    const int indice = combo->findText(texto);
    if (indice < 0)
        return false;
    LojaTeste::ativar(combo, indice);
    return true;
}

bool clicarTexto(QAbstractItemView *view, int coluna, const QString &texto)
{
    QAbstractItemModel *m = view->model();
    // A view without a model counts as having no rows, so the result is false.
    for (int r = 0; m && r < m->rowCount(); ++r) {
        const QModelIndex idx = m->index(r, coluna);
        if (idx.data().toString() == texto) {
            view->setCurrentIndex(idx);
            emit view->clicked(idx);
            return true;
        }
    }
    return false;
}

// Returns how many rows matched, counting repeated texts and rows that were already selected;
// comparing it with the number of texts shows whether one was missing.
int selecionarTextos(QTableView *view, int coluna, const QStringList &textos)
{
    int n = 0;
    QAbstractItemModel *m = view->model();
    for (int r = 0; m && r < m->rowCount(); ++r) {
        if (!textos.contains(m->index(r, coluna).data().toString()))
            continue;
        // Select without Clear keeps the earlier selection, and Rows widens the one cell to its
        // whole row.
        view->selectionModel()->select(m->index(r, coluna),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ++n;
    }
    return n;
}

QStringList coluna(QAbstractItemView *view, int c)
{
    QStringList lista;
    QAbstractItemModel *m = view->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        lista << m->index(r, c).data().toString();
    return lista;
}

bool enderecoDaLoja(QWidget *tela, const QString &estado, const QString &cidade, const QString &rua,
                    const QString &numero)
{
    // The || tries the state first and leaves the city alone when the state is not found. Choices
    // made before a false return stay on the screen.
    if (!escolher(filho<QComboBox>(tela, "comboBox_estados"), estado)
        || !escolher(filho<QComboBox>(tela, "comboBox_cidades"), cidade))
        return false;
    escrever(tela, "lineEdit_procurarua", rua);
    LojaTeste::clicar(tela, "pushButton_procurar");
    auto *ruas = filho<QTableView>(tela, "tableView");
    // None or several streets would make row 0 an arbitrary pick, so the search must narrow to
    // one.
    if (ruas->model()->rowCount() != 1)
        return false;
    emit ruas->activated(ruas->model()->index(0, 0));
    escrever(tela, "lineEdit_numero", numero);
    return true;
}

void responderCep(ServidorHttp *servidor, const QString &cep, const QString &logradouro,
                  const QString &bairro, const QString &cidade, const QString &uf)
{
    // The path takes the code without its hyphen, while the body keeps it as given: "12345-678" is
    // served at "/ws/12345678/json".
    const QByteArray caminho = "/ws/" + QString(cep).remove(QLatin1Char('-')).toUtf8() + "/json";
    const QByteArray corpo = QJsonDocument(QJsonObject{{"cep", cep},
                                                       {"logradouro", logradouro},
                                                       {"complemento", ""},
                                                       {"bairro", bairro},
                                                       {"localidade", cidade},
                                                       {"uf", uf}})
                                 .toJson(QJsonDocument::Compact);
    // Both byte arrays are captured by value because the handler runs after this function has
    // returned.
    servidor->responderCom([caminho, corpo](const ServidorHttp::Pedido &p) {
        ServidorHttp::Resposta r;
        // Any other path, such as a different code, gets the service's "not found" body.
        r.corpo = p.caminho == caminho ? corpo : QByteArrayLiteral(R"({"erro":true})");
        return r;
    });
}

} // namespace TelasLoja
