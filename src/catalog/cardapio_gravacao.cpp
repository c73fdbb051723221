// The catalogue builder's writes: save (new, copy, change), copy, code
// suggestion, insertion into and removal from a section, removal of price lines.

#include "catalog/cardapio.h"
#include "ui_cardapio.h"

#include "catalog/apagarcatalogo.h"
#include "catalog/gravacaoproduto.h"
#include "catalog/registro.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_catalogo.h"
#include "online/itensonline.h"
#include "widgets/telas.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

const QString kTituloNovo = QStringLiteral("Inserir Novo Item");
const QString kTituloItem = QStringLiteral("Item");
// Shown by both removal slots, for entries and for price lines, when orders still refer to what
// was selected.
const QString kEmUso = QStringLiteral("Existem pedidos com este item: desative-o em vez de apagar!");

// The model rows behind a view's selection, each once, in selection order.
QList<int> linhasSelecionadas(QAbstractItemView *view, QSortFilterProxyModel *proxy)
{
    // A selection lists cells, not rows, so a fully selected row comes back once per column; the
    // `contains` test reduces it to one entry. Rows are mapped through the proxy because the view
    // may be sorted or filtered: view row 0 can be model row 14, and callers read the source model
    // directly.
    QList<int> linhas;
    if (!view->selectionModel())
        return linhas;
    for (const QModelIndex &idx : view->selectionModel()->selectedIndexes()) {
        const int row = proxy->mapToSource(idx).row();
        // `mapToSource` gives an invalid index, row -1, for a cell it cannot map; such cells are
        // dropped.
        if (row >= 0 && !linhas.contains(row))
            linhas << row;
    }
    return linhas;
}

// Writes one audit line in the form "slot:error", so a failure can be traced to the slot that met
// it.
void auditar(const char *slot, const QString &erro)
{
    QueryUtility::GravarAuditoria(QString::fromLatin1(slot) + QLatin1Char(':') + erro);
}

} // namespace

// Tells whether the item already has a price line in that size. It runs on the default connection
// and looks no further than the first row; the save uses it to refuse a copy that would repeat an
// item and size.
bool Cardapio::checaItem(int idItem, int idTamanho)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT id_preco from preco where id_item=:iditem and id_tamanho=:idtam"));
    query.bindValue(QStringLiteral(":iditem"), idItem);
    query.bindValue(QStringLiteral(":idtam"), idTamanho);
    query.exec();
    qCDebug(lcCardapio) << "checaItem" << query.lastError().text();
    return query.next();
}

// One button saves three ways: a new product, a copy or a change to the loaded entry. The form is
// checked first, then gathered into a `DadosProduto` and written by `GravacaoProduto::gravar`; a
// refusal at any step returns with the form untouched, so the user can correct it and press again.
void Cardapio::on_pushButton_novo_clicked()
{
    // The flag is raised further down around the online send, so a second press that arrives
    // during the send is turned away.
    if (operacaoPendente) {
        QMessageBox::critical(this, kTituloNovo, QStringLiteral("Aguarde. Operação pendente..."));
        return;
    }
    // Checked in this order and only the first gap is reported. `diaSemana` is a bit mask of
    // weekdays: 127 has all seven bits set, 0 means no day is ticked.
    const QList<QPair<bool, QString>> faltas = {{idMenu == 0, QStringLiteral("Selecione um Menu!")},
                                                {idTipo == 0, QStringLiteral("Selecione um tipo!")},
                                                {idTamanho == 0, QStringLiteral("Selecione um tamanho!")},
                                                {diaSemana == 0, QStringLiteral("Selecione dias da semana!!!")}};
    for (const auto &f : faltas) {
        if (f.first) {
            QMessageBox::critical(this, kTituloNovo, f.second);
            return;
        }
    }
    // A blank code is filled in before the fields are read below, so the suggestion is what gets
    // saved. `proximoCodigo` returning 0 means none was found, and the save stops.
    if (ui->lineEdit_id->text().isEmpty()) {
        const int sugestao = proximoCodigo();
        if (sugestao == 0) {
            QMessageBox::critical(this, kTituloItem, QStringLiteral("ID não pode ser em branco!"));
            return;
        }
        ui->lineEdit_id->setText(QString::number(sugestao));
    }

    // `modoCopia` is tested first because a copy starts from a loaded entry and leaves
    // `idCardapio` set. With `idCardapio` 42, a copy gives Copia and a plain edit gives Alteracao;
    // with 0 and no copy it is Novo.
    const DadosProduto::Modo modo = modoCopia ? DadosProduto::Copia
                                    : idCardapio != 0 ? DadosProduto::Alteracao
                                                      : DadosProduto::Novo;
    // A snapshot of the form and the members, so the writer works from plain values and not from
    // widgets.
    DadosProduto d;
    d.modo = modo;
    d.roupas = gTipoLoja == 1;
    d.idMenu = idMenu;
    d.idTipo = idTipo;
    d.idTamanho = idTamanho;
    d.idItem = idItem;
    d.idPreco = idPreco;
    d.idEstoque = idEstoque;
    d.nome = ui->lineEdit_nome->text();
    d.descricao = ui->lineEdit_descr->text();
    d.codigo = ui->lineEdit_id->text();
    d.cbarras = ui->lineEdit_cbarras->text();
    d.fracionado = ui->checkBox_fracionado->isChecked();
    d.variavel = ui->checkBox_precovariavel->isChecked();
    d.controle = ui->checkBox_controle->isChecked();
    d.quantPromo = ui->spinBox_qdepromo->value();
    d.diaSemana = diaSemana;
    d.preco = precoBalcao;
    d.promocao = precoPromocao;
    d.precoPLivre = precoPLivre;
    d.flagPLivre = flagPLivre;
    d.promoLigada = promoLigada;
    d.quant = quantEstoque;
    d.qmin = qtdeMin;
    d.qopt = qtdeOtima;
    // New products and copies always carry their quantity. A change carries it only when it was
    // typed since loading, because the figure read at that time may no longer match the stored
    // stock.
    d.gravarQuant = modo != DadosProduto::Alteracao || quantEditada;

    // No other price line may have the code (several already sharing it included).
    if (d.codigo != codigo
        && QueryUtility::CodigoPrecoEmUso(d.codigo, 0, modo == DadosProduto::Alteracao ? idPreco : 0)) {
        // A loaded entry that keeps its own code skips this check, since its text still equals
        // `codigo`. On a change the entry's own price line is passed along as well; new products
        // and copies pass 0.
        QMessageBox::critical(this, kTituloItem, QStringLiteral("ID já cadastrado!"));
        return;
    }
    if (d.nome.isEmpty()) {
        QMessageBox::critical(this, kTituloNovo, QStringLiteral("Nome não pode ser vazio"));
        return;
    }
    // Applies to store type 0 only. Copying item 12 into size 3 is refused when item 12 already
    // has a price line in size 3; the user must pick another size.
    if (gTipoLoja == 0 && modoCopia && checaItem(idItem, idTamanho)) {
        QMessageBox::critical(this, kTituloItem, QStringLiteral("Item já cadastrado!"));
        return;
    }
    if (d.descricao.isEmpty())
        d.descricao = d.nome;

    const ResultadoProduto r = GravacaoProduto::gravar(d);
    if (!r.ok()) {
        // Some refusals carry a stage but no error text; those are shown to the user without an
        // audit line.
        if (!r.erro.isEmpty())
            auditar("Cardapio::on_pushButton_novo_clicked", r.erro);
        QStringList textos;
        // The stage reached by the writer picks the wording. For a copy, every failure other than
        // an invalid code is reported as an item already registered.
        if (modo == DadosProduto::Copia) {
            if (r.etapa == ResultadoProduto::CodigoInvalido)
                textos << QStringLiteral("ID inválido!!!");
            else if (r.etapa == ResultadoProduto::Cardapio)
                textos << QStringLiteral("Erro na inserção de cardápio!") << QStringLiteral("Item já cadastrado!!!");
            else
                textos << QStringLiteral("Item já cadastrado!!!");
        } else if (modo == DadosProduto::Novo) {
            if (r.etapa == ResultadoProduto::CodigoExistente)
                textos << QStringLiteral("ID existente!!!");
            else if (r.etapa == ResultadoProduto::Item)
                textos << QStringLiteral("Erro na inserção de item!")
                       << Conexao::mensagemFalhaGravacao();
            else if (r.etapa == ResultadoProduto::Preco)
                textos << QStringLiteral("Erro na inserção de preço!")
                       << Conexao::mensagemFalhaGravacao();
            else if (r.etapa == ResultadoProduto::Cardapio)
                textos << QStringLiteral("Erro na inserção de cardápio!")
                       << Conexao::mensagemFalhaGravacao();
            else
                textos << Conexao::mensagemFalhaGravacao();
        } else {
            textos << Conexao::mensagemFalhaGravacao();
        }
        // The messages appear one after another, each box waiting to be closed: first what failed,
        // then the detail.
        for (const QString &t : textos)
            QMessageBox::critical(this, kTituloNovo, t);
        return;
    }

    // New products and copies end here, with no online send from this slot; only changes go on to
    // the block below.
    if (modo != DadosProduto::Alteracao) {
        FiltrarPreco();
        lercardapio();
        MostrarCardapio();
        on_pushButton_limpar_clicked();
        return;
    }

    lercardapio();
    MostrarCardapio();
    FiltrarPreco();
    // Sent after the commit: a refusal keeps the local change.
    if (idLojaOnline != 0) {
        operacaoPendente = true;
        QMessageBox espera(QMessageBox::NoIcon, QStringLiteral("Atualizando Pratolivre"),
                           QStringLiteral("Aguarde um momento..."), QMessageBox::NoButton, this);
        // Modality must be set before `show`, as Qt does not apply it to a window already visible.
        // `show` is used instead of `exec` so that the code goes on to the send while the box is
        // up.
        espera.setWindowModality(Qt::WindowModal);
        espera.show();
        // With `flagPLivre` on, the separate price is sent, otherwise the counter price: 20.00 at
        // the counter and 22.00 in `precoPLivre` sends 22.00. This runs before the form is
        // cleared, while the members still describe the saved entry.
        const bool ok = updatePricePromo(idLojaOnline, codigo, flagPLivre ? precoPLivre : precoBalcao,
                                         precoPromocao);
        espera.close();
        if (ok)
            QMessageBox::information(this, QStringLiteral("Alterar Preço Pratolivre"), QStringLiteral("Dados Alterados!"));
        else
            QMessageBox::critical(this, QStringLiteral("Alterar Preço Pratolivre"),
                                  QStringLiteral("Erro na alteração de preço Pratolivre!"));
    }
    on_pushButton_limpar_clicked();
    operacaoPendente = false;
    // With `idCardapio` back at 0, the next save is taken as a new product and not as another
    // change to this entry.
    idPreco = 0;
    idItem = 0;
    idCardapio = 0;
}

// Turns the loaded entry into the draft of a copy. Nothing is written here: `modoCopia` steers the
// next save, while `idItem` and the other members stay as loaded. The barcode is emptied so that
// the copy does not inherit it.
void Cardapio::on_pushButton_copiar_clicked()
{
    if (idCardapio == 0) {
        QMessageBox::information(this, QStringLiteral("Copiar Item"), QStringLiteral("Selecione item!!!"));
        return;
    }
    EditaCampos(false);
    ui->lineEdit_cbarras->clear();
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    ui->comboBox_tamanho->setCurrentIndex(0);
    // `setCurrentIndex` does not emit `activated`, so the size slot does not run and `idTamanho`
    // has to be set by hand. If the first entry carries no number this gives 0, and the save then
    // asks for a size.
    idTamanho = ui->comboBox_tamanho->currentData().toInt();
    modoCopia = true;
    // `StrongFocus` lets a field be reached by Tab and by click: the barcode in store type 1, the
    // code in the others.
    if (gTipoLoja == 1)
        ui->lineEdit_cbarras->setFocusPolicy(Qt::StrongFocus);
    else
        ui->lineEdit_id->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_cbarras->setFocus();
}

// Fills in a free code only when the field is blank, so a typed code is never replaced.
void Cardapio::on_pushButton_sugestao_clicked()
{
    const QString titulo = QStringLiteral("Sugestão Cód. Ref.");
    if (!ui->lineEdit_id->text().isEmpty()) {
        QMessageBox::information(this, titulo, QStringLiteral("Já existe um código digitado"));
        return;
    }
    const int sugestao = proximoCodigo();
    if (sugestao == 0)
        QMessageBox::critical(this, titulo, QStringLiteral("Não consegui achar um código!"));
    else
        ui->lineEdit_id->setText(QString::number(sugestao));
}

// Adds the selected price lines to the current section. Lines already there are skipped silently,
// and the rest are queued first and inserted afterwards.
void Cardapio::on_pushButton_inserircardapio_clicked()
{
    if (idMenu == 0) {
        QMessageBox::critical(this, QStringLiteral("Montar Cardápio"), QStringLiteral("Favor selecionar um menu!"));
        return;
    }
    const QList<int> linhas = linhasSelecionadas(ui->tableView_itens, proxyPrecos);
    if (linhas.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Cardápio"), QStringLiteral("Favor Selecionar os Itens!"));
        return;
    }

    // Already in the section: judged against the database, not the filtered list.
    QSqlQuery presente;
    presente.prepare(QStringLiteral("select 1 from cardapio inner join preco on cardapio.id_preco=preco.id_preco"
                                    " where cardapio.id_menu=:id_menu and (cardapio.id_preco=:id_preco"
                                    " or preco.id=:codigo) limit 1"));
    QList<int> fila;
    for (int row : linhas) {
        const int id = modelPrecos->index(row, PIdPreco).data().toInt();
        presente.bindValue(QStringLiteral(":id_menu"), idMenu);
        presente.bindValue(QStringLiteral(":id_preco"), id);
        presente.bindValue(QStringLiteral(":codigo"), modelPrecos->index(row, PCodigo).data().toString());
        if (presente.exec() && presente.next())
            continue;
        if (!fila.contains(id))
            fila << id;
    }

    bool ok = true;
    // `queryCardapio` is a member that the removal slot also prepares, so each slot must prepare
    // its own statement before binding.
    queryCardapio->prepare(QStringLiteral("INSERT INTO cardapio (id_menu, id_preco) VALUES(:id_menu, :id_preco)"));
    for (int id : fila) {
        queryCardapio->bindValue(QStringLiteral(":id_menu"), idMenu);
        queryCardapio->bindValue(QStringLiteral(":id_preco"), id);
        if (!queryCardapio->exec()) {
            ok = false;
            auditar("Cardapio::on_pushButton_inserircardapio_clicked", queryCardapio->lastError().text());
            break;
        }
    }
    // Reloaded even after a failure: the inserts are not grouped in a transaction, so those made
    // before the failing one can remain and should be seen.
    lercardapio();
    MostrarCardapio();
    // The selection was not empty, so an empty queue means every selected line was already in the
    // section.
    if (fila.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Gravação"),
                                 QStringLiteral("Os dados selecionados já estavam no Cardápio!"));
    } else if (ok) {
        on_pushButton_limpar_clicked();
        QMessageBox::information(this, QStringLiteral("Cardápio"), QStringLiteral("Itens gravados com sucesso!"));
    } else {
        QMessageBox::critical(this, QStringLiteral("Erro de Gravação"), QStringLiteral("Erro na gravação dos dados!"));
    }
}

// Removes entries from the section together with their `submenu` rows; the price lines themselves
// stay and can be inserted again.
void Cardapio::on_pushButton_apagar_clicked()
{
    const QString titulo = QStringLiteral("Cardápio");
    if (idMenu == 0) {
        QMessageBox::critical(this, QStringLiteral("Montar Cardápio"), QStringLiteral("Favor selecionar um menu!"));
        return;
    }
    QList<int> ids;
    for (int row : linhasSelecionadas(ui->tableView_menu, proxyCardapio))
        ids << modelCardapio->index(row, CIdCardapio).data().toInt();
    if (ids.isEmpty()) {
        QMessageBox::information(this, titulo, QStringLiteral("Favor Selecionar os Itens!"));
        return;
    }
    if (!confirmar(QStringLiteral("Apagar item?"), QStringLiteral("Confirma apagar item?")))
        return;
    // Order lines reach their names and prices through the entry.
    QString erro;
    // A true result covers two cases, told apart by `erro`: entries used by orders, or a check
    // that itself failed. Both stop the removal, so nothing is deleted on an uncertain answer.
    if (QueryUtility::CatalogoEmUso(QueryUtility::NivelCatalogo::Cardapio, ids, &erro)) {
        if (erro.isEmpty()) {
            QMessageBox::warning(this, titulo, kEmUso);
        } else {
            auditar("Cardapio::on_pushButton_apagar_clicked", erro);
            QMessageBox::critical(this, titulo, QStringLiteral("Erro para apagar itens!"));
        }
        return;
    }

    QSqlDatabase db = QSqlDatabase::database();
    // If the transaction cannot be opened, `ok` is false from the start, the loop leaves at once
    // and no delete runs.
    bool ok = db.transaction();
    QSqlQuery links;
    links.prepare(QStringLiteral("delete from submenu where id_cardapio=:id_cardapio"));
    queryCardapio->prepare(QStringLiteral("delete from cardapio where id_cardapio=:id_cardapio"));
    for (int id : ids) {
        if (!ok)
            break;
        links.bindValue(QStringLiteral(":id_cardapio"), id);
        queryCardapio->bindValue(QStringLiteral(":id_cardapio"), id);
        // The `submenu` rows go first, and if that delete fails the entry's own delete is not
        // tried. `falhou` points at the query whose error must be audited, or is null when both
        // succeeded.
        QSqlQuery *falhou = !links.exec() ? &links : !queryCardapio->exec() ? queryCardapio : nullptr;
        if (falhou) {
            ok = false;
            auditar("Cardapio::on_pushButton_apagar_clicked", falhou->lastError().text());
        }
    }
    // All selected entries go or none do: one failed delete skips the commit, and a failed commit
    // is rolled back too.
    ok = ok && db.commit();
    if (!ok)
        db.rollback();
    lercardapio();
    MostrarCardapio();
    if (ok) {
        on_pushButton_limpar_clicked();
        QMessageBox::information(this, titulo, QStringLiteral("Itens apagados!"));
    } else {
        QMessageBox::critical(this, titulo, QStringLiteral("Erro para apagar itens!"));
    }
}

// Goes further than removing an entry: the price line is deleted along with whatever hangs from
// it, in whichever section, hence the stronger warning before it starts.
void Cardapio::on_pushButton_apagarpreco_clicked()
{
    const QString titulo = QStringLiteral("Apagar Preço");
    QList<int> ids;
    for (int row : linhasSelecionadas(ui->tableView_itens, proxyPrecos))
        ids << modelPrecos->index(row, PIdPreco).data().toInt();
    if (ids.isEmpty()) {
        QMessageBox::information(this, titulo, QStringLiteral("Favor Selecionar os Itens!"));
        return;
    }
    if (!confirmar(QStringLiteral("Apagar Apagar Item com Preço"),
                   QStringLiteral("Você irá apagar todo o CARDÁPIO relacionado a esse item!\n"
                                  "Esta operação NÃO poderá ser desfeita.\n\nConfirma?")))
        return;

    // The price lines with their entries, links, stock and recipes, in one transaction.
    const ResultadoApagar r = ApagarCatalogo::apagarPrecos(ids);
    // Tested ahead of the general failure so that lines in use get their own advice and leave no
    // audit record.
    if (r.estado == ResultadoApagar::EmUso) {
        QMessageBox::warning(this, titulo, kEmUso);
        return;
    }
    if (!r.ok()) {
        auditar("Cardapio::on_pushButton_apagarpreco_clicked", r.erro);
        QMessageBox::critical(this, QStringLiteral("error::"), r.erro);
        return;
    }
    on_pushButton_limpar_clicked();
    // Both lists are reloaded, because deleting a price line also takes away the section entries
    // built on it.
    FiltrarPreco();
    lercardapio();
    MostrarCardapio();
    QMessageBox::information(this, titulo, QStringLiteral("Preço apagado com sucesso!"));
}
