// Stand-in for a standard SAT CF-e library: the six functions the program
// calls, answering "|"-separated texts. A sale request that is a well-formed
// CFe comes back completed as the device would complete it (key, number,
// serial number, date and time, issuer names and address, item values and
// totals); the last sale can be cancelled by its key.

#include "memoriasat.h"
#include "roteiro.h"

#include <QDateTime>
#include <QDomDocument>

#include <atomic>

namespace {

// Turns C calls into "|"-separated device answers, steered by the script that roteiro() reads. A
// call first takes an EmCurso guard, then lets a scripted reply win over the normal one, checks
// the activation code where the function takes one, and returns a pointer into its own static
// buffer. Sales and cancellations load the device state, change it, store the answer under its
// session number and save, all before the scripted wait; the queries wait first and answer
// afterwards. A sale leaves its key, total and document in ultimaVenda(), which a cancellation
// needs and then clears, while ConsultarNumeroSessao replays stored answers.
const QString kCodigoPadrao = QStringLiteral("90817263");

// The device serves one call at a time: a call that comes while another
// still runs is answered at once with the function's "098" code.
class EmCurso
{
public:
    // fetch_add returns the count before this call, so the first caller sees 0 and goes on, and a
    // second one sees 1 or more and is turned away. Reading and adding in one atomic step keeps
    // two simultaneous callers from both seeing 0.
    EmCurso() : m_outra(contador().fetch_add(1) > 0) {}
    // A refused call was counted too, so it also has to give its place back here.
    ~EmCurso() { contador().fetch_sub(1); }
    // A copy would run the destructor a second time and subtract a call that was never added.
    EmCurso(const EmCurso &) = delete;
    EmCurso &operator=(const EmCurso &) = delete;
    bool outra() const { return m_outra; }

private:
    // One counter serves all exported functions, so a slow sale also makes a status query answer
    // as busy.
    static std::atomic<int> &contador()
    {
        static std::atomic<int> c{0};
        return c;
    }
    bool m_outra;
};

// Only a JSON string counts as a setting: a number, a null or a missing field gives `padrao`. It
// reads the whole script or a single function's entry, whichever object is passed.
QString config(const QJsonObject &r, const char *campo, const QString &padrao)
{
    const QJsonValue v = r.value(QLatin1String(campo));
    return v.isString() ? v.toString() : padrao;
}

// The code that calls must present; a test changes it with a top-level "codigoAtivacao" in the
// script.
QString codigoAtivacao(const QJsonObject &r) { return config(r, "codigoAtivacao", kCodigoPadrao); }

// Decimal text to an integer scaled by 10^casas; false when it is not one.
bool lerDecimal(const QString &texto, int casas, qint64 *valor)
{
    // With casas = 4, "2.5" splits into "2" and "5", the fraction is padded to "5000", and the
    // result is 2 * 10000 + 5000 = 25000. Working in integers avoids binary rounding of money.
    const QString t = texto.trimmed();
    const int ponto = t.indexOf(QLatin1Char('.'));
    QString inteira = ponto < 0 ? t : t.left(ponto);
    QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    // Excess decimals are refused rather than rounded, and a whole part is required, so ".5" fails
    // while "2" and "2." pass. A comma is not a separator: "2,5" stays in one piece and fails the
    // integer conversion below.
    if (inteira.isEmpty() || fracao.size() > casas)
        return false;
    // Padding on the right gives the fraction its place value; without it "2.5" and "2.0005" would
    // both yield 5 as the fraction.
    fracao = fracao.leftJustified(casas, QLatin1Char('0'));
    bool ok1 = false, ok2 = true;
    const qint64 i = inteira.toLongLong(&ok1);
    const qint64 f = casas ? fracao.toLongLong(&ok2) : 0;
    // The sign test on the fraction catches text such as "1.-5", whose padded fraction would
    // otherwise convert as a negative number. `valor` is left untouched on every failure.
    if (!ok1 || !ok2 || i < 0 || (casas && fracao.startsWith(QLatin1Char('-'))))
        return false;
    qint64 escala = 1;
    for (int k = 0; k < casas; ++k)
        escala *= 10;
    *valor = i * escala + f;
    return true;
}

// Cents to text with two decimals: 5 gives "0.05" and 1234 gives "12.34".
QString centavos(qint64 c)
{
    // The sign is taken apart first because the integer division loses it for small amounts: -5 /
    // 100 is 0, yet the text must be "-0.05".
    const QString sinal = c < 0 ? QStringLiteral("-") : QString();
    c = qAbs(c);
    return QStringLiteral("%1%2.%3").arg(sinal).arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
}

// Looks at direct children only and gives a null element when there is none. A null parent also
// gives null, so lookups can be chained without checks in between.
QDomElement filho(const QDomElement &pai, const QString &nome)
{
    return pai.firstChildElement(nome);
}

// A missing element and an empty one both read as empty text, so callers that must tell them apart
// use filho() and isNull().
QString textoFilho(const QDomElement &pai, const QString &nome)
{
    return filho(pai, nome).text();
}

// The element belongs to `doc` and is not yet in the tree; the caller has to insert it.
QDomElement novo(QDomDocument &doc, const QString &nome, const QString &valor)
{
    QDomElement e = doc.createElement(nome);
    e.appendChild(doc.createTextNode(valor));
    return e;
}

// Replaces or adds `nome` in `pai`, after `depois` when given (else first).
void definir(QDomDocument &doc, QDomElement pai, const QString &nome, const QString &valor,
             const QDomElement &depois = QDomElement())
{
    // An existing element is replaced where it stands, so `depois` matters only for a new one.
    // `pai` is passed by value, but QDomElement is a handle to shared data and the change reaches
    // the caller's tree.
    QDomElement antigo = filho(pai, nome);
    QDomElement e = novo(doc, nome, valor);
    if (!antigo.isNull())
        pai.replaceChild(e, antigo);
    else if (!depois.isNull())
        pai.insertAfter(e, depois);
    else
        pai.insertBefore(e, QDomNode());
}

// Modulo 11 check digit with weights 2 to 9 from the right, starting again at 2. For "123" the sum
// is 3*2 + 2*3 + 1*4 = 16, the remainder is 5 and the digit is 6. Remainders 0 and 1 would give 11
// and 10, which do not fit one digit, so they become 0. The input must hold digits only.
int digitoVerificador(const QString &digitos)
{
    int soma = 0, peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Strips punctuation from the CNPJ and the serial number so that the key keeps its fixed width and
// the check digit sees only digits.
QString somenteDigitos(const QString &t)
{
    QString d;
    for (const QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

// The identity of one issued document, shared by sales and cancellations: what goes into the XML
// "ide" group and what is repeated in the answer's fields.
struct Emissao
{
    QString chave;     // "CFe" + 44 digits, or the script's "id"
    QString nCFe, cNF, cDV, dEmi, hEmi, dataHora, nserie, assinatura;
};

// Each call uses up a coupon number, so callers must have finished their checks before coming
// here.
Emissao novaEmissao(const QJsonObject &r, const QString &cnpjEmitente)
{
    Emissao e;
    const int numero = ++contadorCupons();
    const QString fixo = config(r, "dataHora", QString());
    // An absent or malformed "dataHora" gives an invalid date and falls back to the clock; a fixed
    // one makes key and dates repeatable in tests.
    QDateTime quando = QDateTime::fromString(fixo, QStringLiteral("yyyyMMddhhmmss"));
    if (!quando.isValid())
        quando = QDateTime::currentDateTime();
    e.dataHora = quando.toString(QStringLiteral("yyyyMMddhhmmss"));
    // The 14 characters split into 8 of date and 6 of time: "20240131154500" gives "20240131" and
    // "154500".
    e.dEmi = e.dataHora.left(8);
    e.hEmi = e.dataHora.mid(8);
    e.nserie = config(r, "nserieSAT", QStringLiteral("900004019"));
    e.nCFe = QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
    // Derived from the coupon number so that it varies but is repeatable: number 1 gives "007919",
    // and number 200 gives 1583800, cut to "583800".
    e.cNF = QStringLiteral("%1").arg((numero * 7919) % 1000000, 6, 10, QLatin1Char('0'));
    // Padding and then cutting gives exactly 14 digits whatever the request holds: a short value
    // gets leading zeros, a long one keeps its last 14, and a missing CNPJ becomes all zeros.
    const QString cnpj = somenteDigitos(cnpjEmitente).rightJustified(14, QLatin1Char('0')).right(14);
    const QString serie = somenteDigitos(e.nserie).rightJustified(9, QLatin1Char('0')).right(9);
    // The widths add up to 2 + 4 + 14 + 2 + 9 + 6 + 6 = 43 digits, and the check digit makes 44.
    // The literals at the start and after the CNPJ must match the cUF and mod values that
    // completarIde() writes.
    const QString base = QStringLiteral("35") + quando.toString(QStringLiteral("yyMM")) + cnpj
                         + QStringLiteral("59") + serie + e.nCFe + e.cNF;
    e.cDV = QString::number(digitoVerificador(base));
    e.chave = QStringLiteral("CFe") + base + e.cDV;
    const QJsonValue id = r.value(QStringLiteral("EnviarDadosVenda")).toObject().value(
        QStringLiteral("id"));
    // Built before the script's "id" can replace the key, so the signature text and the check
    // digit still follow the computed key even when another one is reported.
    e.assinatura = QString::fromLatin1(
        QByteArray("assinatura-" + e.chave.toLatin1()).toBase64());
    if (id.isString())
        e.chave = id.toString();
    return e;
}

// Also serves the cancellation, whose "ide" starts with only CNPJ, signAC and numeroCaixa.
void completarIde(QDomDocument &doc, QDomElement ide, const Emissao &e)
{
    // The null anchor puts the first name at the head of "ide"; from then on each element is the
    // anchor of the next. New elements therefore come out in list order, ahead of the fields the
    // request already had.
    QDomElement ancora;
    // The two lists are paired by position, so a name added to one needs its value at the same
    // place in the other.
    const QStringList nomes{"cUF", "cNF", "mod", "nserieSAT", "nCFe", "dEmi", "hEmi", "cDV"};
    const QStringList valores{"35", e.cNF, "59", e.nserie, e.nCFe, e.dEmi, e.hEmi, e.cDV};
    for (int i = 0; i < nomes.size(); ++i) {
        definir(doc, ide, nomes.at(i), valores.at(i), ancora);
        ancora = filho(ide, nomes.at(i));
    }
    // Goes right after signAC, or to the head of "ide" when there is no signAC.
    definir(doc, ide, QStringLiteral("assinaturaQRCODE"), e.assinatura,
            filho(ide, QStringLiteral("signAC")));
}

// Fills in issuer data that the script can override field by field in its "emitente" object. The
// order of the steps matters, as each new element is placed after the one before: CNPJ, xNome,
// xFant, enderEmit.
void completarEmitente(QDomDocument &doc, QDomElement emitente, const QJsonObject &r)
{
    const QJsonObject dados = r.value(QStringLiteral("emitente")).toObject();
    auto campo = [&](const char *nome, const char *padrao) {
        const QJsonValue v = dados.value(QLatin1String(nome));
        return v.isString() ? v.toString() : QString::fromUtf8(padrao);
    };
    QDomElement cnpj = filho(emitente, QStringLiteral("CNPJ"));
    definir(doc, emitente, QStringLiteral("xNome"), campo("xNome", "Loja de Teste Ltda"), cnpj);
    QDomElement nome = filho(emitente, QStringLiteral("xNome"));
    definir(doc, emitente, QStringLiteral("xFant"), campo("xFant", "Loja de Teste"), nome);
    QDomElement endereco = doc.createElement(QStringLiteral("enderEmit"));
    for (const char *n : {"xLgr", "nro", "xCpl", "xBairro", "xMun", "CEP"}) {
        // Stays empty for xCpl, which then appears as an empty element unless the script gives it
        // a text.
        const char *padrao = "";
        if (qstrcmp(n, "xLgr") == 0) padrao = "Rua de Teste";
        else if (qstrcmp(n, "nro") == 0) padrao = "100";
        else if (qstrcmp(n, "xBairro") == 0) padrao = "Centro";
        else if (qstrcmp(n, "xMun") == 0) padrao = "Sao Paulo";
        else if (qstrcmp(n, "CEP") == 0) padrao = "01001000";
        endereco.appendChild(novo(doc, QString::fromLatin1(n), campo(n, padrao)));
    }
    // The address is replaced as a whole, so nothing the request put in enderEmit survives.
    QDomElement antigo = filho(emitente, QStringLiteral("enderEmit"));
    if (!antigo.isNull())
        emitente.replaceChild(endereco, antigo);
    else
        emitente.insertAfter(endereco, filho(emitente, QStringLiteral("xFant")));
}

// Item values (quantity x unit value, half up to cents), totals and change.
// False, with the reason, when an amount does not read.
bool completarValores(QDomDocument &doc, QDomElement inf, QString *erro)
{
    // Amounts are whole cents from here on. The function edits the document as it goes, so after a
    // false return the document is only partly completed; venda() then drops it.
    qint64 soma = 0;
    for (QDomElement det = inf.firstChildElement(QStringLiteral("det")); !det.isNull();
         det = det.nextSiblingElement(QStringLiteral("det"))) {
        QDomElement prod = filho(det, QStringLiteral("prod"));
        qint64 q = 0, v = 0;
        // The scales differ: quantities take up to 4 decimals and unit values up to 3. A missing
        // element reads as empty text and is refused as well.
        if (!lerDecimal(textoFilho(prod, QStringLiteral("qCom")), 4, &q)
            || !lerDecimal(textoFilho(prod, QStringLiteral("vUnCom")), 3, &v)) {
            *erro = QStringLiteral("Quantidade ou valor unitário inválido");
            return false;
        }
        // The product carries 7 decimals, and dividing by 100000 leaves 2; adding half the divisor
        // first rounds up from the middle. For 0.5 x 0.010, 5000 * 10 = 50000, plus 50000 makes
        // 100000, which gives 1 cent instead of 0.
        const qint64 vProd = (q * v + 50000) / 100000;   // 10^4 * 10^3 -> cents
        soma += vProd;
        definir(doc, prod, QStringLiteral("vProd"), centavos(vProd),
                filho(prod, QStringLiteral("vUnCom")));
        // Follows indRegra when the item has one, otherwise vProd. That is why vProd has to be in
        // place before this step.
        definir(doc, prod, QStringLiteral("vItem"), centavos(vProd),
                filho(prod, QStringLiteral("indRegra")).isNull()
                    ? filho(prod, QStringLiteral("vProd"))
                    : filho(prod, QStringLiteral("indRegra")));
    }
    QDomElement total = filho(inf, QStringLiteral("total"));
    if (total.isNull()) {
        total = doc.createElement(QStringLiteral("total"));
        // The group goes before the payment; if the request brought a "total", that one is kept
        // together with its discount or surcharge.
        inf.insertBefore(total, filho(inf, QStringLiteral("pgto")));
    }
    qint64 desconto = 0, acrescimo = 0;
    const QDomElement ajuste = filho(total, QStringLiteral("DescAcrEntr"));
    const QString tDesc = textoFilho(ajuste, QStringLiteral("vDescSubtot"));
    const QString tAcr = textoFilho(ajuste, QStringLiteral("vAcresSubtot"));
    // An absent discount or surcharge counts as zero; only a text that is present and unreadable
    // refuses the sale.
    if ((!tDesc.isEmpty() && !lerDecimal(tDesc, 2, &desconto))
        || (!tAcr.isEmpty() && !lerDecimal(tAcr, 2, &acrescimo))) {
        *erro = QStringLiteral("Desconto ou acréscimo inválido");
        return false;
    }
    // Built anew so that totals sent in the request cannot remain. A subtotal discount or
    // surcharge is not shown in vDesc or vOutro; it only enters vCFe below.
    QDomElement icmsTot = doc.createElement(QStringLiteral("ICMSTot"));
    icmsTot.appendChild(novo(doc, QStringLiteral("vICMS"), QStringLiteral("0.00")));
    icmsTot.appendChild(novo(doc, QStringLiteral("vProd"), centavos(soma)));
    icmsTot.appendChild(novo(doc, QStringLiteral("vDesc"), QStringLiteral("0.00")));
    icmsTot.appendChild(novo(doc, QStringLiteral("vOutro"), QStringLiteral("0.00")));
    QDomElement antigo = filho(total, QStringLiteral("ICMSTot"));
    if (!antigo.isNull())
        total.replaceChild(icmsTot, antigo);
    else
        total.insertBefore(icmsTot, QDomNode());
    // Items of 1000 cents with a discount of 150 give 850, written as "8.50"; a payment of 1000
    // then leaves a vTroco of "1.50".
    const qint64 vCFe = soma - desconto + acrescimo;
    definir(doc, total, QStringLiteral("vCFe"), centavos(vCFe), icmsTot);

    qint64 pago = 0;
    QDomElement pgto = filho(inf, QStringLiteral("pgto"));
    for (QDomElement mp = pgto.firstChildElement(QStringLiteral("MP")); !mp.isNull();
         mp = mp.nextSiblingElement(QStringLiteral("MP"))) {
        qint64 v = 0;
        if (!lerDecimal(textoFilho(mp, QStringLiteral("vMP")), 2, &v)) {
            *erro = QStringLiteral("Valor de pagamento inválido");
            return false;
        }
        pago += v;
    }
    // The payment group is required even when the total is zero. An exact payment passes and gets
    // a vTroco of "0.00".
    if (pgto.isNull() || pago < vCFe) {
        *erro = QStringLiteral("Valor pago menor que o total do cupom");
        return false;
    }
    definir(doc, pgto, QStringLiteral("vTroco"), centavos(pago - vCFe),
            pgto.lastChildElement(QStringLiteral("MP")));
    return true;
}

QString sessao(int numero) { return QString::number(numero); }

// `guarda` has to outlive the call because the returned pointer leads into it; the exported
// functions pass their own static array.
const char *responder(QByteArray &guarda, const QString &resposta)
{
    return manter(guarda, resposta.toUtf8());
}

// A scripted reply or code for `funcao`; empty when the script leaves it alone.
QString imposta(const QJsonObject &p, int numero, const QString &codigoCCCC)
{
    // A full "resposta" wins over "codigo" and goes out untouched, so its author must also write
    // the session number. With only "codigo", call 123 gets "123|codigo|codigoCCCC|mensagem||".
    const QJsonValue fixa = p.value(QStringLiteral("resposta"));
    if (fixa.isString())
        return fixa.toString();
    const QJsonValue codigo = p.value(QStringLiteral("codigo"));
    if (codigo.isString())
        return QStringList{sessao(numero), codigo.toString(), codigoCCCC,
                           p.value(QStringLiteral("mensagem")).toString(), QString(), QString()}
            .join(QLatin1Char('|'));
    return QString();
}

// Gives the same six fields as a scripted code, the last two empty, so the text ends in "||".
QString falha(int numero, const char *codigo, const QString &mensagem)
{
    return QStringList{sessao(numero), QString::fromLatin1(codigo), QStringLiteral("1999"),
                       mensagem, QString(), QString()}
        .join(QLatin1Char('|'));
}

// Skips the script altogether, so a refused call neither waits nor gets a scripted reply. The log
// marks it with "ocupado" in place of its remaining arguments.
const char *emProcessamento(QByteArray &guarda, const char *funcao, int numero,
                            const char *codigo)
{
    registrar(funcao, {sessao(numero), QStringLiteral("ocupado")});
    return responder(guarda, falha(numero, codigo,
                                   QStringLiteral("SAT em processamento. Tente novamente")));
}

// The CPF goes first and the CNPJ is used only without it; a sale with no identified customer
// gives an empty text.
QString documentoDest(const QDomDocument &venda)
{
    const QDomElement dest = venda.documentElement().firstChildElement(QStringLiteral("infCFe"))
                                 .firstChildElement(QStringLiteral("dest"));
    const QString cpf = textoFilho(dest, QStringLiteral("CPF"));
    return cpf.isEmpty() ? textoFilho(dest, QStringLiteral("CNPJ")) : cpf;
}

// A query that takes the activation code: the script's reply or code, the
// refusal of a wrong code, or `resposta` (fields from 1 on) after the call number.
template <typename Resposta>
const char *consultaComCodigo(QByteArray &guarda, const char *funcao, int numeroSessao,
                              const char *codigoDeAtivacao, const char *codigoErro,
                              Resposta resposta)
{
    // The settings in `r` are read before passo() waits, so a script changed during the wait does
    // not affect the code check or the values handed to `resposta`.
    const QJsonObject r = roteiro();
    const QJsonObject p = passo(funcao);
    registrar(funcao, {sessao(numeroSessao), texto(codigoDeAtivacao)});
    // Tested before the activation code, so a scripted answer comes back even to a call with a
    // wrong code.
    const QString imp = imposta(p, numeroSessao, QStringLiteral("0000"));
    if (!imp.isEmpty())
        return responder(guarda, imp);
    if (texto(codigoDeAtivacao) != codigoAtivacao(r))
        return responder(guarda, falha(numeroSessao, codigoErro,
                                       QStringLiteral("Código de ativação inválido")));
    return responder(guarda, sessao(numeroSessao) + QLatin1Char('|') + resposta(r, p));
}

} // namespace

namespace {

// The answer of a sale, worked out (and the device's memory changed) when
// the request arrives.
QString venda(const QJsonObject &r, const QJsonObject &p, int numeroSessao,
              const char *codigoDeAtivacao, const char *dadosVenda)
{
    // A scripted reply ends the sale here: no coupon number is used and the last sale stays as it
    // was. The caller still stores the reply under the session number.
    const QString imp = imposta(p, numeroSessao, QStringLiteral("1999"));
    if (!imp.isEmpty())
        return imp;
    if (texto(codigoDeAtivacao) != codigoAtivacao(r))
        return falha(numeroSessao, "06001", QStringLiteral("Código de ativação inválido"));

    QDomDocument doc;
    // Text that is not XML, a root other than CFe and a missing infCFe all give the same refusal,
    // and the steps below can rely on `inf` being there.
    if (!doc.setContent(texto(dadosVenda)) || doc.documentElement().tagName() != QLatin1String("CFe")
        || doc.documentElement().firstChildElement(QStringLiteral("infCFe")).isNull())
        return falha(numeroSessao, "06010", QStringLiteral("Erro de validação do conteúdo"));
    QDomElement inf = doc.documentElement().firstChildElement(QStringLiteral("infCFe"));
    QDomElement emitente = filho(inf, QStringLiteral("emit"));
    QString erro;
    // Must come before novaEmissao(), so that a sale with bad amounts or too little payment does
    // not use up a coupon number.
    if (!completarValores(doc, inf, &erro))
        return falha(numeroSessao, "06010", erro);
    const Emissao e = novaEmissao(r, textoFilho(emitente, QStringLiteral("CNPJ")));
    inf.setAttribute(QStringLiteral("Id"), e.chave);
    inf.setAttribute(QStringLiteral("versao"), QStringLiteral("0.08"));
    completarIde(doc, filho(inf, QStringLiteral("ide")), e);
    if (!emitente.isNull())
        completarEmitente(doc, emitente, r);

    const QString vCFe = textoFilho(filho(inf, QStringLiteral("total")), QStringLiteral("vCFe"));
    UltimaVenda &ultima = ultimaVenda();
    ultima.chave = e.chave;
    ultima.vCFe = vCFe;
    // QDomDocument copies share their tree, so a deep clone keeps the stored sale independent of
    // `doc`.
    ultima.documento = doc.cloneNode(true).toDocument();

    // An indent of -1 makes Qt add no whitespace between elements.
    QByteArray cupom = doc.toByteArray(-1);
    // Lets a test send a document with a NUL byte in it. The length of 6 is given because the text
    // starts with the NUL and would otherwise count as empty. Base64 carries the byte through the
    // C string.
    if (p.value(QStringLiteral("nulNoDocumento")).toBool())
        cupom += QByteArray("\0resto", 6);
    // Counting the session number as field 0, the document is field 6 and the signature field 11;
    // the position is all that identifies a field.
    return QStringList{sessao(numeroSessao), QStringLiteral("06000"), QStringLiteral("0000"),
                       QStringLiteral("Emitido com sucesso + conteúdo notas."), QString(),
                       QString(), QString::fromLatin1(cupom.toBase64()), e.dataHora, e.chave,
                       vCFe, documentoDest(doc), e.assinatura}
        .join(QLatin1Char('|'));
}

} // namespace

// The device issues the coupon as the request arrives; its "atraso" is the
// time the answer takes to come back.
PDV_SAT_EXPORTA const char *EnviarDadosVenda(int numeroSessao, const char *codigoDeAtivacao,
                                             const char *dadosVenda)
{
    // Named objects keep the guard until the function returns, so calls arriving during the
    // scripted wait are refused.
    static QByteArray guarda;
    const EmCurso emCurso;
    if (emCurso.outra())
        return emProcessamento(guarda, "EnviarDadosVenda", numeroSessao, "06098");
    const QJsonObject r = roteiro();
    // The entry is taken directly, not through passo(), which would wait before the sale is done.
    const QJsonObject p = r.value(QStringLiteral("EnviarDadosVenda")).toObject();
    carregarEstado();
    const QString resposta = venda(r, p, numeroSessao, codigoDeAtivacao, dadosVenda);
    // Refusals are stored as well, and both steps come before the wait: when the answer is late,
    // the sale has already happened and its result is already on record.
    guardarSessao(numeroSessao, resposta);
    salvarEstado();
    esperar(p);
    // Logged after the wait, so the line appears in the log only when the answer is about to go
    // back.
    registrar("EnviarDadosVenda",
              {sessao(numeroSessao), texto(codigoDeAtivacao), texto(dadosVenda)});
    return responder(guarda, resposta);
}

// The answer the device gave to the call `consultada`, as it gave it; 11003
// when it has none.
PDV_SAT_EXPORTA const char *ConsultarNumeroSessao(int numeroSessao, const char *codigoDeAtivacao,
                                                  int consultada)
{
    static QByteArray guarda;
    const EmCurso emCurso;
    if (emCurso.outra())
        return emProcessamento(guarda, "ConsultarNumeroSessao", numeroSessao, "11098");
    const QJsonObject r = roteiro();
    const QJsonObject p = passo("ConsultarNumeroSessao");
    registrar("ConsultarNumeroSessao",
              {sessao(numeroSessao), texto(codigoDeAtivacao), sessao(consultada)});
    const QString imp = imposta(p, numeroSessao, QStringLiteral("0000"));
    if (!imp.isEmpty())
        return responder(guarda, imp);
    if (texto(codigoDeAtivacao) != codigoAtivacao(r))
        return responder(guarda, falha(numeroSessao, "11001",
                                       QStringLiteral("Código de ativação inválido")));
    // Loaded after the wait in passo(), so the lookup uses the state as it is when the answer is
    // given.
    carregarEstado();
    const QJsonValue v = sessoes().value(QString::number(consultada));
    if (!v.isString())
        return responder(guarda, falha(numeroSessao, "11003", QStringLiteral("Sessão não existe")));
    // The text starts with the session number of the original call, not of this query. The query's
    // own answer is not stored.
    return responder(guarda, v.toString());
}

namespace {

// The answer of a cancellation, worked out (and the device's memory changed)
// when the request arrives.
QString cancelamento(const QJsonObject &r, const QJsonObject &p, int numeroSessao,
                     const char *codigoDeAtivacao, const char *chave,
                     const char *dadosCancelamento)
{
    const QString imp = imposta(p, numeroSessao, QStringLiteral("1999"));
    if (!imp.isEmpty())
        return imp;
    if (texto(codigoDeAtivacao) != codigoAtivacao(r))
        return falha(numeroSessao, "07001", QStringLiteral("Código de ativação inválido"));
    // A reference to the device's memory, not a copy: the reset further down really forgets the
    // sale.
    UltimaVenda &ultima = ultimaVenda();
    // The empty test is needed because without a sale on record an empty `chave` would match.
    if (ultima.chave.isEmpty() || texto(chave) != ultima.chave)
        return falha(numeroSessao, "07002", QStringLiteral("Cupom inválido"));
    QDomDocument pedido;
    if (!pedido.setContent(texto(dadosCancelamento))
        || pedido.documentElement().tagName() != QLatin1String("CFeCanc"))
        return falha(numeroSessao, "07010", QStringLiteral("Erro de validação do conteúdo"));

    const QDomElement infVenda =
        ultima.documento.documentElement().firstChildElement(QStringLiteral("infCFe"));
    const QDomElement emitVenda = filho(infVenda, QStringLiteral("emit"));
    // Only the date and serial settings are passed on, so the "id" scripted for sales does not
    // become the key of the cancellation. The cancellation takes the next coupon number and has
    // its own key.
    const Emissao e = novaEmissao(QJsonObject{{"dataHora", r.value(QStringLiteral("dataHora"))},
                                              {"nserieSAT", r.value(QStringLiteral("nserieSAT"))}},
                                  textoFilho(emitVenda, QStringLiteral("CNPJ")));
    QDomDocument canc;
    QDomElement raiz = canc.createElement(QStringLiteral("CFeCanc"));
    canc.appendChild(raiz);
    QDomElement inf = canc.createElement(QStringLiteral("infCFe"));
    inf.setAttribute(QStringLiteral("Id"), e.chave);
    inf.setAttribute(QStringLiteral("chCanc"), ultima.chave);
    inf.setAttribute(QStringLiteral("versao"), QStringLiteral("0.08"));
    raiz.appendChild(inf);
    // The date and time directly under infCFe are those of the cancelled sale; the ones
    // completarIde() puts inside "ide" belong to the cancellation.
    inf.appendChild(novo(canc, QStringLiteral("dEmi"), textoFilho(filho(infVenda, "ide"), "dEmi")));
    inf.appendChild(novo(canc, QStringLiteral("hEmi"), textoFilho(filho(infVenda, "ide"), "hEmi")));
    QDomElement ide = canc.createElement(QStringLiteral("ide"));
    const QDomElement ideVenda = filho(infVenda, QStringLiteral("ide"));
    ide.appendChild(novo(canc, QStringLiteral("CNPJ"), textoFilho(ideVenda, "CNPJ")));
    ide.appendChild(novo(canc, QStringLiteral("signAC"), textoFilho(ideVenda, "signAC")));
    ide.appendChild(novo(canc, QStringLiteral("numeroCaixa"), textoFilho(ideVenda, "numeroCaixa")));
    inf.appendChild(ide);
    completarIde(canc, ide, e);
    // Nodes of the stored sale belong to another document, so they are imported as deep copies;
    // appending them directly would take them out of the sale.
    inf.appendChild(canc.importNode(emitVenda, true));
    inf.appendChild(canc.importNode(filho(infVenda, QStringLiteral("dest")), true));
    QDomElement total = canc.createElement(QStringLiteral("total"));
    total.appendChild(novo(canc, QStringLiteral("vCFe"), ultima.vCFe));
    inf.appendChild(total);
    inf.appendChild(canc.createElement(QStringLiteral("infAdic")));

    // Both values have to be copied before the reset, which empties `ultima`. After it, a second
    // cancellation of the same key gets 07002.
    const QString documento = documentoDest(ultima.documento);
    const QString vCFe = ultima.vCFe;
    ultima = UltimaVenda();
    return QStringList{sessao(numeroSessao), QStringLiteral("07000"), QStringLiteral("0000"),
                       QStringLiteral("Cupom cancelado com sucesso + conteúdo CF-e-SAT "
                                      "cancelado."),
                       QString(), QString(), QString::fromLatin1(canc.toByteArray(-1).toBase64()),
                       e.dataHora, e.chave, vCFe, documento, e.assinatura}
        .join(QLatin1Char('|'));
}

} // namespace

// Keeps the order of EnviarDadosVenda: load, work out, store, save, and only then wait and log. A
// delayed answer therefore reports a cancellation that has already taken place.
PDV_SAT_EXPORTA const char *CancelarUltimaVenda(int numeroSessao, const char *codigoDeAtivacao,
                                                const char *chave, const char *dadosCancelamento)
{
    static QByteArray guarda;
    const EmCurso emCurso;
    if (emCurso.outra())
        return emProcessamento(guarda, "CancelarUltimaVenda", numeroSessao, "07098");
    const QJsonObject r = roteiro();
    const QJsonObject p = r.value(QStringLiteral("CancelarUltimaVenda")).toObject();
    carregarEstado();
    const QString resposta =
        cancelamento(r, p, numeroSessao, codigoDeAtivacao, chave, dadosCancelamento);
    guardarSessao(numeroSessao, resposta);
    salvarEstado();
    esperar(p);
    registrar("CancelarUltimaVenda", {sessao(numeroSessao), texto(codigoDeAtivacao), texto(chave),
                                      texto(dadosCancelamento)});
    return responder(guarda, resposta);
}

// Takes no activation code, so it does not go through consultaComCodigo(); a scripted reply is the
// only thing that changes its answer.
PDV_SAT_EXPORTA const char *ConsultarSAT(int numeroSessao)
{
    static QByteArray guarda;
    const EmCurso emCurso;
    if (emCurso.outra())
        return emProcessamento(guarda, "ConsultarSAT", numeroSessao, "08098");
    const QJsonObject p = passo("ConsultarSAT");
    registrar("ConsultarSAT", {sessao(numeroSessao)});
    const QString imp = imposta(p, numeroSessao, QStringLiteral("0000"));
    if (!imp.isEmpty())
        return responder(guarda, imp);
    return responder(guarda, QStringLiteral("%1|08000|SAT em operação||").arg(numeroSessao));
}

// The guard is taken here and not in consultaComCodigo(), so it covers the whole query, including
// its scripted wait.
PDV_SAT_EXPORTA const char *ConsultarStatusOperacional(int numeroSessao,
                                                       const char *codigoDeAtivacao)
{
    static QByteArray guarda;
    const EmCurso emCurso;
    if (emCurso.outra())
        return emProcessamento(guarda, "ConsultarStatusOperacional", numeroSessao, "10098");
    return consultaComCodigo(guarda, "ConsultarStatusOperacional", numeroSessao,
                             codigoDeAtivacao, "10001",
                             [](const QJsonObject &r, const QJsonObject &) {
                                 // The text starts at field 1, since consultaComCodigo() puts the
                                 // session number in front; the serial number lands in field 5 and
                                 // follows the same setting as the sales.
                                 return QStringLiteral("10000|0000|Resposta com Sucesso.||%1|DHCP|"
                                                       "127.0.0.1|ALTO|ATIVO")
                                     .arg(config(r, "nserieSAT", QStringLiteral("900004019")));
                             });
}

// Changes no state: it reports success once the code matches, unless the script imposes another
// reply.
PDV_SAT_EXPORTA const char *AtualizarSoftwareSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    static QByteArray guarda;
    const EmCurso emCurso;
    if (emCurso.outra())
        return emProcessamento(guarda, "AtualizarSoftwareSAT", numeroSessao, "14098");
    return consultaComCodigo(guarda, "AtualizarSoftwareSAT", numeroSessao, codigoDeAtivacao,
                             "14001", [](const QJsonObject &, const QJsonObject &) {
                                 return QStringLiteral("14000|0000|Software atualizado com "
                                                       "sucesso.||");
                             });
}

// The device log goes in field 5, Base64 of Latin-1 text.
PDV_SAT_EXPORTA const char *ExtrairLogs(int numeroSessao, const char *codigoDeAtivacao)
{
    static QByteArray guarda;
    const EmCurso emCurso;
    if (emCurso.outra())
        return emProcessamento(guarda, "ExtrairLogs", numeroSessao, "15098");
    return consultaComCodigo(
        guarda, "ExtrairLogs", numeroSessao, codigoDeAtivacao, "15001",
        [](const QJsonObject &, const QJsonObject &p) {
            // "log" comes from the function's own entry in the script, not from the top level.
            // Characters that Latin-1 lacks are lost in the conversion below.
            const QString log =
                config(p, "log", QStringLiteral("Operação normal; comunicação em ordem."));
            return QStringLiteral("15000|0000|Transferência completa||%1")
                .arg(QString::fromLatin1(log.toLatin1().toBase64()));
        });
}
