#ifndef ENVIOCUPONSMES_H
#define ENVIOCUPONSMES_H

// The monthly package of coupon files for the accountant, without a window:
// the month's folder of copies, its report, ZIP files of at most 150 coupons
// and the mail with them. Failures are told in message boxes over `pai`
// (none: on their own).

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QSqlQueryModel;
class QWidget;

class EnvioCuponsMes
{
    Q_DECLARE_TR_FUNCTIONS(EnvioCuponsMes)

public:
    // Reads the send folder and the accountant's address.
    explicit EnvioCuponsMes(QWidget *pai = nullptr);

    void setEmailContador(const QString &email) { m_emailContador = email; }

    // Packs the month before `agora` with its report and mails it; true when
    // the mail was handed to the mail client or the month had no coupon.
    bool enviar(const QDateTime &agora);

    // ZIP files of "<pasta>/<nome>.xml" and the mail with them and `anexo`;
    // false only when a ZIP file could not be written.
    bool enviarEmail(const QString &mes, const QString &prefixo, const QString &pasta,
                     const QString &destinatario, const QStringList &arquivos,
                     const QString &anexo);
    // What the last enviarEmail did.
    int zips() const { return m_zips; }
    bool emailEntregue() const { return m_emailEntregue; }   // handed to the mail client
    // The coupons left out for want of their file, for a closing message.
    QString textoFaltando() const;

    // The month folder made or found; a folder that cannot be made is said.
    bool prepararPastaMes(const QString &pasta);

    // The coupons of a period, every row fetched: nomearquivo, timestamp,
    // total, desconto, pagamento (Unix seconds, from `inicio` to before `fim`).
    static bool lerArquivos(qint64 inicio, qint64 fim, QSqlQueryModel *arquivos);
    // Unix seconds of the first moment of the month of `data`, local time.
    static qint64 inicioDoMes(const QDate &data);

private:
    QWidget *m_pai;
    QString m_pastaEnvio;
    QString m_emailContador;
    int m_zips = 0;
    QStringList m_faltando;
    bool m_emailEntregue = false;
};

#endif
