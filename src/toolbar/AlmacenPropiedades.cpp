/*
 * Settings live in a map keyed by the trimmed, lower-cased name, so reads, writes and lookups
 * ignore case and surrounding spaces. The text form writes each entry as its own name=value line,
 * and reading text back stores every value as a text.
 */
#include "toolbar/AlmacenPropiedades.h"

AlmacenPropiedades::AlmacenPropiedades(std::initializer_list<std::pair<QString, Variant>> valores) {
    for (const auto& [n, v] : valores) Escribir(n, v);
}

Variant AlmacenPropiedades::Leer(const QString& nombre, const Variant& defecto) const {
    auto it = valores_.find(nombre.trimmed().toLower());
    return it == valores_.end() ? defecto : it->second;
}

void AlmacenPropiedades::Escribir(const QString& nombre, const Variant& valor, const Variant& defecto) {
    // A value equal to the default removes the entry, so a setting put back to its default leaves
    // no line in the text form.
    if (valor == defecto) {
        valores_.erase(nombre.trimmed().toLower());
        return;
    }
    Escribir(nombre, valor);
}

void AlmacenPropiedades::Escribir(const QString& nombre, const Variant& valor) {
    valores_[nombre.trimmed().toLower()] = valor;
}

bool AlmacenPropiedades::Contiene(const QString& nombre) const {
    return valores_.count(nombre.trimmed().toLower()) > 0;
}

QString AlmacenPropiedades::ATexto() const {
    QStringList lineas;
    // Lines come out in the map's order, sorted by lower-cased name, not in the order the values
    // were written.
    for (const auto& [n, v] : valores_) lineas << n + u'=' + v.toString();
    return lineas.join(u'\n');
}

AlmacenPropiedades AlmacenPropiedades::DesdeTexto(const QString& texto) {
    AlmacenPropiedades a;
    for (const QString& l : texto.split(u'\n')) {
        const qsizetype p = l.indexOf(u'=');
        // A p of 0 or less skips lines with no '=' and lines that start with one. Only the first
        // '=' splits a line, so 'a=b=c' stores 'b=c' under 'a'.
        if (p <= 0) continue;
        a.Escribir(l.left(p).trimmed(), Variant(l.mid(p + 1).trimmed()));
    }
    return a;
}
