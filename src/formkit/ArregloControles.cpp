/*
 * Builds and searches a control array of text boxes held in an ordered map from Index to a guarded
 * pointer. DeForma gathers a form's elements by name and Index, and Agregar marks a box with those
 * properties and files it. A destroyed box reads as null, so lookups and counts pass over it.
 */
#include "formkit/ArregloControles.h"

#include "formkit/Controles.h"

#include <QLineEdit>

ArregloControles::ArregloControles(const QString& nombre) : nombre_(nombre) {}

ArregloControles ArregloControles::DeForma(const QWidget* forma, const QString& nombre) {
    ArregloControles a(nombre);
    for (QWidget* w : ControlesDe(forma)) {
        auto* caja = qobject_cast<QLineEdit*>(w);
        // When two boxes share an Index, the later one in collection order replaces the earlier.
        if (caja && EsElementoArreglo(caja) && caja->objectName().compare(nombre, Qt::CaseInsensitive) == 0)
            a.elementos_[IndiceControl(caja)] = caja;
    }
    return a;
}

QLineEdit* ArregloControles::Agregar(int indice, QLineEdit* caja, const QString& dataField) {
    caja->setObjectName(nombre_);
    SetIndiceControl(caja, indice);
    // A null string leaves any DataField already set, while an empty one clears it.
    if (!dataField.isNull()) SetDataField(caja, dataField);
    elementos_[indice] = caja;
    return caja;
}

QLineEdit* ArregloControles::Item(int indice) const {
    auto it = elementos_.find(indice);
    return it == elementos_.end() ? nullptr : it->second.data();
}

int ArregloControles::LBound() const { return elementos_.empty() ? 0 : elementos_.begin()->first; }
// Bounds come from the map's keys, so a destroyed box still counts here while Count skips it. For
// example, elements at 2 and 5 give LBound 2, UBound 5 and Count 2.
int ArregloControles::UBound() const { return elementos_.empty() ? -1 : elementos_.rbegin()->first; }

int ArregloControles::Count() const {
    int n = 0;
    for (const auto& [i, c] : elementos_)
        if (c) ++n;
    return n;
}

QList<int> ArregloControles::Indices() const {
    QList<int> l;
    for (const auto& [i, c] : elementos_)
        if (c) l.append(i);
    return l;
}

QLineEdit* ArregloControles::PorCampo(const QString& columna) const {
    const QString buscado = columna.trimmed();
    for (const auto& [i, c] : elementos_)
        if (c && DataField(c).trimmed().compare(buscado, Qt::CaseInsensitive) == 0) return c.data();
    return nullptr;
}
