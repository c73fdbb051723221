/*
 * Defines the program's shared state (user, shop, printing, broker, online orders, iFood and SAT)
 * with its starting values, plus the tables that turn numeric codes into names. Most of it is
 * plain variables with no locking; the delivery list has a mutex, taken by its two access
 * functions. The current user can be swapped for another and put back through a single saved slot,
 * so swaps do not nest.
 */
#include "globais.h"

#include <QMutex>
#include <QMutexLocker>

// Position i stands for the code 1 << i, as nomeFuncao reads it: ADMIN is 1, CAIXA 4, GARÇOM 64.
// Reordering the names changes what existing codes mean.
const QString gNomeTipoUsuario[7] = {
    QStringLiteral("ADMIN"), QStringLiteral("GERENTE"), QStringLiteral("CAIXA"),
    QStringLiteral("OPERADOR"), QStringLiteral("ENTREGADOR"), QStringLiteral("COZINHA"),
    QStringLiteral("GARÇOM")};

const QString gNomePagamento[8] = {
    QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUE"), QStringLiteral("CARTÃO"),
    QStringLiteral("CONSIGNADO"), QStringLiteral("PAGO ONLINE"), QStringLiteral("CARNE"),
    QStringLiteral("CADERNO"), QStringLiteral("VÁRIOS")};
// Parallel to gNomePagamento and not in numeric order: code 2 sits at index 2, CARTÃO, and 16 at
// index 7, VÁRIOS. An entry added to one table must be added at the same place in the other, and
// to the loop bound in nomeModoPagto.
const int gCodigoPagamento[8] = {1, 4, 2, 8, 32, 128, 64, 16};

const QString gNomeStatus[14] = {
    QStringLiteral("ENTRADA"), QStringLiteral("COZINHA"), QStringLiteral("PRONTO"),
    QStringLiteral("SAIU PARA ENTREGA"), QStringLiteral("FINALIZADO"),
    QStringLiteral("CANCELADO"), QStringLiteral("CONSIGNADO"), QStringLiteral("CARNE"),
    QStringLiteral("DEVOLUÇÃO"), QStringLiteral("INTEGRAÇÂO"),
    QStringLiteral("AGENDAMENTO"), QStringLiteral("INTEGR AGEND"),
    QStringLiteral("CANC. REQ."), QStringLiteral("CANC IFOOD")};
// Parallel to gNomeStatus, by position: code 128 is at index 9, after 256 and 512, so it must not
// be sorted alone.
const int gCodigoStatus[14] = {1, 2, 4, 8, 16, 32, 64, 256, 512, 128, 1024, 4096, 8192, 32384};

QString gHostName;
int gIdUsuario = 0;
QString gUsername;
QString gNomeUsuario;
int gTipoUsuario = 0;
QString gTelegramUsuario;
bool gSemUsuarios = false;
QString gApelido;
int gTipoUsuarioTroca = 0;
// Zero means the saved slot is free; salvarUsuario and restaurarUsuario both decide by it.
int gSalvoId = 0;
QString gSalvoUsername;
QString gSalvoNome;
int gSalvoTipo = 0;
QString gSalvoTelegram;
QString gTelegramCadastro;
bool gPedirUsuario = true;

QString gLojaNome;
QString gLojaEndereco;
QString gLojaFone;
QString gLojaCnpj;
int gLojaConfig = 0;
int gQtdeMesas = 0;
bool gImprimeCupom = false;
int gNumVias = 1;
double gTaxaExtraCondo = 0;
double gValorCouvert = 0;
bool gCouvertLigado = false;
QString gTokenTelegram;
int gTipoLoja = 0;
QString gControleCozinha;
QString gVendaCodBarras;
bool gConsignacao = false;
QString gDirCupons;
QString gVersaoCfe = QStringLiteral("0.07");
QString gAmbienteSat = QStringLiteral("PRODUCAO");
QString gMensagemTicket;
QString gHostEstoque;
QString gPastaLog;
bool gAuditoria = false;
int gColunasPrtSistema = 255;
int gComandaBase = 0;
int gComandaQtde = 0;
int gTempoEntrega = 0;
int gTempoBalcao = 0;
QString gPastaImagens;
QString gNomeModoPag[16];
int gMascaraModoPag[16] = {};

int gModoSpooler = 0;
// Atomic so that threads can read and set it without a lock. The braces matter: before C++17 an
// atomic cannot be initialised with an equals sign.
std::atomic<bool> gImprimir{true};
QDateTime gUltimoPrint;
bool gTemImpressora = false;
int gErroImpressora = 0;
QString gImpressoraDesligada;
QTcpSocket *gSocket = nullptr;
bool gSocketOk = false;
quint16 gPortaServidor = 0;
bool gServidorOuvindo = false;
// QStringList does not protect itself against concurrent changes, so threads should go through
// adicionarListaEntrega and retirarListaEntrega.
QStringList gListaEntrega;
QDateTime gProximoKeepAlive;

static QMutex &mutexListaEntrega()
{
    // Built on the first call, which C++ makes thread-safe, so it exists even if another file's
    // static initialiser calls first.
    static QMutex mutex;
    return mutex;
}

void adicionarListaEntrega(const QStringList &ids)
{
    QMutexLocker trava(&mutexListaEntrega());
    // One lock covers the whole batch, so its ids stay together and in order. Duplicates are kept.
    gListaEntrega.append(ids);
}

bool retirarListaEntrega(QString *id)
{
    QMutexLocker trava(&mutexListaEntrega());
    // The test and the removal share one lock; otherwise two threads could both see the last id
    // and one would take from an empty list. On false, *id is left untouched.
    if (gListaEntrega.isEmpty())
        return false;
    *id = gListaEntrega.takeFirst();
    return true;
}

QString gBrokerHost;
QString gBrokerVhost;
QString gBrokerUsuario;
QString gBrokerSenha;
QString gBrokerPorta;
QAmqpClient *gAmqpLocal = nullptr;

QString gOnlineToken;
QString gOnlineHost;
QString gOnlineDbNome;
QString gOnlineDbUsuario;
QString gOnlineDbSenha;
QString gOnlineDbPorta;
QString gOnlineBrokerUsuario;
QString gOnlineBrokerSenha;
QString gOnlineBrokerPorta;
QString gOnlineBrokerVhost;
QString gApiKey;
bool gOnlineAtivo = false;
bool gOnlineAberto = false;
int gOnlineStatusPedido = 0;
int gIdPizzaria = 0;
bool gOnlineApiOk = false;
bool gOnlineIniciado = false;
int gOnlineDbEstado = 0;
bool gOnlineErro = false;
QStringList gFilaAmqp;
bool gVerificarPedidos = false;
bool gPrimeiraTarefa = true;
bool gPedidoNovo = false;
bool gAlarme = false;
int erroIntegracaoPedido = 0;

bool gIfoodAtivo = false;
QString gIfoodClientId;
QString gIfoodClientSecret;
QString gIfoodUsuario;
QString gIfoodSenha;
QString gIfoodMerchantId;
QString gIfoodHost;
int gIfoodArredonda = 0;
int gIfoodTaxa = 0;
QString gIfoodAuthCode;
QString gIfoodAuthVerifier;
QString gVersaoApiIfood;
QString gStatusIfood;
QDateTime gIfoodProximoPolling;
QDateTime gIfoodUltimoPolling;
QString gIfoodToken;
int gIfoodTokenEstado = 0;
// Set while globals are initialised, so compared with any later clock reading the token has
// already expired.
QDateTime gIfoodTokenValidade = QDateTime::currentDateTime();
QDateTime gIfoodRefreshValidade;
QString gIfoodMerchants;
QString gIfoodMerchantsCatalogo;
int gIfoodEstado = 0;
bool gIfoodDisponivel = false;
QString gIfoodMsgStatus;
int gIfoodTentativas = 0;
QString gIfoodCorrelationErro;

int gSatAtivo = 0;
bool satOcupado = false;
// Destroying a QLibrary does not unload the library; only an explicit unload does.
QLibrary gBibliotecaSat;
QLibrary gBibliotecaTanca;
int gTpLibEstado = 0;

QDateTime gInicioPrograma;
bool gPrimeiroSpooler = true;

// Only an exact single code matches: 2 gives GERENTE, while 3, a mix of two, gives "erro".
QString nomeFuncao(int tipo)
{
    for (int i = 0; i < 7; ++i) {
        if (tipo == (1 << i))
            return gNomeTipoUsuario[i];
    }
    return QStringLiteral("erro");
}

QString nomeModoPagto(int modo)
{
    for (int i = 0; i < 8; ++i) {
        if (gCodigoPagamento[i] == modo)
            return gNomePagamento[i];
    }
    // A sum of codes lands here: 3, DINHEIRO plus CARTÃO, matches no entry and reads as several
    // methods.
    return QStringLiteral("Vários");
}

QString nomeStatus(int status)
{
    for (int i = 0; i < 14; ++i) {
        if (gCodigoStatus[i] == status)
            return gNomeStatus[i];
    }
    // An unknown or combined status gives an empty string, unlike the two lookups above, which
    // return a word.
    return QString();
}

void salvarUsuario(int id, const QString &username, const QString &nome, int tipo,
                   const QString &telegram)
{
    // While a user is saved, a second swap is ignored entirely. With user 5 active, a swap to 9
    // saves 5; a further swap to 12 changes nothing, and restoring brings back 5, not 9.
    if (gSalvoId != 0)
        return;
    // The current values must be copied before the assignments below overwrite them.
    gSalvoId = gIdUsuario;
    gSalvoNome = gNomeUsuario;
    gSalvoUsername = gUsername;
    gSalvoTipo = gTipoUsuario;
    gSalvoTelegram = gTelegramUsuario;
    gIdUsuario = id;
    gUsername = username;
    gNomeUsuario = nome;
    gTipoUsuario = tipo;
    gTelegramUsuario = telegram;
}

void restaurarUsuario()
{
    if (gSalvoId == 0)
        return;
    gIdUsuario = gSalvoId;
    gNomeUsuario = gSalvoNome;
    gUsername = gSalvoUsername;
    gTipoUsuario = gSalvoTipo;
    gTelegramUsuario = gSalvoTelegram;
    // Frees the slot for the next swap; without it salvarUsuario would return early from then on.
    gSalvoId = 0;
    gSalvoTipo = 0;
    gSalvoNome.clear();
    gSalvoUsername.clear();
    gSalvoTelegram.clear();
}
