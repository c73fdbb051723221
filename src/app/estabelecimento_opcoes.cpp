// Program-wide options of the store settings screen: each one is written to
// table `config` the moment its widget is used.

#include "app/estabelecimento.h"
#include "app/registro.h"
#include "ui_estabelecimento.h"

#include "core/globais.h"
#include "core/sistema.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"

#include <QDebug>
#include <QMessageBox>

namespace {

QString lerTag(int tag)
{
    // Starts empty, so a tag that LerConfig leaves unfilled reads as empty text.
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    return valor;
}

// Stops the given widgets from signalling while a stored value is shown again.
class Silencio
{
public:
    // When `ativo` is false nothing is recorded, and the destructor then has nothing to restore.
    // This lets callers declare the guard in either case and pass the choice as a flag.
    Silencio(bool ativo, std::initializer_list<QObject *> objetos)
    {
        if (!ativo)
            return;
        // blockSignals returns the previous state, which is kept next to the widget.
        for (QObject *o : objetos)
            m_antes.append({o, o->blockSignals(true)});
    }
    ~Silencio()
    {
        // Puts back the state found rather than plain unblocking, so a block set by someone else
        // outlives this guard.
        for (const auto &par : m_antes)
            par.first->blockSignals(par.second);
    }
    // A copy would restore the signals when it died, while the first guard still needed them
    // blocked.
    Silencio(const Silencio &) = delete;
    Silencio &operator=(const Silencio &) = delete;

private:
    QList<QPair<QObject *, bool>> m_antes;
};

// "SIM"/"NAO" tags: on for any text but an empty one or exactly "NAO".
bool simNao(const QString &texto)
{
    // The comparison is exact: "SIM" is on and "NAO" is off, but "nao" or "0" would count as on.
    return !texto.isEmpty() && texto != QLatin1String("NAO");
}

void marcarPar(QAbstractButton *ligado, QAbstractButton *desligado, bool ligar)
{
    (ligar ? ligado : desligado)->setChecked(true);
}

// Tags whose text is read when the screen opens. The store type, bar code sales and consignment
// are absent because mostrarOpcao shows them from their globals, and the default terminal because
// it is read per host.
const int tagsOpcoes[] = {
    TagConfig::controleCozinha, TagConfig::mesaComSenha, TagConfig::contaEmAberto,
    TagConfig::qtdeNaLinha, TagConfig::bancoCep, TagConfig::maxParcelas,
    TagConfig::percRepasse, TagConfig::taxaCartao, TagConfig::cupomFiscalComTaxa,
    TagConfig::descontoComSenha, TagConfig::justificarAdicionais, TagConfig::modoDesconto,
    TagConfig::enderecoExpandido, TagConfig::imprimirIdCozinha, TagConfig::imprimirCategoria,
    TagConfig::arredondamento, TagConfig::sinalSonoro};

} // namespace

void Estabelecimento::mostrarOpcoes()
{
    // All texts are read before any widget is touched: showing one can trigger a write, and a
    // refused write goes back to the text held here.
    for (const int tag : tagsOpcoes)
        valores.insert(tag, lerTag(tag));
    // Kept as text like the rest, so that mostrarOpcao and gravarOpcao can treat it as one more
    // tag.
    valores.insert(TagConfig::terminalPadrao,
                   QString::number(QueryUtility::LerTerminalPadrao(gHostName)));

    // Shown with signals on: a box shown checked or a spin box moved off its
    // form value writes its tag once more, with the value shown.
    mostrarOpcao(TagConfig::controleCozinha, false);
    mostrarOpcao(TagConfig::mesaComSenha, false);
    mostrarOpcao(TagConfig::contaEmAberto, false);
    mostrarOpcao(TagConfig::qtdeNaLinha, false);
    mostrarOpcao(TagConfig::bancoCep, false);
    MostrarTipo(gTipoLoja);
    mostrarOpcao(TagConfig::vendaCodBarras, false);
    mostrarOpcao(TagConfig::maxParcelas, false);
    mostrarOpcao(TagConfig::consignacao, false);
    mostrarOpcao(TagConfig::percRepasse, false);
    mostrarOpcao(TagConfig::taxaCartao, false);
    mostrarOpcao(TagConfig::cupomFiscalComTaxa, false);
    // A store with no choice yet gets the password turned on and written as "1". gravarOpcao
    // stores that text in `valores`, so the next line shows it; if the write is refused the text
    // stays empty and the option shows as off.
    if (valores.value(TagConfig::descontoComSenha).isEmpty())
        on_radioButton_descontosenha_sim_clicked();
    mostrarOpcao(TagConfig::descontoComSenha, false);

    // The items must exist before the stored value is looked up among them. The number is the
    // stored code, not the position: "Balcão" sits at position 0 with code 1, "Entrega" at
    // position 1 with code 0.
    ui->comboBox_termpadrao->addItem(QStringLiteral("Balcão"), 1);
    ui->comboBox_termpadrao->addItem(QStringLiteral("Entrega"), 0);
    ui->comboBox_termpadrao->addItem(QStringLiteral("Mesa"), 2);
    mostrarOpcao(TagConfig::terminalPadrao, false);

    mostrarOpcao(TagConfig::justificarAdicionais, false);
    mostrarOpcao(TagConfig::modoDesconto, false);
    // Store type 1 works with percentage discounts alone. This comes after the stored mode was
    // shown, so a stored "1" is replaced by "0" both on screen and in the table.
    if (gTipoLoja == 1) {
        ui->radioButton_real->setEnabled(false);
        on_radioButton_perc_clicked();
    }
    mostrarComandaVenda();
    mostrarOpcao(TagConfig::enderecoExpandido, false);
    mostrarOpcao(TagConfig::imprimirIdCozinha, false);
    mostrarOpcao(TagConfig::imprimirCategoria, false);
    mostrarOpcao(TagConfig::arredondamento, false);
    mostrarOpcao(TagConfig::sinalSonoro, false);
    mostrarCashback();
}

// Shows a tag from the text last read or written (or from its global).
void Estabelecimento::mostrarOpcao(int tag, bool silencioso)
{
    // Gives empty text for a tag that is not in the map; the cases that show a global do not use
    // it.
    const QString texto = valores.value(tag);
    // Boxes checked when the tag as an integer is not 0.
    const QHash<int, QCheckBox *> caixas{
        {TagConfig::justificarAdicionais, ui->checkBox_justif},
        {TagConfig::enderecoExpandido, ui->checkBox_endexpandido},
        {TagConfig::imprimirIdCozinha, ui->checkBox_prtidcozinha},
        {TagConfig::imprimirCategoria, ui->checkBox_categoria},
        {TagConfig::cupomFiscalComTaxa, ui->checkBox_cfiscaltaxaEntr}};
    // The lookup gives null for a tag that is not one of these boxes, and the switch below handles
    // it. Empty or non-numeric text converts to 0 and leaves the box unchecked.
    if (QCheckBox *caixa = caixas.value(tag)) {
        Silencio s(silencioso, {caixa});
        caixa->setChecked(texto.toInt() != 0);
        return;
    }
    switch (tag) {
    case TagConfig::controleCozinha: {
        // Each guard lives to the end of its own case block, so the signals return as soon as the
        // widget has been set.
        Silencio s(silencioso, {ui->radioButton_nao, ui->radioButton_sim});
        marcarPar(ui->radioButton_sim, ui->radioButton_nao, texto.toInt() != 0);
        break;
    }
    case TagConfig::tipoLoja: {
        Silencio s(silencioso, {ui->radioButton_alimentacao, ui->radioButton_confeccao});
        // gTipoLoja changes after a successful write, so on a refusal it still holds the former
        // type and the click is undone on screen. Bar code sales and consignment work the same way
        // with their globals.
        MostrarTipo(gTipoLoja);
        break;
    }
    case TagConfig::vendaCodBarras: {
        Silencio s(silencioso, {ui->radioButton_codbarrasnao, ui->radioButton_codbarrassim});
        marcarPar(ui->radioButton_codbarrassim, ui->radioButton_codbarrasnao,
                  gVendaCodBarras.toInt() != 0);
        break;
    }
    case TagConfig::maxParcelas: {
        Silencio s(silencioso, {ui->spinBox_parcelas});
        ui->spinBox_parcelas->setValue(texto.toInt());
        break;
    }
    case TagConfig::consignacao: {
        Silencio s(silencioso, {ui->radioButton_consignao, ui->radioButton_consigsim});
        marcarPar(ui->radioButton_consigsim, ui->radioButton_consignao, gConsignacao);
        break;
    }
    case TagConfig::descontoComSenha: {
        Silencio s(silencioso, {ui->radioButton_descontosenha_nao, ui->radioButton_descontosenha_sim});
        marcarPar(ui->radioButton_descontosenha_sim, ui->radioButton_descontosenha_nao,
                  texto.toInt() != 0);
        break;
    }
    case TagConfig::terminalPadrao: {
        Silencio s(silencioso, {ui->comboBox_termpadrao});
        // Looks for the code, not the position: "0" selects "Entrega", the second item. A code
        // that is not in the list gives -1, which leaves the combo with nothing selected.
        ui->comboBox_termpadrao->setCurrentIndex(
            ui->comboBox_termpadrao->findData(texto.toInt()));
        break;
    }
    case TagConfig::modoDesconto: {
        Silencio s(silencioso, {ui->radioButton_perc, ui->radioButton_real});
        marcarPar(ui->radioButton_real, ui->radioButton_perc, texto.toInt() != 0);
        break;
    }
    case TagConfig::mesaComSenha: {
        Silencio s(silencioso, {ui->radioButton_mesasenha_nao, ui->radioButton_mesasenha_sim});
        // This tag holds words, so it needs simNao: "SIM" converted to an integer would be 0 and
        // show as off.
        marcarPar(ui->radioButton_mesasenha_sim, ui->radioButton_mesasenha_nao, simNao(texto));
        break;
    }
    case TagConfig::contaEmAberto: {
        Silencio s(silencioso, {ui->radioButton_contaAberto_nao, ui->radioButton_contaAberto_sim});
        marcarPar(ui->radioButton_contaAberto_sim, ui->radioButton_contaAberto_nao, simNao(texto));
        break;
    }
    case TagConfig::percRepasse: {
        Silencio s(silencioso, {ui->spinBox_repasse});
        // An empty or zero tag keeps the form's 100.
        ui->spinBox_repasse->setValue(texto.toInt() != 0 ? texto.toInt() : 100);
        break;
    }
    case TagConfig::taxaCartao: {
        Silencio s(silencioso, {ui->spinBox_admcartao});
        ui->spinBox_admcartao->setValue(texto.toInt());
        break;
    }
    case TagConfig::bancoCep: {
        Silencio s(silencioso, {ui->radioButton_bdOriginal, ui->radioButton_bdNovo});
        // Uses the same test as the address lookup, so the button shown agrees with the tables
        // that this text selects.
        marcarPar(ui->radioButton_bdNovo, ui->radioButton_bdOriginal, usarCepNovo(texto));
        break;
    }
    case TagConfig::qtdeNaLinha: {
        Silencio s(silencioso, {ui->checkBox_prtQtde});
        // Any text at all means on, which is why turning the option off writes an empty text and
        // not "0".
        ui->checkBox_prtQtde->setChecked(!texto.isEmpty());
        break;
    }
    case TagConfig::arredondamento: {
        Silencio s(silencioso, {ui->radioButton_arred5, ui->radioButton_arred0});
        // Any text but an empty one or "0" counts as on, while the beep box below needs exactly
        // "1". A stored "2" would therefore mark radioButton_arred5 but leave that box unchecked.
        marcarPar(ui->radioButton_arred5, ui->radioButton_arred0,
                  !texto.isEmpty() && texto != QLatin1String("0"));
        break;
    }
    case TagConfig::sinalSonoro: {
        Silencio s(silencioso, {ui->checkBox_beep});
        ui->checkBox_beep->setChecked(texto == QLatin1String("1"));
        break;
    }
    // A tag with no widget here is ignored.
    default:
        break;
    }
}

bool Estabelecimento::gravarOpcao(int tag, const QString &valor)
{
    // The default terminal belongs to this host and has its own write; the other tags go to the
    // shared table. The caller passes text in both cases.
    const bool gravou = tag == TagConfig::terminalPadrao
                            ? QueryUtility::GravarTerminalPadrao(valor.toInt(), gHostName)
                            : QueryUtility::GravarConfig(tag, valor);
    if (gravou) {
        // From now on this is the text that a later refused write falls back to, so it is recorded
        // only once the write has succeeded.
        valores.insert(tag, valor);
        return true;
    }
    qCWarning(lcApp) << "Estabelecimento: config tag" << tag << "not written";
    // Shown silently, since otherwise putting the widget back could run its slot and try the
    // refused write again. It happens before the message, so the user reads it with the stored
    // value already on screen.
    mostrarOpcao(tag, true);
    QMessageBox::critical(this, QStringLiteral("Configuração"),
                          Conexao::mensagemFalhaGravacao());
    return false;
}

void Estabelecimento::gravarCaixa(int tag, bool marcado, const QString &ligado,
                                  const QString &desligado)
{
    // The result can be dropped because gravarOpcao itself restores the box and warns the user,
    // and these boxes have no global to update.
    gravarOpcao(tag, marcado ? ligado : desligado);
}

void Estabelecimento::MostrarTipo(int tipo)
{
    // Any type other than 1 shows as "alimentacao". setChecked does not emit clicked, so showing
    // the type neither writes it nor touches the kitchen buttons.
    if (tipo == 1)
        ui->radioButton_confeccao->setChecked(true);
    else
        ui->radioButton_alimentacao->setChecked(true);
}

void Estabelecimento::on_radioButton_nao_clicked()
{
    // Needed when on_radioButton_confeccao_clicked calls this slot directly, as no click has then
    // checked the button.
    ui->radioButton_nao->setChecked(true);
    gravarOpcao(TagConfig::controleCozinha, QStringLiteral("0"));
}

void Estabelecimento::on_radioButton_sim_clicked()
{
    gravarOpcao(TagConfig::controleCozinha, QStringLiteral("1"));
}

void Estabelecimento::on_radioButton_alimentacao_clicked()
{
    // On a refusal the global and the kitchen buttons stay as they were, matching the type that
    // gravarOpcao has put back on screen.
    if (!gravarOpcao(TagConfig::tipoLoja, QStringLiteral("0")))
        return;
    gTipoLoja = 0;
    ui->radioButton_nao->setEnabled(true);
    ui->radioButton_sim->setEnabled(true);
}

void Estabelecimento::on_radioButton_confeccao_clicked()
{
    if (!gravarOpcao(TagConfig::tipoLoja, QStringLiteral("1")))
        return;
    gTipoLoja = 1;
    // This store type has no kitchen control, so the option is turned off and written before its
    // buttons are locked; locked first or not, the user could no longer change it by hand.
    on_radioButton_nao_clicked();
    ui->radioButton_nao->setEnabled(false);
    ui->radioButton_sim->setEnabled(false);
}

void Estabelecimento::on_radioButton_codbarrasnao_clicked()
{
    // The global follows the table: it changes after the write succeeds, because a refusal shows
    // the option again from this same global.
    if (gravarOpcao(TagConfig::vendaCodBarras, QStringLiteral("0")))
        gVendaCodBarras = QStringLiteral("0");
}

void Estabelecimento::on_radioButton_codbarrassim_clicked()
{
    if (gravarOpcao(TagConfig::vendaCodBarras, QStringLiteral("1")))
        gVendaCodBarras = QStringLiteral("1");
}

void Estabelecimento::on_spinBox_parcelas_editingFinished()
{
    // Writes when the edit ends, not at each step. Leaving the field also ends an edit, so the
    // same number may be written again.
    gravarOpcao(TagConfig::maxParcelas, QString::number(ui->spinBox_parcelas->value()));
}

void Estabelecimento::on_radioButton_consignao_clicked()
{
    if (gravarOpcao(TagConfig::consignacao, QStringLiteral("0")))
        gConsignacao = false;
}

void Estabelecimento::on_radioButton_consigsim_clicked()
{
    if (gravarOpcao(TagConfig::consignacao, QStringLiteral("1")))
        gConsignacao = true;
}

void Estabelecimento::on_radioButton_descontosenha_nao_clicked()
{
    gravarOpcao(TagConfig::descontoComSenha, QStringLiteral("0"));
}

void Estabelecimento::on_radioButton_descontosenha_sim_clicked()
{
    // mostrarOpcoes also calls this for a store with no stored choice, so it can run without a
    // click.
    gravarOpcao(TagConfig::descontoComSenha, QStringLiteral("1"));
}

void Estabelecimento::on_comboBox_termpadrao_activated(int index)
{
    // Writes the item's code, not its position: choosing "Balcão", at index 0, writes "1".
    gravarOpcao(TagConfig::terminalPadrao,
                QString::number(ui->comboBox_termpadrao->itemData(index).toInt()));
}

void Estabelecimento::on_checkBox_justif_stateChanged(int arg1)
{
    // stateChanged also fires when code changes the box, so opening the screen with this option on
    // writes it again. The silent redisplay after a refusal does not come through here.
    gravarCaixa(TagConfig::justificarAdicionais, arg1 != Qt::Unchecked, QStringLiteral("1"),
                QStringLiteral("0"));
}

void Estabelecimento::on_radioButton_perc_clicked()
{
    // mostrarOpcoes calls this slot for store type 1, where no click has checked the button.
    ui->radioButton_perc->setChecked(true);
    gravarOpcao(TagConfig::modoDesconto, QStringLiteral("0"));
}

void Estabelecimento::on_radioButton_real_clicked()
{
    ui->radioButton_real->setChecked(true);
    gravarOpcao(TagConfig::modoDesconto, QStringLiteral("1"));
}

void Estabelecimento::on_checkBox_endexpandido_stateChanged(int arg1)
{
    gravarCaixa(TagConfig::enderecoExpandido, arg1 != Qt::Unchecked, QStringLiteral("1"),
                QStringLiteral("0"));
}

void Estabelecimento::on_checkBox_prtidcozinha_stateChanged(int arg1)
{
    gravarCaixa(TagConfig::imprimirIdCozinha, arg1 != Qt::Unchecked, QStringLiteral("1"),
                QStringLiteral("0"));
}

void Estabelecimento::on_radioButton_mesasenha_nao_clicked()
{
    // Must be spelled exactly so, because simNao takes any other non-empty text as on.
    gravarOpcao(TagConfig::mesaComSenha, QStringLiteral("NAO"));
}

void Estabelecimento::on_radioButton_mesasenha_sim_clicked()
{
    gravarOpcao(TagConfig::mesaComSenha, QStringLiteral("SIM"));
}

void Estabelecimento::on_radioButton_contaAberto_nao_clicked()
{
    gravarOpcao(TagConfig::contaEmAberto, QStringLiteral("NAO"));
}

void Estabelecimento::on_radioButton_contaAberto_sim_clicked()
{
    gravarOpcao(TagConfig::contaEmAberto, QStringLiteral("SIM"));
}

void Estabelecimento::on_checkBox_categoria_stateChanged(int arg1)
{
    gravarCaixa(TagConfig::imprimirCategoria, arg1 != Qt::Unchecked, QStringLiteral("1"),
                QStringLiteral("0"));
}

void Estabelecimento::on_checkBox_cfiscaltaxaEntr_clicked(bool checked)
{
    // clicked comes from the user and not from setChecked, so showing this box on opening writes
    // nothing, unlike the boxes tied to stateChanged.
    gravarCaixa(TagConfig::cupomFiscalComTaxa, checked, QStringLiteral("1"), QStringLiteral("0"));
}

void Estabelecimento::on_spinBox_repasse_valueChanged(int arg1)
{
    // Runs at each change of value, arrows included, and also on opening: a stored 80 moves the
    // box off its 100 and is written once more as "80".
    gravarOpcao(TagConfig::percRepasse, QString::number(arg1));
}

void Estabelecimento::on_spinBox_admcartao_valueChanged(int arg1)
{
    gravarOpcao(TagConfig::taxaCartao, QString::number(arg1));
}

void Estabelecimento::on_radioButton_bdOriginal_clicked()
{
    // Changes the stored option without touching bdCep, so the address lists of the open dialog
    // keep the tables they were loaded from.
    gravarOpcao(TagConfig::bancoCep, QLatin1String(TagConfig::bancoCepOriginal));
}

void Estabelecimento::on_radioButton_bdNovo_clicked()
{
    gravarOpcao(TagConfig::bancoCep, QLatin1String(TagConfig::bancoCepNovo));
}

void Estabelecimento::on_checkBox_prtQtde_stateChanged(int arg1)
{
    // Off is the empty text, as mostrarOpcao tests for emptiness; writing "0" would show the box
    // checked next time.
    gravarCaixa(TagConfig::qtdeNaLinha, arg1 != Qt::Unchecked, QStringLiteral("Linha"), QString());
}

void Estabelecimento::on_radioButton_arred5_clicked()
{
    gravarOpcao(TagConfig::arredondamento, QStringLiteral("1"));
}

void Estabelecimento::on_radioButton_arred0_clicked()
{
    gravarOpcao(TagConfig::arredondamento, QStringLiteral("0"));
}

void Estabelecimento::on_checkBox_beep_clicked(bool checked)
{
    // Must write exactly "1" for on, the one text that mostrarOpcao reads as checked.
    gravarCaixa(TagConfig::sinalSonoro, checked, QStringLiteral("1"), QStringLiteral("0"));
}
