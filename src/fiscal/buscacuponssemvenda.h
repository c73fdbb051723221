#ifndef BUSCACUPONSSEMVENDA_H
#define BUSCACUPONSSEMVENDA_H

#include <QDateTime>
#include <QList>
#include <QString>

// A sale coupon whose file is in the coupon folder but whose key has no
// sat_venda row: the device issued it and the sale's transaction never
// committed (a power cut or a crash between the coupon and the commit).
struct CupomSemVenda
{
    QString chave;        // the file's name without ".xml"
    QString caminho;
    QDateTime emissao;    // the device's dEmi/hEmi (the file's time when missing)
    QString documento;    // the customer's CPF or CNPJ, digits only
    // No later coupon of the same device is in the folder: the device can
    // only cancel its last sale.
    bool ultimoDoSat = false;
    // Its sale may still stand: its save has an unknown outcome at this
    // station, or another session still holds its row (a transaction not yet
    // ended). Never cancelled while so.
    bool emVerificacao = false;
    // Not 0: the coupon of this order, cancelled (by the store, iFood or the
    // online service) while the device did not cancel its coupon; its row
    // stays at status 1.
    int pedidoCancelado = 0;
    QString canceladoPor;   // "iFood", "Pratolivre"; empty: the store

    // The SAT cancels a sale only within 30 minutes of its emission.
    QDateTime limiteCancelamento() const { return emissao.addSecs(30 * 60); }
    bool cancelavel(const QDateTime &agora) const
    {
        return !emVerificacao && ultimoDoSat && emissao.isValid() && agora < limiteCancelamento();
    }
};

// Finds, among the recent files of a coupon folder, the sale coupons that
// have neither a sat_venda row (or only a standing one of a cancelled order)
// nor a cancellation file of their own
// (a "CFeCanc" whose chCanc is their key), marking those whose sale may still
// stand (CupomSemVenda::emVerificacao). Only files written in the last
// `dias` days and named by a key of those months are opened, so a folder of
// years costs a directory listing.
class BuscaCuponsSemVenda
{
public:
    static const int kDiasPadrao = 3;

    explicit BuscaCuponsSemVenda(const QString &pasta, int dias = kDiasPadrao);

    // Reads the folder and the database again. False when the database could
    // not be read: the list is then empty and says nothing about the coupons.
    // A missing or empty folder is no coupon.
    bool buscar(const QDateTime &agora);
    const QList<CupomSemVenda> &cupons() const { return m_cupons; }
    // The coupon of that key in the last list; null when it is not there.
    const CupomSemVenda *cupom(const QString &chave) const;

private:
    bool marcarEmVerificacao();

    QString m_pasta;
    int m_dias;
    QList<CupomSemVenda> m_cupons;
};

#endif
