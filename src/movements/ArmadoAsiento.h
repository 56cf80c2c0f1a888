#pragma once
// The accounting entry lines of a movement: as a rule two MV_ASIENTOS lines per grid row with an
// amount, the payment-means (or bank) account on one side and the imputation account on the
// other, each one INSERT appended to the posting's statement list. The reconciliation lock and
// the cost-centre object read these statements back, so their text is fixed: the column list
// has no blanks, the values list begins with the quoted entry date, and no value before DETALLE
// holds a comma.
#include "data/ModGlobal.h"
#include "movements/Movimiento.h"
#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>

class DB_Dll;

// The values of one entry that every line carries, worked out before the lines.
struct ValoresAsiento {
    QDate Fecha;               // entry date (also FechaSubDiario and the default due date)
    int16_t Periodo = 0;
    int Mes = 0;               // operating month, the month of Fecha
    int32_t NumeroAsiento = 0;
    QString TipoReg;           // register type (journal)
    Currency Total;            // the movement's total, CabImporte of every line
    QString Unegocio;          // business unit, as kept (four characters)
    QString Caja;              // cash box of the posting
    QString Usuario;           // user who posts
    QDateTime Grabacion;       // when the lines are written
    DB_Dll* Conexion = nullptr;  // makes the literals and answers the look-ups; null: the main one
};

// Builds the entry lines of a movement. One instance per posting: the line counter, and the due
// date and the origin and destination accounts that cheque rows set, live for one build.
class ArmadoAsiento {
public:
    ArmadoAsiento(const Movimiento& movimiento, const ValoresAsiento& valores);

    // Appends the lines of every grid row, in grid order. Returns the empty text when every row
    // was built, else the message that stops the posting (nothing more is appended then).
    // A failed lookup, a cheque due date that is not a date or a clearing too large for a whole
    // number raise, for the posting's error box.
    QString Armar(ListaSentencias& lista);

    // Lines appended so far.
    int Lineas() const { return lineas_; }

private:
    struct Parada {
        QString mensaje;
    };
    void ArmarFila(int fila, const LineaMovimiento& l, ListaSentencias& lista);
    void LeerCheque(const LineaMovimiento& l);
    void Linea(const QString& cuenta, const QString& lado, ListaSentencias& lista);

    DB_Dll& Db() const;
    void Par(const QString& campo, const QString& valor, const QString& tipo, bool inicio = false);
    // Money, whole numbers and days go in as they are.
    template <typename T>
    void Par(const QString& campo, const T& valor) {
        AgregarCampoValor(pares_, campo, valor, false);
    }

    const Movimiento& m_;
    const ValoresAsiento& v_;
    CamposValores pares_;
    // The date literals every line carries, made once.
    const QString fecha_;
    const QString grabacion_;
    // The texts every line carries, made once: cash box, voucher, period.
    const QString caja_;
    const QString tc_, sucursal_, numero_, letra_;
    const QString periodo_;
    // The pairs every line carries with the same value, made once, in the order they are added.
    struct ParesFijos {
        CampoValor unegocio, mes, asiento, total, periodo, tc, sucursal, numero, letra, tipoReg, caja, usuario;
        CampoValor fecha, fechaSubDiario, vencimiento, grabacion;
    };
    static CampoValor FijoFecha(const QString& campo, const QString& literal);
    ParesFijos fijos_;
    template <typename T>
    static CampoValor Fijo(const QString& campo, const T& valor) {
        CamposValores uno;
        AgregarCampoValor(uno, campo, valor, true);
        return uno.front();
    }
    CampoValor Fijo(const QString& campo, const QString& valor) const;
    int lineas_ = 0;
    // Per row.
    Currency importe_;
    QString monedaFila_;
    Currency cotizacionFila_;
    QString concepto_;
    QString banco_;            // bank value; a line carries bank data while it is not blank
    int32_t clearing_ = 0;
    bool propio_ = false;
    QString nroBancario_;      // cheque series "-" number
    // The accounts looked up in this build (rows often repeat them): payment means and code by
    // the typed text, currency by account.
    struct CuentaMedio {
        QString medio;
        QString codigo;
    };
    CuentaMedio BuscarCuentaMedio(const QString& tipeada, const QString& banco);
    // Whether the account keeps a currency other than the local one (its currency above 1).
    bool EnOtraMoneda(const QString& cuenta);
    QHash<QString, CuentaMedio> cuentasMedio_;
    QHash<QString, bool> otraMoneda_;
    // Per posting, set only by cheque rows.
    QDate vencimiento_;
    QString origen_;
    QString destino_;
};
