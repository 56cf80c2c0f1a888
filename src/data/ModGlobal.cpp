// The statement-list runner, the statement builders and the save-error message.
#include "data/ModGlobal.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/Reloj.h"
#include "support/ErrorLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <deque>

namespace {

GrabaErrorAuxFn& GrabaErrorAux() {
    static GrabaErrorAuxFn f;
    return f;
}

struct ErrorAuxPendiente {
    QString sentencia, programa;
    long nativo = 0;
    QString descripcion;
    QDateTime momento;  // when the batch failed
};
std::deque<ErrorAuxPendiente>& ErroresAuxPendientes() {
    static std::deque<ErrorAuxPendiente> cola;
    return cola;
}

// While rows wait, a short single-shot timer on the GUI thread tries them again: the lock may be
// free long before this program's next save. A try waits for no lock, so a held one only re-arms it.
constexpr int kReintentoErroresAuxMs = 1000;
QPointer<QTimer>& TemporizadorErroresAux() {
    static QPointer<QTimer> t;
    return t;
}
void ArmarReintentoErroresAux() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    QPointer<QTimer>& t = TemporizadorErroresAux();
    if (!t) {
        t = new QTimer(app);
        t->setSingleShot(true);
        t->setInterval(kReintentoErroresAuxMs);
        QObject::connect(t, &QTimer::timeout, t, [] {
            try {
                EscribirErroresAuxPendientes();
            } catch (...) {  // nothing leaves through the event loop
            }
        });
    }
    if (!t->isActive()) t->start();
}
void DesarmarReintentoErroresAux() {
    if (QTimer* t = TemporizadorErroresAux()) t->stop();
}

// At the end of the program a row the lock still keeps out is told in the error log instead.
// An end that did not come through the program's own (the display lost) tells them at once: the
// database layer would run events or show a box there, and the toolkit would end it again.
void ErroresAuxAlTerminar() {
    if (!Salida::FinAjeno() && EscribirErroresAuxPendientes() == 0) return;
    DesarmarReintentoErroresAux();
    for (const ErrorAuxPendiente& e : ErroresAuxPendientes())
        ErrorAuxAlRegistro(e.sentencia, e.programa, e.nativo, e.descripcion, e.momento);
    ErroresAuxPendientes().clear();
}

[[noreturn]] void FueraDeIntervalo() {
    throw ado::AdoError(ErrorDelPrograma(9, QStringLiteral("Subíndice fuera del intervalo")));
}

const QString CRLF = QStringLiteral("\r\n");

}  // namespace

void RegistrarGrabaErrorAux(GrabaErrorAuxFn fn) {
    GrabaErrorAux() = std::move(fn);
    ErroresAuxPendientes().clear();
    DesarmarReintentoErroresAux();
}

void AnotarErrorAux(const QString& sentencia, const QString& programa, long errorNativo, const QString& descripcion,
                    const QDateTime& momento) {
    if (!GrabaErrorAux()) return;
    // What the clean-up at the end reads exists before it is registered: it may run at the
    // process's exit, after the objects made later are gone.
    ErroresAuxPendientes();
    TemporizadorErroresAux();
    gDbPrincipal();
    static const bool alTerminar = (Salida::AlTerminar(ErroresAuxAlTerminar), true);
    (void)alTerminar;
    ErroresAuxPendientes().push_back(
        {sentencia, programa, errorNativo, descripcion, momento.isValid() ? momento : Reloj::Ahora()});
    EscribirErroresAuxPendientes();
}

void ErrorAuxAlRegistro(const QString& sentencia, const QString& programa, long errorNativo,
                        const QString& descripcion, const QDateTime& momento) {
    QString mensaje = programa + QStringLiteral(" : ") + QString::number(errorNativo) + QStringLiteral(" : ") +
                      descripcion.trimmed() + QStringLiteral(" : ") + sentencia;
    const DB_Dll& db = gDbPrincipal();
    for (const QString& secreto : {db.gConnString, db.gUserPassWord})
        if (!secreto.trimmed().isEmpty()) mensaje.replace(secreto, QStringLiteral("****"));
    const QString linea = ErrorLog::Linea(momento.isValid() ? momento : Reloj::Ahora(), QStringLiteral("AUX_ERR"),
                                          mensaje, QString(), QString());
    if (ErrorLog::Agregar(ErrorLog::RutaTemporal(), linea)) return;
    // The last place left: the row is not lost without a word.
    std::fprintf(stderr, "%s\n", linea.toLocal8Bit().constData());
    std::fflush(stderr);
}

size_t EscribirErroresAuxPendientes() {
    std::deque<ErrorAuxPendiente>& cola = ErroresAuxPendientes();
    static bool escribiendo = false;
    if (escribiendo) return cola.size();
    {
        const QScopedValueRollback<bool> guarda(escribiendo, true);
        // In order: a row the lock keeps out keeps the later ones behind it.
        while (!cola.empty() && GrabaErrorAux()) {
            const ErrorAuxPendiente& e = cola.front();
            if (!GrabaErrorAux()(e.sentencia, e.programa, e.nativo, e.descripcion, e.momento)) break;
            cola.pop_front();
        }
    }
    if (cola.empty() || !GrabaErrorAux()) DesarmarReintentoErroresAux();
    else ArmarReintentoErroresAux();
    return cola.size();
}

bool ReintentandoErroresAux() {
    const QTimer* t = TemporizadorErroresAux();
    return t && t->isActive();
}

// ---- Statement-list runner ----

void GActualizarDatoScript(DB_Dll& db, const ListaSentencias& ListaDeSentencias, bool& Fallo, long& ErrorNativo,
                           bool PasaDuplicados, bool PasaRestricciones, QString& TextoEjecutado, QString& TextoError,
                           bool MostrarMensaje, const std::function<bool()>& Condicion) {
    const QString rutina = QStringLiteral("GActualizarDatoScript");
    auto dialogo = [&](const ado::Error& e) { return InformarError(e, 18, rutina); };
    Fallo = false;
    QString lote;
    // The statements built with their values, at their offsets in `lote`.
    ado::LoteLigado ligado;
    QString mensaje;
    long nativo = 0;
    bool terminar = false;
    // With a condition the run begins the transaction itself, around the batch's own (nested).
    bool propia = false;
    bool rechazado = false;  // the condition said no
    // The outcome of the latest command (the batch, then its COMMIT) from the error list.
    auto LeerErrores = [&] {
        ado::Errors& errs = db.Cnn().Errors();
        if (errs.Count() == 0) return;
        nativo = errs.Item(0).NativeError;
        Fallo = true;
        mensaje.clear();
        const int ultimo = errs.Count() == 1 ? 0 : errs.Count() - 2;
        for (int i = 0; i <= ultimo; ++i)
            mensaje += QString::number(errs.Item(i).NativeError) + QStringLiteral(" : ") + errs.Item(i).Description +
                       CRLF;
        TextoError = mensaje;
        if ((PasaDuplicados && nativo == 2627) || (PasaRestricciones && nativo == 547)) {
            TextoError = errs.Item(0).Description;
            mensaje.clear();
        }
        errs.Clear();
    };
    // A statement whose failure is read from the error list, not from an exception; only the end
    // of the program goes through.
    auto Ejecuta = [&](const QString& sql) {
        try {
            db.EjecutaConsultaSQL(sql);
        } catch (const FinDelPrograma&) {
            throw;
        } catch (...) {
        }
    };

    const std::function<void()> pasos[] = {
        [&] {
            if (ListaDeSentencias.empty()) FueraDeIntervalo();
            // The batch is written once, in place: its opening, each statement after a CR, a closing CR.
            const QString inicio = QStringLiteral("BEGIN TRANSACTION ") + QStringLiteral("\r\r");
            qsizetype largo = inicio.size() + 1;
            for (const SentenciaLista& s : ListaDeSentencias) largo += s.size() + 1;
            lote.clear();
            lote.reserve(largo);
            lote += inicio;
            ligado.clear();
            bool vacio = true;
            for (const SentenciaLista& s : ListaDeSentencias) {
                // Only blanks count as empty.
                qsizetype i = 0;
                while (i < s.size() && s[i] == u' ') ++i;
                if (i == s.size()) continue;
                vacio = false;
                lote += u'\r';
                if (const ado::SentenciaLigada* l = s.Ligada()) ligado.push_back({lote.size(), l});
                lote += s;
            }
            lote += u'\r';
            if (vacio) terminar = true;
        },
        [&] {
            TextoEjecutado = lote;
        },
        [&] {
            // The condition reads what the batch relies on after BEGIN: no other writer can
            // change it before the COMMIT (a server keeps the rows the condition locks).
            if (!Condicion) return;
            Fallo = false;
            nativo = 0;
            mensaje.clear();
            propia = rechazado = false;
            Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
            LeerErrores();
            if (Fallo) return;
            propia = true;
            bool sigue = false;
            try {
                sigue = Condicion();
            } catch (const FinDelPrograma&) {
                throw;
            } catch (...) {
                Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
                propia = false;
                Fallo = true;
                throw;
            }
            if (!sigue) rechazado = Fallo = true;
        },
        [&] {
            if (Fallo) return;
            long n = 0;
            try {
                db.EjecutaConsultaSQL(lote, n, ligado);
            } catch (const FinDelPrograma&) {
                throw;
            } catch (...) {
            }
        },
        [&] { LeerErrores(); },
        [&] {
            if (!Fallo) {
                // The engine may write the transaction only now (a full disk, an I/O error): a
                // COMMIT that reports an error saved nothing and fails the run like the batch.
                db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
                LeerErrores();
                if (!Fallo && propia) {
                    db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
                    LeerErrores();
                }
                if (!Fallo) {
                    // The lock was just this program's: rows it kept out earlier may go now.
                    if (!ErroresAuxPendientes().empty()) EscribirErroresAuxPendientes();
                    return;
                }
            }
            Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
            Fallo = true;
            if (rechazado) return;
            AnotarErrorAux(lote, Sistema::NombreEjecutable(), nativo, mensaje);
            if (!mensaje.trimmed().isEmpty() && MostrarMensaje)
                MsgBox(mensaje, vbCritical + vbOKOnly, QStringLiteral("Aviso al Operador!"));
        },
        [&] { ErrorNativo = nativo; },
    };
    for (const auto& paso : pasos) {
        if (!PasoConErrores(paso, dialogo)) return;
        if (terminar) return;
    }
}

ResultadoScript GActualizarDatoScript(DB_Dll& db, const ListaSentencias& ListaDeSentencias, bool PasaDuplicados,
                                      bool PasaRestricciones, bool MostrarMensaje) {
    ResultadoScript r;
    GActualizarDatoScript(db, ListaDeSentencias, r.Fallo, r.ErrorNativo, PasaDuplicados, PasaRestricciones,
                          r.TextoEjecutado, r.TextoError, MostrarMensaje);
    return r;
}

void GActualizarDatoScript(const ListaSentencias& ListaDeSentencias, bool& Fallo, long& ErrorNativo,
                           bool PasaDuplicados, bool PasaRestricciones, QString& TextoEjecutado, QString& TextoError,
                           bool MostrarMensaje) {
    GActualizarDatoScript(gDbPrincipal(), ListaDeSentencias, Fallo, ErrorNativo, PasaDuplicados, PasaRestricciones,
                          TextoEjecutado, TextoError, MostrarMensaje);
}

ResultadoScript GActualizarDatoScript(const ListaSentencias& ListaDeSentencias, bool PasaDuplicados,
                                      bool PasaRestricciones, bool MostrarMensaje) {
    return GActualizarDatoScript(gDbPrincipal(), ListaDeSentencias, PasaDuplicados, PasaRestricciones,
                                 MostrarMensaje);
}

short ErrorActualizarDatos(const ado::Error& error, const QString& columna) {
    return ErrorActualizarDatos(gDbPrincipal(), error, columna);
}

short ErrorActualizarDatos(DB_Dll& db, const ado::Error& error, const QString& columna) {
    const QString conversion = QStringLiteral("Verifique las siguientes opciones: ") + CRLF + CRLF +
                               QStringLiteral("1) Ha ingresado letras donde debe ingresar numeros") + CRLF + CRLF +
                               QStringLiteral("2) Debe ingresar una fecha y el formato es incorrecto") + CRLF + CRLF +
                               QStringLiteral("En el campo: ") + columna;
    if (error.Number == ado::adErrDataConversion) {
        MsgBox(conversion, vbCritical, QStringLiteral("Error en conversion de datos"));
        return 0;
    }
    ado::Errors& errs = db.Cnn().Errors();
    if (errs.Count() > 0) {
        const ado::Error& p = errs.Item(0);
        const QString descripcion = QStringLiteral("Descripcion del Error: ") + QString::number(p.NativeError) +
                                    QStringLiteral(" - ") + p.Description;
        bool mostrado = true;
        switch (p.NativeError) {
        case 1010:
            MsgBox(conversion, vbCritical + vbOKOnly, QStringLiteral("Error en conversion de datos "));
            break;
        case 515:
            MsgBox(descripcion, vbCritical + vbOKOnly,
                   QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO"));
            break;
        case 2627:
            MsgBox(descripcion + CRLF + CRLF +
                       QStringLiteral("La grabacion se ha cancelado... Cambie el campo principal e intente grabar "
                                      "nuevamente"),
                   vbCritical + vbOKOnly, QStringLiteral("Clave Duplicada"));
            break;
        default:
            mostrado = false;
        }
        if (mostrado) {
            errs.Clear();
            return 0;
        }
    }
    const short r = InformarError(error, 18, QStringLiteral("Actualizar Datos"));
    return (r == vbRetry || r == vbIgnore || r == vbAbort) ? r : short(0);
}

// ---- Statement builders ----

CamposValores& gCamposValores() {
    static CamposValores v;
    return v;
}

namespace {
// Adds one finished literal to the list; its value is left unknown.
CampoValor& AgregarLiteral(CamposValores& pares, const QString& campo, const QString& literal, bool inicio) {
    if (inicio) {
        pares.assign(1, CampoValor{});
    } else {
        if (pares.empty()) FueraDeIntervalo();
        pares.emplace_back();
    }
    pares.back().Campo = campo;
    pares.back().Valor = literal;
    return pares.back();
}

// A date made by the one date function: its text, or the keyword NULL.
void TipoDeFecha(CampoValor& par) {
    const QString& l = par.Valor;
    if (l.size() >= 2 && l.front() == u'\'' && l.back() == u'\'' && !QStringView(l).mid(1, l.size() - 2).contains(u'\'')) {
        par.Tipo = CampoValor::Clase::Texto;
        par.Texto = l.mid(1, l.size() - 2);
    } else if (l.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        par.Tipo = CampoValor::Clase::Escrito;
    }
}

// Yes/no words: with a true default only a false word gives false, and the reverse.
bool ValorLogicoDatos(const QString& texto, bool defecto) {
    QString t = texto.toUpper();
    if (t.isEmpty()) t = QStringLiteral("0");
    static const QStringList falsos{"FALSE", "FALSO", "0", "NO", "N"};
    static const QStringList verdaderos{"TRUE", "VERDADERO", "-1", "1", "SI", "S"};
    return defecto ? !falsos.contains(t) : verdaderos.contains(t);
}
}  // namespace

void AgregarCampoValor(DB_Dll& db, CamposValores& pares, const QString& campo, const QString& valor,
                       const QString& tipo, bool inicio) {
    // Quotes stay in the value: the literal doubles them, so O'Neil is stored as O'Neil.
    if (valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        AgregarLiteral(pares, campo, QStringLiteral("Null"), inicio).Tipo = CampoValor::Clase::Escrito;
        return;
    }
    if (tipo == u"'") {
        // The quoted text SQLValue writes, made here: the literal quotes the value as it is.
        QString literal;
        literal.reserve(valor.size() + 2);
        literal += u'\'';
        if (valor.contains(u'\'')) literal += QString(valor).replace(u'\'', QStringLiteral("''"));
        else literal += valor;
        literal += u'\'';
        CampoValor& par = AgregarLiteral(pares, campo, literal, inicio);
        par.Tipo = CampoValor::Clase::Texto;
        par.Texto = valor;
        return;
    }
    CampoValor& par = AgregarLiteral(pares, campo, db.SQLValue(Variant(valor), tipo), inicio);
    if (tipo == u"@") {
        par.Tipo = CampoValor::Clase::Cifras;
    }
}

void AgregaCampoTipado(DB_Dll& db, CamposValores& pares, ado::Recordset& rs, QString& campo, const QString& valor,
                       bool inicio) {
    campo.remove(u'[');
    campo.remove(u']');
    ado::Field& f = rs.Fields().Item(campo);
    const long t = f.Type();
    auto agregar = [&](const QString& v, const QString& tipo) { AgregarCampoValor(db, pares, campo, v, tipo, inicio); };
    if (DB_Dll::ADOText(t)) {
        QString v;
        if (Conv::Trim(valor).isEmpty()) v = QStringLiteral("Null");
        else if (f.DefinedSize() < 30) v = gUtil().FormatoCodigo(valor, int(f.DefinedSize()));
        else v = Conv::Trim(valor);
        agregar(v, QStringLiteral("'"));
    } else if (DB_Dll::ADONumeric(t) || DB_Dll::ADOCurrency(t)) {
        agregar(valor, QStringLiteral("@"));
    } else if (DB_Dll::ADOBoolean(t)) {
        agregar(ValorLogicoDatos(valor, true) ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("'"));
    } else if (DB_Dll::adodate(t)) {
        // A date goes in through the one date literal; what does not read as a date is Null.
        const auto fecha = Conv::LeerFecha(valor);
        TipoDeFecha(AgregarLiteral(pares, campo, fecha ? DB_Dll::adodate(*fecha) : QStringLiteral("Null"), inicio));
    } else {
        agregar(valor, QStringLiteral("'"));
    }
}

void AgregarCampoValor(CamposValores& pares, const QString& campo, Currency valor, bool inicio) {
    CampoValor& par = AgregarLiteral(pares, campo, valor.ToString().replace(u',', u'.'), inicio);
    par.Tipo = CampoValor::Clase::Escalado;
    par.Numero = valor.Scaled();
}

void AgregarCampoValor(CamposValores& pares, const QString& campo, int64_t valor, bool inicio) {
    CampoValor& par = AgregarLiteral(pares, campo, QString::number(valor), inicio);
    par.Tipo = CampoValor::Clase::Entero;
    par.Numero = valor;
}

void AgregarCampoValor(CamposValores& pares, const QString& campo, const QDate& valor, bool inicio) {
    TipoDeFecha(AgregarLiteral(pares, campo, DB_Dll::adodate(valor), inicio));
}

void AgregarCampoFecha(CamposValores& pares, const QString& campo, const QString& literalFecha, bool inicio) {
    // As a literal handed to the text builder: the word NULL is written Null.
    const bool nulo = literalFecha.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
    TipoDeFecha(AgregarLiteral(pares, campo, nulo ? QStringLiteral("Null") : literalFecha, inicio));
}

void AgregarCampoValor(const QString& campo, const QString& valor, const QString& tipo, bool inicio) {
    AgregarCampoValor(gDbPrincipal(), gCamposValores(), campo, valor, tipo, inicio);
}

void AgregaCampoTipado(ado::Recordset& rs, QString& campo, const QString& valor, bool inicio) {
    AgregaCampoTipado(gDbPrincipal(), gCamposValores(), rs, campo, valor, inicio);
}

static QString Unir(const std::vector<CampoValor>& pares, bool campos) {
    QString r;
    for (size_t i = 0; i < pares.size(); ++i) {
        if (i) r += u',';
        r += campos ? pares[i].Campo : pares[i].Valor;
    }
    return r;
}

namespace {
// The opening of the INSERT built last, up to its first literal: "INSERT INTO t (c1,...) VALUES (".
struct ListaDeColumnas {
    QString tabla;
    std::vector<QString> campos;
    std::vector<std::pair<qsizetype, qsizetype>> columnas;
    QString texto;
};
thread_local ListaDeColumnas tListaDeColumnas;

// The statement with its literals as values, when every pair knows its value and the condition
// of an update holds no literal; null otherwise (the statement then goes as text).
std::shared_ptr<SentenciaArmada> Ligar(const std::vector<CampoValor>& pares, const QString& tabla, bool actualizar,
                                      const QString& condicion) {
    for (const CampoValor& p : pares)
        if (p.Tipo == CampoValor::Clase::Desconocida) return nullptr;
    if (actualizar)
        for (const QChar c : condicion)
            if (c == u'\'' || c.isDigit() || c == u'"' || c == u'[') return nullptr;
    auto armada = std::make_shared<SentenciaArmada>();
    ado::SentenciaLigada* l = &armada->ligada;
    qsizetype largo = tabla.size() + condicion.size() + 32;
    for (const CampoValor& p : pares) largo += p.Campo.size() + p.Valor.size() + 4;
    l->Reserva(largo, pares.size());
    const auto valor = [l](const CampoValor& p) {
        switch (p.Tipo) {
        case CampoValor::Clase::Texto: l->Texto(p.Valor, p.Texto); return true;
        case CampoValor::Clase::Entero: l->Entero(p.Valor, p.Numero); return true;
        case CampoValor::Clase::Escalado: l->Escalado(p.Valor, p.Numero, Currency::Escala); return true;
        case CampoValor::Clase::Cifras: return l->Numero(p.Valor);
        default: l->Sql(p.Valor); return true;
        }
    };
    if (!actualizar) {
        // The lines of a posting repeat one column list: its text is made once.
        ListaDeColumnas& previa = tListaDeColumnas;
        bool igual = previa.tabla == tabla && previa.campos.size() == pares.size();
        for (size_t i = 0; igual && i < pares.size(); ++i) igual = previa.campos[i] == pares[i].Campo;
        if (!igual) {
            previa.tabla = tabla;
            previa.campos.clear();
            previa.columnas.clear();
            previa.texto = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (");
            for (size_t i = 0; i < pares.size(); ++i) {
                if (i) previa.texto += u',';
                previa.campos.push_back(pares[i].Campo);
                previa.columnas.emplace_back(previa.texto.size(), pares[i].Campo.size());
                previa.texto += pares[i].Campo;
            }
            previa.texto += QStringLiteral(") VALUES (");
        }
        l->Sql(previa.texto);
        armada->columnas = previa.columnas;
        armada->valores.reserve(pares.size());
        for (size_t i = 0; i < pares.size(); ++i) {
            if (i) l->Sql(u",");
            const qsizetype inicio = l->texto().size();
            if (!valor(pares[i])) return nullptr;
            armada->valores.emplace_back(inicio, l->texto().size() - inicio);
        }
        l->Sql(u")");
    } else {
        l->Sql(u"UPDATE ");
        l->Sql(tabla);
        l->Sql(u" SET ");
        for (size_t i = 0; i < pares.size(); ++i) {
            if (i) l->Sql(u",");
            l->Sql(pares[i].Campo);
            l->Sql(u" = ");
            if (!valor(pares[i])) return nullptr;
        }
        l->Sql(u" ");
        l->Sql(condicion);
    }
    return armada;
}
}  // namespace

void ArmarSentenciaSQL(std::vector<CampoValor>& pares, ListaSentencias& lista, const QString& tabla, bool actualizar,
                       QString& condicion, bool mantener) {
    if (pares.empty() || lista.empty()) FueraDeIntervalo();
    if (actualizar && !condicion.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive))
        condicion = QStringLiteral(" WHERE ") + condicion;
    if (const auto armada = Ligar(pares, tabla, actualizar, condicion)) {
        lista.emplace_back(std::shared_ptr<const SentenciaArmada>(armada));
        lista.emplace_back();
        if (!mantener) pares.assign(1, CampoValor{});
        return;
    }
    QString sentencia;
    if (!actualizar) {
        sentencia = QStringLiteral("INSERT INTO ") + tabla + u' ' + u'(' + Unir(pares, true) + u')' +
                    QStringLiteral(" VALUES (") + Unir(pares, false) + u')';
    } else {
        QString asignaciones;
        for (size_t i = 0; i < pares.size(); ++i) {
            if (i) asignaciones += u',';
            asignaciones += pares[i].Campo + QStringLiteral(" = ") + pares[i].Valor;
        }
        sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones + u' ' + condicion;
    }
    lista.push_back(sentencia);
    lista.emplace_back();
    if (!mantener) pares.assign(1, CampoValor{});
}

void ArmarSentenciaSQL(std::vector<CampoValor>& pares, ListaSentencias& lista, const QString& tabla, bool actualizar,
                       const QString& condicion, bool mantener) {
    QString c = condicion;
    ArmarSentenciaSQL(pares, lista, tabla, actualizar, c, mantener);
}

void ArmarListaInsert(QString& texto, std::vector<CampoValor>& pares, bool borrar) {
    if (pares.empty()) FueraDeIntervalo();
    texto += u'(' + Unir(pares, true) + u')' + QStringLiteral(" VALUES (") + Unir(pares, false) + u')';
    if (borrar) pares.clear();
}

namespace {
// The trimmed items of a text cut at every comma; `terminaEnComa` when its last item was empty.
// The comma-separated items of texto[desde, hasta), each trimmed, as ranges of the text (the
// reading of a statement's lists keeps no copies of its items).
std::vector<std::pair<qsizetype, qsizetype>> Items(const QString& texto, qsizetype desde, qsizetype hasta,
                                                   bool& terminaEnComa) {
    terminaEnComa = false;
    std::vector<std::pair<qsizetype, qsizetype>> items;
    const QStringView entero(texto);
    const auto recorta = [&](qsizetype a, qsizetype b) {
        while (a < b && entero[a].isSpace()) ++a;
        while (b > a && entero[b - 1].isSpace()) --b;
        return std::pair<qsizetype, qsizetype>{a, b - a};
    };
    const auto [ini, largo] = recorta(desde, hasta);
    if (largo == 0) return items;
    const qsizetype fin = ini + largo;
    qsizetype a = ini;
    for (qsizetype i = ini; i <= fin; ++i) {
        if (i == fin || entero[i] == u',') {
            items.push_back(recorta(a, i));
            a = i + 1;
        }
    }
    if (items.size() > 1 && items.back().second == 0) {
        items.pop_back();
        terminaEnComa = true;
    }
    return items;
}
}  // namespace

std::optional<InsercionArmada> InsercionArmada::Leer(const QString& sentencia, const QString& tabla,
                                                     const QString& requerida) {
    const qsizetype p = sentencia.indexOf(tabla, 0, Qt::CaseInsensitive);
    if (p < 0) return std::nullopt;
    qsizetype desde = p + tabla.size();
    if (const qsizetype a = sentencia.indexOf(u'(', desde); a >= 0) desde = a + 1;
    if (!QStringView(sentencia).mid(desde).contains(requerida, Qt::CaseInsensitive)) return std::nullopt;
    const qsizetype v = sentencia.indexOf(QLatin1String("VALUES"), 0, Qt::CaseInsensitive);
    if (v < 0) return std::nullopt;
    const qsizetype q = sentencia.indexOf(QLatin1String("('"), v + 6);
    if (q < 0) return std::nullopt;
    InsercionArmada r;
    r.texto_ = sentencia;
    bool descarte = false;
    r.columnas_ = Items(sentencia, desde, sentencia.size(), descarte);
    r.valores_ = Items(sentencia, q + 1, sentencia.size(), r.terminaEnComa_);
    return r;
}

namespace {
char16_t Mayuscula(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// Whether the ASCII text `texto` holds the ASCII `buscado` (not empty) without regard to case:
// Qt's folding gives the same answer for ASCII texts.
bool ContieneAscii(QStringView texto, QStringView buscado) {
    const qsizetype n = buscado.size();
    const char16_t primera = Mayuscula(buscado[0].unicode());
    for (qsizetype i = 0; i + n <= texto.size(); ++i) {
        if (Mayuscula(texto[i].unicode()) != primera) continue;
        qsizetype j = 1;
        while (j < n && Mayuscula(texto[i + j].unicode()) == Mayuscula(buscado[j].unicode())) ++j;
        if (j == n) return true;
    }
    return false;
}

// The commas of `texto`; -1 when it holds a character outside ASCII.
qsizetype ComasAscii(QStringView texto) {
    qsizetype n = 0;
    char16_t fuera = 0;
    for (const QChar c : texto) {
        n += c == u',';
        fuera |= c.unicode() & 0xff80;
    }
    return fuera ? -1 : n;
}

// Whether the item has no blank at either end.
bool SinBlancos(QStringView t, std::pair<qsizetype, qsizetype> r) {
    const auto blanco = [](QChar c) { return (c.unicode() <= 0x20 || c.unicode() >= 0x7f) && c.isSpace(); };
    return r.second > 0 && !blanco(t[r.first]) && !blanco(t[r.first + r.second - 1]);
}

// The column text of an INSERT that passed the checks last, with what it was checked for: the
// lines of a posting share it.
struct ColumnasVistas {
    QString texto;
    size_t columnas = 0;
    QString tabla;
    QString requerida;
};
thread_local ColumnasVistas tColumnasVistas;
}  // namespace

std::optional<InsercionArmada> InsercionArmada::LeerSentencia(const SentenciaLista& sentencia, const QString& tabla,
                                                              const QString& requerida) {
    const QString& texto = sentencia;
    if (const SentenciaArmada* a = sentencia.Armada()) {
        std::optional<InsercionArmada> leida;
        if (DeArmada(texto, *a, tabla, requerida, leida)) return leida;
    }
    return Leer(texto, tabla, requerida);
}

// The text reading's answer taken from the builder's layout of "INSERT INTO t (c1,...,cn) VALUES
// (v1,...,vn)", when that layout decides every search the text reading makes: the table found
// before the column list, the required name among the column names, no "VALUES" before the
// keyword, a quoted first literal, and no comma or edge blank inside any name or literal (the
// only commas are the separators, so the items are the names and literals themselves, the last
// column running into the first literal and the last literal keeping the closing parenthesis).
// False when it cannot tell: the caller reads the text.
bool InsercionArmada::DeArmada(const QString& texto, const SentenciaArmada& a, const QString& tabla,
                               const QString& requerida, std::optional<InsercionArmada>& leida) {
    const size_t n = a.columnas.size();
    if (n == 0 || a.valores.size() != n || tabla.isEmpty()) return false;
    const QStringView t(texto);
    const qsizetype primera = a.columnas.front().first;
    const qsizetype finColumnas = a.columnas.back().first + a.columnas.back().second;
    const qsizetype primerValor = a.valores.front().first;
    const qsizetype finValores = a.valores.back().first + a.valores.back().second;
    // The builder's layout: ") VALUES (" between the lists, ")" at the end.
    if (primerValor != finColumnas + 10 || finValores + 1 != t.size() || t[primerValor] != u'\'') return false;
    for (const auto& v : a.valores)
        if (!SinBlancos(t, v) || t.mid(v.first, v.second).contains(u',')) return false;
    // The same column text with the same number of columns splits into the same names.
    const QStringView nombres = t.left(finColumnas);
    ColumnasVistas& vistas = tColumnasVistas;
    if (vistas.columnas != n || nombres != vistas.texto || tabla != vistas.tabla || requerida != vistas.requerida) {
        const QStringView prefijo = t.left(primera);
        const qsizetype p = prefijo.indexOf(tabla, 0, Qt::CaseInsensitive);
        if (p < 0 || prefijo.indexOf(u'(', p + tabla.size()) != primera - 1) return false;
        for (const auto& c : a.columnas)
            if (!SinBlancos(t, c)) return false;
        if (requerida.isEmpty() || ComasAscii(prefijo) != 0 || ComasAscii(requerida) != 0 ||
            ComasAscii(nombres.mid(primera)) != qsizetype(n - 1) || ContieneAscii(nombres, u"VALUES") ||
            !ContieneAscii(nombres.mid(primera), requerida))
            return false;
        vistas = ColumnasVistas{nombres.toString(), n, tabla, requerida};
    }
    InsercionArmada r;
    r.texto_ = texto;
    const auto corta = [&t](qsizetype desde, const std::vector<std::pair<qsizetype, qsizetype>>& partes,
                            std::vector<std::pair<qsizetype, qsizetype>>& items) {
        for (size_t i = 0; i + 1 < partes.size(); ++i) {
            const qsizetype coma = partes[i].first + partes[i].second;
            items.emplace_back(desde, coma - desde);
            desde = coma + 1;
        }
        items.emplace_back(desde, t.size() - desde);
    };
    r.columnas_.reserve(2 * n - 1);
    corta(primera, a.columnas, r.columnas_);
    // The last column item runs on to the first comma among the literals.
    r.columnas_.pop_back();
    corta(a.columnas.back().first, a.valores, r.columnas_);
    r.valores_.reserve(n);
    corta(primerValor, a.valores, r.valores_);
    leida = std::move(r);
    return true;
}

int InsercionArmada::Posicion(const QString& nombre) const {
    // Case folding keeps a text's length: an item of another length is not the name.
    for (size_t i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].second == nombre.size() &&
            QStringView(texto_).mid(columnas_[i].first, columnas_[i].second).compare(nombre, Qt::CaseInsensitive) == 0)
            return int(i + 1);
    return 0;
}

int InsercionArmada::PosicionOUltima(const QString& nombre) const {
    const int p = Posicion(nombre);
    return p > 0 ? p : int(columnas_.size());
}

QString InsercionArmada::Valor(int posicion) const {
    const auto item = [this](size_t i) { return texto_.mid(valores_[i].first, valores_[i].second); };
    if (posicion >= 1 && size_t(posicion) <= valores_.size()) return item(size_t(posicion - 1));
    return terminaEnComa_ && !valores_.empty() ? item(valores_.size() - 1) : QString();
}
