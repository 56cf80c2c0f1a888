/*
 * Turns a connection text into a table of keys, decides from it whether SQLite or the ODBC engine
 * serves the connection, and builds that engine. The path runs from ParseaConexion to EligeMotor,
 * then to CreaMotor with the resulting Destino; the engine's abrir later gets both the parameters
 * and the Destino. The ODBC factory is a replaceable function pointer, and with none set every
 * open fails. The test hooks share one failure table and one down flag, both guarded by a single
 * mutex.
 */
#include "platform/ado/Motores.h"

#include "platform/Sistema.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/odbc/Oracle.h"

#include <QDir>
#include <mutex>
#include <unordered_map>

namespace ado {

// Scans key=value parts from left to right and stops where no '=' is left. Example: " Server = x
// ;flag; Pwd='a;''b'" gives server "x", skips flag, and gives pwd "a;'b".
ParametrosConexion ParseaConexion(const QString& texto) {
    ParametrosConexion p;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n) {
        const qsizetype igual = texto.indexOf('=', i);
        if (igual < 0) break;
        const qsizetype corte = texto.indexOf(';', i);
        if (corte >= 0 && corte < igual) {  // a part without "=": skipped
            i = corte + 1;
            continue;
        }
        const QString clave = texto.mid(i, igual - i).trimmed().toLower();
        // A value in double or single quotes may hold ";" (a doubled quote stands for one).
        qsizetype j = igual + 1;
        while (j < n && texto[j] == ' ') ++j;
        QString valor;
        // Only plain spaces are skipped before a quote. Inside the quotes nothing is trimmed, any
        // text between the closing quote and the next ';' is dropped, and an unclosed quote takes
        // the rest of the text.
        if (j < n && (texto[j] == '"' || texto[j] == '\'')) {
            const QChar q = texto[j];
            for (++j; j < n; ++j) {
                if (texto[j] == q) {
                    if (j + 1 < n && texto[j + 1] == q) { valor += q; ++j; continue; }
                    ++j;
                    break;
                }
                valor += texto[j];
            }
            const qsizetype fin = texto.indexOf(';', j);
            i = fin < 0 ? n : fin + 1;
        } else {
            const qsizetype fin = texto.indexOf(';', j);
            // The value runs to the next ';' or to the end and is trimmed. So "a=;b=1" stores a as
            // an empty value, and tiene("a") still reports it.
            valor = texto.mid(j, (fin < 0 ? n : fin) - j).trimmed();
            i = fin < 0 ? n : fin + 1;
        }
        if (clave.isEmpty()) continue;
        // A repeated key: the first one holds, as with the usual providers.
        if (!p.claves.contains(clave)) p.claves.insert(clave, valor);
    }
    return p;
}

bool ParametrosConexion::proveedorOracle() const { return EsProveedorOracle(proveedor()); }
// Returns the first of the three keys that is present, even when its value is empty, so
// "Server=;Addr=h" yields an empty server.
QString ParametrosConexion::servidor() const {
    for (const char* k : {"server", "address", "addr"})
        if (tiene(k)) return valor(k);
    return {};
}
QString ParametrosConexion::baseDatos() const {
    return tiene("database") ? valor("database") : valor("initial catalog");
}
QString ParametrosConexion::usuario() const { return tiene("uid") ? valor("uid") : valor("user id"); }
QString ParametrosConexion::clave() const { return tiene("pwd") ? valor("pwd") : valor("password"); }
// A missing, non-numeric or negative value gives porDefecto, while "Connect Timeout=0" is kept as
// 0.
int ParametrosConexion::tiempoConexion(int porDefecto) const {
    bool ok = false;
    const int n = valor("connect timeout").toInt(&ok);
    return ok && n >= 0 ? n : porDefecto;
}

// Example: " ventas " becomes "ventas.sqlite" inside Sistema::CarpetaDatos(), and an empty name
// gives ".sqlite" in that folder.
QString ArchivoDeBase(const QString& nombre) {
    const QString n = nombre.trimmed();
    if (QDir::isAbsolutePath(n)) return n;
    return QDir(Sistema::CarpetaDatos()).filePath(n + ".sqlite");
}

// The tests run in order, so "Server=sqlite" wins over any Data Source. The Jet form uses the Data
// Source path exactly as given, with no folder or suffix added. A provider that is neither empty
// nor Jet goes to ODBC even when there is no server.
Destino EligeMotor(const ParametrosConexion& p) {
    Destino d;
    if (p.servidor().trimmed().compare("sqlite", Qt::CaseInsensitive) == 0) {
        d.tipo = Destino::SQLite;
        d.archivo = ArchivoDeBase(p.baseDatos());
        return d;
    }
    const QString prov = p.proveedor();
    if (p.servidor().isEmpty() && p.tiene("data source") && !p.proveedorOracle() &&
        (prov.isEmpty() || prov.contains("jet", Qt::CaseInsensitive))) {
        d.tipo = Destino::SQLite;
        d.archivo = p.origenDatos();
        d.archivoLocal = true;
        return d;
    }
    d.tipo = Destino::Odbc;
    return d;
}

namespace {
// RegistraMotorOdbc may replace this factory, and setting it to null makes CreaMotor build
// MotorAusente.
FabricaMotor gFabricaOdbc = &CreaMotorOdbc;

// An engine that only reports that no server engine is available.
class MotorAusente final : public Motor {
public:
    // Adds exactly one entry with SQLState 08001, naming the server or, when there is none, the
    // data source. The other methods report failure or do nothing, and iniciaTransaccion gives -1
    // as the Motor contract asks on failure.
    bool abrir(const ParametrosConexion& p, const Destino&, int, Errors& err) override {
        Error e;
        e.Number = E_FAIL_PROVEEDOR;
        e.NativeError = 0;
        e.SQLState = "08001";
        e.Description = QString("No se puede conectar con el servidor '%1': no hay motor ODBC disponible.")
                            .arg(p.servidor().isEmpty() ? p.origenDatos() : p.servidor());
        e.Source = "ado";
        err.Append(e);
        return false;
    }
    void cerrar() override {}
    bool abierto() const override { return false; }
    QString baseDatos() const override { return {}; }
    bool cambiaBaseDatos(const QString&, Errors&) override { return false; }
    void tiempoComando(int) override {}
    bool ejecutar(const QString&, Errors&, long*) override { return false; }
    std::unique_ptr<Recordset::Datos> consultar(const QString&, bool, Errors&) override { return nullptr; }
    long iniciaTransaccion(Errors&) override { return -1; }
    bool confirmaTransaccion(Errors&) override { return false; }
    bool deshaceTransaccion(Errors&) override { return false; }
    int nivelTransaccion() const override { return 0; }
    std::unique_ptr<Recordset::Datos> esquema(SchemaEnum, const QStringList&, Errors&) override { return nullptr; }
    std::unique_ptr<Recordset::Datos> procedimiento(const QString&, const std::vector<Parameter>&, Errors&) override {
        return nullptr;
    }
    bool insertaFila(Recordset::Datos&, const std::vector<Variant>&, const std::vector<bool>&, int64_t&,
                     std::vector<Variant>&, Errors&) override { return false; }
    bool actualizaFila(Recordset::Datos&, int64_t, const std::vector<Variant>&, const std::vector<bool>&,
                       std::vector<Variant>&, Errors&) override { return false; }
    bool borraFila(Recordset::Datos&, int64_t, Errors&) override { return false; }
};
}  // namespace

void RegistraMotorOdbc(FabricaMotor fabrica) { gFabricaOdbc = fabrica; }

std::unique_ptr<Motor> CreaMotor(const Destino& d) {
    if (d.tipo == Destino::SQLite) return std::make_unique<MotorSqlite>();
    if (gFabricaOdbc) return gFabricaOdbc();
    return std::make_unique<MotorAusente>();
}

Error ErrorAdo(long numero, const QString& descripcion) {
    Error e;
    e.Number = numero;
    e.NativeError = 0;
    e.Description = descripcion;
    e.Source = "ADODB";
    return e;
}

void Lanza(long numero, const QString& descripcion) { throw AdoError(ErrorAdo(numero, descripcion)); }

namespace prueba {
namespace {
struct Falla { long numero = 0; int veces = 0; };
std::mutex gMutex;
// Keyed by the connection's address, so an entry lasts until it is used up, cleared by Restablece
// or dropped by Olvida.
std::unordered_map<const Connection*, Falla> gFallas;
bool gCaido = false;
}  // namespace

void FallaProximos(Connection& c, long numero, int veces) {
    std::lock_guard<std::mutex> l(gMutex);
    gFallas[&c] = Falla{numero, veces};
}
void ServidorCaido(bool caido) {
    std::lock_guard<std::mutex> l(gMutex);
    gCaido = caido;
}
bool EstaCaido() {
    std::lock_guard<std::mutex> l(gMutex);
    return gCaido;
}
void Restablece() {
    std::lock_guard<std::mutex> l(gMutex);
    gFallas.clear();
    gCaido = false;
    gRelojDeLasFunciones = nullptr;
}
// A down server takes precedence and leaves the per-connection count untouched. Otherwise each
// call returns numero and counts down: with veces 2, the first two calls fail and the third
// returns 0. A veces of 0 or less still fails once before the entry is erased.
long FallaInyectada(const Connection& c) {
    std::lock_guard<std::mutex> l(gMutex);
    if (gCaido) return E_FAIL_PROVEEDOR;
    auto it = gFallas.find(&c);
    if (it == gFallas.end()) return 0;
    const long n = it->second.numero;
    if (--it->second.veces <= 0) gFallas.erase(it);
    return n;
}
void Olvida(const Connection& c) {
    std::lock_guard<std::mutex> l(gMutex);
    gFallas.erase(&c);
}
}  // namespace prueba

}  // namespace ado
