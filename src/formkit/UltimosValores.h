#pragma once
// Each user's last values and layout of a form, kept in TA_CONFIG_FORM: text boxes, check
// boxes, option buttons, combo boxes, list views, the suite's data grid and the form's own
// position and size (in twips). Neither operation shows a message or stops a form.
#include "data/ModGlobal.h"

#include <QString>

class QWidget;

// OtrosParametros is appended to the form's name; holding "@" it makes the rows common to
// every user. OnlyObjectName limits the work to one control (the form's position rows stay).
void GuardaUltimosValoresDB(QWidget& forma, const QString& OtrosParametros = QString(),
                            const QString& OnlyObjectName = QString(), bool GuardaListas = false);
void RecuperaUltimosValoresDB(QWidget& forma, const QString& OtrosParametros = QString(),
                              const QString& OnlyObjectName = QString());

// The statements of a save, in order: the DELETE, then one INSERT for every 500 rows.
// GuardaUltimosValoresDB runs them in one transaction, so a refused INSERT leaves the
// stored rows as they were.
ListaSentencias SentenciasUltimosValores(QWidget& forma, const QString& OtrosParametros,
                                         const QString& OnlyObjectName, bool GuardaListas);

// What the last restore did (for the trace and for tests).
struct ResumenRecuperacion {
    int Controles = 0, Consultas = 0, Valores = 0, Errores = 0, FilasPrecargadas = 0;
    bool ErrorFinal = false;
};
const ResumenRecuperacion& UltimaRecuperacion();
