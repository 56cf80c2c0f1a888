#pragma once
// The host form's store of a control's saved settings: named values, names matched without
// regard to case. A form keeps its toolbar's settings here (or as text, one "name=value" a
// line) and hands them to the control when it creates it.
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <utility>

class AlmacenPropiedades {
public:
    AlmacenPropiedades() = default;
    AlmacenPropiedades(std::initializer_list<std::pair<QString, Variant>> valores);

    // The stored value, or the default when the name is absent.
    Variant Leer(const QString& nombre, const Variant& defecto) const;
    // Stores the value; nothing is stored (and an old value is dropped) when it equals the default.
    void Escribir(const QString& nombre, const Variant& valor, const Variant& defecto);
    // Always stores.
    void Escribir(const QString& nombre, const Variant& valor);

    bool Contiene(const QString& nombre) const;
    int Cantidad() const { return int(valores_.size()); }

    // Text form: one "name=value" a line; values come back as texts, which the reads convert.
    QString ATexto() const;
    static AlmacenPropiedades DesdeTexto(const QString& texto);

private:
    std::map<QString, Variant> valores_;  // names in lower case
};
