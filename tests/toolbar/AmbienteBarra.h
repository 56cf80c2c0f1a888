#pragma once
// Environment of one toolbar test: a program folder of its own (where rt500mx.ini lives), and
// the user, computer and database variables pinned; everything restored afterwards.
#include "support/CarpetaTemporal.h"
#include "support/Entorno.h"
#include "platform/Texto1252.h"
#include "toolbar/UtilQuim.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QString>
#include <map>
#include <optional>
#include <ostream>

class AmbienteBarra {
public:
    AmbienteBarra() {
        entorno_.Poner("FONDERO_CARPETA", carpeta_.Ruta()).Poner("USERNAME", "JUAN").Poner("COMPUTERNAME", "PC1");
        for (const char* v : {"ZKT_DBNAME", "GDBNAME", "DBNAME"}) entorno_.Quitar(v);
    }
    void Ini(const QString& texto) const { Texto1252::EscribirTexto(carpeta_.Archivo("rt500mx.ini"), texto); }
    QString Ruta() const { return carpeta_.Ruta(); }
    QString Archivo(const QString& n) const { return carpeta_.Archivo(n); }

private:
    CarpetaTemporal carpeta_;
    EntornoDePrueba entorno_;
};

// The pixel point at the centre of a rectangle in twips.
inline QPointF CentroEnPixeles(const QRectF& twips) {
    const double e = UtilQuim::TwipsPorPixel();
    return QPointF(twips.center().x() / e, twips.center().y() / e);
}

inline void Raton(QWidget& w, QEvent::Type tipo, const QPointF& p) {
    QMouseEvent ev(tipo, p, w.mapToGlobal(p), tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                   tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &ev);
}

inline void PulsarItem(UtilQuim& b, int i) {
    const QPointF p = CentroEnPixeles(b.GeometriaItem(i));
    Raton(b, QEvent::MouseButtonPress, p);
    Raton(b, QEvent::MouseButtonRelease, p);
}

// A toolbar with the default catalogue, laid out as a horizontal row. It sits on a shown host
// so that a resize lays it out at once.
struct BarraDePrueba {
    AmbienteBarra ambiente;
    QWidget anfitrion;
    UtilQuim barra{&anfitrion};
    QStringList eventos;
    BarraDePrueba() {
        anfitrion.resize(2000, 1200);
        anfitrion.show();
        barra.resize(1400, 60);
        barra.InitProperties();
        QObject::connect(&barra, &UtilQuim::click, [this](const QString& k) { eventos << "click:" + k; });
        QObject::connect(&barra, &UtilQuim::CheckClick, [this](bool c, const QString& cap) {
            eventos << QString("CheckClick:%1:%2").arg(c ? "1" : "0", cap);
        });
    }
};

// Readable values in failure messages.
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
