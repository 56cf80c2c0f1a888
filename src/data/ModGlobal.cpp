// The statement-list runner, the statement builders and the save-error message.
#include "data/ModGlobal.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"

namespace {

GrabaErrorAuxFn& GrabaErrorAux() {
    static GrabaErrorAuxFn f;
    return f;
}

[[noreturn]] void FueraDeIntervalo() {
    ado::Error e;
    e.Number = 9;
    e.Description = QStringLiteral("Subíndice fuera del intervalo");
    throw ado::AdoError(e);
}

const QString CRLF = QStringLiteral("\r\n");

}  // namespace

void RegistrarGrabaErrorAux(GrabaErrorAuxFn fn) { GrabaErrorAux() = std::move(fn); }

// ---- Statement-list runner ----

void GActualizarDatoScript(DB_Dll& db, const ListaSentencias& ListaDeSentencias, bool& Fallo, long& ErrorNativo,
                           bool PasaDuplicados, bool PasaRestricciones, QString& TextoEjecutado, QString& TextoError,
                           bool MostrarMensaje) {
    const QString rutina = QStringLiteral("GActualizarDatoScript");
    auto dialogo = [&](const ado::Error& e) { return InformarError(e, 18, rutina); };
    Fallo = false;
    QString unido;
    QString lote;
    // The statements built with their values, at their offsets in `unido`.
    ado::LoteLigado ligado;
    QString mensaje;
    long nativo = 0;
    bool terminar = false;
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

    const std::function<void()> pasos[] = {
        [&] {
            if (ListaDeSentencias.empty()) FueraDeIntervalo();
            unido.clear();
            ligado.clear();
            for (const SentenciaLista& s : ListaDeSentencias) {
                // Only blanks count as empty.
                qsizetype i = 0;
                while (i < s.size() && s[i] == u' ') ++i;
                if (i == s.size()) continue;
                unido += u'\r';
                if (const ado::SentenciaLigada* l = s.Ligada()) ligado.push_back({unido.size(), l});
                unido += s;
            }
            if (unido.isEmpty()) terminar = true;
        },
        [&] {
            const QString inicio = QStringLiteral("BEGIN TRANSACTION ") + QStringLiteral("\r\r");
            lote = inicio + unido + u'\r';
            for (ado::TramoLigado& t : ligado) t.inicio += inicio.size();
            TextoEjecutado = lote;
        },
        [&] {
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
                if (!Fallo) return;
            }
            try {
                db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
            } catch (const FinDelPrograma&) {
                throw;
            } catch (...) {
            }
            Fallo = true;
            if (GrabaErrorAux()) GrabaErrorAux()(lote, Sistema::NombreEjecutable(), nativo, mensaje);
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

// Whether `literal` is `valor` quoted, its quotes doubled.
bool CitaDe(QStringView literal, QStringView valor) {
    if (literal.size() < 2 + valor.size() || literal.front() != u'\'' || literal.back() != u'\'') return false;
    qsizetype j = 1;
    for (const QChar c : valor) {
        if (j >= literal.size() - 1 || literal[j] != c) return false;
        ++j;
        if (c == u'\'') {
            if (j >= literal.size() - 1 || literal[j] != c) return false;
            ++j;
        }
    }
    return j == literal.size() - 1;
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
    CampoValor& par = AgregarLiteral(pares, campo, db.SQLValue(Variant(valor), tipo), inicio);
    if (tipo == u"@") {
        par.Tipo = CampoValor::Clase::Cifras;
    } else if (tipo == u"'" && CitaDe(par.Valor, valor)) {
        par.Tipo = CampoValor::Clase::Texto;
        par.Texto = valor;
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
// The statement with its literals as values, when every pair knows its value and the condition
// of an update holds no literal; null otherwise (the statement then goes as text).
std::shared_ptr<ado::SentenciaLigada> Ligar(const std::vector<CampoValor>& pares, const QString& tabla,
                                            bool actualizar, const QString& condicion) {
    for (const CampoValor& p : pares)
        if (p.Tipo == CampoValor::Clase::Desconocida) return nullptr;
    if (actualizar)
        for (const QChar c : condicion)
            if (c == u'\'' || c.isDigit() || c == u'"' || c == u'[') return nullptr;
    auto l = std::make_shared<ado::SentenciaLigada>();
    qsizetype largo = tabla.size() + condicion.size() + 32;
    for (const CampoValor& p : pares) largo += p.Campo.size() + p.Valor.size() + 4;
    l->Reserva(largo, pares.size());
    const auto valor = [&l](const CampoValor& p) {
        switch (p.Tipo) {
        case CampoValor::Clase::Texto: l->Texto(p.Valor, p.Texto); return true;
        case CampoValor::Clase::Entero: l->Entero(p.Valor, p.Numero); return true;
        case CampoValor::Clase::Escalado: l->Escalado(p.Valor, p.Numero, Currency::Escala); return true;
        case CampoValor::Clase::Cifras: return l->Numero(p.Valor);
        default: l->Sql(p.Valor); return true;
        }
    };
    if (!actualizar) {
        l->Sql(u"INSERT INTO ");
        l->Sql(tabla);
        l->Sql(u" (");
        for (size_t i = 0; i < pares.size(); ++i) {
            if (i) l->Sql(u",");
            l->Sql(pares[i].Campo);
        }
        l->Sql(u") VALUES (");
        for (size_t i = 0; i < pares.size(); ++i) {
            if (i) l->Sql(u",");
            if (!valor(pares[i])) return nullptr;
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
    return l;
}
}  // namespace

void ArmarSentenciaSQL(std::vector<CampoValor>& pares, ListaSentencias& lista, const QString& tabla, bool actualizar,
                       QString& condicion, bool mantener) {
    if (pares.empty() || lista.empty()) FueraDeIntervalo();
    if (actualizar && !condicion.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive))
        condicion = QStringLiteral(" WHERE ") + condicion;
    if (auto ligada = Ligar(pares, tabla, actualizar, condicion)) {
        lista.emplace_back(std::move(ligada));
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

int InsercionArmada::Posicion(const QString& nombre) const {
    for (size_t i = 0; i < columnas_.size(); ++i)
        if (QStringView(texto_).mid(columnas_[i].first, columnas_[i].second).compare(nombre, Qt::CaseInsensitive) == 0)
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
