// Coupon dialog: construction, the small members and the device's result texts.

#include "fiscal/emitirnotafiscal.h"
#include "ui_emitirnotafiscal.h"

#include "core/globais.h"
#include "data/queryutility_sat.h"
#include "fiscal/documentocfe.h"
#include "fiscal/registro.h"

#include <QSqlQueryModel>

EmitirNotaFiscal::EmitirNotaFiscal(Login *login, QWidget *parent)
    : QDialog(parent), ui(new Ui::EmitirNotaFiscal)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    sessao = login;
    modeloItens = new QSqlQueryModel;
    modeloPedidoSat = new QSqlQueryModel;
    modeloLoja = new QSqlQueryModel;
    modeloSatConfig = new QSqlQueryModel;
    modeloSatVenda = new QSqlQueryModel;
    QueryUtility::LerSatConfig(sessao, gHostName, modeloSatConfig);
    ui->lineEdit_cpf->setEnabled(false);
    ui->pushButton->setEnabled(false);
    ui->pushButton_cancelar->setEnabled(false);
    ui->pushButton_imprimir->setEnabled(false);
}

EmitirNotaFiscal::~EmitirNotaFiscal()
{
    delete ui;
    delete modeloItens;
    delete modeloPedidoSat;
    delete modeloLoja;
    delete modeloSatConfig;
    delete modeloSatVenda;
}

void EmitirNotaFiscal::on_pushButton_fechar_clicked()
{
    emitido = false;
    close();
}

QString EmitirNotaFiscal::MensagemErroSat(const QString &codigo) const
{
    QString texto;
    switch (codigo.toInt(nullptr, 10)) {
    case 6001: case 7001: texto = tr("Código de ativação inválido"); break;
    case 6002: texto = tr("SAT ainda não ativado"); break;
    case 6003: texto = tr("SAT não vinculado ao AC"); break;
    case 6004: case 7004: texto = tr("Vinculação do AC não confere"); break;
    case 6005: texto = tr("Tamanho do CF-e-SAT superior a 1.500KB"); break;
    case 6006: case 7006: texto = tr("SAT bloqueado pelo contribuinte"); break;
    case 6007: case 7007: texto = tr("SAT bloqueado pela SEFAZ"); break;
    case 6008: case 7008: texto = tr("SAT bloqueado por falta de comunicação"); break;
    case 6009: case 7009: texto = tr("SAT bloqueado, código de ativação incorreto"); break;
    case 6010: case 7010: texto = tr("Erro de validação do conteúdo"); break;
    case 6098: case 7098: texto = tr("SAT em processamento. Tente novamente"); break;
    case 6099: texto = tr("SAT-Erro desconhecido na emissão"); break;
    case 7002: texto = tr("Cupom inválido"); break;
    case 7011: texto = tr("SAT bloqueado por vencimento do certificado digital"); break;
    case 7099: texto = tr("Erro desconhecido no cancelamento"); break;
    default: texto = tr("SAT-Informe Admin"); break;
    }
    return QStringLiteral("%1-%2").arg(codigo, texto);
}

ModelosCfe EmitirNotaFiscal::modelosCfe() const
{
    ModelosCfe modelos;
    modelos.itens = modeloItens;
    modelos.pedidoSat = modeloPedidoSat;
    modelos.loja = modeloLoja;
    modelos.satConfig = modeloSatConfig;
    return modelos;
}

QString EmitirNotaFiscal::gerarVenda(bool semDeclaracao, int id, int leiaute)
{
    DocumentoCfe cfe(sessao, modelosCfe());
    cfe.setDestinatario(ui->lineEdit_cpf->text(), tipoDocumento);
    return cfe.venda(semDeclaracao, id, static_cast<DocumentoCfe::Leiaute>(leiaute));
}

QString EmitirNotaFiscal::GerarXmlVenda008(bool semDeclaracao, int id)
{
    return gerarVenda(semDeclaracao, id, int(DocumentoCfe::Leiaute::V008));
}

QString EmitirNotaFiscal::GerarXmlVenda007(bool semDeclaracao, int id)
{
    return gerarVenda(semDeclaracao, id, int(DocumentoCfe::Leiaute::V007));
}

QString EmitirNotaFiscal::GerarXmlCancelamento(bool semDeclaracao, const QString &chave)
{
    ModelosCfe modelos;
    modelos.satConfig = modeloSatConfig;
    return DocumentoCfe(sessao, modelos).cancelamento(semDeclaracao, chave);
}

double EmitirNotaFiscal::CalcularValorItem(int hora, QSqlQueryModel *itens)
{
    return double(DocumentoCfe::valorGrupo(hora, itens)) / 100.0;
}
