/*
 * Runs an AMQP connection of rabbitmq-c inside Qt's event loop. A helper thread does the blocking
 * connect and login; adotar then takes the connection over in the client's thread. From there
 * bombear reads frames whenever the socket notifier or the heartbeat timer fires, and tratarQuadro
 * passes them to the channel with that number. Channels created before there is a connection wait
 * in aguardando. An adopted connection ends in liberarConexao, which raises geracao so that
 * delayed calls meant for the old connection do nothing.
 */
#include "qamqpclient_p.h"
#include "qamqpchannel.h"
#include "qamqpexchange.h"
#include "qamqpmessage.h"
#include "qamqpqueue.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QThread>
#include <QUrl>
#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>
#include <openssl/ssl.h>

Q_LOGGING_CATEGORY(lcAmqp, "pdv.amqp")

namespace {

const int kFrameMax = 131072;

// Splits milliseconds into seconds and microseconds: 2500 gives 2 s and 500000 µs.
timeval duracao(int ms)
{
    timeval tv;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

QString textoStatus(int status)
{
    return QString::fromUtf8(amqp_error_string2(status));
}

// Statuses not listed here, such as an unresolved host name, count as a failed connection.
QAmqpClient::Error erroDaBiblioteca(int status)
{
    switch (status) {
    case AMQP_STATUS_TIMEOUT:
    case AMQP_STATUS_HEARTBEAT_TIMEOUT:
        return QAmqpClient::TimeoutError;
    case AMQP_STATUS_BAD_AMQP_DATA:
    case AMQP_STATUS_UNKNOWN_CLASS:
    case AMQP_STATUS_UNKNOWN_METHOD:
    case AMQP_STATUS_INCOMPATIBLE_AMQP_VERSION:
    case AMQP_STATUS_WRONG_METHOD:
    case AMQP_STATUS_UNEXPECTED_STATE:
    case AMQP_STATUS_BROKER_UNSUPPORTED_SASL_METHOD:
        return QAmqpClient::ProtocolError;
    default:
        return QAmqpClient::ConnectionFailedError;
    }
}

} // namespace

// Points into the array's own buffer without copying, so the QByteArray must stay alive and
// unmodified for as long as the result is in use.
amqp_bytes_t qamqpBytes(const QByteArray &dados)
{
    amqp_bytes_t b;
    b.len = size_t(dados.size());
    b.bytes = const_cast<char *>(dados.constData());
    return b;
}

// Decodes into a string of its own, which stays valid after rabbitmq-c reuses the frame's memory.
QString qamqpTexto(amqp_bytes_t bytes)
{
    return QString::fromUtf8(static_cast<const char *>(bytes.bytes), int(bytes.len));
}

// ---- argument tables

QAmqpTabelaCodificada::QAmqpTabelaCodificada(const QAmqpTable &tabela)
{
    // The entries point at keys and texts held in m_textos, so the encoded table is valid only
    // while this object lives. Growing m_textos moves the QByteArray handles but not their
    // character buffers, so pointers stored earlier still hold.
    m_entradas.reserve(tabela.size());
    for (auto it = tabela.cbegin(); it != tabela.cend(); ++it) {
        amqp_table_entry_t e;
        memset(&e, 0, sizeof e);
        const QVariant &v = it.value();
        switch (v.userType()) {
        case QMetaType::Bool:
            e.value.kind = AMQP_FIELD_KIND_BOOLEAN;
            e.value.value.boolean = v.toBool();
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            e.value.kind = AMQP_FIELD_KIND_I64;
            e.value.value.i64 = v.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            e.value.kind = AMQP_FIELD_KIND_F64;
            e.value.value.f64 = v.toDouble();
            break;
        case QMetaType::QByteArray:
            m_textos.append(v.toByteArray());
            e.value.kind = AMQP_FIELD_KIND_BYTES;
            e.value.value.bytes = qamqpBytes(m_textos.last());
            break;
        default:
            // The continue belongs to the for loop, not to the switch: neither key nor value is
            // added, and the rest of the table is still sent.
            if (!v.canConvert<QString>()) {
                qCWarning(lcAmqp) << "argumento ignorado, tipo sem conversão:" << it.key();
                continue;
            }
            m_textos.append(v.toString().toUtf8());
            e.value.kind = AMQP_FIELD_KIND_UTF8;
            e.value.value.bytes = qamqpBytes(m_textos.last());
            break;
        }
        m_textos.append(it.key().toUtf8());
        e.key = qamqpBytes(m_textos.last());
        m_entradas.append(e);
    }
}

amqp_table_t QAmqpTabelaCodificada::tabela() const
{
    amqp_table_t t;
    t.num_entries = m_entradas.size();
    t.entries = m_entradas.isEmpty() ? nullptr : const_cast<amqp_table_entry_t *>(m_entradas.constData());
    return t;
}

// ---- message properties

namespace {

// Ties a text property to its presence flag and its member in the C struct. Encoding and decoding
// walk the same table, so a new text property needs one row and no new code in either.
struct CampoTexto
{
    QAmqpMessage::Property propriedade;
    amqp_flags_t bandeira;
    amqp_bytes_t amqp_basic_properties_t::*campo;
};

const CampoTexto kCamposTexto[] = {
    {QAmqpMessage::ContentType, AMQP_BASIC_CONTENT_TYPE_FLAG, &amqp_basic_properties_t::content_type},
    {QAmqpMessage::ContentEncoding, AMQP_BASIC_CONTENT_ENCODING_FLAG, &amqp_basic_properties_t::content_encoding},
    {QAmqpMessage::CorrelationId, AMQP_BASIC_CORRELATION_ID_FLAG, &amqp_basic_properties_t::correlation_id},
    {QAmqpMessage::ReplyTo, AMQP_BASIC_REPLY_TO_FLAG, &amqp_basic_properties_t::reply_to},
    {QAmqpMessage::Expiration, AMQP_BASIC_EXPIRATION_FLAG, &amqp_basic_properties_t::expiration},
    {QAmqpMessage::MessageId, AMQP_BASIC_MESSAGE_ID_FLAG, &amqp_basic_properties_t::message_id},
    {QAmqpMessage::Type, AMQP_BASIC_TYPE_FLAG, &amqp_basic_properties_t::type},
    {QAmqpMessage::UserId, AMQP_BASIC_USER_ID_FLAG, &amqp_basic_properties_t::user_id},
    {QAmqpMessage::AppId, AMQP_BASIC_APP_ID_FLAG, &amqp_basic_properties_t::app_id},
};

} // namespace

// Only properties found in origem get a flag. destino points into the UTF-8 texts appended to
// guarda, so the caller has to keep guarda until the properties have been sent.
void qamqpCodificarPropriedades(const QAmqpMessage::PropertyHash &origem,
                                amqp_basic_properties_t &destino, QByteArrayList &guarda)
{
    memset(&destino, 0, sizeof destino);
    for (const CampoTexto &c : kCamposTexto) {
        if (!origem.contains(c.propriedade))
            continue;
        guarda.append(origem.value(c.propriedade).toString().toUtf8());
        destino.*c.campo = qamqpBytes(guarda.last());
        destino._flags |= c.bandeira;
    }
    if (origem.contains(QAmqpMessage::DeliveryMode)) {
        destino.delivery_mode = uint8_t(origem.value(QAmqpMessage::DeliveryMode).toUInt());
        destino._flags |= AMQP_BASIC_DELIVERY_MODE_FLAG;
    }
    if (origem.contains(QAmqpMessage::Priority)) {
        destino.priority = uint8_t(origem.value(QAmqpMessage::Priority).toUInt());
        destino._flags |= AMQP_BASIC_PRIORITY_FLAG;
    }
    if (origem.contains(QAmqpMessage::Timestamp)) {
        const QVariant v = origem.value(QAmqpMessage::Timestamp);
        // AMQP timestamps count whole seconds since 1970, so a QDateTime loses its milliseconds; a
        // value of another type is taken to be in seconds already.
        destino.timestamp = v.userType() == QMetaType::QDateTime
                ? uint64_t(v.toDateTime().toSecsSinceEpoch()) : v.toULongLong();
        destino._flags |= AMQP_BASIC_TIMESTAMP_FLAG;
    }
}

// The flag decides whether a property exists: without it, an absent priority could not be told
// from a priority of 0. The texts are copied, so the result outlives the frame.
QAmqpMessage::PropertyHash qamqpLerPropriedades(const amqp_basic_properties_t &origem)
{
    QAmqpMessage::PropertyHash p;
    for (const CampoTexto &c : kCamposTexto) {
        if (origem._flags & c.bandeira)
            p.insert(c.propriedade, qamqpTexto(origem.*c.campo));
    }
    if (origem._flags & AMQP_BASIC_DELIVERY_MODE_FLAG)
        p.insert(QAmqpMessage::DeliveryMode, uint(origem.delivery_mode));
    if (origem._flags & AMQP_BASIC_PRIORITY_FLAG)
        p.insert(QAmqpMessage::Priority, uint(origem.priority));
    if (origem._flags & AMQP_BASIC_TIMESTAMP_FLAG)
        p.insert(QAmqpMessage::Timestamp, QDateTime::fromSecsSinceEpoch(qint64(origem.timestamp)));
    return p;
}

// ---- connection attempt (helper thread)

void QAmqpTentativa::executar()
{
    // The attempt runs in the helper thread and works only on its own fields, which the client's
    // thread reads after the thread has finished. On failure the connection goes, with its socket,
    // and the null pointer leaves nothing for the finished handlers to free.
    auto falha = [this](QAmqpClient::Error e, const QString &m) {
        erro = e;
        mensagem = m;
        if (conexao) {
            amqp_destroy_connection(conexao);
            conexao = nullptr;
        }
    };

    conexao = amqp_new_connection();
    if (!conexao)
        return falha(QAmqpClient::ConnectionFailedError, QStringLiteral("sem memória para a conexão"));
    amqp_socket_t *soquete = ssl ? amqp_ssl_socket_new(conexao) : amqp_tcp_socket_new(conexao);
    if (!soquete)
        return falha(QAmqpClient::ConnectionFailedError, QStringLiteral("não foi possível criar o soquete"));
    if (ssl) {
        // Both checks have to be set before the socket is opened, because the TLS handshake takes
        // place inside that call.
        amqp_ssl_socket_set_verify_peer(soquete, 1);
        amqp_ssl_socket_set_verify_hostname(soquete, 1);
        if (!caCert.isEmpty()) {
            const int r = amqp_ssl_socket_set_cacert(soquete, caCert.constData());
            if (r != AMQP_STATUS_OK)
                return falha(QAmqpClient::ConnectionFailedError,
                             QStringLiteral("certificado da autoridade ilegível: %1").arg(textoStatus(r)));
        } else {
            // With no CA file given, the broker's certificate is checked against OpenSSL's default
            // certificate locations.
            SSL_CTX_set_default_verify_paths(static_cast<SSL_CTX *>(amqp_ssl_socket_get_context(soquete)));
        }
    }

    // The limit applies to opening the socket and to the login separately, so with 5000 ms a whole
    // attempt may last longer than 5 s.
    timeval limite = duracao(limiteMs);
    int r = amqp_socket_open_noblock(soquete, host.constData(), porta, &limite);
    // Only a timeout keeps its own kind here; whatever else stops the socket from opening is
    // reported as a failed connection, with the library's text as detail.
    if (r != AMQP_STATUS_OK)
        return falha(erroDaBiblioteca(r) == QAmqpClient::TimeoutError ? QAmqpClient::TimeoutError
                                                                       : QAmqpClient::ConnectionFailedError,
                     textoStatus(r));
    amqp_set_handshake_timeout(conexao, &limite);
    amqp_set_rpc_timeout(conexao, &limite);

    // The 0 asks for no channel limit on this side; adotar reads back the limit and the heartbeat
    // agreed with the broker.
    const amqp_rpc_reply_t resposta = amqp_login(conexao, vhost.constData(), 0, kFrameMax, heartbeat,
                                                 AMQP_SASL_METHOD_PLAIN, usuario.constData(), senha.constData());
    switch (resposta.reply_type) {
    case AMQP_RESPONSE_NORMAL:
        return;
    case AMQP_RESPONSE_LIBRARY_EXCEPTION:
        return falha(erroDaBiblioteca(resposta.library_error), textoStatus(resposta.library_error));
    case AMQP_RESPONSE_SERVER_EXCEPTION:
        if (resposta.reply.id == AMQP_CONNECTION_CLOSE_METHOD) {
            const auto *f = static_cast<const amqp_connection_close_t *>(resposta.reply.decoded);
            // 403 ACCESS_REFUSED (user or password), 530 NOT_ALLOWED (virtual host)
            const bool recusa = f->reply_code == 403 || f->reply_code == 530;
            return falha(recusa ? QAmqpClient::AccessRefusedError : QAmqpClient::ProtocolError,
                         QStringLiteral("%1 %2").arg(f->reply_code).arg(qamqpTexto(f->reply_text)));
        }
        return falha(QAmqpClient::ProtocolError, QStringLiteral("resposta inesperada ao login"));
    default:
        return falha(QAmqpClient::ProtocolError, QStringLiteral("resposta vazia ao login"));
    }
}

// ---- client

QAmqpClientPrivate::QAmqpClientPrivate(QAmqpClient *cliente)
    : q(cliente)
{
    reconexao.setSingleShot(true);
    fechamento.setSingleShot(true);
    QObject::connect(&reconexao, &QTimer::timeout, q, [this] { conectar(); });
    QObject::connect(&batimento, &QTimer::timeout, q, [this] { bombear(); });
    // Gives up on a broker that does not answer the close request in time: the connection is
    // dropped and the client still gets its disconnected signal.
    QObject::connect(&fechamento, &QTimer::timeout, q, [this] {
        if (estado != Fechando)
            return;
        liberarConexao();
        emit q->disconnected();
    });
}

// Does nothing unless the client is disconnected. The settings are copied into the attempt, so a
// setter called while the thread runs takes effect only at the next one.
void QAmqpClientPrivate::conectar()
{
    if (estado != Desconectado)
        return;
    reconexao.stop();
    auto t = std::make_shared<QAmqpTentativa>();
    t->host = host.toUtf8();
    t->porta = porta;
    t->vhost = vhost.toUtf8();
    t->usuario = usuario.toUtf8();
    t->senha = senha.toUtf8();
    t->ssl = ssl;
    t->caCert = QFile::encodeName(caCert);
    t->limiteMs = qMax(limiteMs, 1);
    // Marks the attempt whose result is still wanted. disconnectFromHost and the destructor reset
    // it, and a thread that finishes later no longer matches, so its connection is freed instead
    // of adopted.
    tentativa = t;
    estado = Conectando;
    qCDebug(lcAmqp) << "conectando a" << host << porta << (ssl ? "(TLS)" : "");

    // The thread holds the attempt and not the client, so it can run to its end after the client
    // has been deleted.
    QThread *linha = QThread::create([t] { t->executar(); });
    // The first handler hands the connection over when the client still wants
    // it; the second frees whatever was not taken (the client may be gone).
    QObject::connect(linha, &QThread::finished, q, [this, t] {
        if (tentativa == t)
            adotar(t);
    });
    // Has to be connected after the handler above: if it ran first, it would free the connection
    // before adotar could take it.
    QObject::connect(linha, &QThread::finished, linha, [t] {
        if (!t->adotada && t->conexao) {
            amqp_destroy_connection(t->conexao);
            t->conexao = nullptr;
        }
    });
    QObject::connect(linha, &QThread::finished, linha, &QObject::deleteLater);
    linha->start();
}

void QAmqpClientPrivate::adotar(const std::shared_ptr<QAmqpTentativa> &t)
{
    tentativa.reset();
    // Set before falhar emits its signal, since conectar refuses any other state and a slot may
    // want to try again at once.
    estado = Desconectado;
    if (t->erro != QAmqpClient::NoError || !t->conexao) {
        falhar(t->erro, t->mensagem);
        return;
    }
    // Ownership passes to the client here. The flag and the cleared pointer both keep the second
    // finished handler away from the connection.
    t->adotada = true;
    conexao = t->conexao;
    t->conexao = nullptr;
    ++geracao;
    estado = Conectado;
    esperaSeg = 0;
    ultimoErro = QAmqpClient::NoError;
    mensagemErro.clear();
    canalMaximo = amqp_get_channel_max(conexao);
    // With no limit agreed, the ceiling is the largest number a 16-bit channel field can hold.
    if (canalMaximo <= 0)
        canalMaximo = 65535;
    const int hb = amqp_get_heartbeat(conexao);
    // rabbitmq-c sends and checks heartbeats only while it is being called, so an idle connection
    // still has to be pumped. That happens four times per interval, but at most once a second: 60
    // s gives 15000 ms, and 2 s gives 500, raised to 1000.
    if (hb > 0)
        batimento.start(qMax(1000, hb * 1000 / 4));
    notificador = new QSocketNotifier(amqp_get_sockfd(conexao), QSocketNotifier::Read, q);
    QObject::connect(notificador, &QSocketNotifier::activated, q, [this] { bombear(); });
    qCDebug(lcAmqp) << "conectado a" << host << porta;

    // Taken as a copy because abrirCanal may make a channel emit error, and a slot may then create
    // channels or disconnect. Channels deleted while waiting have left an empty pointer and are
    // skipped.
    const auto lista = aguardando;
    aguardando.clear();
    for (const QPointer<QAmqpChannel> &c : lista) {
        if (c)
            abrirCanal(c);
    }
    // The login may have left frames in rabbitmq-c's buffer.
    QTimer::singleShot(0, q, [this, g = geracao] {
        // The notifier reports only new data on the socket, so frames already buffered would
        // otherwise wait for the next arrival or heartbeat tick.
        if (geracao == g)
            bombear();
    });
    emit q->connected();
}

void QAmqpClientPrivate::falhar(QAmqpClient::Error erro, const QString &mensagem)
{
    ultimoErro = erro;
    mensagemErro = mensagem;
    qCWarning(lcAmqp).noquote() << "falha na conexão com" << host << ":" << mensagem;
    // Scheduled before the signal so that a slot can still cancel it with disconnectFromHost.
    // Nothing is touched after the emit, as a slot may delete the client.
    if (reconectar)
        agendarReconexao();
    emit q->error(erro);
}

// A positive interval is used as it is, in seconds. Otherwise the wait doubles with each failure
// up to 30: 1, 2, 4, 8, 16, 30, 30 s. A successful login or disconnectFromHost sets it back to the
// start.
void QAmqpClientPrivate::agendarReconexao()
{
    int segundos = intervaloReconexao;
    if (segundos <= 0) {
        segundos = esperaSeg <= 0 ? 1 : qMin(esperaSeg * 2, 30);
        esperaSeg = segundos;
    }
    reconexao.start(segundos * 1000);
}

void QAmqpClientPrivate::bombear()
{
    if (!conexao)
        return;
    // Handling a frame may run slots that delete the client or end the connection. After a
    // deletion no member may be touched, not even profundidade; after a change of geracao the old
    // buffers are already destroyed, so only the depth is put back.
    QPointer<QAmqpClient> guarda(q);
    const quint64 g = geracao;
    ++profundidade;
    for (;;) {
        amqp_frame_t quadro;
        // A zero limit turns the wait into a poll, so the event loop is not held up; the timeout
        // status means no complete frame is left.
        timeval agora = {0, 0};
        const int r = amqp_simple_wait_frame_noblock(conexao, &quadro, &agora);
        if (r == AMQP_STATUS_TIMEOUT)
            break;
        if (r != AMQP_STATUS_OK) {
            // Put back before the call, because the signals sent by perderConexao may delete the
            // client.
            --profundidade;
            perderConexao(QAmqpClient::ConnectionLostError, textoStatus(r));
            return;
        }
        tratarQuadro(quadro);
        if (!guarda)
            return;
        if (geracao != g) {
            --profundidade;
            return;
        }
    }
    // Frame memory may still be in use by an outer call (a slot that spun an
    // event loop): release it only at the outermost level.
    if (--profundidade == 0)
        amqp_maybe_release_buffers(conexao);
}

void QAmqpClientPrivate::tratarQuadro(const amqp_frame_t &quadro)
{
    const quint16 numero = quadro.channel;
    switch (quadro.frame_type) {
    case AMQP_FRAME_METHOD: {
        const amqp_method_t &metodo = quadro.payload.method;
        // Channel 0 carries the methods of the connection itself and never belongs to an exchange
        // or a queue.
        if (numero == 0) {
            tratarMetodoConexao(metodo);
            return;
        }
        if (metodo.id == AMQP_CHANNEL_CLOSE_METHOD) {
            const auto *f = static_cast<const amqp_channel_close_t *>(metodo.decoded);
            const QString motivo = QStringLiteral("%1 %2").arg(f->reply_code).arg(qamqpTexto(f->reply_text));
            amqp_channel_close_ok_t ok;
            ok.dummy = 0;
            enviarMetodo(numero, AMQP_CHANNEL_CLOSE_OK_METHOD, &ok);
            // Taken out after the close-ok has been sent and before the channel emits error, so a
            // slot that creates a new channel can be given this number again.
            const QPointer<QAmqpChannel> canal = canais.take(numero);
            qCWarning(lcAmqp).noquote() << "canal" << numero << "fechado pelo broker:" << motivo;
            if (canal)
                canal->encerrar(motivo, true);
            return;
        }
        // Confirms the close sent by canalDestruido; only now can abrirCanal give the number out
        // again.
        if (metodo.id == AMQP_CHANNEL_CLOSE_OK_METHOD) {
            canais.remove(numero);
            return;
        }
        // A destroyed channel leaves an empty pointer under its number, so frames still on their
        // way to it are dropped here.
        QAmqpChannel *canal = canais.value(numero);
        if (!canal)
            return;
        if (metodo.id == AMQP_CHANNEL_OPEN_OK_METHOD)
            canal->aberto();
        else
            canal->tratarMetodo(metodo.id, metodo.decoded);
        return;
    }
    case AMQP_FRAME_HEADER:
        if (QAmqpChannel *canal = canais.value(numero))
            canal->tratarCabecalho(quadro.payload.properties.decoded, quadro.payload.properties.body_size);
        return;
    case AMQP_FRAME_BODY:
        if (QAmqpChannel *canal = canais.value(numero)) {
            const amqp_bytes_t &b = quadro.payload.body_fragment;
            // Copies the fragment, so the channel may keep it after rabbitmq-c reuses the buffer.
            canal->tratarCorpo(QByteArray(static_cast<const char *>(b.bytes), int(b.len)));
        }
        return;
    default:
        return;     // heartbeats
    }
}

void QAmqpClientPrivate::tratarMetodoConexao(const amqp_method_t &metodo)
{
    switch (metodo.id) {
    case AMQP_CONNECTION_CLOSE_METHOD: {
        const auto *f = static_cast<const amqp_connection_close_t *>(metodo.decoded);
        const QString motivo = QStringLiteral("%1 %2").arg(f->reply_code).arg(qamqpTexto(f->reply_text));
        amqp_connection_close_ok_t ok;
        ok.dummy = 0;
        // Sent directly because enviarMetodo refuses while the state is Fechando, and the broker's
        // close may cross with ours. The reason was copied beforehand, since perderConexao
        // destroys the memory f points to.
        amqp_send_method(conexao, 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &ok);
        perderConexao(QAmqpClient::ConnectionLostError, motivo);
        return;
    }
    case AMQP_CONNECTION_CLOSE_OK_METHOD:
        if (estado == Fechando) {
            liberarConexao();
            emit q->disconnected();
        }
        return;
    case AMQP_CONNECTION_BLOCKED_METHOD:
        qCWarning(lcAmqp) << "broker bloqueou a publicação nesta conexão";
        return;
    default:
        return;
    }
}

void QAmqpClientPrivate::perderConexao(QAmqpClient::Error erro, const QString &mensagem)
{
    // Read before liberarConexao resets it. A connection lost while closing counts as the end that
    // was asked for: disconnected is emitted, with no error and no reconnection.
    const Estado antes = estado;
    liberarConexao();
    if (antes == Fechando) {
        emit q->disconnected();
        return;
    }
    ultimoErro = erro;
    mensagemErro = mensagem;
    qCWarning(lcAmqp).noquote() << "conexão com" << host << "perdida:" << mensagem;
    if (reconectar)
        agendarReconexao();
    // A slot of the first signal may delete the client, so the second goes out only if it is still
    // there.
    QPointer<QAmqpClient> guarda(q);
    emit q->disconnected();
    if (guarda)
        emit q->error(erro);
}

void QAmqpClientPrivate::liberarConexao()
{
    batimento.stop();
    fechamento.stop();
    if (notificador) {
        // Stopped before the connection is destroyed, which closes the socket it watches. Deletion
        // is deferred because this may be running inside the notifier's own signal.
        notificador->setEnabled(false);
        notificador->deleteLater();
        notificador = nullptr;
    }
    if (conexao) {
        amqp_destroy_connection(conexao);
        conexao = nullptr;
    }
    // Stops a bombear still on the stack and the single-shot calls waiting for the old connection.
    ++geracao;
    estado = Desconectado;
    // These channels do not go back to aguardando, so a later reconnection does not reopen them.
    const auto lista = canais;
    canais.clear();
    for (const QPointer<QAmqpChannel> &c : lista) {
        if (c)
            c->encerrar(QStringLiteral("conexão encerrada"), false);
    }
}

void QAmqpClientPrivate::registrar(QAmqpChannel *canal)
{
    if (estado == Conectado)
        abrirCanal(canal);
    else
        aguardando.append(canal);
}

void QAmqpClientPrivate::abrirCanal(QAmqpChannel *canal)
{
    quint16 numero = 0;
    // Takes the lowest free number: with 1 and 3 in use the next channel gets 2. The counter is an
    // int because a 16-bit one would wrap at 65535 and never end the loop.
    for (int i = 1; i <= canalMaximo; ++i) {
        if (!canais.contains(quint16(i))) {
            numero = quint16(i);
            break;
        }
    }
    if (numero == 0) {
        canal->encerrar(QStringLiteral("sem canais livres na conexão"), true);
        return;
    }
    // Registered before the open is sent, so that the broker's open-ok finds the channel; until
    // then its operations stay queued.
    canais.insert(numero, canal);
    canal->abrir(numero);
    amqp_channel_open_t abertura;
    abertura.out_of_band = amqp_empty_bytes;
    enviarMetodo(numero, AMQP_CHANNEL_OPEN_METHOD, &abertura);
}

void QAmqpClientPrivate::canalDestruido(quint16 numero)
{
    // In any other state the connection is closing or gone, and the number ends with it.
    if (estado != Conectado || !canais.contains(numero))
        return;
    // The number stays taken until the broker confirms the close.
    amqp_channel_close_t f;
    memset(&f, 0, sizeof f);
    f.reply_code = AMQP_REPLY_SUCCESS;
    f.reply_text = amqp_cstring_bytes("OK");
    // If the request could not be sent no confirmation will come, so the number is freed at once.
    if (!enviarMetodo(numero, AMQP_CHANNEL_CLOSE_METHOD, &f))
        canais.remove(numero);
}

// True means only that the request was sent; the broker's answer arrives later as a frame, through
// bombear.
bool QAmqpClientPrivate::pedirFechamento()
{
    amqp_connection_close_t f;
    memset(&f, 0, sizeof f);
    f.reply_code = AMQP_REPLY_SUCCESS;
    f.reply_text = amqp_cstring_bytes("OK");
    return conexao && amqp_send_method(conexao, 0, AMQP_CONNECTION_CLOSE_METHOD, &f) == AMQP_STATUS_OK;
}

bool QAmqpClientPrivate::enviarMetodo(quint16 canal, amqp_method_number_t metodo, void *argumentos)
{
    // Also refuses while Fechando, so nothing more goes out on a channel once the close has been
    // requested.
    if (!conexao || estado != Conectado)
        return false;
    return verificarEnvio(amqp_send_method(conexao, canal, metodo, argumentos));
}

bool QAmqpClientPrivate::verificarEnvio(int status)
{
    if (status == AMQP_STATUS_OK)
        return true;
    // The socket is gone; end the connection outside the caller's stack.
    QTimer::singleShot(0, q, [this, g = geracao, status] {
        // Several sends may fail before the event loop runs again; the first of these calls raises
        // geracao and the others then do nothing.
        if (geracao == g && conexao)
            perderConexao(QAmqpClient::ConnectionLostError, textoStatus(status));
    });
    return false;
}

QAmqpClient::QAmqpClient(QObject *parent)
    : QObject(parent), d(new QAmqpClientPrivate(this))
{
}

QAmqpClient::~QAmqpClient()
{
    d->reconexao.stop();
    // Abandons an attempt still running; its own finished handler frees the connection later. An
    // open connection is asked to close, without waiting for the answer.
    d->tentativa.reset();
    if (d->estado == QAmqpClientPrivate::Conectado)
        d->pedirFechamento();
    d->liberarConexao();
}

QString QAmqpClient::host() const { return d->host; }
void QAmqpClient::setHost(const QString &host) { d->host = host; }
quint16 QAmqpClient::port() const { return d->porta; }
void QAmqpClient::setPort(quint16 port) { d->porta = port; }
QString QAmqpClient::virtualHost() const { return d->vhost; }
void QAmqpClient::setVirtualHost(const QString &virtualHost) { d->vhost = virtualHost; }
QString QAmqpClient::username() const { return d->usuario; }
void QAmqpClient::setUsername(const QString &username) { d->usuario = username; }
void QAmqpClient::setPassword(const QString &password) { d->senha = password; }
bool QAmqpClient::autoReconnect() const { return d->reconectar; }

// The timeout is in seconds; 0 or less selects the growing waits of agendarReconexao. Switching
// off also cancels a reconnection already scheduled.
void QAmqpClient::setAutoReconnect(bool value, int timeout)
{
    d->reconectar = value;
    d->intervaloReconexao = qMax(timeout, 0);
    if (!value)
        d->reconexao.stop();
}

bool QAmqpClient::sslUsed() const { return d->ssl; }
void QAmqpClient::setSslUsed(bool value) { d->ssl = value; }
void QAmqpClient::setCaCertificate(const QString &pemFile) { d->caCert = pemFile; }
int QAmqpClient::connectTimeout() const { return d->limiteMs; }
void QAmqpClient::setConnectTimeout(int msecs) { d->limiteMs = msecs; }
bool QAmqpClient::isConnected() const { return d->estado == QAmqpClientPrivate::Conectado; }
QAmqpClient::Error QAmqpClient::lastError() const { return d->ultimoErro; }
QString QAmqpClient::errorString() const { return d->mensagemErro; }

QAmqpExchange *QAmqpClient::createExchange(const QString &name, int channelNumber)
{
    // The number asked for has no effect: abrirCanal assigns one when there is a connection.
    Q_UNUSED(channelNumber)
    auto *e = new QAmqpExchange(name, this);
    d->registrar(e);
    return e;
}

QAmqpQueue *QAmqpClient::createQueue(const QString &name, int channelNumber)
{
    Q_UNUSED(channelNumber)
    auto *f = new QAmqpQueue(name, this);
    d->registrar(f);
    return f;
}

// An empty address keeps the current settings, and text without an amqp or amqps scheme is taken
// whole as the host name. In a URL, a missing user, password or path leaves the value set before,
// while a missing port becomes 5671 with TLS and 5672 without.
void QAmqpClient::connectToHost(const QString &address)
{
    if (!address.isEmpty()) {
        const QUrl url(address);
        if (url.scheme() == QLatin1String("amqp") || url.scheme() == QLatin1String("amqps")) {
            d->ssl = url.scheme() == QLatin1String("amqps");
            d->host = url.host();
            d->porta = quint16(url.port(d->ssl ? 5671 : 5672));
            if (!url.userName().isEmpty())
                d->usuario = url.userName();
            if (!url.password().isEmpty())
                d->senha = url.password();
            // The leading slash is not part of the name: /vendas selects vendas, /%2F selects the
            // virtual host called /, and a lone / changes nothing.
            const QString caminho = url.path(QUrl::FullyDecoded);
            if (caminho.size() > 1)
                d->vhost = caminho.mid(1);
        } else {
            d->host = address;
        }
    }
    d->conectar();
}

void QAmqpClient::disconnectFromHost()
{
    d->reconexao.stop();
    d->esperaSeg = 0;
    // The helper thread cannot be interrupted, so its result is disowned. There was no connection
    // yet, and disconnected is not emitted.
    if (d->estado == QAmqpClientPrivate::Conectando) {
        d->tentativa.reset();
        d->estado = QAmqpClientPrivate::Desconectado;
        return;
    }
    if (d->estado != QAmqpClientPrivate::Conectado)
        return;
    if (!d->pedirFechamento()) {
        d->liberarConexao();
        emit disconnected();
        return;
    }
    // Set only after the request has gone out. The end then comes with the broker's close-ok, with
    // a lost connection, or after 1000 ms through the timer, whichever is first.
    d->estado = QAmqpClientPrivate::Fechando;
    d->fechamento.start(1000);
}
