/*
 * Turns the platform's "description|patterns" filter into Qt's ";;"-separated form and shows the
 * open-file dialog through the dialog service, which returns the chosen path or an empty one when
 * cancelled.
 */
#include "support/Q2FileDialog.h"

#include "platform/Dialogos.h"

#include <QStringList>

QString Q2FileDialog::FiltroQt(const QString& filtro, int indice) {
    const QStringList partes = filtro.split(u'|');
    QStringList filtros;
    // Parts are taken in pairs; a trailing description with no pattern part after it is dropped.
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QStringList patrones;
        for (const QString& p : partes[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (t.isEmpty()) continue;
            // Each pattern is kept as given, in lower case and in upper case, without repeats:
            // "*.MDB" gives "*.MDB *.mdb".
            for (const QString& v : {t, t.toLower(), t.toUpper()})
                if (!patrones.contains(v)) patrones << v;
        }
        filtros << partes[i].trimmed() + QStringLiteral(" (") + patrones.join(u' ') + u')';
    }
    if (partes.size() == 1 && !partes[0].trimmed().isEmpty()) filtros << partes[0].trimmed();
    // IndiceFiltro 3 moves the third filter to the front; 1, 0 or a number past the end keeps the
    // order.
    if (indice >= 2 && indice <= filtros.size()) filtros.move(indice - 1, 0);
    return filtros.join(QStringLiteral(";;"));
}

void Q2FileDialog::MostrarAbrir() {
    NombreArchivo = ServicioDialogos::Actual().AbrirArchivo(Titulo, FiltroQt(Filtro, IndiceFiltro), CarpetaInicial);
    Cancelado = NombreArchivo.isEmpty();
}
