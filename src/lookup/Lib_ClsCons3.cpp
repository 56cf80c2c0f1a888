/*
 * The lookup engine, shared through gConsultas. ConsultaSearch reads the settings on first use and
 * builds the statement with ArmarSelect. It then shows the list or tree dialog modally, copies the
 * choice into ValorDevuelto, Valores and (for the list) Cantidades, and clears CampoDevuelto and
 * the caller's list of returned columns. Callers set CampoDevuelto, Checks and CmpsDevueltos
 * before a call, and Checks is reset after each one. An installed handler replaces the dialog
 * entirely. Each step runs through Paso, so a failing step is skipped and the rest still run.
 * MostrarOpciones shows plain option lists through the same list dialog.
 */
#include "lookup/Lib_ClsCons3.h"

#include "data/DB_Dll.h"
#include "lookup/ArchivoMascaras.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/ado/Ado.h"
#include "startup/Configuracion.h"
#include "startup/Utilidades.h"
#include "platform/Texto1252.h"
#include "platform/Twips.h"
#include "support/Q2Util.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <cmath>
#include <memory>

namespace {
Lib_ClsCons3::Manejador& ManejadorListas() {
    // A function-local static: one handler for the whole program, empty until InstalarManejador
    // sets it.
    static Lib_ClsCons3::Manejador m;
    return m;
}

// The engine skips a step that fails and goes on; the data layer and the dialogs have already
// reported their own failures. The end of the program is not a failure.
void Paso(const std::function<void()>& paso) {
    try {
        paso();
    } catch (const FinDelPrograma&) {
        // Rethrown so that the end of the program passes through every engine step.
        throw;
    } catch (...) {
    }
}

bool Contiene(const QString& texto, const char* parte) {
    return texto.contains(QLatin1String(parte), Qt::CaseInsensitive);
}
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Column lists of tables that a lookup lists without a mask: list (with its final comma) and
// search column.
struct ListaFija {
    const char* tabla;
    const char* campos;
    const char* busqueda;
};
// Matched by name, ignoring case. Each list ends in a comma because the no-mask route drops the
// last character.
constexpr ListaFija kListasFijas[] = {
    {"V_TA_Unidad", "Descripcion,IdUnidad,", "IdUnidad"},
    {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito,", "IdDeposito"},
    {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado,", "CodigoEstado"},
};
}  // namespace

Lib_ClsCons3& gConsultas() {
    // The one engine instance; its settings and returned values persist between lookups.
    static Lib_ClsCons3 c;
    return c;
}

// Valores starts as an empty list rather than unset.
Lib_ClsCons3::Lib_ClsCons3() : Valores(QList<Variant>()) {}

void Lib_ClsCons3::InstalarManejador(Manejador manejador) { ManejadorListas() = std::move(manejador); }

void Lib_ClsCons3::Class_Initialize() {
    // The collections are made with the engine: the settings are read at its first lookup, when
    // a caller may already have named the columns it wants back.
    iniciado_ = true;
    Paso([&] { MuestraStock = Cfg(QStringLiteral("MostrarStockenConsultas"), QStringLiteral("DATOS")); });
    Variant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    for (int i = 0; i < 4; ++i)
        Paso([&] {
            // Reads Stk_Nivel1 to Stk_Nivel4 in turn. An empty setting becomes the number 0, not
            // an empty text.
            const QString v = Cfg(QStringLiteral("Stk_Nivel") + QString::number(i + 1), QStringLiteral("DATOS"));
            *niveles[i] = v.isEmpty() ? Variant(0) : Variant(v);
        });
    Paso([&] {
        // Only the text SI, in any case, turns LIKE searching on.
        consultaLike_ = Igual(Cfg(QStringLiteral("UsaConsultaLike"), QStringLiteral("DATOS")), "SI");
    });
}

long Lib_ClsCons3::LimiteFilas() {
    double n = 0;
    Paso([&] { n = Conv::Val(Cfg(QStringLiteral("TopConsArt"), QStringLiteral("DATOS"))); });
    // A missing, zero or non-numeric setting gives 1000. Any other value is rounded to the nearest
    // whole number, so 250.6 gives 251.
    if (n == 0) return 1000;
    return long(std::nearbyint(n));
}

// The first rule that applies builds the statement, and CampoBusqueda and Where are written back.
// The result is empty only when a mask lists a single column and no search column was given.
std::optional<QString> Lib_ClsCons3::ArmarSelect(const QString& sql, QString& CampoBusqueda, QString& Where,
                                                 const QString& SentenciaOpcional) {
    // 1. A condition of more than one character is put in parentheses.
    if (Where.trimmed().size() > 1 && !Where.startsWith(u'(')) Where = QStringLiteral(" (") + Where + QStringLiteral(") ");
    // 2. The row limit.
    const QString n = QString::number(LimiteFilas());

    // 3-4. A given SELECT.
    if (Contiene(sql, "SELECT")) {
        QString s = sql;
        if (Contiene(s, "V_MA_ARTICULOS") && !Contiene(s, "Stk_Stock_UDKG"))
            // In any letter case: a statement that names the view as "V_MA_Articulos" in its FROM
            // and qualifies its columns in capitals must name one view throughout.
            s.replace(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"), Qt::CaseInsensitive);
        // For example, Where "A = 1" was made " (A = 1) " in step 1 and becomes " WHERE  (A = 1)
        // ". A Where that already contains WHERE anywhere is appended as it is.
        if (!Where.trimmed().isEmpty()) {
            if (!Contiene(Where, "WHERE")) Where = QStringLiteral(" WHERE ") + Where;
            s += Where;
        }
        return s;
    }

    // 5. The table's mask.
    std::optional<MascaraConsulta> mascara;
    if (gUsarMascarasConsultas) Paso([&] { mascara = BuscarMascara(gRutaMascaraConsultas, sql); });
    if (mascara) {
        QString tabla = mascara->TablaLimpia();
        // "|COL1|COL2|" becomes ",COL1,COL2,", and the outer commas are then removed, leaving
        // "COL1,COL2".
        QString lista = gUtil().ReemplazarTexto(mascara->Campos, QStringLiteral("|"), QStringLiteral(",")).trimmed();
        if (lista.startsWith(u',')) lista.remove(0, 1);
        if (lista.endsWith(u',')) lista.chop(1);
        if (lista.isEmpty()) lista = QStringLiteral("*");
        if (CampoBusqueda.isEmpty()) {
            // A mask with a single column and no search column given is refused with a notice.
            // With two or more columns, the first one becomes the search column.
            if (!lista.contains(u',')) {
                MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), vbInformation | vbOKOnly,
                       QStringLiteral("Aviso al operador"));
                return std::nullopt;
            }
            CampoBusqueda = lista.section(u',', 0, 0);
        }
        QString filtro = mascara->FiltroLimpio();
        // The mask's own filter wins. The caller's condition is used only when the mask has none.
        if (filtro.isEmpty() && !Where.trimmed().isEmpty()) filtro = Where;
        QString porDefecto;
        if (Igual(tabla, "VT_PROVEEDORES") || Igual(tabla, "VT_CLIENTES")) {
            porDefecto = QStringLiteral("Dada_De_Baja = 0");
        } else if (Igual(tabla, "V_MA_ARTICULOS")) {
            tabla = QStringLiteral("VT_MA_ARTICULOS");
            porDefecto = QStringLiteral("SUSPENDIDO = 0");
        }
        // The default filter applies only when neither the mask nor the caller gave one.
        if (!porDefecto.isEmpty() && filtro.trimmed().isEmpty()) filtro = porDefecto;
        const QString donde = filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
        QString s = QStringLiteral("SELECT TOP ") + n + u' ' + lista + QStringLiteral(" FROM ") + tabla;
        // The ORDER BY uses the search column, so the dialog receives rows sorted by it.
        if (!CampoBusqueda.isEmpty())
            s += QStringLiteral("  with(nolock) ") + donde + filtro + QStringLiteral(" ORDER BY ") + CampoBusqueda;
        else s += QStringLiteral(" with(nolock) ") + donde + filtro;
        return s;
    }

    // 6. No mask: the caller's statement, a fixed list, or the table's own columns.
    if (!SentenciaOpcional.isEmpty()) return SentenciaOpcional;
    QString lista;
    bool fija = false;
    for (const ListaFija& f : kListasFijas) {
        if (!Igual(sql, f.tabla)) continue;
        lista = QString::fromLatin1(f.campos);
        CampoBusqueda = QString::fromLatin1(f.busqueda);
        fija = true;
        break;
    }
    if (!fija) {
        // The columns in the reverse of the table's order; the search column is the last
        // description-like one, or else the table's first.
        const bool conId = Igual(sql, "v_mv_mutuales") || Igual(sql, "V_MV_TROPA_STOCK");
        DB_Dll& db = gDbPrincipal();
        ado::Recordset rs;
        Paso([&] {
            db.AbrirRecordset(QStringLiteral("select top 1 * from ") + sql, rs, nullptr, ado::adOpenForwardOnly,
                              ado::adLockReadOnly, -1, true);
            if (rs.State() != ado::adStateOpen) return;
            ado::Fields& campos = rs.Fields();
            for (int i = 0; i < campos.Count(); ++i) {
                const QString nombre = campos.Item(i).Name();
                const bool marca = Igual(nombre, "ID") || Igual(nombre, "FECHAHORA_MODIFICACION") ||
                                   Igual(nombre, "FECHAHORA_GRABACION");
                if (marca && !conId) continue;
                const bool descriptivo = Igual(nombre, "DESCRIPCION") || Igual(nombre, "NOMBRE") || Igual(nombre, "DETALLE");
                // Each name is put in front of the list, which reverses the order. For columns A,
                // DESCRIPCION, B the list is "B,DESCRIPCION,A," and the search column is
                // DESCRIPCION: the first column sets it, and each later description-like (or, for
                // the two views, marker) column replaces it.
                if (marca || descriptivo || lista.isEmpty()) CampoBusqueda = nombre;
                lista = nombre + u',' + lista;
            }
        });
        // A separate step, so the close is still attempted when the read failed.
        Paso([&] { db.CierraRecordset(rs); });
    }
    // Drops the trailing comma every list here ends with. With no columns at all, everything is
    // listed.
    lista = lista.trimmed().isEmpty() ? QStringLiteral(" * ") : lista.left(lista.size() - 1);
    // Where is already parenthesized by step 1, or empty.
    const QString filtro = u' ' + Where;
    return QStringLiteral("SELECT TOP ") + n + u' ' + lista + QStringLiteral(" FROM ") + sql +
           (filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ")) + filtro + QStringLiteral(" ORDER BY ") +
           CampoBusqueda;
}

void Lib_ClsCons3::Limpieza(QStringList* cmps) {
    // Every route of ConsultaSearch ends here, so CampoDevuelto and the caller's list never carry
    // over to the next lookup.
    CampoDevuelto.clear();
    if (cmps) cmps->clear();
}

void Lib_ClsCons3::ConsultaSearch(const QString& sql, QStringList* cmps, const QString& Clave, QString& CampoBusqueda,
                                  QString& Where, const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault) {
    // Checks, ValorDevuelto and Valores are reset before the answer is applied. A cancelled answer
    // therefore leaves an empty value and Valores unset. This route leaves Cantidades as it was.
    if (ManejadorListas()) {
        // Installed by a test of a caller: it answers in place of the dialog.
        PedidoConsulta p{sql,   cmps ? *cmps : QStringList(), Clave,  CampoBusqueda, Where, SentenciaOpcional,
                         TreeView, ValoresDefault,           Checks, CampoDevuelto};
        const RespuestaConsulta r = ManejadorListas()(p);
        Checks = false;
        ValorDevuelto = Variant(QString());
        Valores.reset();
        switch (r.Como) {
        case RespuestaConsulta::Fin::Cancelada: break;
        case RespuestaConsulta::Fin::Elegida:
            ValorDevuelto = r.Valor;
            Valores = r.Valores;
            break;
        case RespuestaConsulta::Fin::Marcadas: Valores = r.Valores; break;
        }
        Limpieza(cmps);
        return;
    }
    // Settings are read once, at the first lookup that gets past the handler.
    if (!iniciado_) Class_Initialize();

    const std::optional<QString> select = ArmarSelect(sql, CampoBusqueda, Where, SentenciaOpcional);
    if (!select) {
        // Without a search column there is nothing to list: the lookup ends as a cancelled one,
        // so that no caller reads the previous lookup's key.
        Checks = false;
        ValorDevuelto = Variant(QString());
        Valores.reset();
        Cantidades = QList<Variant>();
        Limpieza(cmps);
        return;
    }

    if (TreeView) {
        auto t = std::make_unique<Lib_FrmCons3Tree>();
        // The tree dialog receives only the statement, the returned column and Checks. Cantidades
        // keeps its previous value on this route.
        t->sql = *select;
        t->CampoDevuelto = CampoDevuelto;
        t->CheckBoxes = Checks;
        Valores.reset();
        Paso([&] {
            t->Form_Load();
            MostrarModal(*t);
        });
        Paso([&] {
            ValorDevuelto = t->ValorDevuelto;
            Valores = t->Valores;
            Checks = false;
        });
        // Reset again outside Paso, so a failure while copying the result still ends multi-select
        // mode.
        Checks = false;
        Limpieza(cmps);
        Paso([&] { t->Form_Unload(); });
        return;
    }

    auto f = std::make_unique<Lib_FrmCons3>();
    f->StkNivel1 = StkNivel1;
    f->StkNivel2 = StkNivel2;
    f->StkNivel3 = StkNivel3;
    f->StkNivel4 = StkNivel4;
    f->MuestraStock = MuestraStock;
    f->CfgUsaConsultaLIKE = consultaLike_;
    // The dialog sorts its list itself only when the statement has no ORDER BY.
    f->OrdenarPorLwv = !Contiene(*select, "ORDER BY");
    f->FiltroInicial = Clave;
    f->CampoBusqueda = CampoBusqueda;
    f->sql = *select;
    // The connection text is taken from the main database once and then kept.
    if (gConnString.isEmpty()) gConnString = gDbPrincipal().gConnString;
    f->gConnString = gConnString;
    f->CampoDevuelto = CampoDevuelto;
    f->CheckBoxes = Checks;
    f->UsaCantidades = UsaCantidades;
    f->ValoresDefault = ValoresDefault;

    Valores.reset();
    Cantidades.reset();
    f->CmpsDevueltos = cmps ? *cmps : QStringList();
    Paso([&] {
        // With checkboxes the form is loaded early so all rows can be unmarked before it is shown.
        // The next step then skips loading.
        if (Checks) {
            f->Load();
            f->DesmarcarTodas();
        }
    });
    Paso([&] {
        if (!f->Cargado()) f->Load();
        MostrarModal(*f);
    });
    Paso([&] {
        Checks = false;
        Valores = f->Valores;
        Cantidades = f->Cantidades;
        ValorDevuelto = f->ValorDevuelto;
        f->CampoDevuelto.clear();
    });

    // Runs outside Paso, so the list is cleared even when the result could not be copied.
    Limpieza(cmps);
    Paso([&] {
        f->Valores.reset();
        f->Cantidades.reset();
        if (f->Cargado()) f->Unload();
    });
}

void Lib_ClsCons3::ConsultaSearch(const QString& sql, const QStringList& cmps, const QString& Clave,
                                  const QString& CampoBusqueda, const QString& Where, const QString& SentenciaOpcional,
                                  bool TreeView, const QString& ValoresDefault) {
    QStringList lista = cmps;
    QString busqueda = CampoBusqueda;
    QString donde = Where;
    // Compares addresses, so only the engine's own CmpsDevueltos object counts as its own list; an
    // equal copy does not.
    const bool propia = &cmps == &CmpsDevueltos;
    ConsultaSearch(sql, &lista, Clave, busqueda, donde, SentenciaOpcional, TreeView, ValoresDefault);
    // The engine's own list, passed in, is emptied as the collection passed is; except when the
    // lookup ended early and kept it.
    if (propia && lista.isEmpty()) CmpsDevueltos.clear();
}

// ---- Option lists ----

QString Lib_ClsCons3::MostrarOpciones(const QString& Titulo, const QStringList& filas, bool checks) {
    // Reuses the lookup dialog with no statement and no connection and fills its list by hand.
    // CampoDevuelto is set to the title.
    auto f = std::make_unique<Lib_FrmCons3>();
    QString resultado;
    Paso([&] { f->Load(); });
    Paso([&] {
        f->setWindowTitle(Titulo);
        f->CmdNueva->hide();
    });
    Paso([&] {
        f->OrdenarPorLwv = true;
        f->sql.clear();
        f->gConnString.clear();
        f->CampoDevuelto = Titulo;
        f->CheckBoxes = checks;
    });
    Paso([&] { f->CmbSearch[0]->resize(f->ListView1->width(), f->CmbSearch[0]->height()); });
    Paso([&] {
        f->ListView1->clear();
        f->ListView1->setColumnCount(1);
        f->ListView1->setHeaderLabels({Titulo});
        f->ListView1->setColumnWidth(0, f->ListView1->width());
    });
    qsizetype largo = Titulo.size();
    Paso([&] {
        for (const QString& fila : filas) {
            auto* r = new QTreeWidgetItem(f->ListView1);
            if (checks) {
                // With checks, each row's first character is its mark. "1Pago" shows "Pago"
                // checked; any other first character shows the row unchecked.
                r->setText(0, fila.mid(1));
                r->setCheckState(0, fila.startsWith(u'1') ? Qt::Checked : Qt::Unchecked);
            } else {
                r->setText(0, fila);
            }
            // The width counts the whole row, mark character included.
            largo = std::max(largo, fila.size());
        }
        if (f->ListView1->topLevelItemCount() > 0) f->ListView1->setCurrentItem(f->ListView1->topLevelItem(0));
    });
    Paso([&] {
        // The width is 120 twips per character of the longest row or the title, capped at the
        // screen's available width. For example, 20 characters give 2400 twips.
        const int ancho = PixelesDeTwips(double(largo) * 120);
        const QScreen* pantalla = QGuiApplication::primaryScreen();
        const int maximo = pantalla ? pantalla->availableGeometry().width() : ancho;
        f->resize(std::min(ancho, maximo), f->height());
    });
    Paso([&] { MostrarModal(*f); });
    Paso([&] {
        // With checks, the marked rows go to the engine's Valores and the text returned stays
        // empty.
        if (checks) Valores = f->Valores;
        else resultado = f->ValorDevuelto.toString();
    });
    Paso([&] { f->Unload(); });
    return resultado;
}

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, const QStringList&, const QStringList& Opc) {
    // The second list is not read. The choices come back in Valores, and the returned text is
    // always empty.
    MostrarOpciones(Titulo, Opc, true);
    return QString();
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc) {
    return MostrarOpciones(Titulo, Opc, false);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&) {
    if (!ExisteArchivo(QueArchivo)) {
        MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo + QStringLiteral(" que desea consultar consulta "),
               vbOKOnly, QApplication::applicationName());
        return QString();
    }
    // A file that cannot be read shows what was read: nothing.
    const std::optional<QStringList> lineas = Texto1252::LeerLineas(QueArchivo);
    // Each line of the file is one option, shown without checkboxes.
    return MostrarOpciones(Titulo, lineas.value_or(QStringList()), false);
}
