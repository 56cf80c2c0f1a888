// Schema tests and column creation.
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    bool existe = false;
    PasoConErrores(
        [&] {
            existe = false;
            auto rs = Cnn().OpenSchema(ado::adSchemaTables);
            const QString buscada = Tabla.trimmed();
            if (!rs->Eof()) rs->MoveFirst();
            while (!rs->Eof()) {
                if (rs->Fields().Item(QStringLiteral("TABLE_NAME")).Value().toString().trimmed().compare(
                        buscada, Qt::CaseInsensitive) == 0) {
                    existe = true;
                    break;
                }
                rs->MoveNext();
            }
            rs->Close();
        },
        [&](const ado::Error& e) { return gDbPrincipal().TratamientoErrores(e, 18, QStringLiteral("VerificaCampos")); });
    return existe;
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    if (gDbPrincipal().gProveedor.contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive)) return true;
    bool existe = false;
    PasoConErrores(
        [&] {
            existe = false;
            auto rs = Cnn().OpenSchema(ado::adSchemaColumns, {gDBName, QString(), Tabla});
            const QString buscado = Campo.trimmed();
            while (!rs->Eof()) {
                if (rs->Fields().Item(QStringLiteral("COLUMN_NAME")).Value().toString().trimmed().compare(
                        buscado, Qt::CaseInsensitive) == 0) {
                    existe = true;
                    break;
                }
                rs->MoveNext();
            }
            rs->Close();
        },
        [&](const ado::Error& e) { return gDbPrincipal().TratamientoErrores(e, 18, QStringLiteral("VerificaCampos")); });
    return existe;
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const Variant& ValorDefault) {
    PasoConErrores(
        [&] {
            const QString nulos = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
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

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const Variant& ValorDefault) {
    if (!ExisteTablaDB(Tabla)) return true;
    if (!ExisteCampoDB(Tabla, Campo) && Agregar) AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}
