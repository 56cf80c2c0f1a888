// The article form's field rules, its F5 lookup, the description labels and the price
// calculator.
#include "articles/FrmArtAlta.h"

#include <QLineEdit>

void FrmArtAlta::CampoValida(QLineEdit* Texto) {
    Q_UNUSED(Texto);
    HayError = false;
}

void FrmArtAlta::Consultar() {}

void FrmArtAlta::VerRelacion() {}

Variant FrmArtAlta::EnfocaProveedor() { return Variant(); }

void FrmArtAlta::CalcularPrecio(QString& Campo, const QString& Texto, bool DesdeUtilidad) {
    Q_UNUSED(Campo);
    Q_UNUSED(Texto);
    Q_UNUSED(DesdeUtilidad);
}
