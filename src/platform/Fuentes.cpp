#include "platform/Fuentes.h"

#include <QFont>
#include <QStringList>

QString FuenteSustituta() { return QStringLiteral("Liberation Sans"); }

void RegistrarFuentesSustitutas() {
    // Used only when the named font is not installed.
    for (const char* fuente : {"Segoe UI", "MS Sans Serif"})
        QFont::insertSubstitution(QString::fromLatin1(fuente), FuenteSustituta());
}
