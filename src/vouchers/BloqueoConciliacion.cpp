#include "vouchers/BloqueoConciliacion.h"

#include "vouchers/Lectura.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "startup/Utilidades.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"

#include <functional>
#include <map>
#include <optional>

int32_t PosicionCampo(const QString& texto, const QString& nombre, const QString& separador) {
    QString resto = Conv::Trim(texto);
    int32_t cuenta = 0;
    while (!resto.isEmpty()) {
        const int p = Conv::InStr(resto, separador);
        if (p == 0) return resto.compare(nombre, Qt::CaseInsensitive) == 0 ? cuenta + 1 : 0;
        ++cuenta;
        if (Conv::Trim(Conv::Left(resto, p - 1)).compare(nombre, Qt::CaseInsensitive) == 0) return cuenta;
        resto = Conv::Trim(Conv::Mid(resto, p + int(separador.size())));
    }
    return 0;
}

namespace {

const QString kInsercion = QStringLiteral("INSERT INTO MV_ASIENTOS");
const QString kBorrado = QStringLiteral("DELETE MV_ASIENTOS");
const QString kBorradoFrom = QStringLiteral("DELETE FROM MV_ASIENTOS");

int Busca(const QString& texto, const QString& buscado) { return Conv::InStr(texto, buscado, 1, true); }

// The same answer as a case-insensitive search for kInsercion, in one pass over the text.
bool EsInsercion(const QString& entrada) { return ContieneAscii(entrada, QLatin1StringView("INSERT INTO MV_ASIENTOS")); }

// The condition of a deletion of entry lines (it begins with the blank after the table name);
// nothing for another statement or a deletion without a condition.
std::optional<QString> CondicionBorrado(const QString& entrada) {
    int p = Busca(entrada, kBorrado + u' ');
    int largo = int(kBorrado.size());
    if (p == 0) {
        p = Busca(entrada, kBorradoFrom + u' ');
        largo = int(kBorradoFrom.size());
    }
    if (p == 0) return std::nullopt;
    const QString condicion = Conv::Mid(entrada, p + largo);
    if (Conv::Trim(condicion).isEmpty()) return std::nullopt;
    return condicion;
}

// What the lock takes from an entry-line insert, as the statement builder writes it: values are
// found by the position of their column and cut at every comma (no literal before the date
// holds one). Amount and side are read only where a deleted line is compared.
QString SinComillas(const QString& texto) { return QString(texto).remove(u'\''); }

struct Insercion {
    InsercionArmada leida;
    QString cuenta;
    QString fecha;

    // A column the insert lacks reads as nothing.
    QString Item(const char* columna) const {
        const int posicion = leida.Posicion(QString::fromLatin1(columna));
        return posicion < 1 ? QString() : leida.Valor(posicion);
    }
    // Number literals are written with "." whatever the workstation's settings.
    Currency Importe() const { return Conv::ValMoneda(Item("IMPORTE")); }
    QString Lado() const { return SinComillas(Item("[Debe-Haber]")); }
};

std::optional<Insercion> LeerInsercion(const SentenciaLista& entrada) {
    std::optional<InsercionArmada> leida =
        InsercionArmada::LeerSentencia(entrada, kInsercion, QStringLiteral("CUENTA"));
    if (!leida) return std::nullopt;
    Insercion r{std::move(*leida), {}, {}};
    r.cuenta = SinComillas(r.Item("CUENTA"));
    r.fecha = SinComillas(r.Item("Fecha"));
    return r;
}

// The day of an entry line's date text; a text that is no date fails the check, as the server
// would refuse it.
QDate DiaDeTexto(const QString& texto) {
    const std::optional<Conv::FechaHora> f = Conv::LeerFechaHora(texto);
    if (!f || !f->dia.isValid()) throw ErrVb::TiposNoCoinciden();
    return f->dia;
}

QString TextoLeido(const Variant& v) {
    if (v.IsNull()) throw ErrVb::UsoDeNull();
    return v.toString();
}

QDate DiaLeido(const Variant& v) {
    if (v.IsNull()) throw ErrVb::UsoDeNull();
    const QDateTime f = v.toDateTime();
    if (!f.isValid()) return DiaDeTexto(v.toString());
    return f.date();
}

QString FechaMensaje(const Variant& v) { return DiaLeido(v).toString(QStringLiteral("dd/MM/yyyy")); }

struct Conciliacion {
    QString numero, desde, hasta;
};

Conciliacion DeFila(ado::Recordset& rs) {
    return {TextoLeido(rs[QStringLiteral("IDCONCILIACION")].Value()), FechaMensaje(rs[QStringLiteral("FechaD")].Value()),
            FechaMensaje(rs[QStringLiteral("FechaH")].Value())};
}

QString CondicionPeriodo(const QString& cuenta, const QDate& dia) {
    const QString fecha = DB_Dll::adodate(dia);
    return QStringLiteral("CUENTA = ") + gDbPrincipal().SQLValue(Variant(cuenta)) + QStringLiteral(" AND FECHAD <= ") +
           fecha + QStringLiteral(" AND FECHAH >= ") + fecha;
}

// The finished reconciliation of the account that holds the day: the first row the server gives.
std::optional<Conciliacion> ConciliacionAlta(const QString& cuenta, const QDate& dia) {
    ado::Recordset rs;
    AbrirLectura(QStringLiteral("SELECT * FROM VT_CUENTAS_CONC with(nolock) WHERE ") + CondicionPeriodo(cuenta, dia), rs);
    if (!TieneFila(rs)) {
        gDbPrincipal().CierraRecordset(rs);
        return std::nullopt;
    }
    return DeFila(rs);
}

// The same through the data layer's table test (modification and deletion). That test answers
// its own failures and then says "not found": the failure is raised again, so that the lock
// refuses rather than passing a line it could not look up.
std::optional<Conciliacion> ConciliacionExiste(const QString& cuenta, const QDate& dia) {
    ado::Recordset rs;
    if (!gDbPrincipal().ExisteEnTabla(QStringLiteral("VT_CUENTAS_CONC"), cuenta, QStringLiteral("CUENTA"), &rs,
                                      Variant(8), CondicionPeriodo(cuenta, dia), true)) {
        LanzaErrorPendiente();
        return std::nullopt;
    }
    return DeFila(rs);
}

bool MismoTexto(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

class Bloqueo {
public:
    explicit Bloqueo(const ListaSentencias& lista) : lista_(lista) {}

    bool Alta() { return RevisaInserciones(false); }

    bool Baja() { return RevisaBorrados(false); }

    // Deleted lines inside a finished period must come back unchanged; inserts of accounts that
    // no deletion touches are new lines.
    bool Modificacion() { return RevisaBorrados(true) && RevisaInserciones(true); }

private:
    // One step under the error dialog. False ends the check: a refusal, or an error that a retry
    // did not cure (Ignore included: skipping a lookup would let the line through).
    bool Paso(const std::function<void()>& paso) {
        bool pasadoPorAlto = false;
        const bool sigue = PasoConErrores(paso, [&](const ado::Error& e) {
            const int r = InformarError(e, 18, QStringLiteral("ValidaCuentasConc"));
            if (SegunRespuesta(r) == TrasError::Continuar) pasadoPorAlto = true;
            return r;
        });
        return sigue && !pasadoPorAlto && !rechazada_;
    }

    // Every deleted entry line inside a finished period refuses the list; in a modification, not
    // when the list puts the line back unchanged.
    bool RevisaBorrados(bool enModificacion) {
        for (const QString& entrada : lista_) {
            const std::optional<QString> condicion = CondicionBorrado(entrada);
            if (!condicion) continue;
            if (!Paso([&] {
                    ado::Recordset filas;
                    LeerFilas(*condicion, filas);
                    for (; !filas.Eof(); filas.MoveNext()) {
                        const QString cuenta = TextoLeido(filas[QStringLiteral("Cuenta")].Value());
                        const auto c = Conciliada(cuenta, DiaLeido(filas[QStringLiteral("fecha")].Value()), true);
                        if (c && !(enModificacion && RepuestaSinCambios(filas, cuenta))) return Rechaza(cuenta, *c);
                    }
                }))
                return false;
        }
        return true;
    }

    // Every inserted entry line inside a finished period refuses the list; in a modification,
    // the lines of an account that a deletion touches were checked as deleted rows already.
    bool RevisaInserciones(bool enModificacion) {
        for (const SentenciaLista& entrada : lista_) {
            if (!EsInsercion(entrada)) continue;
            if (!Paso([&] {
                    const std::optional<Insercion> ins = LeerInsercion(entrada);
                    if (!ins || (enModificacion && CuentaBorrada(ins->cuenta))) return;
                    const QDate dia = Dia(ins->fecha);
                    const auto c = Conciliada(ins->cuenta, dia, enModificacion);
                    if (c) Rechaza(ins->cuenta, *c);
                }))
                return false;
        }
        return true;
    }

    // A posting's lines repeat a few accounts and one day: each account and day is looked up once
    // per list (a failed look-up is not kept, so a retry asks again).
    std::optional<Conciliacion> Conciliada(const QString& cuenta, const QDate& dia, bool existe) {
        const Clave clave{cuenta, dia, existe};
        if (const auto it = vistas_.find(clave); it != vistas_.end()) return it->second;
        std::optional<Conciliacion> c = existe ? ConciliacionExiste(cuenta, dia) : ConciliacionAlta(cuenta, dia);
        vistas_.emplace(clave, c);
        return c;
    }

    // The lines of a posting share one date text: it is read once.
    QDate Dia(const QString& fecha) {
        if (!fechaLeida_ || fecha != *fechaLeida_) {
            diaLeido_ = DiaDeTexto(fecha);
            fechaLeida_ = fecha;
        }
        return diaLeido_;
    }

    void Rechaza(const QString& cuenta, const Conciliacion& c) {
        MsgBox(QStringLiteral("La cuenta ") + Conv::Trim(cuenta) + QStringLiteral(" se encuentra en la Conciliación Nro ") +
                   Conv::Trim(c.numero) + QStringLiteral(" (") + c.desde + QStringLiteral(" - ") + c.hasta +
                   QStringLiteral(") la misma se encuentra finalizada, por lo que su acción será cancelada.  Para "
                                  "completarla deberá solicitar la apertura momentanea de dicha conciliación"),
               vbInformation + vbOKOnly, QStringLiteral("Aviso al Usuario"));
        rechazada_ = true;
    }

    static void LeerFilas(const QString& condicion, ado::Recordset& filas) {
        AbrirLectura(QStringLiteral("SELECT * FROM MV_ASIENTOS with(nolock)") + condicion, filas);
    }

    // Whether the list inserts the deleted row's account again, every time with the row's date,
    // amount and side. A Null in the row counts as no difference.
    bool RepuestaSinCambios(ado::Recordset& fila, const QString& cuenta) const {
        const Variant fecha = fila[QStringLiteral("fecha")].Value();
        const Variant importe = fila[QStringLiteral("Importe")].Value();
        const Variant lado = fila[QStringLiteral("Debe-Haber")].Value();
        bool hallada = false;
        for (const SentenciaLista& entrada : lista_) {
            if (!EsInsercion(entrada)) continue;
            const std::optional<Insercion> ins = LeerInsercion(entrada);
            if (!ins || !MismoTexto(ins->cuenta, cuenta)) continue;
            if (!fecha.IsNull()) {
                const std::optional<Conv::FechaHora> f = Conv::LeerFechaHora(ins->fecha);
                if (!f || f->dia != DiaLeido(fecha)) return false;
            }
            if (!importe.IsNull() && gUtil().ValorNumero(importe) != ins->Importe()) return false;
            if (!lado.IsNull() && !MismoTexto(lado.toString(), ins->Lado())) return false;
            hallada = true;
        }
        return hallada;
    }

    bool CuentaBorrada(const QString& cuenta) const {
        for (const QString& entrada : lista_) {
            const std::optional<QString> condicion = CondicionBorrado(entrada);
            if (!condicion) continue;
            ado::Recordset filas;
            LeerFilas(*condicion, filas);
            for (; !filas.Eof(); filas.MoveNext())
                if (MismoTexto(gUtil().LeerCampo(filas[QStringLiteral("Cuenta")]).toString(), cuenta)) return true;
        }
        return false;
    }

    struct Clave {
        QString cuenta;
        QDate dia;
        bool existe;
        bool operator<(const Clave& o) const {
            if (existe != o.existe) return existe < o.existe;
            if (dia != o.dia) return dia < o.dia;
            return cuenta < o.cuenta;
        }
    };

    const ListaSentencias& lista_;
    bool rechazada_ = false;
    std::optional<QString> fechaLeida_;
    QDate diaLeido_;
    std::map<Clave, std::optional<Conciliacion>> vistas_;
};

}  // namespace

bool ValidaCuentasConc(const ListaSentencias& ListaDeSentencias, bool EsAlta, bool EsModificacion, bool) {
    Bloqueo bloqueo(ListaDeSentencias);
    if (EsAlta) return bloqueo.Alta();
    if (EsModificacion) return bloqueo.Modificacion();
    return bloqueo.Baja();
}
