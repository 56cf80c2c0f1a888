#include "codesearch/Rt_BusquedaCodigo.h"

#include "codesearch/BusquedaCodigo.h"
#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "platform/Dialogos.h"
#include "platform/Nombres.h"
#include "platform/Teclas.h"
#include "platform/Twips.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// Tags that never open the control.
bool Excluida(const QString& tag) {
    const QString t = tag.trimmed();
    if (Es(t, "TA_CODIGOSPOSTALES") || Es(t, "ZONA")) return true;
    for (const char* n : {"V_MA_PRECIOSCAB", "CLASEPR", "VT_MAPINFO_CALLES", "MAPINFO_LOCALIDADES",
                          "MAPINFO_LOCALIDADESCP", "AP_COMPROBANTES", "NROPRCOSTO", "REC", "OT_E", "MA_CUENTASSUC"})
        if (Es(tag, n)) return true;
    return false;
}

// F5, space, digits, letters, the numeric pad and F1 to F11, Delete and Backspace.
bool TeclaDeBusqueda(int k) {
    return k == vbKeyF1 + 4 || k == vbKeySpace || (k >= vbKey0 && k <= vbKey9) || (k >= vbKeyA && k <= vbKeyZ) ||
           (k >= vbKeyNumpad0 && k <= 122) || k == vbKeyDelete || k == vbKeyBack;
}

int Seguir(const ado::Error&) { return vbIgnore; }

int Tw(int pixeles) { return TwipsDePixeles(pixeles); }

// Where the control would cross its window's right or bottom edge, it moves left or up just
// enough to lie inside: a child widget cannot hang over the edge of its window.
void DentroDeLaVentana(BusquedaCodigo& control) {
    const QWidget* ventana = control.parentWidget();
    if (!ventana) return;
    QPoint p = control.pos();
    if (p.x() + control.width() > ventana->width()) p.setX(std::max(0, ventana->width() - control.width()));
    if (p.y() + control.height() > ventana->height()) p.setY(std::max(0, ventana->height() - control.height()));
    if (p != control.pos()) control.move(p);
}

void Abrir(BusquedaCodigo& control, QLineEdit& caja, const QString& tag, const QString& modo) {
    int left = 0, top = 0;
    constexpr int kMargen = 20;
    if (modo == QLatin1String("0")) {
        // Outwards through the containers, at most five levels; the window is the outermost one
        // and has none of its own.
        int niveles = 0, sumaLeft = 0, sumaTop = 0, ultimoLeft = 0, ultimoTop = 0;
        QWidget* nivel = &caja;
        for (int i = 0; i < 5; ++i) {
            ++niveles;
            QWidget* contenedor = nivel->isWindow() ? nullptr : nivel->parentWidget();
            if (!contenedor) break;  // counted, adds nothing, and ends the walk
            ultimoLeft = Tw(contenedor->x());
            ultimoTop = Tw(contenedor->y());
            sumaLeft += ultimoLeft;
            sumaTop += ultimoTop;
            nivel = contenedor;
        }
        if (niveles > 1) {
            left = sumaLeft - ultimoLeft + Tw(caja.x());
            top = sumaTop - ultimoTop + Tw(caja.y()) - kMargen;
        } else {
            left = Tw(caja.x());
            top = Tw(caja.y()) - kMargen;
        }
    } else if (modo == QLatin1String("1")) {
        left = Tw(caja.x());
        top = Tw(caja.y()) - kMargen;
    }
    PasoConErrores([&] { control.SelStartInicial = caja.cursorPosition(); }, Seguir);
    PasoConErrores([&] { control.move(PixelesDeTwips(left), PixelesDeTwips(top)); }, Seguir);
    const int ancho = Tw(caja.width()) > 3900 ? Tw(caja.width()) : (Es(tag.trimmed(), "FECHA") ? 2295 : 3900);
    PasoConErrores([&] { control.resize(PixelesDeTwips(ancho), control.height()); }, Seguir);
    control.CodigoAnt = caja.text();
    control.CodigoNoConfirmado = caja.text();
    PasoConErrores([&] { control.resize(control.width(), caja.height() * 10); }, Seguir);
    PasoConErrores(
        [&] {
            control.show();
            control.raise();
            control.setFocus();
        },
        Seguir);
    if (control.Tabla.isEmpty())
        control.Tabla = tag.contains(QLatin1String("FIS_"), Qt::CaseInsensitive) ? tag.mid(4) : tag;
    control.Buscar = caja.text();
    control.Busqueda();
    if (!Es(tag.trimmed(), "FECHA")) caja.setText(control.CodigoAnt);
    control.show();
    // Last: a date field's control has fitted itself to its calendar by now.
    PasoConErrores([&] { DentroDeLaVentana(control); }, Seguir);
}

}  // namespace

void AbrirBusquedaCodigo(BusquedaCodigo& control, QLineEdit& caja, int KeyCode, const QString& ModoUbicacion) {
    const QString propio = Tag(&caja);
    if (Excluida(propio)) return;
    const QString tag = Es(propio, "Vt_TA_Cpte") ? QStringLiteral("V_TA_Cpte") : propio;
    if (tag != propio) SetTag(&caja, tag);
    if (TeclaDeBusqueda(KeyCode) && control.BusquedaDisponible(tag)) {
        if (KeyCode == vbKeyF1 + 4 || control.isHidden()) {
            Abrir(control, caja, tag, ModoUbicacion);
        } else {
            control.Buscar = caja.text();
            control.Busqueda();
        }
    }
    SetTag(&caja, propio);
}
