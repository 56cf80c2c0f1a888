/*
 * Validates a voucher number against its type's books, proposes the next number from them, and
 * advances a book's counter when a voucher is saved. A book is a V_TA_CPTE row per TALONARIO with
 * per-letter columns (L_NRO_DESDE, L_NRO_HASTA, L_ULTIMO_NRO, L_SUC_DEFAULT, VenceL).
 * ValidaNroComprobante and Obtener_Nro_Comprobante_Contable write the shared gNroTalonario when
 * they find or choose a book. ValidaNroComprobante's second read and ConsultaComprobante's
 * fallback read it, so results depend on earlier calls. ConsultaComprobante maps the type to its
 * numbering alias, finds the book through ValidaNroComprobante, then either runs its statements at
 * once or builds them into Script.
 */
#include "vouchers/Talonarios.h"
#include "vouchers/TalonarioGrabacion.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "startup/Utilidades.h"
#include "vouchers/BusquedasGenericas.h"
#include "vouchers/ValoresTalonario.h"

#include <QApplication>
#include <functional>

using namespace talonario;

// The book found or chosen last; 0 until a call sets it. Any routine that falls back on it gets
// whatever book the previous call left.
int16_t gNroTalonario = 0;

// The seven letters that have per-letter columns in the books.
const QStringList& LetrasComprobante() {
    static const QStringList letras = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("E"), QStringLiteral("R"), QStringLiteral("X"),
                                       QStringLiteral("M")};
    return letras;
}

// The letter is trimmed and compared without regard to case, so " b" passes.
bool EsLetraComprobante(const QString& letra) {
    return LetrasComprobante().contains(letra.trimmed(), Qt::CaseInsensitive);
}

namespace {

// The range of letter L of the book on the current row.
struct Rango {
    double desde = 0;
    double hasta = 0;
};
// Example: L "B" reads B_NRO_DESDE and B_NRO_HASTA of the current row as numbers.
Rango RangoDe(ado::Recordset& rs, const QString& L) {
    return {NumeroDe(rs[L + QStringLiteral("_NRO_DESDE")]), NumeroDe(rs[L + QStringLiteral("_NRO_HASTA")])};
}

// A book that numbers freely: renumbering on and both bounds of the letter 0.
bool SinControlDeRango(ado::Recordset& rs, const QString& L) {
    const Rango r = RangoDe(rs, L);
    // A book with renumbering off, or with either bound set, is range-checked.
    return Logico(rs[QStringLiteral("Modificanumeracion")]) && r.desde == 0 && r.hasta == 0;
}

// The expiry of letter L on the current row is earlier than the date (an empty date or expiry:
// no test).
bool Vencido(ado::Recordset& rs, const QString& L, const QString& fecha) {
    if (fecha.trimmed().isEmpty()) return false;
    const Variant vence = gUtil().LeerCampo(rs[QStringLiteral("Vence") + L]);
    if (vence.toString().trimmed().isEmpty()) return false;
    // The comparison is strict: a book that expires on the date itself is still in force.
    return Conv::CDate(vence) < Conv::CDate(Variant(fecha));
}

}  // namespace

// ---------------------------------------------------------------- validation

bool ValidaNroComprobante(const QString& TipoCpte, const QString& Sucursal, const QString& Numero, QString& Letra,
                          QString& Mensaje, const QString& Fecha) {
    return ValidaNroComprobante(TipoCpte, Sucursal, Numero, Letra, Mensaje, Fecha, nullptr);
}

bool ValidaNroComprobante(const QString& TipoCpte, const QString& Sucursal, const QString& Numero, QString& Letra,
                          QString& Mensaje, const QString& Fecha, int16_t* Hallado) {
    DB_Dll& db = gDbPrincipal();
    // Set to -1 first, so every early return reports that no book was found.
    if (Hallado) *Hallado = -1;
    const double numero = Conv::Val(Numero);
    // Zero, a negative or a non-numeric number (Val gives 0) is refused further down, but only
    // after the book checks.
    const bool positivo = numero > 0;

    const QString letra = Letra.trimmed();
    if (!letra.isEmpty() && !EsLetraComprobante(letra)) {
        Mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + LetrasComprobante().join(u',');
        return false;
    }
    // An empty letter is written back to the caller as "X", and X's columns are used.
    if (letra.isEmpty()) Letra = QStringLiteral("X");
    const QString L = letra.isEmpty() ? QStringLiteral("X") : letra.toUpper();

    // An external type is numbered outside the books.
    const QString externo = db.DatosTabla(QStringLiteral("V_TA_CPTE"), TipoCpte.trimmed(), QStringLiteral("EXTERNO"),
                                          QStringLiteral("CODIGO"), Variant(8), QString(), true, false);
    // An external type is checked against no range. For FCC, NDC and NCC it refuses letters R and
    // X with false, leaving Mensaje as it came; any other external case is accepted.
    if (!externo.isEmpty() && ValorLogico(externo, Variant(true))) {
        const bool refusado =
            gUtil().EstaEnLista(TipoCpte.trimmed(), {QStringLiteral("FCC"), QStringLiteral("NDC"), QStringLiteral("NCC")}) &&
            (L == u"R" || L == u"X");
        if (refusado) return false;
        Mensaje.clear();
        return true;
    }

    const QString codigo = Literal(Codigo4(TipoCpte));
    // The point of sale is compared as a rounded number against the letter's L_SUC_DEFAULT.
    const int64_t sucursal = gUtil().ValorNumero(Variant(Sucursal)).RoundToInteger();

    // The book whose range holds the number; a later match replaces an earlier one.
    ado::Recordset rs;
    Abrir(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + codigo + QStringLiteral(" AND ") + L +
              QStringLiteral("_SUC_DEFAULT = ") + QString::number(sucursal),
          rs);
    bool externoUltimo = false;
    // The scan stops at the first external or freely numbered book and keeps any match found
    // before it. Example: books 1 (1-500) and 3 (400-900) both hold 450, and gNroTalonario ends as
    // 3.
    for (; !rs.Eof(); rs.MoveNext()) {
        externoUltimo = Logico(rs[QStringLiteral("EXTERNO")]);
        if (externoUltimo || SinControlDeRango(rs, L)) break;
        const Rango r = RangoDe(rs, L);
        if (r.desde <= numero && numero <= r.hasta) {
            gNroTalonario = Conv::CInt(Variant(NumeroDe(rs[QStringLiteral("TALONARIO")])));
            if (Hallado) *Hallado = gNroTalonario;
        }
    }
    db.CierraRecordset(rs);

    // The book itself: the one just found, or the one an earlier call left.
    Abrir(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + codigo +
              QStringLiteral(" AND TALONARIO = ") + QString::number(gNroTalonario),
          rs);
    // A gNroTalonario that names no book of the type ends here with the configuration message.
    if (rs.Eof()) {
        db.CierraRecordset(rs);
        Mensaje = QStringLiteral("Debe configurar la numeracioN de Comprobantes");
        return false;
    }
    // externoUltimo comes from the last row the scan read, not from this book; free numbering is
    // judged on this book.
    if (externoUltimo || SinControlDeRango(rs, L)) {
        db.CierraRecordset(rs);
        Mensaje.clear();
        return true;
    }

    bool valido = positivo;
    const Rango r = RangoDe(rs, L);
    const QString control = QString::number(gNroTalonario);
    // An expired book is refused before the range tests, which then add nothing.
    if (Vencido(rs, L, Fecha)) {
        Mensaje = QStringLiteral("El rango de numeracion del comprobante ") + TipoCpte + QStringLiteral(" Control nro: ") +
                  control + QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ") +
                  TipoCpte;
        valido = false;
    }
    // Example: a range 100-500 refuses 50 with the NRO DESDE message and 600 with the NRO HASTA
    // one. A number of 0 fails with only the closing advice.
    if (valido && numero < r.desde) {
        Mensaje += QStringLiteral("\rEl Nomero de comprobante (") + Digitos(numero) +
                   QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (") + Digitos(r.desde) +
                   QStringLiteral(") , Nro de Control: ") + control;
        valido = false;
    }
    if (valido && numero > r.hasta) {
        Mensaje += QStringLiteral("\rEl Nomero de comprobante (") + Digitos(numero) +
                   QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (") + Digitos(r.hasta) +
                   QStringLiteral(") , Nro de Control: ") + control;
        valido = false;
    }
    Mensaje += QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    db.CierraRecordset(rs);
    // Mensaje is cleared only on success, so every range or expiry refusal carries the closing
    // advice line.
    if (valido) Mensaje.clear();
    return valido;
}

QString TcNumeracion(const QString& TC) {
    // The alias setting is "NUM_" plus the trimmed type, in DATOS. Without one, the type is
    // returned exactly as given, untrimmed.
    const QString alias = Cfg(QStringLiteral("NUM_") + TC.trimmed(), QStringLiteral("DATOS")).trimmed();
    return alias.isEmpty() ? TC : alias;
}

// ---------------------------------------------------------------- proposal

void Obtener_Nro_Comprobante_Contable(const QString& TipoCpte, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& Renumera, const QString& Fecha, const QString& UNegocio,
                                      QString& UltimoNro) {
    DB_Dll& db = gDbPrincipal();
    const QString rutina = QStringLiteral("Obtener_Nro_Comprobante_Contable");
    // A step that fails uncured under the routine's dialog ends the routine there, with the
    // arguments only partly set.
    const auto paso = [&](const std::function<void()>& f) { return PasoTratado(f, rutina); };
    const QString tc = TipoCpte.trimmed().toUpper();
    const QString codigo = Literal(Codigo4(TipoCpte));

    QString filtro;
    bool todosUsados = false;
    QString sucursalFallback, numeroFallback;
    ado::Recordset rs;
    CierreAlSalir cierre{rs};

    // The user's default point of sale and letter for these types.
    if (gUtil().EstaEnLista(tc, {QStringLiteral("OT"), QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND")}) &&
        Sucursal.trimmed().isEmpty()) {
        // For OT, FC, NC and ND with no point of sale, the user's sucot (unless "0000") comes back
        // with a leading "*" so the filter below treats it as a given point of sale. letot then
        // replaces the letter.
        if (!paso([&] {
                ado::Recordset usuario;
                if (ExisteRegistroTabla(QStringLiteral("TA_USUARIOS"), gUsuarioActual, QStringLiteral("NOMBRE"), &usuario,
                                        Variant(8), QString(), true)) {
                    const QString sucot = gUtil().LeerCampo(usuario[QStringLiteral("sucot")]).toString().trimmed();
                    if (!sucot.isEmpty() && sucot != u"0000") {
                        Sucursal = u'*' + sucot;
                        const QString letot = gUtil().LeerCampo(usuario[QStringLiteral("letot")]).toString();
                        if (!letot.trimmed().isEmpty()) Letra = letot;
                    }
                }
                db.CierraRecordset(usuario);
            }))
            return;
    }

    if (Letra.trimmed().isEmpty()) Letra = QStringLiteral("X");
    // A letter such as "*B" loses its asterisk and limits the books to those whose LETRAS contains
    // B.
    if (Letra.trimmed().size() > 1 && Letra.trimmed().startsWith(u'*')) {
        Letra = Letra.trimmed().mid(1);
        filtro = QStringLiteral(" AND LETRAS LIKE ") + Literal(u'%' + Letra + u'%');
    }
    if (Sucursal.trimmed().size() > 1 && Sucursal.trimmed().startsWith(u'*')) {
        // Example: "*0002" becomes "0002" and keeps only books whose A_SUC_DEFAULT is '0002'. If
        // there are none, no filter is applied at all, not even the letter filter.
        Sucursal = Sucursal.trimmed().mid(1);
        // The point of sale replaces the letter filter; a filter that leaves no book is dropped.
        filtro = QStringLiteral(" AND A_SUC_DEFAULT = ") + Literal(Sucursal);
        if (!paso([&] {
                Abrir(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + codigo + filtro, rs);
                if (rs.Eof()) filtro.clear();
                db.CierraRecordset(rs);
            }))
            return;
    }

    // The unit's own books first, then those of every unit; without any, every book of the type.
    const QString todos = QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + codigo;
    if (!paso([&] {
            if (UNegocio.trimmed().isEmpty()) {
                Abrir(todos + filtro + QStringLiteral(" ORDER BY TALONARIO"), rs);
                (void)rs.Eof();
                return;
            }
            const QString unidad = Literal(gUtil().FormatoCodigo(UNegocio, 4));
            Abrir(todos + QStringLiteral(" AND (UNEGOCIO = ") + unidad +
                      QStringLiteral(" OR UNEGOCIO = '' OR UNEGOCIO IS NULL)") + filtro +
                      QStringLiteral(" ORDER BY UNEGOCIO DESC, TALONARIO"),
                  rs);
            // When neither the unit's books nor unit-less books exist, every book of the type is
            // read without the point-of-sale or letter filter.
            if (rs.Eof()) Abrir(todos + QStringLiteral(" ORDER BY TALONARIO"), rs);
        }))
        return;

    bool sinLibros = true;
    if (!paso([&] { sinLibros = rs.Eof(); })) return;
    // No book at all: the proposal is point of sale "1", number "1" and letter "X", as bare digits
    // rather than padded.
    if (sinLibros) {
        Sucursal = QStringLiteral("1");
        Numero = QStringLiteral("1");
        Letra = QStringLiteral("X");
        return;
    }

    // For these types a given point of sale must match the book's; other types take the first
    // usable book whatever its point of sale.
    static const QStringList conPuntoDeVenta = {QStringLiteral("FP"), QStringLiteral("FC"), QStringLiteral("NC"),
                                                QStringLiteral("ND"), QStringLiteral("OT"), QStringLiteral("PR")};
    bool elegido = false;
    // Books are tried in query order until one is chosen. A step that returns early passes over
    // the current book, and the loop moves to the next.
    while (!elegido) {
        bool fin = false;
        if (!paso([&] { fin = rs.Eof(); })) return;
        if (fin) break;
        const bool seguir = paso([&] {
            const QString letras = gUtil().LeerCampo(rs[QStringLiteral("LETRAS")]).toString();
            // A letter the book does not list is replaced by the book's first letter (OT keeps its
            // own). The change carries over to the books tried after it.
            if (!letras.contains(Letra.trimmed(), Qt::CaseInsensitive) && tc != u"OT") Letra = letras.left(1);
            if (Letra.trimmed().isEmpty()) Letra = QStringLiteral("X");
            // A letter outside the seven names no column: the book is passed over.
            if (!EsLetraComprobante(Letra)) return;
            const QString L = Letra.trimmed().toUpper();

            const Variant contador = gUtil().LeerCampo(rs[L + QStringLiteral("_ULTIMO_NRO")]);
            const Variant hasta = gUtil().LeerCampo(rs[L + QStringLiteral("_NRO_HASTA")]);
            // A book that numbers freely has no last number: it is never used up.
            const bool libre = SinControlDeRango(rs, L);
            // Example: counter 500 with NRO_HASTA 500 is used up, while 499 is not. A blank
            // counter or bound also counts as used up unless the book numbers freely.
            const bool agotado = contador.toString().isEmpty() || hasta.toString().isEmpty() ||
                                 !(NumeroDe(contador) < NumeroDe(hasta));
            if (agotado && !libre) {
                // Marks that a used-up book was met. Choosing a book clears the mark, so the
                // warning below appears only when no book is chosen.
                todosUsados = true;
                return;
            }
            if (Vencido(rs, L, Fecha)) return;

            const double sucursalLibro = NumeroDe(rs[L + QStringLiteral("_SUC_DEFAULT")]);
            // The stored counter itself is offered in eight digits; a counter of 0 offers
            // "00000001".
            const QString propuesto = NumeroDe(contador) == 0 ? QStringLiteral("00000001") : Ocho(NumeroDe(contador));
            // Every book that gets this far overwrites the fallback, so the last book passed over
            // only for its point of sale supplies it.
            sucursalFallback = Cuatro(sucursalLibro);
            numeroFallback = propuesto;
            if (conPuntoDeVenta.contains(tc) && !Sucursal.trimmed().isEmpty() &&
                sucursalLibro != gUtil().ValorNumero(Variant(Sucursal)).ToDouble())
                return;

            Sucursal = Cuatro(sucursalLibro);
            Numero = propuesto;
            UltimoNro = Ocho(NumeroDe(hasta));
            // Choosing a book also sets the shared gNroTalonario, and sets Renumera from the
            // book's Modificanumeracion.
            gNroTalonario = Conv::CInt(Variant(NumeroDe(rs[QStringLiteral("TALONARIO")])));
            Renumera = Logico(rs[QStringLiteral("Modificanumeracion")]);
            todosUsados = false;
            elegido = true;
        });
        if (!seguir) return;
        if (!elegido && !paso([&] { rs.MoveNext(); })) return;
    }

    Letra = Letra.trimmed();
    // The fallback applies only when no book was chosen and the caller's Numero was empty.
    // Otherwise a Numero passed in stays, with Sucursal as the filters left it.
    if (Numero.isEmpty()) {
        Sucursal = sucursalFallback;
        Numero = numeroFallback;
    }
    if (todosUsados)
        MsgBox(QStringLiteral("Todos los talonarios del comprobante ") + TipoCpte +
                   QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante ") +
                   TipoCpte,
               vbOKOnly, QApplication::applicationName());
}

// ---------------------------------------------------------------- last-number script

namespace {

// The counter statement after a V_TA_CPTE row (TALONARIO=n) or after a TA_COMPROBANTES row
// (TALONARIO =n).
QString SentenciaContador(const QString& L, int64_t numero, const QString& codigo, bool deTaComprobantes,
                          int16_t libro) {
    // Script mode writes only the counter, with no modification time and no SISTEMA condition. For
    // both kinds of row the statement updates V_TA_CPTE.
    return QStringLiteral(" UPDATE V_TA_CPTE SET ") + L + QStringLiteral("_ULTIMO_NRO = ") + QString::number(numero) +
           QStringLiteral(" WHERE CODIGO = ") + codigo +
           (deTaComprobantes ? QStringLiteral(" AND TALONARIO =") : QStringLiteral(" AND TALONARIO=")) +
           QString::number(libro);
}

QString FilaDeControl(const QString& codigo, const QString& sucursal, int64_t numero, const QString& L) {
    // The control row records the number before the saved one: saving 124 inserts "00000123", with
    // the point of sale in four digits from its numeric value.
    return QStringLiteral("\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (") + codigo + u',' +
           Literal(Cuatro(gUtil().ValorNumero(Variant(sucursal)).ToDouble())) + u',' + Literal(Ocho(double(numero - 1))) +
           u',' + Literal(L) + QStringLiteral(")\r\n");
}

}  // namespace

bool ConsultaComprobante(const QString& TipoCpte, const QString& Sistema, const QString& Sucursal,
                         const QString& Numero, QString& Letra, bool ModoScript, QString& Script,
                         bool SiempreRegistra, bool MantieneContador) {
    // Without a book from the caller, the fallback is the gNroTalonario found last.
    return ConsultaComprobante(TipoCpte, Sistema, Sucursal, Numero, Letra, ModoScript, Script, SiempreRegistra,
                               MantieneContador, int16_t(-1));
}

bool ConsultaComprobante(const QString& TipoCpte, const QString& Sistema, const QString& Sucursal,
                         const QString& Numero, QString& Letra, bool ModoScript, QString& Script,
                         bool SiempreRegistra, bool MantieneContador, int16_t Talonario) {
    DB_Dll& db = gDbPrincipal();
    const QString rutina = QStringLiteral("ConsultaComprobante");
    bool ignorado = false;
    // A step whose error was passed over lets the routine go on but sets ignorado, so every later
    // return of !ignorado is false. A step that failed uncured returns false at once.
    const auto paso = [&](const std::function<void()>& f) { return PasoTratado(f, rutina, &ignorado); };

    ado::Recordset rs;
    CierreAlSalir cierre{rs};

    // Every step works on the alias; the caller's type is never changed.
    QString alias;
    if (!paso([&] { alias = TcNumeracion(TipoCpte); })) return false;
    // The book whose range holds the number; without one, the book the movement came from. Every
    // step below uses this value, never gNroTalonario.
    int16_t libro = -1;
    if (!paso([&] {
            QString mensaje;
            // Only the book the range check finds is kept; its answer and message are discarded.
            // The call may still write "X" into an empty Letra and change gNroTalonario.
            ValidaNroComprobante(alias, Sucursal, Numero, Letra, mensaje, QString(), &libro);
        }))
        return false;
    // Example: no range holds the number and Talonario is 2, so book 2 is used. With -1,
    // gNroTalonario is used as it stood before this call.
    if (libro < 0) libro = Talonario >= 0 ? Talonario : gNroTalonario;

    const QString codigo = Literal(Codigo4(alias));
    // The number is rounded to an integer for the counter and the control row; the point of sale
    // is compared as a double.
    const int64_t numero = gUtil().ValorNumero(Variant(Numero)).RoundToInteger();
    const double sucursal = gUtil().ValorDoble(Variant(Sucursal));
    const QString condicionSistema = QStringLiteral(" AND SISTEMA = ") + Literal(Sistema.trimmed());
    const bool esOC = alias.trimmed().compare(QStringLiteral("OC"), Qt::CaseInsensitive) == 0;

    // Appends the control row when the book belongs to the accounting system (or always).
    const auto filaDeControl = [&](const QString& columnaSistema, const QString& L) {
        if (!ModoScript) return;
        const QString sistema = gUtil().LeerCampo(rs[columnaSistema]).toString();
        // The control row is added only in script mode, for a book whose system column reads
        // "Contable", and always with SiempreRegistra or for OC.
        if (sistema.compare(QStringLiteral("Contable"), Qt::CaseInsensitive) == 0 || SiempreRegistra || esOC)
            Script += FilaDeControl(codigo, Sucursal, numero, L);
    };
    // Direct mode: the counter and the time of the change, written at once to the row read.
    const auto escribeContador = [&](const QString& tabla, const QString& L, const QString& condicion) {
        QString sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + L + QStringLiteral("_ULTIMO_NRO = ") +
                      QString::number(numero) + QStringLiteral(", FechaHora_Modificacion = ") +
                      DB_Dll::adodate(Reloj::Ahora()) + QStringLiteral(" WHERE CODIGO = ") + codigo + condicion +
                      QStringLiteral(" AND TALONARIO = ") + QString::number(libro);
        long filas = 0;
        db.EjecutaConsultaSQL(sql, filas);
        // A failure left on the connection is raised so the step fails under the routine's dialog.
        if (db.Cnn().Errors().Count() > 0) throw ado::AdoError(db.Cnn().Errors().Item(0));
    };

    // First path: the book in V_TA_CPTE.
    bool hayLibro = false;
    if (!paso([&] {
            Abrir(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + codigo +
                      QStringLiteral(" AND TALONARIO = ") + QString::number(libro),
                  rs);
            hayLibro = !rs.Eof();
        }))
        return false;
    if (hayLibro) {
        if (Letra.trimmed().isEmpty()) Letra = QStringLiteral("X");
        // A letter outside the seven writes no statement and returns !ignorado.
        if (!EsLetraComprobante(Letra)) return !ignorado;
        const QString L = Letra.trimmed().toUpper();
        bool otroPuntoDeVenta = false;
        bool mueve = false;
        // Example: with a counter of 120, a Numero of 121 or more moves it; 120 or less leaves it.
        // A blank counter always moves.
        if (!paso([&] {
                otroPuntoDeVenta =
                    sucursal != gUtil().ValorDoble(gUtil().LeerCampo(rs[L + QStringLiteral("_SUC_DEFAULT")]));
                const Variant contador = gUtil().LeerCampo(rs[L + QStringLiteral("_ULTIMO_NRO")]);
                // The counter moves only forward: a later save of an earlier number leaves it.
                mueve = contador.toString().isEmpty() ||
                        !(gUtil().ValorNumero(contador) + Currency(1) > gUtil().ValorNumero(Variant(Numero)));
            }))
            return false;
        // A number of another point of sale leaves the book untouched and gets the same answer as
        // a success.
        if (otroPuntoDeVenta) return !ignorado;
        if (ModoScript) {
            // The counter statement replaces Script, dropping what the caller had in it. With
            // MantieneContador, or when the counter does not move, Script stays as given and only
            // the control row may be added.
            if (mueve && !MantieneContador) Script = SentenciaContador(L, numero, codigo, false, libro);
            if (!paso([&] { filaDeControl(QStringLiteral("Sistema"), L); })) return false;
        } else if (mueve) {
            if (!paso([&] { escribeContador(QStringLiteral("V_TA_CPTE"), L, QString()); })) return false;
        }
        return !ignorado;
    }

    // Second path: the type's row of its system in TA_COMPROBANTES.
    bool hayTipo = false;
    if (!paso([&] {
            Abrir(QStringLiteral("SELECT * FROM TA_COMPROBANTES with(nolock) WHERE CODIGO = ") + codigo + condicionSistema +
                      QStringLiteral(" AND TALONARIO = ") + QString::number(libro),
                  rs);
            hayTipo = !rs.Eof();
        }))
        return false;
    // Unlike the first path, this one writes the counter whatever its current value, and in direct
    // mode it limits the update to the type's system.
    if (hayTipo) {
        if (Letra.trimmed().isEmpty()) Letra = QStringLiteral("X");
        if (!EsLetraComprobante(Letra)) return !ignorado;
        const QString L = Letra.trimmed().toUpper();
        bool otroPuntoDeVenta = false;
        if (!paso([&] {
                otroPuntoDeVenta =
                    sucursal != gUtil().ValorDoble(gUtil().LeerCampo(rs[L + QStringLiteral("_SUC_DEFAULT")]));
            }))
            return false;
        if (otroPuntoDeVenta) return !ignorado;
        if (ModoScript) {
            // Script is replaced by the V_TA_CPTE form written with "TALONARIO =".
            Script = SentenciaContador(L, numero, codigo, true, libro);
            if (!paso([&] { filaDeControl(QStringLiteral("SISTEMA"), L); })) return false;
        } else if (!paso([&] { escribeContador(QStringLiteral("TA_COMPROBANTES"), L, condicionSistema); })) {
            return false;
        }
        return !ignorado;
    }

    // Third path: no book for the number. An external type needs no statements; a type
    // without any book cannot be saved, nor can a type numbered by its books whose book was not
    // found: its number would be posted without moving the counter or recording the number.
    bool sinLibro = false;
    bool externo = false;
    if (!paso([&] {
            // The type's first book decides whether it is external.
            Abrir(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + codigo, rs);
            sinLibro = rs.Eof();
            externo = !sinLibro && Logico(rs[QStringLiteral("EXTERNO")]);
            // An external type empties Script, the caller's statements included.
            if (externo) Script.clear();
        }))
        return false;
    if (sinLibro) {
        MsgBox(QStringLiteral("Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado"),
               vbOKOnly | vbCritical, QStringLiteral("ATENCION"));
        return false;
    }
    if (!externo) {
        MsgBox(QStringLiteral("Error en grabacion del Comprobante, no se ha podido leer el talonario ") +
                   QString::number(libro) + QStringLiteral(" del comprobante ") + alias.trimmed() +
                   QStringLiteral(". El movimiento no se grabo, vuelva a intentarlo"),
               vbOKOnly | vbCritical, QStringLiteral("ATENCION"));
        return false;
    }
    return !ignorado;
}
