// Schema tests and column creation.
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"

namespace {

// Whether a row from the cursor on has `buscado` in `columna` (blanks around and case aside);
// the cursor stops on that row.
bool HayFilaCon(ado::Recordset& rs, const QString& columna, const QString& buscado) {
    const QString b = buscado.trimmed();
    for (; !rs.Eof(); rs.MoveNext())
        if (rs.Fields().Item(columna).Value().toString().trimmed().compare(b, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// Scans the provider's table list from its first row for a TABLE_NAME equal to Tabla, trimmed and
// ignoring case. When the step throws, TratamientoErrores asks the user. A retry runs the whole
// lambda again; any other answer keeps whatever the last attempt had set.
bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    bool existe = false;
    PasoConErrores(
        [&] {
            // Reset on every pass so that a retried attempt does not keep the result of an earlier
            // one.
            existe = false;
            auto rs = Cnn().OpenSchema(ado::adSchemaTables);
            // An empty rowset is already at Eof, so HayFilaCon then returns false.
            if (!rs->Eof()) rs->MoveFirst();
            existe = HayFilaCon(*rs, QStringLiteral("TABLE_NAME"), Tabla);
            rs->Close();
        },
        [&](const ado::Error& e) { return gDbPrincipal().TratamientoErrores(e, 18, QStringLiteral("VerificaCampos")); });
    return existe;
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // On Oracle every column is reported as present, so VerCampoDB never adds one there.
    if (Cnn().EsOracle()) return true;
    bool existe = false;
    PasoConErrores(
        [&] {
            existe = false;
            // The restriction list narrows the rowset to the columns of Tabla in catalog gDBName.
            auto rs = Cnn().OpenSchema(ado::adSchemaColumns, {gDBName, QString(), Tabla});
            existe = HayFilaCon(*rs, QStringLiteral("COLUMN_NAME"), Campo);
            rs->Close();
        },
        [&](const ado::Error& e) { return gDbPrincipal().TratamientoErrores(e, 18, QStringLiteral("VerificaCampos")); });
    return existe;
}

// Builds one ALTER TABLE in the dbo schema and runs it, with the same retry dialog on failure.
// Tabla Ventas, Campo Total, Tipo money, PermiteNulos false and default 0 give ALTER TABLE
// dbo.Ventas ADD Total money Not Null  CONSTRAINT DF_Ventas_Total DEFAULT (0).
void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const Variant& ValorDefault) {
    PasoConErrores(
        [&] {
            const QString nulos = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
            // Without a default there is no constraint clause. The constraint name uses the
            // trimmed names, while the ADD clause uses them as passed.
            const QString defecto = ValorDefault.IsEmpty()
                                        ? QString()
                                        : QStringLiteral(" CONSTRAINT DF_") + Tabla.trimmed() + u'_' + Campo.trimmed() +
                                              QStringLiteral(" DEFAULT (") + ValorDefault.toString() + u')';
            QString sql = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo + u' ' + Tipo +
                          nulos + defecto;
            long n = 0;
            EjecutaConsultaSQL(sql, n, nullptr);
        },
        [&](const ado::Error& e) { return gDbPrincipal().TratamientoErrores(e, 18, QStringLiteral("errAddField")); });
}

// Always returns true. A missing table is left alone, and a missing column is added only when
// Agregar is set.
bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const Variant& ValorDefault) {
    if (!ExisteTablaDB(Tabla)) return true;
    if (!ExisteCampoDB(Tabla, Campo) && Agregar) AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}
