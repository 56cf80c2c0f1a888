#include "lookup/AnchosColumnas.h"

#include "platform/Currency.h"
#include "platform/Regional.h"
#include "platform/Sistema.h"
#include "platform/Texto1252.h"
#include "platform/Twips.h"
#include "support/Q2Util.h"

#include <QFile>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {
QString Carpeta() { return gUtil().ConBarraFinal(Sistema::CarpetaPrograma()); }

// One field of a line: quoted, it ends at its closing quote; bare, at the next comma.
QString LeerCampoLinea(const QString& linea, qsizetype& p) {
    while (p < linea.size() && linea[p] == u' ') ++p;
    QString r;
    if (p < linea.size() && linea[p] == u'"') {
        const qsizetype fin = linea.indexOf(u'"', p + 1);
        r = linea.mid(p + 1, fin < 0 ? -1 : fin - p - 1);
        p = fin < 0 ? linea.size() : fin + 1;
        while (p < linea.size() && linea[p] != u',') ++p;
    } else {
        const qsizetype fin = linea.indexOf(u',', p);
        r = linea.mid(p, fin < 0 ? -1 : fin - p).trimmed();
        p = fin < 0 ? linea.size() : fin;
    }
    if (p < linea.size() && linea[p] == u',') ++p;
    return r;
}

// A width entry: "." or "," as the decimal sign, blanks around; anything else is 0. A number
// that no width can be (negative, past the fixed-point range or wider than a window can be) is
// an error: nullopt.
std::optional<double> NumeroAncho(const QString& texto) {
    QString t = texto.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return 0.0;
    constexpr double kMaximo = double(QWIDGETSIZE_MAX) * kTwipsPorPixel;
    if (!std::isfinite(v) || v < 0 || v > kMaximo) return std::nullopt;
    return std::round(v * 10000.0) / 10000.0;
}

QString Linea(const QString& tabla, const QString& anchos) {
    return QLatin1Char('"') + tabla + QStringLiteral("\",\"") + anchos + QLatin1Char('"');
}
}  // namespace

QString RutaAnchosColumnas() { return Carpeta() + QStringLiteral("CONSULTASLEN.VKZ"); }
QString RutaAnchosTemporal() { return Carpeta() + QStringLiteral("CONSULTASLEN.AUX"); }

QList<LineaAnchos> LeerLineasAnchos() {
    QList<LineaAnchos> r;
    const std::optional<QStringList> lineas = Texto1252::LeerLineas(RutaAnchosColumnas());
    if (!lineas) return r;
    for (const QString& l : *lineas) {
        if (l.trimmed().isEmpty()) continue;
        qsizetype p = 0;
        LineaAnchos a;
        a.Tabla = LeerCampoLinea(l, p);
        a.Anchos = LeerCampoLinea(l, p);
        a.Texto = l;
        r << a;
    }
    return r;
}

bool AplicarAnchos(const QString& tabla, QList<double>& anchos) {
    bool aplicada = false;
    for (const LineaAnchos& l : LeerLineasAnchos()) {
        if (l.Tabla.compare(tabla, Qt::CaseInsensitive) != 0) continue;
        QString resto = l.Anchos;
        for (qsizetype i = 0; i < anchos.size(); ++i) {
            const qsizetype barra = resto.indexOf(u'|');
            // A short line ends the reading: later lines are not applied.
            if (barra < 0) return aplicada;
            // So does a width that cannot be: the widths read so far stay.
            const std::optional<double> ancho = NumeroAncho(resto.left(barra));
            if (!ancho) return aplicada;
            anchos[i] = *ancho;
            aplicada = true;
            resto.remove(0, barra + 1);
        }
    }
    return aplicada;
}

QString TextoAncho(double twips) {
    const float f = float(twips);
    QString t = QString::number(double(f), 'g', 7);
    if (t.contains(u'e')) t = QString::number(double(f), 'f', 0);
    return t.replace(u'.', Regional::Actual().decimal);
}

bool GrabarLineaAnchos(const QString& tabla, const QString& anchos) {
    QStringList lineas;
    if (QFile::exists(RutaAnchosColumnas())) {
        for (const LineaAnchos& l : LeerLineasAnchos())
            if (l.Tabla.compare(tabla, Qt::CaseInsensitive) != 0) lineas << l.Texto;
    }
    lineas << Linea(tabla, anchos);
    QByteArray bytes;
    for (const QString& l : lineas) bytes += Texto1252::Codificar(l) + "\r\n";

    const QString aux = RutaAnchosTemporal();
    QFile f(aux);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool escrito = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    // The finished temporary file takes the old file's place in one step.
    if (!escrito || std::rename(QFile::encodeName(aux).constData(),
                                QFile::encodeName(RutaAnchosColumnas()).constData()) != 0) {
        QFile::remove(aux);
        return false;
    }
    return true;
}

void GrabarAnchosConsulta(const QString& tabla, const QString& anchos) { GrabarLineaAnchos(tabla, anchos); }
