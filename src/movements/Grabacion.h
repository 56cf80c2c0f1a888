#pragma once
// Posting a movement: one statement list (cost-centre statements, the voucher's numbering
// script, the entry lines, the audit row), vetted by the reconciliation lock and run as one
// transaction. Nothing reaches the database before the run, and the run is all or nothing.
#include "data/ModGlobal.h"
#include "movements/Movimiento.h"
#include "platform/Currency.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class ClsCCosto;
class DB_Dll;

// The entry a posting builds: what printing selects it by.
struct AsientoGrabado {
    QString TC;           // voucher type as typed
    QString Sucursal;
    QString Numero;
    QString Letra;
    int16_t Periodo = 0;
    int Mes = 0;
    int32_t NumeroAsiento = 0;
    QString TipoReg;
    Currency Total;
};

// A cheque a posting takes out of portfolio, as the line rules found it there.
struct ChequeDeCartera {
    QString Banco;     // bank code
    QString Numero;    // series, "-" and number
    Currency Importe;
};

// A built posting: the statement list, ready to run, its entry, and the cheques it takes out of
// portfolio, read again inside the run's transaction (another station may have taken one since
// the lines were checked).
struct ArmadoGrabacion {
    ListaSentencias Lista;
    AsientoGrabado Asiento;
    std::vector<ChequeDeCartera> Cheques;
};

struct ResultadoGrabacion {
    bool HayError = false;
    bool CpteDuplicado = false;  // the run met a duplicate key: the voucher number was taken
    AsientoGrabado Asiento;
};

// What a posting runs on and for whom: the connection that makes its literals, answers its
// entry-line look-ups, runs it and rolls back, and the business unit, cash box, user and
// workstation that its rows carry. The form fills it from the movement value and its panel; the
// posting reads no session global and writes none.
struct ContextoGrabacion {
    DB_Dll* Conexion = nullptr;  // null: the main connection
    QString Unegocio;            // as kept, four characters
    QString Caja;                // four characters; "" for none (the posting is refused)
    QString Usuario;
    QString Estacion;            // the workstation key (SYSTEMUSER of the audit row)
    DB_Dll& Db() const;
};

// The session's context: the main connection, gUnidadNegocio, gCajaActual, gUsuarioActual and
// gEstacion (for callers without a form).
ContextoGrabacion ContextoDeSesion();

// The cash box of the cash-box combo's text ("Caja 2" or "   2"), at width 4; "" for none.
QString CajaDeCombo(const QString& texto);

// The cost-centre statements of the grid's kept scripts (columns ScriptCC1 and ScriptCC2),
// completed with the entry number and the rank of the row among the rows that carry a script.
// The cells are read, never changed: a renumbered posting completes them again with its own
// numbers. Leaves gSecuenciaCCosto at the number of rows that carry a script.
QString ScriptsCCostoDelAsiento(const QList<LineaMovimiento>& lineas, int32_t numeroAsiento, ClsCCosto& centros);

class GrabacionMovimiento {
public:
    explicit GrabacionMovimiento(ClsCCosto& centros) : centros_(centros) {}

    // The whole posting on the context's connection: the list, the lock and the run. A refusal
    // (no cash box, a message that stops the build) shows its message first.
    ResultadoGrabacion ActualizarDatos(const Movimiento& m, const ContextoGrabacion& contexto);

    // Builds the list without running it. nullopt when the posting ended: a message that stops
    // it was shown, or the error box ("ACTUALIZAR DATOS") was left otherwise than by Retry,
    // which builds the whole list again.
    std::optional<ArmadoGrabacion> Armar(const Movimiento& m, const ContextoGrabacion& contexto);

    // Has the lock vet a built list and runs it as one transaction on `db` (another station's
    // connection in tests). A cheque no longer in portfolio runs nothing: the line rules'
    // message is shown once the transaction is over.
    ResultadoGrabacion Ejecutar(DB_Dll& db, const ArmadoGrabacion& armado);

private:
    ClsCCosto& centros_;
};
