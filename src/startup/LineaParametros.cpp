/*
 * Parses and builds the "@item=value;" command lines that start-up and the launcher exchange.
 * Reading first marks the quoted values with TramosCitados, then every search for an item name or
 * a ";" passes over positions inside those spans, so a quoted value may hold ";", "@" or "="
 * without ending or starting an item. Writing goes the other way: ValorCitado quotes only values
 * that would otherwise be misread, doubling their inner quotes.
 */
#include "startup/LineaParametros.h"

#include "data/Citado.h"

#include <vector>

namespace {
const QString kAdicional = QStringLiteral("@ParametroAdicional");
}

namespace {
// The quoted values of a text: a double quote that opens a value (only blanks or "=" between
// it and the item's "=") runs to the next lone double quote; "" inside stands for one.
struct Tramo {
    qsizetype inicio, fin;  // [inicio, fin)
};

// A double quote opens a span only when the nearest non-blank character before it is "="; a quote
// elsewhere, as in a"b, stays ordinary text. The scan resumes at the span's end, so quotes inside
// one span never open another.
std::vector<Tramo> TramosCitados(const QString& texto) {
    std::vector<Tramo> tramos;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (texto[i] != u'"') continue;
        qsizetype k = i - 1;
        while (k >= 0 && texto[k] == u' ') --k;
        if (k < 0 || texto[k] != u'=') continue;
        const qsizetype fin = FinDeCitado(texto, i, u'"');
        tramos.push_back({i, fin});
        i = fin - 1;
    }
    return tramos;
}

bool DentroDe(const std::vector<Tramo>& tramos, qsizetype pos) {
    for (const Tramo& t : tramos)
        if (pos >= t.inicio && pos < t.fin) return true;
    return false;
}

// The first occurrence of `buscado` at or after `desde` that no quoted value holds.
qsizetype Buscar(const QString& texto, const QString& buscado, qsizetype desde, const std::vector<Tramo>& tramos) {
    qsizetype pos = texto.indexOf(buscado, desde, Qt::CaseInsensitive);
    while (pos >= 0 && DentroDe(tramos, pos)) pos = texto.indexOf(buscado, pos + 1, Qt::CaseInsensitive);
    return pos;
}

bool NecesitaComillas(const QString& valor) {
    // An empty value is never quoted; any other is quoted when it holds ";", "@", "=" or a double
    // quote, or starts or ends with a blank.
    if (valor.isEmpty()) return false;
    return valor.contains(u';') || valor.contains(u'@') || valor.contains(u'=') || valor.contains(u'"') ||
           valor.front() == u' ' || valor.back() == u' ';
}
}  // namespace

namespace {
// LeerItemLinea on a text whose quoted values are already known.
QString LeerItem(const QString& texto, const std::vector<Tramo>& tramos, const QString& item, const QString& ausente,
                 bool* sinCierre) {
    if (sinCierre) *sinCierre = false;
    const qsizetype pos = Buscar(texto, item, 0, tramos);
    if (pos < 0) return ausente;
    const qsizetype inicio = pos + item.size();
    const qsizetype fin = Buscar(texto, QStringLiteral(";"), pos, tramos);
    QString bruto;
    if (fin < 0) {
        if (sinCierre) *sinCierre = true;
        // Only the extra parameter keeps a value without its ";": the next 19 characters.
        if (item.compare(kAdicional, Qt::CaseInsensitive) != 0) return QString();
        bruto = texto.mid(inicio, kAdicional.size());
    } else {
        // A quoted value is read back whole: its "=", "@", ";" and blanks are the value's own.
        for (const Tramo& t : tramos) {
            // Only a span lying wholly between the item name and its ";" can be the value, and
            // only when blanks or "=" alone precede it: for @usuario= "a;b"; the value read is
            // a;b.
            if (t.inicio < inicio || t.fin > fin) continue;
            bool soloSeparadores = true;
            for (qsizetype k = inicio; k < t.inicio && soloSeparadores; ++k)
                soloSeparadores = texto[k] == u' ' || texto[k] == u'=';
            if (!soloSeparadores) break;
            // Drops the opening and closing quotes and turns each doubled quote into one: "a""b"
            // gives a"b.
            QString v = texto.mid(t.inicio + 1, t.fin - t.inicio - 2);
            v.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            return v;
        }
        bruto = texto.mid(inicio, fin - inicio);
    }
    // An unquoted value loses every "=" and its outer blanks: "@Server = srv1 ;" reads as srv1.
    bruto.remove(u'=');
    return bruto.trimmed();
}
}  // namespace

QString LeerItemLinea(const QString& texto, const QString& item, const QString& ausente, bool* sinCierre) {
    return LeerItem(texto, TramosCitados(texto), item, ausente, sinCierre);
}

std::pair<qsizetype, qsizetype> TramoItemLinea(const QString& texto, const QString& item) {
    const std::vector<Tramo> tramos = TramosCitados(texto);
    const qsizetype pos = Buscar(texto, item, 0, tramos);
    if (pos < 0) return {-1, -1};
    const qsizetype fin = Buscar(texto, QStringLiteral(";"), pos, tramos);
    // The value's range runs from just after the item name to its ";" or, without one, to the end
    // of the text; an absent item gives (-1, -1).
    return {pos + item.size(), fin < 0 ? texto.size() : fin};
}

LineaParametros LineaParametros::Leer(const QString& texto) {
    LineaParametros p;
    bool sin = false;
    // The quoted values are found once for every item read.
    const std::vector<Tramo> tramos = TramosCitados(texto);
    auto leer = [&](const char* nombre, const QString& ausente = QString()) {
        QString v = LeerItem(texto, tramos, QString::fromLatin1(nombre), ausente, &sin);
        // FaltaCierre gathers every read, so it is true when any item that was found lacks its
        // ";".
        p.FaltaCierre = p.FaltaCierre || sin;
        return v;
    };
    p.ParametroAdicional = leer("@ParametroAdicional");
    p.Menu = leer("@Menu");
    p.Servidor = leer("@Server");
    p.DbName = leer("@DbName");
    p.Usuario = leer("@Usuario");
    // Presence is tested apart from reading because an absent item and an empty one both read as
    // empty text.
    auto presente = [&](const QString& item) { return Buscar(texto, item, 0, tramos) >= 0; };
    const bool hayLogeado = presente(QStringLiteral("@UsuarioLogeado"));
    p.UsuarioActual = hayLogeado ? leer("@UsuarioLogeado") : p.Usuario;
    p.HayPassword = presente(QStringLiteral("@Password"));
    p.Password = leer("@Password");
    // The default "1" applies only when "@Caja" is absent; "@Caja=;" gives an empty value.
    p.Caja = leer("@Caja", QStringLiteral("1"));
    // A logged-in user that is present but blank also falls back to the trimmed "@Usuario" value.
    if (p.UsuarioActual.trimmed().isEmpty()) p.UsuarioActual = p.Usuario.trimmed();
    const QString srv = p.Servidor.trimmed();
    // A server starting with "#" marks an Oracle connection: "#ORCL" sets Oracle with server ORCL.
    if (!srv.isEmpty() && srv.startsWith(u'#')) {
        p.Oracle = true;
        p.Servidor = srv.mid(1);
    }
    return p;
}

QString ValorParaLinea(const QString& valor) {
    QString v = valor;
    // Removes every ";" and "@" instead of quoting, so a value put inside the extra parameter
    // cannot end an item or start a new one.
    v.remove(u';');
    v.remove(u'@');
    return v;
}

QString ValorCitado(const QString& valor) {
    if (!NecesitaComillas(valor)) return valor;
    QString v = valor;
    v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    // For a"b the result is "a""b", which LeerItem reads back as a"b.
    return u'"' + v + u'"';
}

QString LineaAccesoDirecto(const QString& servidor, const QString& dbName, const QString& usuario) {
    return QStringLiteral(" ; @server=") + ValorCitado(servidor) + QStringLiteral("; @dbname=") +
           ValorCitado(dbName) + QStringLiteral("; @usuario=") + ValorCitado(usuario) +
           QStringLiteral("; @Password=; @ParametroAdicional=; quim@ ; @UsuarioLogeado = ; @Caja=;");
}

QString LineaLanzador(const QString& servidor, const QString& dbName, const QString& usuario, const QString& clave,
                      const QString& parametroAdicional, const QString& caja) {
    // The extra parameter goes as its maker built it: its own "@" and ":" are the receiver's
    // structure, and the values put into it are cleaned by ValorParaLinea.
    return QStringLiteral(" ; @server=") + ValorCitado(servidor) + QStringLiteral("; @dbname=") +
           ValorCitado(dbName) + QStringLiteral("; @usuario=") + ValorCitado(usuario) +
           QStringLiteral("; @Password=") + ValorCitado(clave) + QStringLiteral("; @ParametroAdicional=") +
           parametroAdicional + QStringLiteral("; quim@ ; @UsuarioLogeado = ") + ValorCitado(usuario) +
           QStringLiteral("; @Caja=") + ValorCitado(caja) + QStringLiteral(";");
}

QString LineaUltimaConexion(const QString& servidor, const QString& dbName, const QString& usuario,
                            const QString& clave) {
    // Each value loses every "|" before quoting; the box is fixed at 1 and the line ends with
    // "quim@" after the last ";".
    auto v = [](QString s) { return ValorCitado(s.remove(u'|')); };
    return QStringLiteral("@server=") + v(servidor) + QStringLiteral("; @dbname= ") + v(dbName) +
           QStringLiteral("; @usuario= ") + v(usuario) + QStringLiteral("; @Password= ") + v(clave) +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;quim@");
}
