"""A real mail server for the mail client's tests, and a reader of what it stored.

    servidor_aiosmtpd.py servir CERT KEY USUARIO SENHA PASTA
        Listens on 127.0.0.1 at a free port with TLS from the first byte (as on
        port 465), accepts AUTH LOGIN for that one account only, and stores each
        message as PASTA/<n>.eml with PASTA/<n>.json (sender, recipients). Prints
        the port on a line of its own once it listens, then serves until ended.

    servidor_aiosmtpd.py ler ARQUIVO.eml
        Reads the stored message with Python's own e-mail parser and prints, as
        JSON: the subject decoded, the text part, and each attachment's file name
        and content in base64.
"""

import asyncio
import base64
import email
import email.header
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Guardar:
    def __init__(self, pasta):
        self.pasta = pasta
        self.numero = 0

    async def handle_DATA(self, server, session, envelope):
        self.numero += 1
        base = os.path.join(self.pasta, str(self.numero))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"de": envelope.mail_from, "para": envelope.rcpt_tos}, f)
        return "250 Message accepted for delivery"


def autenticador(usuario, senha):
    def verificar(server, session, envelope, mechanism, auth_data):
        ok = (mechanism == "LOGIN" and isinstance(auth_data, LoginPassword)
              and auth_data.login == usuario.encode() and auth_data.password == senha.encode())
        return AuthResult(success=ok, handled=False)
    return verificar


async def servir(cert, key, usuario, senha, pasta):
    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(cert, key)
    guardar = Guardar(pasta)
    loop = asyncio.get_running_loop()
    servidor = await loop.create_server(
        lambda: SMTP(guardar, hostname="localhost", auth_required=True, auth_require_tls=False,
                     authenticator=autenticador(usuario, senha)),
        host="127.0.0.1", port=0, ssl=contexto)
    print(servidor.sockets[0].getsockname()[1], flush=True)
    await servidor.serve_forever()


def ler(arquivo):
    with open(arquivo, "rb") as f:
        mensagem = email.message_from_bytes(f.read())
    partes = email.header.decode_header(mensagem["Subject"])
    assunto = "".join(t.decode(c or "ascii") if isinstance(t, bytes) else t for t, c in partes)
    texto = None
    anexos = []
    for parte in mensagem.walk():
        if parte.is_multipart():
            continue
        nome = parte.get_filename()
        if nome is None:
            texto = parte.get_payload(decode=True).decode(parte.get_content_charset() or "ascii")
        else:
            anexos.append({"nome": nome,
                           "conteudo": base64.b64encode(parte.get_payload(decode=True)).decode()})
    print(json.dumps({"assunto": assunto, "texto": texto, "anexos": anexos}, ensure_ascii=False))


if __name__ == "__main__":
    if sys.argv[1] == "servir":
        asyncio.run(servir(*sys.argv[2:7]))
    else:
        ler(sys.argv[2])
