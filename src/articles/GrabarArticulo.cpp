/*
 * Builds new article ids and the SQL statements that insert or update an article, its sale-price
 * row and its code-table entries. NuevoIdArticulo starts one past the highest numbered id, turns
 * to BuscarCodigoLibre when that number is taken, and pads the result with Id25 before checking it
 * again. LeerClases turns the price-class settings into column suffixes that SentenciasAlta and
 * SentenciasActualizacion add to price column names. Both fill one CamposValores through Agregar
 * and hand it to ArmarSentenciaSQL, which adds each statement to a ListaSentencias; the first
 * field of every statement goes in with inicio set. SentenciasCodigo builds guarded insert and
 * update statements for the tables that Rubros, Marcas and Unidades describe.
 */
#include "articles/GrabarArticulo.h"

#include "articles/BuscarArticulo.h"
#include "articles/PreciosVenta.h"
#include "data/DB_Dll.h"
#include "platform/Reloj.h"
#include "startup/Configuracion.h"
#include "support/Q2Util.h"

namespace GrabarArticulo {

namespace {

const QString kTabla = QStringLiteral("V_MA_ARTICULOS");
// Numbered ids are those whose first character is a space and that hold no letter e; every maximum
// taken over numbered ids uses this filter.
const QString kNumerados =
    QStringLiteral("SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0");

// Codes brought to the 25- and 4-character forms FormatoCodigo gives; ids are stored and compared
// in the 25-character form.
QString Id25(const QString& id) { return gUtil().FormatoCodigo(id, 25); }
QString Cod4(const QString& c) { return gUtil().FormatoCodigo(c, 4); }

// Pending events run, user input held back: no second command starts inside this one.
void Eventos() {
    // RetenerEntrada lives only around DoEvents, so input is held while pending events run and
    // released afterwards.
    RetenerEntrada retener;
    DoEvents();
}

// The first column of the first row, or an empty Variant when the query returned no rows or its
// recordset is closed; an open recordset is closed before returning.
Variant Maximo(DB_Dll& db, const QString& sql) {
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs);
    Variant v;
    if (rs.State() != ado::adStateClosed) {
        if (!rs.Eof()) v = rs.Fields().Item(0).Value();
        db.CierraRecordset(rs);
    }
    return v;
}

// The cast truncates toward zero: 12.9 gives "12".
QString Entero(double n) { return QString::number(qint64(n)); }

// The candidate resolved as an article code: an id, barcode, DUN or alternate barcode.
bool ResuelveCodigo(QString codigo) {
    std::unique_ptr<ado::Recordset> registro;
    bool exacto = false;
    QString descripcion, unidad, lote;
    double cantidad = 0;
    Currency importe;
    int16_t aviso = 0;
    // Only the found flag is used; every other output of BuscarArticulo is discarded.
    return BuscarArticulo(codigo, registro, true, exacto, descripcion, QString(), unidad, QString(), cantidad, importe,
                          lote, QString(), aviso);
}

bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void Agregar(DB_Dll& db, CamposValores& p, const QString& campo, const QString& valor, const char* tipo,
             bool inicio = false) {
    // Adapts the one-character type to the QString AgregarCampoValor takes; here "'" is passed for
    // text columns and "@" for numbers and flags.
    AgregarCampoValor(db, p, campo, valor, QString::fromLatin1(tipo), inicio);
}

}  // namespace

// One more than the maximum, zero-padded back to the maximum's width: "0099" gives "0100", "9"
// gives "10", and a Null or blank maximum gives "1".
QString SiguienteNumero(const Variant& maximo) {
    const QString m = maximo.toString().trimmed();
    if (maximo.IsNull() || m.isEmpty()) return QStringLiteral("1");
    QString c = Entero(gUtil().ValorDoble(Variant(m)) + 1);
    if (m.size() > c.size()) c = c.rightJustified(m.size(), u'0');
    return c;
}

// Scans ids above the padded "1" that start with a space, in ascending order, for the first gap;
// each step swallows its own errors, so a failed query leaves candidato as it came in.
void BuscarCodigoLibre(DB_Dll& db, QString& candidato, const std::function<void(const QString&)>& mostrar) {
    ado::Recordset rs;
    QString anterior;
    auto paso = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };
    paso([&] {
        db.AbrirRecordset(QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS where idarticulo > ") +
                              db.SQLValue(Variant(Id25(QStringLiteral("1")))) +
                              QStringLiteral(" and (left(idarticulo,1) = ' ') ORDER BY IDARTICULO ASC"),
                          rs);
    });
    paso([&] {
        if (rs.State() == ado::adStateClosed) return;
        // For example, ids 2, 3, 5: at 5 the expected 4 differs, 4 is shown and the loop breaks
        // with anterior still 3, so candidato becomes 4. With no gap, anterior ends as the last id
        // and candidato is that plus one.
        for (; !rs.Eof(); rs.MoveNext()) {
            Eventos();
            const QString id = rs.Fields().Item(0).Value().toString();
            if (gUtil().EsNumero(Variant(id))) {
                const double siguiente = gUtil().ValorDoble(Variant(anterior)) + 1;
                if (siguiente != gUtil().ValorDoble(Variant(id))) {
                    if (mostrar) mostrar(Entero(siguiente));
                    // A mismatch on the first row only reports a number; the scan goes on because
                    // there is no previous id yet.
                    if (!anterior.isEmpty()) break;
                }
            }
            anterior = id;
        }
    });
    paso([&] {
        // A non-numeric last id leaves candidato unchanged.
        if (!anterior.trimmed().isEmpty() && gUtil().EsNumero(Variant(anterior)))
            candidato = Entero(gUtil().ValorDoble(Variant(anterior)) + 1);
    });
    paso([&] {
        // A number that already resolves as a barcode, DUN or other code is dropped for one past
        // BuscaUltimoCodigo's answer.
        if (!candidato.isEmpty() && ResuelveCodigo(candidato))
            candidato = Entero(gUtil().ValorDoble(db.BuscaUltimoCodigo(kTabla, QStringLiteral("IDARTICULO"))) + 1);
    });
    paso([&] { db.CierraRecordset(rs); });
}

// Starts one past the highest numbered id. A taken number, compared without leading spaces, goes
// to the gap search; the padded result is then checked again in a loop that jumps past taken ids
// and reports each try through mostrarProceso.
QString NuevoIdArticulo(DB_Dll& db, const std::function<void(const QString&)>& mostrarId,
                        const std::function<void(const QString&)>& mostrarProceso) {
    QString candidato = SiguienteNumero(
        Maximo(db, QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE ") + kNumerados));
    if (db.ExisteEnTabla(kTabla, candidato, QStringLiteral("ltrim(IdArticulo)")))
        BuscarCodigoLibre(db, candidato, mostrarId);
    candidato = Id25(candidato);
    // For example, "100" taken and "150" the highest numbered id above it: the next try is "151".
    // With none above, "101" is tried.
    while (db.ExisteEnTabla(kTabla, candidato, QStringLiteral("IdArticulo"))) {
        const Variant m = Maximo(db, QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE "
                                                    "IDARTICULO > ") +
                                         db.SQLValue(Variant(candidato)) + QStringLiteral(" and ") + kNumerados);
        // No numbered id above a taken one: the next number is free, so the search ends.
        const bool ninguno = m.IsNull() || m.toString().trimmed().isEmpty();
        candidato = Id25(SiguienteNumero(ninguno ? Variant(candidato.trimmed()) : m));
        if (mostrarProceso) mostrarProceso(QStringLiteral("Buscando Codigo ") + candidato);
        // Lets the screen repaint between tries.
        Eventos();
    }
    return candidato;
}

bool CodigoResuelto(const QString& codigo) { return ResuelveCodigo(codigo); }

// An empty or non-numeric id comes back untouched, spaces included. A number is truncated and
// left-padded with zeros to digitos: "42" with 5 gives "00042", while a longer number such as
// "123456" is kept whole.
QString CodigoPesable(const QString& id, int digitos) {
    const QString t = id.trimmed();
    if (t.isEmpty() || !gUtil().EsNumero(Variant(t))) return id;
    const QString n = Entero(gUtil().ValorDoble(Variant(t)));
    return n.size() >= digitos ? n : n.rightJustified(digitos, u'0');
}

// The sale class is always required; the supplier class is read only for retail. On failure
// claveMala names the setting and nothing is returned; outside retail proveedor stays as Clases
// leaves it.
std::optional<Clases> LeerClases(bool retail, QString& claveMala) {
    Clases c;
    const auto venta = ClasePrecio(Cfg(QStringLiteral("ClasePrecioVenta")));
    if (!venta) {
        claveMala = QStringLiteral("ClasePrecioVenta");
        return std::nullopt;
    }
    c.venta = *venta;
    if (retail) {
        const auto prov = ClasePrecio(Cfg(QStringLiteral("ClasePrecioListaProv")));
        if (!prov) {
            claveMala = QStringLiteral("ClasePrecioListaProv");
            return std::nullopt;
        }
        c.proveedor = *prov;
    }
    return c;
}

QString MensajeClaseMala(const QString& clave) {
    return QStringLiteral("No se puede grabar: el parametro ") + clave +
           QStringLiteral(" no es una clase de precio valida.");
}

// Function-local statics, built once on first call, naming each code table and its key column.
const TablaCodigo& Rubros() {
    static const TablaCodigo t{QStringLiteral("v_ta_rubros"), QStringLiteral("idrubro")};
    return t;
}
const TablaCodigo& Marcas() {
    static const TablaCodigo t{QStringLiteral("V_TA_TipoArticulo"), QStringLiteral("idTipo")};
    return t;
}
const TablaCodigo& Unidades() {
    static const TablaCodigo t{QStringLiteral("v_ta_unidad"), QStringLiteral("idunidad")};
    return t;
}

// Each statement is guarded by an exists test on the code. The insert acts only on a missing code;
// the update is added only when descripcionCambio is not blank. Run in order for a missing code,
// the insert writes descripcionAlta and the update then replaces it with descripcionCambio.
QStringList SentenciasCodigo(DB_Dll& db, const TablaCodigo& t, const QString& codigo, const QString& descripcionAlta,
                             const QString& descripcionCambio) {
    QStringList r;
    const QString cod = db.SQLValue(Variant(codigo));
    const QString existe = QStringLiteral("exists (select ") + t.columna + QStringLiteral(" from ") + t.tabla +
                           QStringLiteral(" where ") + t.columna + QStringLiteral(" = ") + cod + u')';
    r << QStringLiteral("if not ") + existe + QStringLiteral("\r\ninsert into ") + t.tabla + QStringLiteral(" (") +
             t.columna + QStringLiteral(", descripcion) values (") + cod + QStringLiteral(", ") +
             db.SQLValue(Variant(descripcionAlta)) + u')';
    if (!descripcionCambio.trimmed().isEmpty())
        r << QStringLiteral("if ") + existe + QStringLiteral("\r\nupdate ") + t.tabla +
                 QStringLiteral(" set descripcion = ") + db.SQLValue(Variant(descripcionCambio)) +
                 QStringLiteral(" where ") + t.columna + QStringLiteral(" = ") + cod;
    return r;
}

ListaSentencias SentenciasAlta(DB_Dll& db, const DatosAlta& d, const Clases& c) {
    ListaSentencias lista(1);  // a list starts dimensioned, with one empty element
    CamposValores p;
    const QString id = Id25(d.id);
    const QString fecha = DB_Dll::adodate(d.fecha);
    // The first field, with inicio set, opens the article's insert.
    Agregar(db, p, QStringLiteral("IdArticulo"), id, "'", true);
    Agregar(db, p, QStringLiteral("DesdeTrigger"), QStringLiteral("0"), "@");
    Agregar(db, p, QStringLiteral("CodigoBarra"), Id25(d.codigoBarra), "'");
    Agregar(db, p, QStringLiteral("Descripcion"), d.descripcion, "'");
    Agregar(db, p, QStringLiteral("IdUnidad"), d.unidad, "'");
    Agregar(db, p, QStringLiteral("UsaSerie"), QStringLiteral("0"), "@");
    Agregar(db, p, QStringLiteral("UsaLote"), QStringLiteral("0"), "@");
    Agregar(db, p, QStringLiteral("Exento"), d.exento ? QStringLiteral("1") : QStringLiteral("0"), "@");
    Agregar(db, p, QStringLiteral("Suspendido"), QStringLiteral("0"), "@");
    Agregar(db, p, QStringLiteral("Pesable"), d.pesable ? QStringLiteral("1") : QStringLiteral("0"), "@");
    Agregar(db, p, QStringLiteral("idTipo"), d.marca, "'");
    Agregar(db, p, QStringLiteral("idRubro"), d.rubro, "'");
    // Both dates get the same literal from adodate.
    for (const QString& campo : {QStringLiteral("fhultimocosto"), QStringLiteral("fhalta")}) {
        CampoValor c;  // the date's literal as written: no value bound beside it
        c.Campo = campo;
        c.Valor = fecha;
        p.push_back(c);
    }
    Agregar(db, p, QStringLiteral("Costo"), d.costo, "@");
    // The sale class names the column: a class "2" writes "precio2".
    Agregar(db, p, QStringLiteral("precio") + c.venta, d.precio, "@");
    // The same class for both: the column is named once, with the sale price.
    if (!c.proveedor.isEmpty() && c.proveedor != c.venta)
        Agregar(db, p, QStringLiteral("precio") + c.proveedor, d.costo, "@");
    Agregar(db, p, QStringLiteral("CuentaProveedor"), d.cuentaProveedor, "'");
    Agregar(db, p, QStringLiteral("CodigoArtProveedor"), Id25(d.codigoArtProveedor), "'");
    Agregar(db, p, QStringLiteral("RutaImagen"), d.rutaImagen, "'");
    Agregar(db, p, QStringLiteral("TasaIVA"), d.tasaIva, "@");
    // The article statement is added without a condition.
    ArmarSentenciaSQL(p, lista, kTabla, false);
    // Without a list, only the article statement is returned.
    if (d.lista.trimmed().isEmpty()) return lista;

    // A second statement for the article's sale-price row in the chosen list.
    Agregar(db, p, QStringLiteral("IDLISTA"), d.lista, "'", true);
    Agregar(db, p, QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), "@");
    Agregar(db, p, QStringLiteral("descripcionarticulo"), d.descripcion, "'");
    Agregar(db, p, QStringLiteral("IdArticulo"), id, "'");
    Agregar(db, p, QStringLiteral("ConIVA"), QStringLiteral("1"), "@");
    Agregar(db, p, QStringLiteral("TipoLista"), QStringLiteral("V"), "'");
    Agregar(db, p, QStringLiteral("Nombre"), d.nombreLista, "'");
    Agregar(db, p, QStringLiteral("Costo"), d.costo, "@");
    Agregar(db, p, QStringLiteral("Utilidad"), d.utilidad, "@");
    // With no supplier class, cost goes to the plain Precio column; with a distinct one, to that
    // class's column; with the same class, only the sale price below fills it.
    if (c.proveedor.isEmpty()) Agregar(db, p, QStringLiteral("Precio"), d.costo, "@");
    else if (c.proveedor != c.venta) Agregar(db, p, QStringLiteral("Precio") + c.proveedor, d.costo, "@");
    Agregar(db, p, QStringLiteral("PRECIO") + c.venta, d.precio, "@");
    ArmarSentenciaSQL(p, lista, QStringLiteral("V_MA_PRECIOS"), false);

    // A third statement, with a condition on the id, the list and type 'V', writes the sale price
    // again into that row.
    Agregar(db, p, QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), "@", true);
    Agregar(db, p, QStringLiteral("PRECIO") + c.venta, d.precio, "@");
    ArmarSentenciaSQL(p, lista, QStringLiteral("V_MA_PRECIOS"), true,
                      QStringLiteral("IDARTICULO = ") + db.SQLValue(Variant(id)) + QStringLiteral(" AND IDLISTA = ") +
                          db.SQLValue(Variant(d.lista)) + QStringLiteral(" AND tipolista = 'V'"));
    return lista;
}

// Builds the article update and then either an update or an insert of its price row; only boxes
// that were typed or emptied reach the article statement.
ListaSentencias SentenciasActualizacion(DB_Dll& db, const DatosActualizacion& d, const Clases& c) {
    ListaSentencias lista(1);  // a list starts dimensioned, with one empty element
    CamposValores p;
    // An explicit key is used as given; otherwise the id is padded to 25.
    const QString id = d.clave.isEmpty() ? Id25(d.id) : d.clave;
    QString costo, precio, utilidad, descripcion, rubro, unidad;
    // The price row's columns that the boxes set: typed, or emptied.
    bool conCosto = false, conPrecio = false, conUtilidad = false, conRubro = false, conUnidad = false;
    Agregar(db, p, QStringLiteral("IdArticulo"), id, "'", true);
    for (const Caja& caja : d.cajas) {
        const QString& campo = caja.campo;
        const QString t = caja.texto.trimmed();
        // A typed box writes its trimmed text; an emptied one writes an empty text.
        const bool escribe = !t.isEmpty() || caja.vaciada;
        const auto guardar = [&](QString& valor, bool& con) {
            valor = t;
            con = escribe;
        };
        // Price, cost, margin, category and unit are kept for the price row; the description keeps
        // its untrimmed text.
        if (Igual(campo, QStringLiteral("Costo"))) guardar(costo, conCosto);
        else if (Igual(campo, QStringLiteral("Precio"))) guardar(precio, conPrecio);
        else if (Igual(campo, QStringLiteral("Utl_P1"))) guardar(utilidad, conUtilidad);
        else if (Igual(campo, QStringLiteral("Descripcion"))) descripcion = caja.texto;
        else if (Igual(campo, QStringLiteral("IdRubro"))) guardar(rubro, conRubro);
        else if (Igual(campo, QStringLiteral("IdUnidad"))) guardar(unidad, conUnidad);
        // A blank box that was not emptied leaves its column as stored: an article found by its
        // description was never shown, so its blank boxes say nothing about what it holds.
        if (!escribe || Igual(campo, QStringLiteral("IdArticulo")) || Igual(campo, QStringLiteral("Utl_P1")))
            continue;
        // Description, family, supplier account and picture path go in as text; category, unit and
        // brand are padded to 4, and Codigo goes to CodigoBarra padded to 25.
        if (Igual(campo, QStringLiteral("Descripcion")) || Igual(campo, QStringLiteral("IdFamilia")) ||
            Igual(campo, QStringLiteral("CuentaProveedor")) || Igual(campo, QStringLiteral("RutaImagen")))
            Agregar(db, p, campo, t, "'");
        else if (Igual(campo, QStringLiteral("Precio")))
            Agregar(db, p, QStringLiteral("Precio") + c.venta, t, "@");
        else if (Igual(campo, QStringLiteral("IdUnidad")) || Igual(campo, QStringLiteral("IdRubro")) ||
                 Igual(campo, QStringLiteral("IdTipo")))
            Agregar(db, p, campo, Cod4(t), "'");
        else if (Igual(campo, QStringLiteral("Costo"))) {
            // Cost also fills the supplier price column when that class exists and differs from
            // the sale class.
            if (!c.proveedor.isEmpty() && c.proveedor != c.venta)
                Agregar(db, p, QStringLiteral("Precio") + c.proveedor, t, "@");
            Agregar(db, p, QStringLiteral("Costo"), t, "@");
        } else if (Igual(campo, QStringLiteral("Codigo")))
            Agregar(db, p, QStringLiteral("CodigoBarra"), Id25(t), "'");
        else if (Igual(campo, QStringLiteral("TasaIVA")))
            Agregar(db, p, QStringLiteral("TasaIVA"), t, "@");
        else if (Igual(campo, QStringLiteral("CodigoArtProveedor")))
            Agregar(db, p, QStringLiteral("CodigoArtProveedor"), Id25(t), "'");
    }
    // Each checkbox column gets "1" or "0"; an empty column name is skipped.
    for (const auto& [campo, marcada] : d.marcas) {
        if (campo.trimmed().isEmpty()) continue;
        Agregar(db, p, campo.trimmed(), marcada ? QStringLiteral("1") : QStringLiteral("0"), "'");
    }
    Agregar(db, p, QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), "'");
    // The article statement is conditioned on the id alone.
    ArmarSentenciaSQL(p, lista, QStringLiteral("v_ma_articulos"), true,
                      QStringLiteral("IdArticulo = ") + db.SQLValue(Variant(id)));
    if (d.lista.trimmed().isEmpty()) return lista;

    const QString nombre = d.nombreLista;
    const QString lst = d.lista;
    // An existing price row is updated with just the columns the boxes set; a missing one is
    // inserted with every value, blank ones included.
    if (d.filaPrecio) {
        Agregar(db, p, QStringLiteral("NOMBRE"), nombre, "'", true);
        if (conPrecio) Agregar(db, p, QStringLiteral("PRECIO") + c.venta, precio, "@");
        Agregar(db, p, QStringLiteral("IDMONEDA"), QStringLiteral("   1"), "'");
        if (conCosto) {
            Agregar(db, p, QStringLiteral("Costo"), costo, "@");
            if (!c.proveedor.isEmpty() && c.proveedor != c.venta)
                Agregar(db, p, QStringLiteral("Precio") + c.proveedor, costo, "@");
        }
        Agregar(db, p, QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), "@");
        Agregar(db, p, QStringLiteral("TIPOLISTA"), QStringLiteral("V"), "'");
        if (conUtilidad) Agregar(db, p, QStringLiteral("UTILIDAD"), utilidad, "@");
        // A blank description leaves the row's stored description as it is.
        if (!descripcion.trimmed().isEmpty()) Agregar(db, p, QStringLiteral("DESCRIPCIONARTICULO"), descripcion, "'");
        if (conRubro) Agregar(db, p, QStringLiteral("RUBRO"), Cod4(rubro), "'");
        if (conUnidad) Agregar(db, p, QStringLiteral("Idunidad"), Cod4(unidad), "'");
        ArmarSentenciaSQL(p, lista, QStringLiteral("V_MA_PRECIOS"), true,
                          QStringLiteral("IdArticulo = ") + db.SQLValue(Variant(id)) +
                              QStringLiteral(" AND IDLISTA = ") + db.SQLValue(Variant(lst)) +
                              QStringLiteral(" AND TIPOLISTA = 'V'"));
    } else {
        Agregar(db, p, QStringLiteral("IDLISTA"), lst, "'", true);
        Agregar(db, p, QStringLiteral("NOMBRE"), nombre, "'");
        Agregar(db, p, QStringLiteral("IDARTICULO"), id, "'");
        Agregar(db, p, QStringLiteral("COSTO"), costo, "@");
        Agregar(db, p, QStringLiteral("PRECIO") + c.venta, precio, "@");
        Agregar(db, p, QStringLiteral("UTILIDAD"), utilidad, "@");
        Agregar(db, p, QStringLiteral("IDMONEDA"), QStringLiteral("   1"), "'");
        Agregar(db, p, QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), "@");
        Agregar(db, p, QStringLiteral("TIPOLISTA"), QStringLiteral("V"), "'");
        Agregar(db, p, QStringLiteral("DESCRIPCIONARTICULO"), descripcion, "'");
        Agregar(db, p, QStringLiteral("RUBRO"), Cod4(rubro), "'");
        Agregar(db, p, QStringLiteral("Idunidad"), Cod4(unidad), "'");
        ArmarSentenciaSQL(p, lista, QStringLiteral("V_MA_PRECIOS"), false);
    }
    return lista;
}

}  // namespace GrabarArticulo
