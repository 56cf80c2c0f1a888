#pragma once
// Quoted stretches of a text, as SQL literals and command-line values write them: a doubled
// quote inside stands for one.
#include <QString>

// A value as the inside of a SQL text literal: each single quote doubled.
inline QString Comillas(QString valor) { return valor.replace(u'\'', QStringLiteral("''")); }

// Where the stretch that opens with the quote at `abre` ends: just after its closing quote, or
// at the end of the text when it is never closed.
inline qsizetype FinDeCitado(const QString& texto, qsizetype abre, QChar comilla) {
    const qsizetype n = texto.size();
    qsizetype j = abre + 1;
    while (j < n) {
        if (texto[j] == comilla) {
            if (j + 1 < n && texto[j + 1] == comilla) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return n;
}
