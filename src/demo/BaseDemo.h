#pragma once
// The demo databases of the embedded engine, made from the scripts of the db/ folder:
// the main database, the statistics database (named by its STATS_BASE setting), one
// point of sale and the group company (named by V_TA_TPV and GRP_Base).
#include <QString>
#include <QTemporaryDir>

namespace BaseDemo {
inline constexpr const char* kPrincipal = "DEMO";
inline constexpr const char* kEstadisticas = "DEMO_STATS";
inline constexpr const char* kPuntoDeVenta = "DEMO_TPV1";
inline constexpr const char* kGrupo = "DEMO_GRUPO";

// "PROVIDER=SQLOLEDB;Server=sqlite;Database =<folder>/<name>.sqlite;"
QString Conexion(const QString& carpeta, const QString& nombre = kPrincipal);
// Folder of the scripts: the source tree's db/, known to this library only (FONDERO_DB_DIR).
QString CarpetaScripts();
}  // namespace BaseDemo

// Creates the demo databases in `carpeta`, replacing any that are there.
// False with the reason in `error` when a script fails.
bool CrearBasesDemo(const QString& carpeta, QString* error = nullptr);

// Brings the demo databases already in `carpeta` up to db/schema.sql (files made before a table,
// an index or a trigger was written there): what they lack is made, a new table filled as its
// script fills it from the rows there, and every view and trigger made again from its present
// definition; when a trigger's body changed, the tables the schema fills from the rows there are
// made and filled again. Their data stays. A file that is not there is passed over. False with the
// reason in `error` when a statement fails (the file is then left as it was), and when the folder
// holds none of them (missing or empty).
bool ActualizarEsquemaDemo(const QString& carpeta, QString* error = nullptr);

// For tests: the demo databases in a temporary folder of their own, removed with the object.
// They are made once per process and copied. While it lives, FONDERO_DATOS points at the
// folder, so that the names the demo data holds (statistics, point of sale) are found there.
class BaseDemoTemporal {
public:
    BaseDemoTemporal();
    ~BaseDemoTemporal();
    BaseDemoTemporal(const BaseDemoTemporal&) = delete;
    BaseDemoTemporal& operator=(const BaseDemoTemporal&) = delete;

    bool Ok() const { return error_.isEmpty(); }
    const QString& Error() const { return error_; }
    QString Carpeta() const { return dir_.path(); }
    QString Conexion() const { return BaseDemo::Conexion(Carpeta()); }

private:
    QTemporaryDir dir_;
    QString error_;
    QByteArray datosAntes_;
    bool habiaDatos_ = false;
};
