/*
 * Reads and writes INI files like the Windows profile calls: section and key names compare without
 * case, a relative file name is taken from the program's folder and matched to an existing file
 * without case, and text goes through Texto1252. Reads use parsed lines cached per path under one
 * mutex; WritePrivateProfileString edits the raw lines, rewrites the whole file, then drops that
 * path's entry.
 */
#include "platform/Ini.h"

#include "platform/Sistema.h"
#include "platform/Texto1252.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Linea {
    enum Clase { Otra, Seccion, Clave } clase = Otra;
    QString nombre;  // section or key name, trimmed
    QString valor;   // value as read (trimmed, quotes removed)
};

// Blank lines, lines starting with ';' and lines whose first '=' is at position 0 are Otra. A
// value loses one pair of matching quotes: `Puerto = "8080"` gives Puerto and 8080, while `"8080'`
// keeps both quotes.
Linea Analizar(const QString& texto) {
    Linea l;
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.startsWith(u';')) return l;
    if (t.startsWith(u'[')) {
        qsizetype fin = t.indexOf(u']');
        l.clase = Linea::Seccion;
        // With no ']' the rest of the line is the name; for "[Red]x" fin is 4, so mid(1, 3) is
        // "Red".
        l.nombre = (fin < 0 ? t.mid(1) : t.mid(1, fin - 1)).trimmed();
        return l;
    }
    qsizetype igual = t.indexOf(u'=');
    if (igual <= 0) return l;
    l.clase = Linea::Clave;
    l.nombre = t.left(igual).trimmed();
    QString v = t.mid(igual + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    l.valor = v;
    return l;
}

bool MismoNombre(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString SinBlancosFinales(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// Leaves room for a terminator as a buffer of that size would: a size of 5 keeps 4 characters; 0
// or less means no limit.
QString Cortar(const QString& s, int tamanoBuffer) {
    if (tamanoBuffer <= 0) return s;
    return s.left(tamanoBuffer - 1);
}

// The lines of a file, read and decoded once and reused while the file keeps its size and
// modification time: the workstation's file is read for every key of a start, and may have
// grown large. This program's own writes drop the copy.
struct LeidoIni {
    qint64 tamano = -1;
    QDateTime modificado;
    std::shared_ptr<const std::vector<Linea>> lineas;
};

std::mutex& MutexIni() {
    static std::mutex m;
    return m;
}

QHash<QString, LeidoIni>& LeidosIni() {
    static QHash<QString, LeidoIni> h;
    return h;
}

// nullptr when the file cannot be read.
std::shared_ptr<const std::vector<Linea>> LineasIni(const QString& ruta) {
    // A missing or unreadable file removes its entry, so the next call tries again. The shared
    // pointer lets a caller keep iterating after the lock is released, even if a later read
    // replaces the entry.
    const QFileInfo fi(ruta);
    std::lock_guard<std::mutex> l(MutexIni());
    if (!fi.exists()) {
        LeidosIni().remove(ruta);
        return nullptr;
    }
    LeidoIni& e = LeidosIni()[ruta];
    if (e.lineas && e.tamano == fi.size() && e.modificado == fi.lastModified()) return e.lineas;
    auto leidas = Texto1252::LeerLineas(ruta);
    if (!leidas) {
        LeidosIni().remove(ruta);
        return nullptr;
    }
    auto lineas = std::make_shared<std::vector<Linea>>();
    lineas->reserve(size_t(leidas->size()));
    for (const QString& texto : *leidas) lineas->push_back(Analizar(texto));
    e.tamano = fi.size();
    e.modificado = fi.lastModified();
    e.lineas = std::move(lineas);
    return e.lineas;
}

void OlvidarIni(const QString& ruta) {
    std::lock_guard<std::mutex> l(MutexIni());
    LeidosIni().remove(ruta);
}

}  // namespace

// Empties the whole cache, so each file is read again on its next use.
void OlvidarLecturasIni() {
    std::lock_guard<std::mutex> l(MutexIni());
    LeidosIni().clear();
}

QString RutaIni(const QString& archivo) {
    QString a = archivo.trimmed();
    a.replace(u'\\', u'/');
    if (a.isEmpty()) return a;
    QString ruta = QDir::isAbsolutePath(a) ? a : Sistema::CarpetaPrograma() + u'/' + a;
    ruta = QDir::cleanPath(ruta);
    QFileInfo fi(ruta);
    // When the path does not exist, a file in that folder whose name differs only in case is used;
    // with none, the cleaned path comes back so a write can create it.
    if (fi.exists()) return ruta;
    QDir carpeta = fi.absoluteDir();
    const QStringList nombres = carpeta.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : nombres)
        if (MismoNombre(n, fi.fileName())) return carpeta.filePath(n);
    return ruta;
}

QString GetPrivateProfileString(const QString& seccion, const QString& clave, const QString& defecto,
                                const QString& archivo, int tamanoBuffer) {
    // The default is also stripped of trailing blanks and cut to the buffer size.
    const QString porDefecto = Cortar(SinBlancosFinales(defecto), tamanoBuffer);
    const QString sec = seccion.trimmed(), cla = clave.trimmed();
    if (sec.isEmpty() || cla.isEmpty()) return porDefecto;
    const auto lineas = LineasIni(RutaIni(archivo));
    if (!lineas) return porDefecto;
    bool dentro = false, vista = false;
    for (const Linea& l : *lineas) {
        if (l.clase == Linea::Seccion) {
            if (dentro) break;  // only the first section of that name counts
            // vista keeps a later section of the same name from ever counting, so within the first
            // one the first matching key wins.
            dentro = !vista && MismoNombre(l.nombre, sec);
            vista = vista || dentro;
        } else if (dentro && l.clase == Linea::Clave && MismoNombre(l.nombre, cla)) {
            return Cortar(l.valor, tamanoBuffer);
        }
    }
    return porDefecto;
}

int GetPrivateProfileInt(const QString& seccion, const QString& clave, int defecto, const QString& archivo) {
    const QString v = GetPrivateProfileString(seccion, clave, QString(), archivo);
    qsizetype i = 0;
    bool neg = false;
    // Takes an optional sign, then ASCII digits up to the first other character: "12ab" gives 12,
    // while "ab", "-" or a missing key give the default.
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) { neg = v[i] == u'-'; ++i; }
    qsizetype inicio = i;
    qint64 n = 0;
    for (; i < v.size() && v[i].isDigit() && v[i].unicode() < 128; ++i) {
        n = n * 10 + v[i].digitValue();
        // The magnitude is clamped to 0xFFFFFFFF before it is narrowed to int.
        if (n > 0xFFFFFFFFLL) n = 0xFFFFFFFFLL;
    }
    if (i == inicio) return defecto;
    return int(neg ? -n : n);
}

QStringList GetPrivateProfileSectionNames(const QString& archivo) {
    QStringList r;
    const auto lineas = LineasIni(RutaIni(archivo));
    if (!lineas) return r;
    for (const Linea& l : *lineas)
        if (l.clase == Linea::Seccion) r << l.nombre;
    return r;
}

bool WritePrivateProfileString(const QString& seccion, const QString& clave, const QString& valor,
                               const QString& archivo) {
    const QString sec = seccion.trimmed(), cla = clave.trimmed();
    if (sec.isEmpty() || cla.isEmpty()) return false;
    const QString ruta = RutaIni(archivo);
    if (ruta.isEmpty()) return false;
    QString v = valor;
    v.replace(u'\r', u' ').replace(u'\n', u' ');

    QStringList lineas;
    if (QFileInfo::exists(ruta)) {
        auto leidas = Texto1252::LeerLineas(ruta);
        // An existing file that cannot be read is left untouched and the call fails.
        if (!leidas) return false;
        lineas = *leidas;
    }

    qsizetype inicio = -1;  // line of the section header
    qsizetype fin = lineas.size();  // first line after the section
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        Linea l = Analizar(lineas[i]);
        if (l.clase != Linea::Seccion) continue;
        // Only the first section of that name is edited; fin stops at the next header.
        if (inicio >= 0) { fin = i; break; }
        if (MismoNombre(l.nombre, sec)) inicio = i;
    }

    if (inicio < 0) {
        // A missing section is appended at the end of the file together with the key.
        lineas << (u'[' + sec + u']') << (cla + u'=' + v);
    } else {
        bool hecho = false;
        qsizetype ultima = inicio;  // last non-blank line of the section
        for (qsizetype i = inicio + 1; i < fin; ++i) {
            if (!lineas[i].trimmed().isEmpty()) ultima = i;
            Linea l = Analizar(lineas[i]);
            if (l.clase == Linea::Clave && MismoNombre(l.nombre, cla)) {
                lineas[i] = l.nombre + u'=' + v;  // the key keeps its spelling in the file
                hecho = true;
                break;
            }
        }
        // The new key goes after the section's last non-blank line, so blank lines before the next
        // header stay after it: header 0, key 1, blank 2, next header 3 gives an insert at 2.
        if (!hecho) lineas.insert(ultima + 1, cla + u'=' + v);
    }
    const bool escrito = Texto1252::EscribirLineas(ruta, lineas);
    // Dropped after the write, so that a read meanwhile cannot keep the old lines.
    OlvidarIni(ruta);
    return escrito;
}
