#pragma once
// The incremental lookup behind a master-data field: composes the SELECT that finds the rows whose
// search column holds the typed text, shows it in the list dialog and gives back the chosen key.
#include <QString>

// The row limit of the last incremental lookup ("TopConsArt", 1000 when 0); written only here.
extern qint32 gTopConsArt;

// Texto: emptied when it is a heading of clients or suppliers; blanks become "%" in an article
// search anywhere without the stock join. Resultado: the chosen key, trimmed (empty when nothing
// was chosen, unchanged when the lookup stops before the list). Resultado2..4: recipients' key
// parts and the livestock consignment's id.
void SubConsultaLike(const QString& Tabla, QString& Texto, QString& Resultado, qint16 Reservado,
                     bool ExcluirSuspendidos, const QString& Condicion, QString& Resultado2,
                     QString& Resultado3, QString& Resultado4);

// The first words of the notice for a table whose mask names no columns; the family's name
// follows them.
inline constexpr const char* kAvisoSinCampos = "No hay seleccionados campos personalizados para la consulta de ";
