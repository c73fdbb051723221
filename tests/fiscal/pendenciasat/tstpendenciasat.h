#ifndef TSTPENDENCIASAT_H
#define TSTPENDENCIASAT_H

// The test class of what the station knows of its fiscal device, shared by
// its files (tst_pendenciasat.cpp, encerramento.cpp).

#include "sales/gravacaopedido.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Long enough for a late answer's cancellation on a loaded machine.
inline const int kEsperaMs = 30000;

struct DocumentoCupom
{
    QString raiz;
    QString chCanc;
};

class TstPendenciaSat : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reinicioAcertaAntesDaVenda_data();
    void reinicioAcertaAntesDaVenda();
    void encerrarContaDoInicioDaChamada_data();
    void encerrarContaDoInicioDaChamada();
    void mortoNoCancelamentoTardio();
    void mortoDepoisDoCupom();
    void acertoComCancelamentoLento_data();
    void acertoComCancelamentoLento();
    void semConsultaDaSessao();
    void sessoesRecentesGuardadas();
    void tardioForaDoPrazo();
    void darumaLimitadaEMostrada_data();
    void darumaLimitadaEMostrada();

private:
    QMap<QString, DocumentoCupom> documentos() const;
    QStringList cuponsValidos() const;
    QStringList cuponsGravados() const;
    // A coupon sale of the cart: its result and the texts it was refused with.
    GravacaoPedido::Resultado vender(QStringList *avisos = nullptr);
    // The station in a process of its own (EstacaoFilha), its sale given up.
    bool vendaEmOutroProcesso(const QString &modo);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SatPadraoLocal> m_sat;
    QTemporaryDir m_estado;
};

#endif
