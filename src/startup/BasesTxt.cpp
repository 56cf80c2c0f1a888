/*
 * Reads and appends BASES.TXT, the workstation's list of connections in the program folder,
 * decoding and encoding its text as Windows-1252 through Texto1252. RegistrarBaseEnLista writes
 * one record of five fields, each quoted by CampoEscrito when needed. LeerRegistros parses a whole
 * text back into records, and ListaBases and DatosBase filter its result. NombreConexion builds
 * the display name stored as a record's first field, and PartirServidor splits a stored server
 * into host and port.
 */
#include "startup/BasesTxt.h"

#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Sistema.h"
#include "platform/Texto1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A field that would shift its record goes between quotes, inner quotes doubled.
QString CampoEscrito(const QString& valor) {
    // Only commas, quotes and line ends force quoting, because LeerRegistros ends a bare field at
    // exactly those; for example a"b,c is written as "a""b,c".
    if (!valor.contains(u',') && !valor.contains(u'"') && !valor.contains(u'\r') && !valor.contains(u'\n'))
        return valor;
    QString v = valor;
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

std::optional<QByteArray> LeerBytes(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

}  // namespace

QString RutaBasesTxt() {
    return QDir(Sistema::CarpetaPrograma()).filePath(QStringLiteral("BASES.TXT"));
}

QString NombreConexion(const QString& dbName, const QString& servidor) {
    QString srv = Conv::Trim(servidor);
    const qsizetype dosPuntos = srv.indexOf(u':');
    // Only the part before the first colon is kept: " ventas " on "srv01:1500" gives "VENTAS /
    // SRV01".
    if (dosPuntos >= 0) srv = srv.left(dosPuntos);
    return Conv::Trim(dbName).toUpper() + QStringLiteral(" / ") + Conv::Trim(srv).toUpper();
}

bool RegistrarBaseEnLista(const QString& nombre, const QString& dbName, const QString& usuario,
                          const QString& /*password*/, const QString& servidor, bool oracle) {
    const QString ruta = RutaBasesTxt();
    const QString srv = oracle ? QStringLiteral("#") + servidor : servidor;

    QString ultimo;
    if (QFileInfo::exists(ruta)) {
        auto bytes = LeerBytes(ruta);
        if (!bytes) return false;
        const QString texto = Texto1252::Decodificar(*bytes);
        // The text after the last CRLF is an unfinished line, if there is one.
        const qsizetype fin = texto.lastIndexOf(QStringLiteral("\r\n"));
        ultimo = fin < 0 ? texto : texto.mid(fin + 2);
    }

    // The password field stays empty: the file is readable by anyone who can read the folder.
    QStringList campos{Conv::Trim(nombre), Conv::Trim(dbName), Conv::Trim(usuario), QString(),
                       Conv::Trim(srv)};
    for (QString& c : campos) c = CampoEscrito(c);
    QString linea;
    // When that unfinished line is not blank, a '\r' goes before the new record, and LeerRegistros
    // reads a lone CR as the end of that line.
    if (!Conv::Trim(ultimo).isEmpty()) linea += u'\r';
    linea += campos.join(u',') + QStringLiteral("\r\n");

    QFile f(ruta);
    // The owner-only permissions apply only when this open creates the file; an existing file
    // keeps its own.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray b = Texto1252::Codificar(linea);
    return f.write(b) == b.size() && f.flush();
}

QList<ConexionRegistrada> LeerRegistros(const QString& texto) {
    QList<ConexionRegistrada> r;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    auto finDeLinea = [&](qsizetype k) { return texto.at(k) == u'\r' || texto.at(k) == u'\n'; };
    // Reads one field and its terminator; false at the end of the text with nothing read.
    auto leerCampo = [&](QString& campo, bool inicioRegistro) -> bool {
        campo.clear();
        for (;;) {
            while (i < n && (texto.at(i) == u' ' || texto.at(i) == u'\t')) ++i;
            if (inicioRegistro && i < n && finDeLinea(i)) { ++i; continue; }  // blank lines between records
            break;
        }
        // At the end of the text only a record's first field reports nothing read, which ends the
        // loop below. A later field comes back empty and counted, so a last line "A,B" still
        // yields a record whose last three fields are empty.
        if (i >= n) return !inicioRegistro;
        if (texto.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (texto.at(i) == u'"') {
                    // Inside quotes a doubled quote stands for one, and commas and line ends are
                    // kept as text.
                    if (i + 1 < n && texto.at(i + 1) == u'"') { campo += u'"'; i += 2; continue; }
                    ++i;
                    break;
                }
                campo += texto.at(i++);
            }
            while (i < n && texto.at(i) != u',' && !finDeLinea(i)) ++i;  // anything after the closing quote
        } else {
            while (i < n && texto.at(i) != u',' && !finDeLinea(i)) campo += texto.at(i++);
            while (campo.endsWith(u' ')) campo.chop(1);
        }
        if (i < n) {
            // A CRLF is consumed as one terminator; a lone CR or LF, or a comma, is consumed as
            // one character.
            if (texto.at(i) == u'\r' && i + 1 < n && texto.at(i + 1) == u'\n') i += 2;
            else ++i;
        }
        return true;
    };
    for (;;) {
        QString c[5];
        int leidos = 0;
        // Fields are counted across line ends, since a line end only ends a field:
        // "a,b\r\nc,d,e\r\n" gives one record a,b,c,d,e.
        for (; leidos < 5; ++leidos)
            if (!leerCampo(c[leidos], leidos == 0)) break;
        if (leidos < 5) break;  // an unfinished last record is not a record
        r.append(ConexionRegistrada{c[0], c[1], c[2], c[3], c[4]});
    }
    return r;
}

std::optional<QStringList> ListaBases() {
    const QString ruta = RutaBasesTxt();
    if (!QFileInfo::exists(ruta)) return QStringList();
    auto bytes = LeerBytes(ruta);
    if (!bytes) return std::nullopt;
    QStringList nombres;
    for (const auto& c : LeerRegistros(Texto1252::Decodificar(*bytes)))
        if (!Conv::Trim(c.Nombre).isEmpty()) nombres << c.Nombre;
    return nombres;
}

std::optional<ConexionRegistrada> DatosBase(const QString& nombre) {
    const QString ruta = RutaBasesTxt();
    if (!QFileInfo::exists(ruta)) return std::nullopt;
    auto bytes = LeerBytes(ruta);
    if (!bytes) {
        // Whatever the answer, a file that cannot be read has no match.
        InformarError(ErrorDelPrograma(75, QStringLiteral("Error de acceso a la ruta o el archivo")), 18,
                      QStringLiteral("DatosBase"));
        return std::nullopt;
    }
    const QString buscado = Conv::Trim(nombre);
    for (const auto& c : LeerRegistros(Texto1252::Decodificar(*bytes)))
        if (Conv::Trim(c.Nombre) == buscado) {
            ConexionRegistrada r = c;
            // Only the password is decoded; the other fields come back as stored.
            r.Password = gUtil().Decodificar(c.Password);
            return r;
        }
    return std::nullopt;
}

ServidorPartido PartirServidor(const QString& servidor) {
    const qsizetype k = servidor.indexOf(u':');
    if (k < 0) return {servidor, std::nullopt};
    // With a colon, the host is trimmed and upper-cased and the port keeps whatever follows the
    // first colon, untrimmed: " srv01 :1500" gives "SRV01" and "1500".
    return {Conv::Trim(servidor.left(k)).toUpper(), servidor.mid(k + 1)};
}
