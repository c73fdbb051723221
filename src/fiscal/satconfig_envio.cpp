// SAT settings screen: the coupon folder, the send folder, the accountant's
// address and the monthly package of coupon files mailed to the accountant.

#include "fiscal/satconfig.h"
#include "ui_satconfig.h"

#include "core/globais.h"
#include "core/sistema.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "fiscal/enviocuponsmes.h"
#include "fiscal/pacotecupons.h"
#include "fiscal/registro.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/telas.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSqlQueryModel>
#include <QTextStream>

namespace {

const QString kGravarDiretorio = QStringLiteral("Gravar Diretório");
const QString kPastaEnvio = QStringLiteral("Pasta de Envio");
const QString kPermissao = QStringLiteral("Permissão para gravação");
const QString kSemPermissao =
    QStringLiteral("Você não tem permissão para gravação nesse diretório!");
const QString kSemSat = QStringLiteral("Essa máquina não tem SAT!");

// Compares the cleaned paths first, so "/cupons/x/.." and "/cupons" already match as text, and
// only then asks the file system, which also sees through symbolic links. An empty path matches
// nothing, so an unset coupon folder does not rule out any send folder.
bool mesmaPasta(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (QDir::cleanPath(a) == QDir::cleanPath(b))
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist; without the first test two
    // missing folders would count as the same one.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

// Proves write access by really writing, since permission bits alone do not tell it on every file
// system. The folder is not created here, so a missing one gives false. Truncate keeps the test
// file at one line however often the test runs.
bool SatConfig::TestaPermissaoEscritaFolder(QString diretorio)
{
    // An empty path would make QDir stand for the current directory, and the test would then pass
    // for a folder nobody chose.
    if (!diretorio.trimmed().isEmpty()) {
        QFile arquivo(QDir(diretorio).filePath(QStringLiteral("testeescrita.txt")));
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream saida(&arquivo);
            saida << "Teste de Escrita\n";
            saida.flush();
            arquivo.close();
            // The error is read after close() because buffered text may reach the disk only then;
            // a full disk can let open() succeed and still fail here.
            if (arquivo.error() == QFileDevice::NoError)
                return true;
        }
    }
    qCDebug(lcSat) << " Could not open file for writing";
    return false;
}

// Only fills the field; the folder is tested and stored by on_pushButton_gravardir_clicked().
void SatConfig::on_pushButton_findcupomdir_clicked()
{
    const QString pasta = escolherPasta(
        this, QStringLiteral("Procurando diretório para gravação de Cupons"), QDir::currentPath());
    ui->lineEdit_cupomdir->setText(QDir::toNativeSeparators(pasta));
}

// Emission keeps gDirCupons until the next login.
void SatConfig::on_pushButton_gravardir_clicked()
{
    const QString pasta = ui->lineEdit_cupomdir->text();
    // The test comes before GravarConfig, so a folder that cannot be written never replaces the
    // stored one.
    if (!TestaPermissaoEscritaFolder(pasta)) {
        QMessageBox::critical(this, kPermissao, kSemPermissao);
        return;
    }
    QMessageBox::information(this, kGravarDiretorio,
                             QueryUtility::GravarConfig(TagConfig::dirCupons, pasta)
                                 ? QStringLiteral("Diretório Gravado!")
                                 : QStringLiteral("Erro na gravação de Diretório!"));
}

void SatConfig::on_pushButton_sendfindcupomdir_clicked()
{
    if (gSatAtivo == 0) {
        QMessageBox::information(this, kGravarDiretorio, kSemSat);
        return;
    }
    const QString pasta = escolherPasta(
        this, QStringLiteral("Procurando diretório para envio de Cupons"), QDir::currentPath());
    if (pasta.isEmpty())
        return;
    // The label is how the path reaches EnvioGravarDir(), which takes no argument and reads it
    // back from there, so it must be set before the call.
    ui->label_enviocupomdir->setText(QDir::toNativeSeparators(pasta));
    EnvioGravarDir();
}

// Takes the folder from the label and lets it through three gates: not the coupon folder,
// writable, stored. A failure at any of them clears the label and leaves pastaEnvio with its
// earlier value, which on_pushButton_copiarcupons_clicked() goes on using.
void SatConfig::EnvioGravarDir()
{
    const QString pasta = ui->label_enviocupomdir->text();
    if (mesmaPasta(pasta, gDirCupons)) {
        QMessageBox::critical(this, QStringLiteral("Diretório de envio mensal"),
                              QStringLiteral("Diretório não pode ser o mesmo de gravação de "
                                             "Cupons!"));
        ui->label_enviocupomdir->clear();
        return;
    }
    if (!TestaPermissaoEscritaFolder(pasta)) {
        QMessageBox::critical(this, kPermissao, kSemPermissao);
        ui->label_enviocupomdir->clear();
        return;
    }
    if (!QueryUtility::GravarConfig(TagConfig::pastaEnvioCfe, pasta)) {
        QMessageBox::information(this, kGravarDiretorio,
                                 QStringLiteral("Erro na gravação de Diretório!"));
        ui->label_enviocupomdir->clear();
        return;
    }
    QMessageBox::information(this, kGravarDiretorio, QStringLiteral("Diretório Gravado!"));
    // The member and the label are refilled from the stored setting rather than from the typed
    // path, so both show what a later read will give.
    QueryUtility::LerConfig(TagConfig::pastaEnvioCfe, &pastaEnvio);
    ui->label_enviocupomdir->setText(pastaEnvio);
    ui->label_enviocupomdir->setEnabled(false);
}

void SatConfig::on_pushButton_2_clicked()
{
    const QString titulo = QStringLiteral("EMail do Contador");
    const QString email = ui->lineEdit_email->text().trimmed();
    // An empty address skips the validation and is stored as such, which is how the accountant's
    // address is removed.
    if (!email.isEmpty() && !validarEmail(email)) {
        QMessageBox::critical(this, titulo, QStringLiteral("Email inválido!"));
        return;
    }
    if (!QueryUtility::GravarConfig(TagConfig::emailContador, email)) {
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
        return;
    }
    // Changed only after the write succeeded, so the member used for mailing does not run ahead of
    // the stored setting.
    emailContador = email;
    QMessageBox::information(this, titulo, QStringLiteral("Email gravado com sucesso!"));
}

// Any day clicked selects its whole month. The period, both texts and mesEscolhido are set
// together here, and on_pushButton_copiarcupons_clicked() relies on them as one set.
void SatConfig::on_calendarWidget_datacupons_clicked(const QDate &data)
{
    mesEscolhido = true;
    const QDate primeiro(data.year(), data.month(), 1);
    // addMonths() carries the year: a click in December gives 1 January of the next year, where
    // month + 1 would give 13.
    const QDate seguinte = primeiro.addMonths(1);
    inicioPeriodo = EnvioCuponsMes::inicioDoMes(primeiro);
    fimPeriodo = EnvioCuponsMes::inicioDoMes(seguinte);
    textoMes = data.toString(QStringLiteral("MM/yyyy"));
    // The month has no leading zero here, unlike in textoMes: March gives "3_" plus the year for
    // the folder name and "03/" plus the year for the mail.
    rotuloMes = QStringLiteral("%1_%2").arg(data.month()).arg(data.year());
    // QDate::toString() knows no codes for the zeros and colons, so they come out as written.
    const QString formato = QStringLiteral("dd/MM/yyyy 00:00:00");
    ui->label_datainicio->setText(QStringLiteral("Inicio: %1").arg(primeiro.toString(formato)));
    ui->label_datafinal->setText(QStringLiteral("Fim   : %1").arg(seguinte.toString(formato)));
}

// Copies the chosen month's coupons to a folder of their own under pastaEnvio, then has them
// zipped and mailed. The checks run before anything on disk is touched.
void SatConfig::on_pushButton_copiarcupons_clicked()
{
    const QString titulo = QStringLiteral("Copiar Cupons");
    if (gSatAtivo == 0) {
        QMessageBox::information(this, kGravarDiretorio, kSemSat);
        return;
    }
    if (pastaEnvio.isEmpty()) {
        QMessageBox::information(this, titulo,
                                 QStringLiteral("Escolha um diretório para envio de cupons!"));
        return;
    }
    if (!mesEscolhido) {
        QMessageBox::information(this, titulo, QStringLiteral("Selecione o mês para copiar!"));
        return;
    }
    // Nothing is touched for a month without coupons.
    QSqlQueryModel cupons;
    EnvioCuponsMes::lerArquivos(inicioPeriodo, fimPeriodo, &cupons);
    if (cupons.rowCount() == 0) {
        QMessageBox::information(this, titulo,
                                 QStringLiteral("Nenhum cupom fiscal no mês escolhido!"));
        return;
    }

    // One object serves the whole run: it prepares the folder, sends the mail and is then asked
    // for zips(), emailEntregue() and textoFaltando().
    EnvioCuponsMes envio(this);
    const QString pastaMes = QStringLiteral("%1/%2").arg(pastaEnvio, rotuloMes);
    // A folder left by an earlier run is emptied first, so its files do not mix with the new
    // copies. Refusing, or a failed cleaning, ends the run before any copy.
    if (QDir(pastaMes).exists()) {
        if (!confirmar(QStringLiteral("Apagar Pasta"),
                       QStringLiteral("Confirma apagar conteúdo da pasta para envio:") + pastaMes))
            return;
        if (!limparPasta(pastaMes)) {
            QMessageBox::critical(this, kPastaEnvio,
                                  QStringLiteral("Falha na limpeza da pasta para envio:") + pastaMes);
            return;
        }
        QMessageBox::information(this, kPastaEnvio, QStringLiteral("Limpeza da Pasta OK!"));
    } else {
        if (!envio.prepararPastaMes(pastaMes))
            return;
        QMessageBox::information(this, kPastaEnvio, QStringLiteral("Criada pasta do mês corrente"));
    }

    QStringList nomes;
    for (int i = 0; i < cupons.rowCount(); ++i) {
        const QString nome = cupons.index(i, 0).data().toString();
        PacoteCupons::copiarCupom(gDirCupons, pastaMes, nome);
        // Every coupon listed for the month goes into nomes; the outcome of its copy is not
        // consulted here.
        nomes << nome;
    }
    const QString absoluta = QDir(pastaMes).absolutePath();
    // The prefix extends the folder's own path, so names built on it lie beside the month folder,
    // not inside it: "/envio/3_2024" and a store text "Loja" give "/envio/3_2024_Loja".
    const QString prefixo = QStringLiteral("%1_%2").arg(
        absoluta, PacoteCupons::nomeLojaSemBrancos(gLojaNome));
    if (!envio.enviarEmail(textoMes, prefixo, absoluta, emailContador, nomes, QString())) {
        QMessageBox::critical(this, kPastaEnvio, QStringLiteral("Falha na criação do arquivo ZIP!"));
        return;
    }
    // The outcomes are told apart from the most basic to the last: no package, then a package not
    // delivered, then success. Asking for the delivery first would blame the address for a month
    // whose files were not found.
    if (envio.zips() == 0) {
        QMessageBox::critical(this, kPastaEnvio,
                              QStringLiteral("Nenhum arquivo de cupom encontrado! Email não "
                                             "enviado.")
                                  + envio.textoFaltando());
        return;
    }
    if (!envio.emailEntregue()) {
        QMessageBox::information(this, kPastaEnvio,
                                 QStringLiteral("Arquivos copiados. Email não enviado: verifique o "
                                                "email do contador!")
                                     + envio.textoFaltando());
        return;
    }
    QMessageBox::information(this, kPastaEnvio,
                             QStringLiteral("Os arquivos foram copiados e enviados com sucesso!")
                                 + envio.textoFaltando());
}

bool SatConfig::EnviarCuponsMes(QDateTime agora)
{
    EnvioCuponsMes envio(this);
    envio.setEmailContador(emailContador);
    const bool ok = envio.enviar(agora);
    // Read again whatever enviar() returned, so the screen continues with the send folder that is
    // stored after the run.
    QueryUtility::LerConfig(TagConfig::pastaEnvioCfe, &pastaEnvio);
    return ok;
}
