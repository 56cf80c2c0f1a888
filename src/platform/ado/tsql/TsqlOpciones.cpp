// The one table of SET options. A value that is the engine's own behaviour is taken and changes
// nothing; a value the engine builds as the server does (LOCK_TIMEOUT, IDENTITY_INSERT,
// XACT_ABORT) is built by the caller; any other option or value would change what statements do,
// and is refused before anything of the batch runs rather than taken and ignored.
#include "platform/ado/tsql/TsqlOpciones.h"
#include "platform/ado/tsql/TsqlPalabras.h"

namespace ado::tsql {

namespace {

// An option set ON or OFF (several may share one SET: SET ANSI_NULLS, QUOTED_IDENTIFIER ON), and
// which of the two values is the engine's.
struct Interruptor {
    const char* nombre;
    bool on;
    bool off;
};

constexpr Interruptor kInterruptores[] = {
    {"QUOTED_IDENTIFIER", true, false},
    {"ANSI_NULLS", true, false},
    {"ANSI_PADDING", true, false},
    {"ANSI_WARNINGS", true, false},
    // With ANSI_WARNINGS ON (the only value taken) an arithmetic error ends the statement whatever
    // ARITHABORT says.
    {"ARITHABORT", true, true},
    {"CONCAT_NULL_YIELDS_NULL", true, false},
    {"NUMERIC_ROUNDABORT", false, true},
    {"NOCOUNT", true, true},
    {"XACT_ABORT", true, true},
    {"IMPLICIT_TRANSACTIONS", false, true},
    {"NOEXEC", false, true},
    {"FMTONLY", false, true},
    {"PARSEONLY", false, true},
    {"SHOWPLAN_TEXT", false, true},
    {"SHOWPLAN_ALL", false, true},
    {"SHOWPLAN_XML", false, true},
    {"FORCEPLAN", false, true},
    {"ARITHIGNORE", false, true},
    {"ANSI_DEFAULTS", false, false},
    {"ANSI_NULL_DFLT_ON", false, false},
    {"ANSI_NULL_DFLT_OFF", false, false},
    {"CURSOR_CLOSE_ON_COMMIT", false, false},
    {"REMOTE_PROC_TRANSACTIONS", false, false},
};

const Interruptor* InterruptorDe(const Tok& t) {
    for (const Interruptor& i : kInterruptores)
        if (t.es(i.nombre)) return &i;
    return nullptr;
}

QString Texto(const std::vector<Tok>& tk, int a, int b) {
    QString s;
    for (int i = a; i < b; ++i) {
        if (i > a && tk[i].k != K::Coma) s += u' ';
        s += tk[i].t;
    }
    return s;
}

long NoTomada(const std::vector<Tok>& tk, int a, int b, QString& mensaje) {
    mensaje = QString("SET %1 is not supported by the embedded engine.").arg(Texto(tk, a + 1, b));
    return 102;
}

}  // namespace

long RechazoDeSet(const std::vector<Tok>& tk, int a, int b, bool enDisparador, QString& mensaje) {
    const Tok& o = tk[a + 1];
    if (a + 2 >= b) return CercaDe(o, mensaje);
    if (InterruptorDe(o) || o.es("STATISTICS")) {
        // SET name[, name...] ON|OFF (STATISTICS IO, TIME ...: its kinds; IO and TIME on only add
        // messages, which the engine has none of; PROFILE and XML on add result sets).
        const bool estadisticas = o.es("STATISTICS");
        const Tok& valor = tk[b - 1];
        if (!valor.es("ON") && !valor.es("OFF")) return CercaDe(valor, mensaje);
        const bool on = valor.es("ON");
        for (int i = estadisticas ? a + 2 : a + 1; i < b - 1; i += 2) {
            const Interruptor* x = estadisticas ? nullptr : InterruptorDe(tk[i]);
            const bool nombre = estadisticas ? EnLista(tk[i], {"IO", "TIME", "PROFILE", "XML"}) : x != nullptr;
            if (!nombre) return CercaDe(tk[i], mensaje);
            if (i + 1 < b - 1 && tk[i + 1].k != K::Coma) return CercaDe(tk[i + 1], mensaje);
            const bool tomada = estadisticas ? !on || tk[i].es("IO") || tk[i].es("TIME")
                                // a trigger's error already undoes its transaction and ends the batch
                                : enDisparador && tk[i].es("XACT_ABORT") ? on
                                                                         : (on ? x->on : x->off);
            if (!tomada) return NoTomada(tk, a, b, mensaje);
        }
        return 0;
    }
    if (o.es("LOCK_TIMEOUT")) return 0;
    if (o.es("IDENTITY_INSERT")) return enDisparador ? NoTomada(tk, a, b, mensaje) : 0;
    if (o.es("ROWCOUNT")) {
        // 0 is no limit, as the engine runs every statement.
        if (a + 3 == b && tk[a + 2].k == K::Numero && tk[a + 2].t.toString().toLongLong() == 0 &&
            !tk[a + 2].t.contains(u'.'))
            return 0;
        return NoTomada(tk, a, b, mensaje);
    }
    if (o.es("DATEFORMAT") || o.es("LANGUAGE")) {
        // Dates are read as the suite's logins read them (Español, day before month): naming that
        // setting changes nothing; another would read every date otherwise.
        const Tok& v = tk[a + 2];
        const QString valor = v.k == K::Cadena ? SinComillas(v.t) : v.nombre();
        const bool formato = o.es("DATEFORMAT");
        const bool elMismo = a + 3 == b && (v.k == K::Palabra || v.k == K::Ident || v.k == K::Cadena) &&
                             (formato ? valor.compare(u"dmy", Qt::CaseInsensitive) == 0
                                      : valor.compare(u"Español", Qt::CaseInsensitive) == 0 ||
                                            valor.compare(u"Spanish", Qt::CaseInsensitive) == 0);
        if (elMismo) return 0;
        mensaje = formato ? QString("SET DATEFORMAT date order '%1' not supported.").arg(valor)
                          : QString("SET LANGUAGE '%1' not supported: dates are read as in Español "
                                    "(DATEFORMAT dmy).").arg(valor);
        return 2741;
    }
    // TEXTSIZE at the largest text a column holds (the server's default through its drivers): no
    // text reaches it, so none is cut.
    if (o.es("TEXTSIZE") && a + 3 == b && tk[a + 2].k == K::Numero && tk[a + 2].t == u"2147483647") return 0;
    // LOW: a transaction that would deadlock may be the one undone; the single writer gives no
    // deadlock for another to win.
    if (o.es("DEADLOCK_PRIORITY") && a + 3 == b && tk[a + 2].es("LOW")) return 0;
    // READ COMMITTED, the server's default: every read of the engine sees committed rows only.
    if (o.es("TRANSACTION") && a + 6 == b && tk[a + 2].es("ISOLATION") && tk[a + 3].es("LEVEL") && tk[a + 4].es("READ") &&
        tk[a + 5].es("COMMITTED"))
        return 0;
    // DATEFIRST, CONTEXT_INFO, another isolation level, text size or priority...
    return NoTomada(tk, a, b, mensaje);
}

}  // namespace ado::tsql
