/*
 * Saves and restores each user's last control values and form layout in TA_CONFIG_FORM. A save
 * turns the form's controls into rows (FilasDe, FilasDeLaForma), and SentenciasUltimosValores
 * packs them into a DELETE and batched INSERTs that GuardaUltimosValoresDB runs in one
 * transaction. A restore loads every row of the form and user into a dictionary keyed by Clave,
 * passes it to Aplicar for each remembered control, then places and sizes the form within the
 * screen. Save and restore build the form and user keys with the same helpers, so rows are found
 * only under the same parameters. Each restore leaves its counts in g_ultima.
 */
#include "formkit/UltimosValores.h"

#include "data/Citado.h"
#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "platform/Twips.h"
#include "platform/Conversiones.h"
#include "platform/Reloj.h"
#include "platform/ado/Ado.h"
#include "startup/ContextoUsuario.h"
#include "startup/Estadisticas.h"
#include "startup/Utilidades.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeView>
#include <stdexcept>

namespace {

// Rows per INSERT statement; a save of 1203 rows yields the DELETE plus three INSERTs of 500, 500
// and 203 rows.
constexpr int kFilasPorInsert = 500;
// Counts of the latest restore, written on each of its return paths and read through
// UltimaRecuperacion.
ResumenRecuperacion g_ultima;

// One stored row; its fields fill the TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD and VALOR columns.
struct Fila {
    QString tipo, nombre, propiedad, datafield, valor;
};

bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Lookup key of a row: the four parts trimmed, upper-cased and joined by bars, so stored rows
// match controls regardless of case or surrounding blanks; ("TextBox", "Txtfields", " Nombre ",
// "Text") gives "TEXTBOX|TXTFIELDS|NOMBRE|TEXT".
QString Clave(const QString& tipo, const QString& nombre, const QString& datafield, const QString& propiedad) {
    return Conv::Trim(tipo).toUpper() + u'|' + Conv::Trim(nombre).toUpper() + u'|' + Conv::Trim(datafield).toUpper() +
           u'|' + Conv::Trim(propiedad).toUpper();
}

// Value of the FORMULARIO column: the form's object name followed by OtrosParametros, passed
// through AjustarLargo with 100; save and restore both call this, so their keys agree.
QString ClaveFormulario(const QWidget& forma, const QString& otros) {
    return gUtil().AjustarLargo(forma.objectName() + otros, 100);
}

// Value of the USUARIO column: the current user, or no user when OtrosParametros holds "@", which
// makes the rows shared by every user.
QString ClaveUsuario(const QString& otros) {
    return gUtil().AjustarLargo(otros.contains(u'@') ? QString() : gUsuarioActual, 50);
}

// The three Qt text editors are read directly; any other widget is read through its "Text"
// property.
QString Texto(const QWidget* w) {
    if (auto* l = qobject_cast<const QLineEdit*>(w)) return l->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    return w->property("Text").toString();
}

// A widget that is none of the three editors goes through setProperty; when that returns false
// this throws, and the restore counts an error for the control.
void PonerTexto(QWidget* w, const QString& s) {
    if (auto* l = qobject_cast<QLineEdit*>(w)) l->setText(s);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(s);
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(s);
    else if (!w->setProperty("Text", s)) throw std::runtime_error("Text");
}

// The platform's check box values: 0 clear, 1 ticked, 2 grey.
int ValorCheck(const QWidget* w) {
    // Widgets other than QCheckBox keep the value in their "Value" property.
    auto* c = qobject_cast<const QCheckBox*>(w);
    if (!c) return w->property("Value").toInt();
    switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void PonerValorCheck(QWidget* w, int v) {
    // Values outside 0..2 are refused before anything changes.
    if (v < 0 || v > 2) throw std::out_of_range("Value");
    auto* c = qobject_cast<QCheckBox*>(w);
    if (!c) {
        w->setProperty("Value", v);
        return;
    }
    // A grey value first makes the box tristate; 0 and 1 leave its tristate setting as it was.
    if (v == 2) c->setTristate(true);
    c->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool ValorOpcion(const QWidget* w) {
    if (auto* r = qobject_cast<const QRadioButton*>(w)) return r->isChecked();
    return w->property("Value").toBool();
}

void PonerValorOpcion(QWidget* w, bool v) {
    auto* r = qobject_cast<QRadioButton*>(w);
    if (!r) {
        w->setProperty("Value", v);
        return;
    }
    // Checking, or clearing a button that is not auto-exclusive, needs no special handling.
    if (v || !r->autoExclusive()) {
        r->setChecked(v);
        return;
    }
    // In Qt a checked auto-exclusive button is not cleared by setChecked(false), so exclusivity is
    // switched off around the change and back on after.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
}

QString TextoBooleano(bool b) { return Variant(b).toString(); }

// The column headers of a list view (a Qt item view with a header).
QHeaderView* Cabecera(QWidget* w) {
    // Tree views give their header, table views their horizontal header; any other widget gives
    // nullptr and so gets no column rows.
    if (auto* t = qobject_cast<QTreeView*>(w)) return t->header();
    if (auto* t = qobject_cast<QTableView*>(w)) return t->horizontalHeader();
    return nullptr;
}

QString TituloColumna(QHeaderView* h, int i) {
    // Caption from the header's model, or empty when the header has no model.
    return h->model() ? h->model()->headerData(i, Qt::Horizontal).toString() : QString();
}

// The suite's data grid keeps its columns in an inner flex grid named MsFlexGrid.
QTableWidget* GrillaInterna(QWidget* w) {
    // Searched at any depth below the grid widget; nullptr when no such child exists.
    return w->findChild<QTableWidget*>(QStringLiteral("MsFlexGrid"), Qt::FindChildrenRecursively);
}

// The rows of one control, in their order; none for a type that is not remembered.
QList<Fila> FilasDe(QWidget* w, bool guardaListas) {
    const QString tipo = TipoControl(w);
    const QString nombre = w->objectName();
    // For a control in an array, check boxes and option buttons are keyed by their index instead
    // of a field or name.
    const bool enArreglo = gUtil().EsTipoControl(w);
    QList<Fila> filas;
    auto fila = [&](const QString& propiedad, const QString& datafield, const QString& valor) {
        filas.append({tipo, nombre, propiedad, datafield, valor});
    };
    const QString t = tipo.toUpper();
    if (t == QLatin1String("TEXTBOX")) {
        const QString df = DataField(w);
        // The first Txtfields element of an array is not saved when EstaEnLista matches its data
        // field against Codigo and Cuenta, or its first two characters against ID.
        if (Igual(nombre, QStringLiteral("Txtfields")) && enArreglo && IndiceControl(w) == 0 &&
            (gUtil().EstaEnLista(df, {QStringLiteral("Codigo"), QStringLiteral("Cuenta")}) ||
             gUtil().EstaEnLista(df.left(2), {QStringLiteral("ID")})))
            return filas;
        fila(QStringLiteral("Text"), df, Texto(w));
    } else if (t == QLatin1String("CHECKBOX")) {
        // The DATAFIELD column holds the array index for an array element, otherwise the data
        // field; the value is 0, 1 or 2.
        fila(QStringLiteral("Value"), enArreglo ? QString::number(IndiceControl(w)) : DataField(w),
             QString::number(ValorCheck(w)));
    } else if (t == QLatin1String("OPTIONBUTTON")) {
        // Option buttons outside an array are keyed by their own name.
        fila(QStringLiteral("Value"), enArreglo ? QString::number(IndiceControl(w)) : nombre,
             TextoBooleano(ValorOpcion(w)));
    } else if (t == QLatin1String("COMBOBOX")) {
        auto* c = qobject_cast<QComboBox*>(w);
        // The current index, so -1 when nothing is chosen; other widgets give their "ListIndex"
        // property.
        fila(QStringLiteral("ListIndex"), DataField(w),
             QString::number(c ? c->currentIndex() : w->property("ListIndex").toInt()));
    } else if (t == QLatin1String("LISTBOX")) {
        auto* l = qobject_cast<QListWidget*>(w);
        // Lists are written only on request and only for a QListWidget: two rows per item, its
        // text and whether it is selected.
        if (guardaListas && l)
            for (int i = 0; i < l->count(); ++i) {
                fila(QStringLiteral("List"), DataField(w), l->item(i)->text());
                fila(QStringLiteral("Selected"), DataField(w), TextoBooleano(l->item(i)->isSelected()));
            }
    } else if (t == QLatin1String("LISTVIEW")) {
        if (QHeaderView* h = Cabecera(w)) {
            // Widths in twips, one row per logical column, keyed by its caption.
            for (int i = 0; i < h->count(); ++i)
                fila(QStringLiteral("ColWidth"), TituloColumna(h, i), QString::number(TwipsDePixeles(h->sectionSize(i))));
            // Positions are 1-based visual places: a column dragged to third place stores "3".
            for (int i = 0; i < h->count(); ++i)
                fila(QStringLiteral("ColPosition"), TituloColumna(h, i), QString::number(h->visualIndex(i) + 1));
        }
    } else if (t == QLatin1String("VLDBGRID")) {
        // Grid rows all have an empty DATAFIELD, so every ColWidth row shares one key and only
        // their order tells the columns apart.
        fila(QStringLiteral("PageSize"), QString(), w->property("PageSize").toString());
        fila(QStringLiteral("CamposSel"), QString(), w->property("CamposSel").toString());
        // The last column's width is always written as "0".
        if (QTableWidget* g = GrillaInterna(w))
            for (int i = 0; i < g->columnCount(); ++i)
                fila(QStringLiteral("ColWidth"), QString(),
                     i == g->columnCount() - 1 ? QStringLiteral("0") : QString::number(TwipsDePixeles(g->columnWidth(i))));
    }
    return filas;
}

QList<Fila> FilasDeLaForma(const QWidget& forma) {
    const QString n = forma.objectName();
    // The form's position and size in twips, with its own name as both type and name and no data
    // field.
    return {{n, n, QStringLiteral("Top"), QString(), QString::number(TwipsDePixeles(forma.y()))},
            {n, n, QStringLiteral("Left"), QString(), QString::number(TwipsDePixeles(forma.x()))},
            {n, n, QStringLiteral("Width"), QString(), QString::number(TwipsDePixeles(forma.width()))},
            {n, n, QStringLiteral("Height"), QString(), QString::number(TwipsDePixeles(forma.height()))}};
}

// BorderStyle when the form has that property; otherwise 1 for a fixed-size form (minimum equals
// maximum) and 2 for a sizable one.
int BordeDe(const QWidget& forma) {
    const QVariant v = forma.property("BorderStyle");
    if (v.isValid()) return v.toInt();
    return forma.minimumSize() == forma.maximumSize() ? 1 : 2;
}

long Numero(const QString& s) { return Conv::CLng(Variant(s)); }

using Diccionario = QHash<QString, QStringList>;

// Applies the stored values of one control; throws on a value it cannot take.
void Aplicar(QWidget* w, const Diccionario& d, ResumenRecuperacion& r) {
    const QString tipo = TipoControl(w);
    const QString t = tipo.toUpper();
    const QString nombre = w->objectName();
    const bool enArreglo = gUtil().EsTipoControl(w);
    // Every lookup adds to Consultas; only a key that exists with at least one value adds to
    // Valores and is returned.
    auto buscar = [&](const QString& datafield, const QString& propiedad) -> const QStringList* {
        ++r.Consultas;
        auto it = d.constFind(Clave(tipo, nombre, datafield, propiedad));
        if (it == d.constEnd() || it->isEmpty()) return nullptr;
        ++r.Valores;
        return &it.value();
    };
    if (t == QLatin1String("TEXTBOX")) {
        // Only the first stored value is used, trimmed.
        if (auto* v = buscar(DataField(w), QStringLiteral("Text"))) PonerTexto(w, Conv::Trim(v->first()));
    } else if (t == QLatin1String("CHECKBOX")) {
        // Keyed the way FilasDe wrote it: index for an array element, data field otherwise.
        if (auto* v = buscar(enArreglo ? QString::number(IndiceControl(w)) : DataField(w), QStringLiteral("Value")))
            PonerValorCheck(w, int(Numero(v->first())));
    } else if (t == QLatin1String("OPTIONBUTTON")) {
        // Blanks are removed from the stored text before CBool converts it.
        if (auto* v = buscar(enArreglo ? QString::number(IndiceControl(w)) : nombre, QStringLiteral("Value")))
            PonerValorOpcion(w, Conv::CBool(Variant(QString(v->first()).remove(u' '))));
    } else if (t == QLatin1String("COMBOBOX")) {
        // CboPlantilla is never restored.
        if (Igual(nombre, QStringLiteral("CboPlantilla"))) return;
        if (auto* v = buscar(DataField(w), QStringLiteral("ListIndex"))) {
            const long i = Numero(v->first());
            // Index 0 and -1 leave the combo as it is; a positive index must lie within the items,
            // so 5 on a combo of five items throws.
            if (i > 0) {
                auto* c = qobject_cast<QComboBox*>(w);
                if (!c || i >= c->count()) throw std::out_of_range("ListIndex");
                c->setCurrentIndex(int(i));
            }
        }
    } else if (t == QLatin1String("LISTVIEW")) {
        // List views showing check boxes are left as they are.
        if (w->property("CheckBoxes").toBool()) return;
        QHeaderView* h = Cabecera(w);
        if (!h) return;
        // Each header is matched by its caption.
        for (int i = 0; i < h->count(); ++i)
            if (auto* v = buscar(TituloColumna(h, i), QStringLiteral("ColWidth")))
                h->resizeSection(i, PixelesDeTwips(Numero(v->first())));
        // Moves run in logical order, each taking the column's current visual place to the stored
        // one; a stored "3" moves it to visual place 2, and places outside the header are ignored.
        for (int i = 0; i < h->count(); ++i)
            if (auto* v = buscar(TituloColumna(h, i), QStringLiteral("ColPosition"))) {
                const long destino = Numero(v->first()) - 1;
                if (destino >= 0 && destino < h->count()) h->moveSection(h->visualIndex(i), int(destino));
            }
    } else if (t == QLatin1String("VLDBGRID")) {
        if (auto* v = buscar(QString(), QStringLiteral("PageSize"))) w->setProperty("PageSize", Conv::Trim(v->first()));
        if (auto* v = buscar(QString(), QStringLiteral("CamposSel"))) w->setProperty("CamposSel", Conv::Trim(v->first()));
        // All ColWidth rows of the grid arrive in read order: the first value for column 0, the
        // next for column 1, and so on.
        if (auto* v = buscar(QString(), QStringLiteral("ColWidth"))) {
            QTableWidget* g = GrillaInterna(w);
            if (!g) throw std::runtime_error("MsFlexGrid");
            int columna = 0;
            for (const QString& ancho : *v) {
                DoEventsSinEntrada();
                // More widths than columns throws after the earlier columns have been set.
                if (columna >= g->columnCount()) throw std::out_of_range("ColWidth");
                g->setColumnWidth(columna++, PixelesDeTwips(Numero(ancho)));
            }
            // The last column set is then hidden with width 0; with four widths on a five-column
            // grid, column 3 ends at 0 and column 4 keeps its width.
            if (columna > 0) g->setColumnWidth(columna - 1, 0);
        }
    }
}

// The six types Aplicar handles; list boxes are not among them.
bool Recordado(const QWidget* w) {
    static const QStringList tipos = {
        QStringLiteral("TEXTBOX"), QStringLiteral("CHECKBOX"), QStringLiteral("OPTIONBUTTON"), QStringLiteral("COMBOBOX"),
        QStringLiteral("LISTVIEW"), QStringLiteral("VLDBGRID")};
    return tipos.contains(TipoControl(w).toUpper());
}

// Log text for one control that failed to restore.
QString Detalle(long numero, const QString& descripcion, const QString& control, const QString& propiedad) {
    return QStringLiteral("Err=%1 %2 Control=%3 Propiedad=%4").arg(numero).arg(descripcion, control, propiedad);
}

}  // namespace

ListaSentencias SentenciasUltimosValores(QWidget& forma, const QString& OtrosParametros,
                                         const QString& OnlyObjectName, bool GuardaListas) {
    const QString f = ClaveFormulario(forma, OtrosParametros);
    const QString u = ClaveUsuario(OtrosParametros);
    ListaSentencias lista;
    // Rows are removed only for this form key and user; with OnlyObjectName, only that control's
    // rows.
    QString borrar = QStringLiteral("DELETE TA_CONFIG_FORM WHERE FORMULARIO = '") + Comillas(f) +
                     QStringLiteral("' AND USUARIO= '") + Comillas(u);
    if (!OnlyObjectName.isEmpty()) borrar += QStringLiteral("' and Nombre = '") + Comillas(OnlyObjectName);
    borrar += u'\'';
    lista.push_back(borrar);

    QString lote;
    int filasEnLote = 0;
    // Emits the pending rows as one INSERT and empties the batch; with no pending rows it adds
    // nothing.
    auto enviar = [&] {
        if (filasEnLote == 0) return;
        lista.push_back(QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,"
                                       "DATAFIELD,VALOR) VALUES ") + lote);
        lote.clear();
        filasEnLote = 0;
    };
    auto tomar = [&](const Fila& fila) {
        // With OnlyObjectName, other controls' rows are dropped, and so are the form's position
        // rows unless the name is the form's own.
        if (!OnlyObjectName.isEmpty() && !Igual(OnlyObjectName, fila.nombre)) return;
        // Type, name, property and data field go through AjustarLargo with 50; the value is
        // written as read.
        const QString textos[] = {f, u, gUtil().AjustarLargo(fila.tipo, 50), gUtil().AjustarLargo(fila.nombre, 50),
                                  gUtil().AjustarLargo(fila.propiedad, 50), gUtil().AjustarLargo(fila.datafield, 50),
                                  fila.valor};
        // Rows after the first in a batch are separated by commas.
        if (filasEnLote > 0) lote += u',';
        lote += QStringLiteral("('");
        for (int i = 0; i < 7; ++i) {
            if (i > 0) lote += QStringLiteral("','");
            lote += Comillas(textos[i]);
        }
        lote += QStringLiteral("')");
        if (++filasEnLote == kFilasPorInsert) enviar();
    };
    for (QWidget* w : ControlesDe(&forma)) {
        try {
            for (const Fila& fila : FilasDe(w, GuardaListas)) tomar(fila);
        } catch (...) {
            // A property the control cannot give leaves it without rows.
        }
    }
    // Position rows are written only for the plain form key, matching the restore, which reads
    // them only then.
    if (OtrosParametros.isEmpty())
        for (const Fila& fila : FilasDeLaForma(forma)) tomar(fila);
    // Flushes the last, partial batch.
    enviar();
    return lista;
}

void GuardaUltimosValoresDB(QWidget& forma, const QString& OtrosParametros, const QString& OnlyObjectName,
                            bool GuardaListas) {
    const ListaSentencias lista = SentenciasUltimosValores(forma, OtrosParametros, OnlyObjectName, GuardaListas);
    DB_Dll& db = gDbPrincipal();
    // The DELETE and every INSERT commit together or not at all: a refused INSERT (or the
    // program ending half-way) keeps the layout stored before.
    try {
        ado::Connection& cn = db.Cnn();
        cn.BeginTrans();
        // Stays true only if no statement left an error in the connection's error list.
        bool bien = true;
        for (QString sentencia : lista) {
            long filas = 0;
            db.EjecutaConsultaSQL(sentencia, filas, nullptr);
            if (cn.Errors().Count() > 0) {
                // No message stops the form; the log tells why its values were not kept (a
                // truncation the executor has logged already).
                const ado::Error e = cn.Errors()[0];
                if (e.NativeError != 8152) db.AnotarErrorConservado(e, QStringLiteral("GuardaUltimosValoresDB"));
                bien = false;
                break;
            }
        }
        if (bien) cn.CommitTrans();
        else cn.RollbackTrans();
    } catch (...) {
        try {
            // An exception from the rollback itself is swallowed as well.
            db.Cnn().RollbackTrans();
        } catch (...) {
        }
    }
}

void RecuperaUltimosValoresDB(QWidget& forma, const QString& OtrosParametros, const QString& OnlyObjectName) {
    const float inicio = float(Reloj::Timer());
    ResumenRecuperacion r;
    LogPerf(QStringLiteral("RecuperaUltimosValoresDB inicio"), inicio,
            forma.objectName() + u' ' + OtrosParametros + u' ' + OnlyObjectName);
    // Colours are restored first, before any row is read.
    RecuperaColorDB(&forma, OtrosParametros);
    LogPerf(QStringLiteral("RecuperaUltimosValoresDB despues RecuperaColorDB"), inicio, QString());

    DB_Dll& db = gDbPrincipal();
    Diccionario d;
    {
        const QString sql = QStringLiteral("SELECT TIPOOBJETO, NOMBRE, DATAFIELD, PROPIEDAD, VALOR FROM TA_CONFIG_FORM "
                                           "with(nolock) WHERE FORMULARIO = '") +
                            Comillas(ClaveFormulario(forma, OtrosParametros)) + QStringLiteral("' AND USUARIO = '") +
                            Comillas(ClaveUsuario(OtrosParametros)) + QStringLiteral("' ORDER BY ID");
        ado::Recordset rs;
        db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        // When the recordset does not open, nothing is applied, the form keeps its place and the
        // summary holds zero counts.
        if (rs.State() != ado::adStateOpen) {
            g_ultima = r;
            return;
        }
        // An error part-way through reading keeps the rows read so far, which are still applied.
        try {
            // ORDER BY ID gives the read order, which Aplicar relies on for the grid's column
            // widths.
            for (; !rs.Eof(); rs.MoveNext()) {
                auto campo = [&](int i) { return gUtil().LeerCampo(rs.Fields().Item(i)).toString(); };
                // Rows with the same key collect their values in read order.
                d[Clave(campo(0), campo(1), campo(2), campo(3))].append(campo(4));
                ++r.FilasPrecargadas;
            }
        } catch (...) {
        }
        db.CierraRecordset(rs);
    }

    for (QWidget* w : ControlesDe(&forma)) {
        if (!Recordado(w)) continue;
        if (!OnlyObjectName.isEmpty() && !Igual(OnlyObjectName, w->objectName())) continue;
        // Counts controls that pass both filters, whether or not they have stored rows.
        ++r.Controles;
        try {
            // A control that throws keeps the values applied before the throw; the error is
            // counted and logged, and the next control is still processed.
            Aplicar(w, d, r);
        } catch (const ErrVb& e) {
            ++r.Errores;
            LogPerf(QStringLiteral("RecuperaUltimosValoresDB error control"), inicio,
                    Detalle(e.Number(), e.Description(), w->objectName(), TipoControl(w)));
        } catch (const std::exception& e) {
            ++r.Errores;
            LogPerf(QStringLiteral("RecuperaUltimosValoresDB error control"), inicio,
                    Detalle(380, QString::fromUtf8(e.what()), w->objectName(), TipoControl(w)));
        }
    }

    // Place and size are restored only for the plain form key, as the save writes them only then.
    if (OtrosParametros.isEmpty()) {
        try {
            const QString n = forma.objectName();
            auto valor = [&](const char* propiedad) -> std::optional<long> {
                ++r.Consultas;
                auto it = d.constFind(Clave(n, n, QString(), QLatin1String(propiedad)));
                if (it == d.constEnd() || it->isEmpty()) return std::nullopt;
                ++r.Valores;
                return Numero(it->first());
            };
            // Missing rows leave the form's current position and size.
            long top = TwipsDePixeles(forma.y()), left = TwipsDePixeles(forma.x());
            long ancho = TwipsDePixeles(forma.width()), alto = TwipsDePixeles(forma.height());
            if (auto v = valor("Top")) top = *v;
            if (auto v = valor("Left")) left = *v;
            const int borde = BordeDe(forma);
            // Forms with border 1, 3 or 4 keep their current size; only their position is
            // restored.
            if (borde != 1 && borde != 3 && borde != 4) {
                if (auto v = valor("Width")) ancho = *v;
                if (auto v = valor("Height")) alto = *v;
            }
            // Without a primary screen, an 800 by 600 pixel area is used.
            QRect pantalla(0, 0, 800, 600);
            if (QScreen* s = QGuiApplication::primaryScreen()) pantalla = s->geometry();
            const long anchoPantalla = TwipsDePixeles(pantalla.width());
            const long altoPantalla = TwipsDePixeles(pantalla.height());
            // A corner off the screen returns to 0: with a screen 28800 twips wide, a Left of
            // 30000 or -200 becomes 0.
            if (left < 0) left = 0;
            if (left > anchoPantalla) left = 0;
            if (top < 0) top = 0;
            if (top > altoPantalla) top = 0;
            // Width is capped at the screen width and then raised to at least 3500 twips, so a
            // screen narrower than 3500 still gives 3500; height has only the 3500 minimum.
            if (ancho > anchoPantalla) ancho = anchoPantalla;
            if (ancho < 3500) ancho = 3500;
            if (alto < 3500) alto = 3500;
            forma.move(PixelesDeTwips(left), PixelesDeTwips(top));
            forma.resize(PixelesDeTwips(ancho), PixelesDeTwips(alto));
        } catch (...) {
            // Any exception here marks ErrorFinal and skips the closing log line; the form may be
            // left unmoved or moved but not resized.
            r.ErrorFinal = true;
            LogPerf(QStringLiteral("RecuperaUltimosValoresDB error final"), inicio, forma.objectName());
            g_ultima = r;
            return;
        }
    }
    LogPerf(QStringLiteral("RecuperaUltimosValoresDB fin"), inicio,
            QStringLiteral("Form=") + forma.objectName() + QStringLiteral(" Controles=") + QString::number(r.Controles) +
                QStringLiteral(" Consultas=") + QString::number(r.Consultas) + QStringLiteral(" Valores=") +
                QString::number(r.Valores) + QStringLiteral(" Errores=") + QString::number(r.Errores) +
                QStringLiteral(" FilasPrecargadas=") + QString::number(r.FilasPrecargadas));
    // Stored last, after the closing log line.
    g_ultima = r;
}

// The reference stays valid, but its contents change with the next restore.
const ResumenRecuperacion& UltimaRecuperacion() { return g_ultima; }
