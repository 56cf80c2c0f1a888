#pragma once
// Names of tables, columns and settings compared as the database compares them: without regard
// to case.
#include <QString>
#include <initializer_list>

inline bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

inline bool EsUno(const QString& a, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres)
        if (Es(a, n)) return true;
    return false;
}

inline bool Empieza(const QString& a, const char* prefijo) {
    return a.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}
