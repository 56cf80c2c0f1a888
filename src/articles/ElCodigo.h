#pragma once
// The code of an article classification value (brand, rubro, family path, unit, colour, size,
// sex mark), made and stored when the description has none yet.
#include <QString>
#include <functional>

class DB_Dll;

// The code of `valor` for the kind `Tabla` ("v_ta_tipoarticulo", "v_ta_rubros",
// "v_ta_familias", "v_ta_Unidad", "Color", "Talle", "Sexo", any case; the table is written as
// spelled), on the main connection. `valor` loses every "'", '"' and ","; for families it ends
// holding the trimmed last level. An unknown kind gives "".
// Empty too when no code can be made (every prefix used, a hundredth family under one parent)
// or the INSERT failed: the failure's first error is shown, and no code without its row is
// ever returned. A duplicate key means another workstation stored the code first: the
// description is sought again, else the next code is tried, a few times at most.
QString ElCodigo(const QString& Tabla, QString& valor);

// The same on any connection. `AntesDeInsertar`, when given, runs with each code just before
// its INSERT (where another workstation's INSERT may fall).
QString ElCodigo(DB_Dll& db, const QString& Tabla, QString& valor,
                 const std::function<void(const QString& codigo)>& AntesDeInsertar = {});
