#ifndef GLOBAIS_H
#define GLOBAIS_H

// Session state shared by the whole program. Plain globals, used from the GUI
// thread only, except gImprimir and gListaEntrega (see below).

#include <QDateTime>
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <atomic>

class QTcpSocket;
class QAmqpClient;

// Constant name tables.
extern const QString gNomeTipoUsuario[7];
extern const QString gNomePagamento[8];
extern const int gCodigoPagamento[8];
extern const QString gNomeStatus[14];
extern const int gCodigoStatus[14];

// Station and logged user.
extern QString gHostName;
extern int gIdUsuario;
extern QString gUsername;
extern QString gNomeUsuario;
extern int gTipoUsuario;
extern QString gTelegramUsuario;
extern bool gSemUsuarios;
extern QString gApelido;
extern int gTipoUsuarioTroca;
extern int gSalvoId;
extern QString gSalvoUsername;
extern QString gSalvoNome;
extern int gSalvoTipo;
extern QString gSalvoTelegram;
extern QString gTelegramCadastro;
extern bool gPedirUsuario;

// Store settings.
extern QString gLojaNome;
extern QString gLojaEndereco;
extern QString gLojaFone;
extern QString gLojaCnpj;
extern int gLojaConfig;
extern int gQtdeMesas;
extern bool gImprimeCupom;
extern int gNumVias;
extern double gTaxaExtraCondo;
extern double gValorCouvert;
extern bool gCouvertLigado;
extern QString gTokenTelegram;
extern int gTipoLoja;
extern QString gControleCozinha;
extern QString gVendaCodBarras;
extern bool gConsignacao;
extern QString gDirCupons;
extern QString gVersaoCfe;
extern QString gAmbienteSat;
extern QString gMensagemTicket;
extern QString gHostEstoque;
extern QString gPastaLog;
extern bool gAuditoria;
extern int gColunasPrtSistema;
extern int gComandaBase;
extern int gComandaQtde;
extern int gTempoEntrega;
extern int gTempoBalcao;
extern QString gPastaImagens;
extern QString gNomeModoPag[16];
extern int gMascaraModoPag[16];

// Printing and the terminals' TCP server.
extern int gModoSpooler;
extern std::atomic<bool> gImprimir;   // written by the TCP connection threads
extern QDateTime gUltimoPrint;
extern bool gTemImpressora;
extern int gErroImpressora;
extern QString gImpressoraDesligada;
extern QTcpSocket *gSocket;
extern bool gSocketOk;
extern quint16 gPortaServidor;
extern bool gServidorOuvindo;
extern QStringList gListaEntrega;     // only through the two functions below
extern QDateTime gProximoKeepAlive;

// gListaEntrega is filled by the TCP connection threads and drained by the GUI.
void adicionarListaEntrega(const QStringList &ids);
bool retirarListaEntrega(QString *id);   // takes the front id; false when empty

// Local message broker.
extern QString gBrokerHost;
extern QString gBrokerVhost;
extern QString gBrokerUsuario;
extern QString gBrokerSenha;
extern QString gBrokerPorta;
extern QAmqpClient *gAmqpLocal;

// Online ordering service.
extern QString gOnlineToken;
extern QString gOnlineHost;
extern QString gOnlineDbNome;
extern QString gOnlineDbUsuario;
extern QString gOnlineDbSenha;
extern QString gOnlineDbPorta;
extern QString gOnlineBrokerUsuario;
extern QString gOnlineBrokerSenha;
extern QString gOnlineBrokerPorta;
extern QString gOnlineBrokerVhost;
extern QString gApiKey;
extern bool gOnlineAtivo;
extern bool gOnlineAberto;
extern int gOnlineStatusPedido;
extern int gIdPizzaria;
extern bool gOnlineApiOk;
extern bool gOnlineIniciado;
extern int gOnlineDbEstado;
extern bool gOnlineErro;
extern QStringList gFilaAmqp;
extern bool gVerificarPedidos;
extern bool gPrimeiraTarefa;
extern bool gPedidoNovo;
extern bool gAlarme;
extern int erroIntegracaoPedido;

// iFood integration.
extern bool gIfoodAtivo;
extern QString gIfoodClientId;
extern QString gIfoodClientSecret;
extern QString gIfoodUsuario;
extern QString gIfoodSenha;
extern QString gIfoodMerchantId;
extern QString gIfoodHost;
extern int gIfoodArredonda;
extern int gIfoodTaxa;
extern QString gIfoodAuthCode;
extern QString gIfoodAuthVerifier;
extern QString gVersaoApiIfood;
extern QString gStatusIfood;
extern QDateTime gIfoodProximoPolling;
extern QDateTime gIfoodUltimoPolling;
extern QString gIfoodToken;
extern int gIfoodTokenEstado;
extern QDateTime gIfoodTokenValidade;
extern QDateTime gIfoodRefreshValidade;
extern QString gIfoodMerchants;
extern QString gIfoodMerchantsCatalogo;
extern int gIfoodEstado;
extern bool gIfoodDisponivel;
extern QString gIfoodMsgStatus;
extern int gIfoodTentativas;
extern QString gIfoodCorrelationErro;

// Fiscal device and device libraries.
extern int gSatAtivo;
extern bool satOcupado;
extern QLibrary gBibliotecaSat;
extern QLibrary gBibliotecaTanca;
extern int gTpLibEstado;

// Process and timers.
extern QDateTime gInicioPrograma;
extern bool gPrimeiroSpooler;

// Role name of a single role bit; "erro" for anything else.
QString nomeFuncao(int tipo);
// Payment-kind name of a code; "Vários" when no kind has exactly that code.
QString nomeModoPagto(int modo);
// Order-status name of a code; empty when the code is not in the table.
QString nomeStatus(int status);
void salvarUsuario(int id, const QString &username, const QString &nome, int tipo,
                   const QString &telegram);
void restaurarUsuario();

#endif
