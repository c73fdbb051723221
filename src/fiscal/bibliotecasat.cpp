/*
 * Chooses which device library file the station uses and notes the choice in globals, a kind
 * number plus a handle's file name. The SAT loaders share one search, which only tests whether
 * files exist, and differ in what follows: one warns the user and opens the Daruma link, the other
 * stays silent. The Tanca library is chosen separately and keeps its own state.
 */
#include "fiscal/bibliotecasat.h"

#include "core/globais.h"
#include "core/sistema.h"
#include "fiscal/chamadasat.h"
#include "fiscal/darumasat.h"
#include "fiscal/registro.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

bool emLinux() { return sistemaOperacional() == 1; }

// `relativo` in the working folder (as written), or in PDV_SAT_PASTA.
QString noLocal(const QString &relativo, const QString &nome)
{
    // An unset variable and an empty one both read as empty, so both keep the working folder. With
    // PDV_SAT_PASTA=/opt/sat, "libsat.so" becomes "/opt/sat/libsat.so", without the "./".
    const QString pasta = qEnvironmentVariable("PDV_SAT_PASTA");
    return pasta.isEmpty() ? relativo : QDir(pasta).filePath(nome);
}

QString absoluto(const QString &caminho) { return QFileInfo(caminho).absoluteFilePath(); }

// The kind (1 Daruma, 2 standard) and path of the library present; 0 when none.
int procurar(QString *caminho)
{
    qCDebug(lcSat) << "carregar biblioteca SAT " << sistemaOperacional();
    const QString daruma = arquivoBibliotecaSat(QStringLiteral("libDarumaFramework"));
    const QString padrao = arquivoBibliotecaSat(QStringLiteral("libsat"));
    qCDebug(lcSat) << daruma << padrao << sistemaOperacional();
    // Daruma is tested first, so it wins when both files are present.
    if (arquivoExiste(daruma)) {
        *caminho = daruma;
        return 1;
    }
    if (arquivoExiste(padrao)) {
        *caminho = padrao;
        return 2;
    }
    return 0;
}

} // namespace

QString arquivoBibliotecaSat(const QString &base)
{
    const QString nome = base + (emLinux() ? QStringLiteral(".so") : QStringLiteral(".dll"));
    return noLocal((emLinux() ? QStringLiteral("./") : QString()) + nome, nome);
}

void CarregarBibliotecaSat(QWidget *pai)
{
    QString caminho;
    const int tipo = procurar(&caminho);
    if (tipo == 0) {
        QMessageBox::warning(pai, QStringLiteral("AVISO - BIBLIOTECA"),
                             QStringLiteral("A Biblioteca SAT não foi encontrada "),
                             QMessageBox::Ok);
    } else {
        // A bare name such as "libsat.dll" would be left to the system's own library search; the
        // absolute path rules that out.
        gBibliotecaSat.setFileName(absoluto(caminho));
        gSatAtivo = tipo;
        // Opens the library; the answer is not used. Off the window's thread,
        // within the device's limit, as every call.
        QString resposta;
        // No late handler is given, so an answer past the limit is dropped. A timeout is only
        // logged: gSatAtivo stays 1.
        if (tipo == 1
            && !ChamadaSat::executar(
                [] { return QString::number(rVerificarComunicacao_SAT_Daruma()); }, &resposta,
                {}))
            qCWarning(lcSat) << "SAT Daruma sem resposta ao abrir a biblioteca";
    }
    qCInfo(lcSat) << "LibSAT carregada " << gSatAtivo << gBibliotecaSat.fileName();
}

bool localizarBibliotecaSat()
{
    QString caminho;
    const int tipo = procurar(&caminho);
    if (tipo == 0)
        return false;
    qCDebug(lcSat) << (tipo == 1 ? "carregou DarumaFW" : "carregou SAT");
    gBibliotecaSat.setFileName(absoluto(caminho));
    gSatAtivo = tipo;
    return true;
}

bool carregarBibliotecaTanca()
{
    // Once chosen, the disk is not looked at again, so a later change of PDV_SAT_PASTA has no
    // effect here.
    if (gTpLibEstado != 0)
        return true;
    // The subfolder is part of the name and is kept under PDV_SAT_PASTA too:
    // /opt/sat/libtp650/libtpdll.so.
    const QString nome = QStringLiteral("libtp650/libtpdll")
                         + (emLinux() ? QStringLiteral(".so") : QStringLiteral(".dll"));
    const QString caminho = noLocal(nome, nome);
    qCDebug(lcSat) << "carregar biblioteca SAT " << sistemaOperacional();
    qCDebug(lcSat) << "libtpdll" << sistemaOperacional();
    if (arquivoExiste(caminho)) {
        qCDebug(lcSat) << "carregou Tanca";
        gBibliotecaTanca.setFileName(absoluto(caminho));
        gTpLibEstado = 3;
        return true;
    }
    qCInfo(lcSat) << "Tanca TP650 não carregada " << gTpLibEstado << caminho;
    return false;
}
