#!/usr/bin/env python3
"""The iFood merchant API as the station's order polling reads it, for the
trial: run inside a station's namespace on its loopback, so the station
reaches it as PDV_IFOOD_URL=http://127.0.0.1:PORTA.

    marketplace.py PORTA REGISTRO [LIMITE_S]

The station places an order with POST /ensaio/pedido?id=X[&pag=DIN] (a
PLACED event that stays until it is acknowledged; evento=0: known, no event), adds an event of it with
POST /ensaio/evento?id=X&fullCode=CODE&vezes=N (delivered again after each
acknowledgement until N were taken; quando=ISO on both gives the moment of
the station's clock) and asks GET /ensaio/pedido?id=X what
became of it ("aceites": the merchant API's confirmations of it). Every request is appended to REGISTRO as one JSON line; the
server ends by itself after LIMITE_S seconds (default 7200).
"""
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit

MERCHANT = "m-ensaio"
trava = threading.Lock()
pedidos = {}      # id -> order JSON
eventos = []      # pending events (until acknowledged)
estado = {}       # id -> {"confirmado": bool, "cancelamentos": n, "buscas": n}


def agora_utc(query):
    # The moment the station's clock gives (quando=2026-12-14T23:00:00Z),
    # else the machine's.
    return (query.get("quando") or [time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())])[0]


def pedido_json(ident, pagamento="online", quando=None, taxa=0):
    # One drink of 6.00 twice, paid online (the cash register is not
    # involved) or, with pag=DIN, in cash at the door (change for 20.00);
    # with taxa=X, delivered by the store's courier for a fee of X.
    metodo = {"method": "CREDIT", "prepaid": True, "card": {"brand": "VISA"}}
    if pagamento == "DIN":
        metodo = {"method": "CASH", "prepaid": False, "cash": {"changeFor": 20}}
    return {
        "id": ident, "displayId": ident[-4:], "orderType": "DELIVERY",
        "preparationStartDateTime": quando or time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
        "customer": {"name": "Cliente Ensaio", "phone": {"number": "0800", "localizer": "1"}},
        "delivery": {"deliveredBy": "MERCHANT" if taxa else "IFOOD", "deliveryAddress": {"streetName": "Rua Ensaio",
                     "streetNumber": "1", "neighborhood": "Centro", "city": "Cidade"}},
        "total": {"subTotal": 12, "deliveryFee": taxa},
        "payments": {"methods": [metodo]},
        "items": [{"externalCode": "105", "quantity": 2, "unitPrice": 6}],
    }


class Tratador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def responder(self, codigo, corpo=None):
        dados = b"" if corpo is None else json.dumps(corpo).encode()
        self.send_response(codigo)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)

    def tratar(self, metodo):
        tamanho = int(self.headers.get("Content-Length") or 0)
        corpo = self.rfile.read(tamanho) if tamanho else b""
        partes = urlsplit(self.path)
        caminho = unquote(partes.path)
        query = parse_qs(partes.query)
        with trava, open(sys.argv[2], "a") as reg:
            reg.write(json.dumps({"t": time.time(), "metodo": metodo, "caminho": caminho,
                                  "query": partes.query, "corpo": corpo.decode("utf-8", "replace")}) + "\n")
        ident = (query.get("id") or [""])[0]
        with trava:
            if caminho == "/ensaio/pedido" and metodo == "POST":
                pedidos[ident] = pedido_json(ident, (query.get("pag") or ["online"])[0], agora_utc(query),
                                             float((query.get("taxa") or ["0"])[0]))
                estado[ident] = {"confirmado": False, "cancelamentos": 0, "buscas": 0}
                if (query.get("evento") or ["1"])[0] != "0":
                    eventos.append({"id": "ev-" + ident, "code": "PLC", "fullCode": "PLACED", "orderId": ident,
                                    "createdAt": agora_utc(query)})
                return self.responder(201, {"id": ident})
            if caminho == "/ensaio/evento" and metodo == "POST" and ident in pedidos:
                # An event of the order (fullCode=CANCELLED, ...), delivered
                # again `vezes`-1 times after its acknowledgement (a lost one).
                codigo = (query.get("fullCode") or ["CANCELLED"])[0]
                n = len(estado[ident].setdefault("eventos", []))
                ev = {"id": "ev-%s-%s-%d" % (ident, codigo, n), "code": codigo[:3], "fullCode": codigo,
                      "orderId": ident, "createdAt": agora_utc(query),
                      "vezes": int((query.get("vezes") or ["1"])[0])}
                estado[ident]["eventos"].append({"id": ev["id"], "fullCode": codigo, "entregue": 0,
                                                 "confirmado": 0})
                eventos.append(ev)
                return self.responder(201, {"id": ev["id"]})
            if caminho == "/ensaio/pedido":
                pendentes = [e["fullCode"] for e in eventos if e["orderId"] == ident]
                return self.responder(200, dict(estado.get(ident, {}), pendentes=pendentes))
            if caminho == "/merchant/v1.0/merchants":
                return self.responder(200, [{"id": MERCHANT, "name": "Loja Ensaio"}])
            if caminho == "/merchant/v1.0/merchants/%s/status" % MERCHANT:
                return self.responder(200, [{"available": True, "message": {"title": "Aberta"}}])
            if caminho == "/order/v1.0/events:polling":
                for e in eventos:
                    for r in estado[e["orderId"]].get("eventos", []):
                        if r["id"] == e["id"]:
                            r["entregue"] += 1
                lista = [{k: v for k, v in e.items() if k != "vezes"} for e in eventos]
                return self.responder(200, lista) if lista else self.responder(204)
            if caminho == "/order/v1.0/events/acknowledgment" and metodo == "POST":
                try:
                    ids = {e.get("id") for e in json.loads(corpo or b"[]")}
                except ValueError:
                    ids = set()
                for e in [e for e in eventos if e["id"] in ids]:
                    for r in estado[e["orderId"]].get("eventos", []):
                        if r["id"] == e["id"]:
                            r["confirmado"] += 1
                    e["vezes"] = e.get("vezes", 1) - 1
                    if e["vezes"] <= 0:
                        eventos.remove(e)
                    estado[e["orderId"]]["confirmado"] = True
                return self.responder(202)
            if caminho.startswith("/order/v1.0/orders/"):
                resto = caminho[len("/order/v1.0/orders/"):].split("/")
                if resto[1:] == ["confirm"] and metodo == "POST":
                    # Counted for any order: a confirmation of one this
                    # stand-in never had is a station's second acceptance.
                    estado.setdefault(resto[0], {"confirmado": False, "cancelamentos": 0, "buscas": 0})
                    estado[resto[0]]["aceites"] = estado[resto[0]].get("aceites", 0) + 1
                    return self.responder(202 if resto[0] in pedidos else 404)
                if resto[0] in pedidos and len(resto) == 1 and metodo == "GET":
                    estado[resto[0]]["buscas"] += 1
                    return self.responder(200, pedidos[resto[0]])
                if resto[0] in pedidos and resto[1:] == ["requestCancellation"]:
                    estado[resto[0]]["cancelamentos"] += 1
                    return self.responder(202)
        return self.responder(404, {"code": "NotFound"})

    def do_GET(self):
        self.tratar("GET")

    def do_POST(self):
        self.tratar("POST")


def main():
    servidor = ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Tratador)
    limite = float(sys.argv[3]) if len(sys.argv) > 3 else 7200
    threading.Timer(limite, servidor.shutdown).start()
    servidor.serve_forever()


if __name__ == "__main__":
    main()
