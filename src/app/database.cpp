/*
 * Edits the database connection settings kept in the folder m_pasta. The constructor copies the
 * file's values into the form, and saving builds a new ConfigConf from the fields and writes it
 * back. A button can fill the host field with this machine's own network address.
 */
#include "app/database.h"
#include "app/registro.h"
#include "ui_database.h"

#include "data/configconf.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QtDebug>

DataBase::DataBase(QWidget *parent)
    : DataBase(QString(), parent)
{
}

DataBase::DataBase(const QString &pasta, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DataBase)
    , m_pasta(pasta)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    bool aberto = false;
    const ConfigConf conf = ConfigConf::ler(m_pasta, &aberto);
    // With no readable file the fields keep what the form gave them, so a first configuration can
    // be typed in.
    if (!aberto)
        return;
    ui->lineEdit_dbhostname->setText(conf.host);
    ui->lineEdit_port->setText(conf.porta);
    ui->lineEdit_username->setText(conf.usuario);
    ui->lineEdit_password->setText(conf.senha);
    ui->lineEdit_dbname->setText(conf.banco);
    ui->checkBox_servidor->setChecked(conf.servidor);
}

DataBase::~DataBase()
{
    delete ui;
}

void DataBase::on_pushButton_gravar_clicked()
{
    ConfigConf conf;
    conf.host = ui->lineEdit_dbhostname->text();
    conf.porta = ui->lineEdit_port->text();
    conf.usuario = ui->lineEdit_username->text();
    conf.senha = ui->lineEdit_password->text();
    conf.banco = ui->lineEdit_dbname->text();
    conf.servidor = ui->checkBox_servidor->isChecked();
    if (!conf.gravar(m_pasta)) {
        qCDebug(lcApp) << " Could not open file for writing";
        // The dialog stays open, so the typed values are not lost and saving can be tried again.
        return;
    }
    close();
}

void DataBase::on_pushButton_ip_clicked()
{
    ui->lineEdit_dbhostname->setText(getIpAddress());
}

QString DataBase::getIpAddress()
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    const auto enderecos = QNetworkInterface::allAddresses();
    for (const QHostAddress &endereco : enderecos) {
        bool ipv4 = false;
        endereco.toIPv4Address(&ipv4);
        // Takes the first IPv4 address, in the order Qt lists them, that is not the local host;
        // with none, for example with the network down, the local host is the answer.
        if (endereco != loopback && ipv4)
            return endereco.toString();
    }
    return loopback.toString();
}
