// The article form's save: a new article registered (AltaArticulos), an existing one updated
// (ActualizarDatos). The statements are built by GrabarArticulo; this file reads the boxes, runs
// the statements and does the steps on the saved row: picture files, weighed barcode,
// automatic barcode and the copy to the points of sale.
#include "articles/FrmArtAlta.h"

#include "articles/ElCodigo.h"
#include "articles/GrabarArticulo.h"
#include "articles/ModGruposEmp.h"
#include "articles/PreciosVenta.h"
#include "articles/ReglasArticulo.h"
#include "articles/ProgramaCompras.h"
#include "articles/Rt_ImgThumbs.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "platform/Dialogos.h"
#include "platform/ado/Ado.h"
#include "startup/Configuracion.h"
#include "startup/Utilidades.h"
#include "support/Q2Util.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

namespace GA = GrabarArticulo;

namespace {

const QString kArticulos = QStringLiteral("V_MA_ARTICULOS");

QString Id25(const QString& id) { return gUtil().FormatoCodigo(id.trimmed(), 25); }
QString Cod4(const QString& c) { return gUtil().FormatoCodigo(c.trimmed(), 4); }

// One lookup statement on its own, its first error shown in a plain message.
void EnviarConAviso(DB_Dll& db, QString sql) {
    long afectados = 0;
    db.EjecutaConsultaSQL(sql, afectados);
    const ado::Errors& errores = db.Cnn().Errors();
    if (errores.Count() > 0) MsgBox(errores.Item(0).Description, vbOKOnly, QCoreApplication::applicationName());
}

// The price list of this save: none for the purchases program.
QString ListaDeLaForma() { return EsProgramaCompras() ? QString() : Cfg(QStringLiteral("Virn_ListaPR")); }

QString NombreLista(DB_Dll& db, const QString& lista4) {
    if (lista4.isEmpty()) return QString();
    return db.DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), lista4, QStringLiteral("Nombre"), QStringLiteral("IdLista"));
}

// A description box's text; the placeholder "..." that a label shows for a code without a row,
// copied into the box when an article is shown, is no description.
QString TextoDescripcion(const QLineEdit* caja) {
    const QString t = caja ? caja->text() : QString();
    return t.trimmed() == u"..." ? QString() : t;
}

bool TieneImagen(const QLabel* imagen) { return imagen && !imagen->pixmap().isNull(); }

// The price classes of a save; a setting that is no class is told, and gives none.
std::optional<GA::Clases> ClasesOAviso(bool retail) {
    QString mala;
    auto clases = GA::LeerClases(retail, mala);
    if (!clases) MsgBox(GA::MensajeClaseMala(mala), vbCritical, QStringLiteral("Aviso al operador"));
    return clases;
}

}  // namespace

// The saved row opened for a change through the recordset.
static bool AbrirFila(FrmArtAlta& f, DB_Dll& db, const QString& clave) {
    db.AbrirRecordset(QStringLiteral("SELECT * FROM v_ma_articulos WHERE IDARTICULO = ") + db.SQLValue(Variant(clave)),
                      *f.RsArticulo, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    return f.RsArticulo->State() != ado::adStateClosed && !f.RsArticulo->Eof();
}

static void Replicar(DB_Dll& db, const QString& clave) {
    QString tabla = kArticulos;
    ActualizaGEmpresas(tabla, 2, db.SQLValue(Variant(clave)));
}

// With a picture on the form: the picture stored (or the article's files deleted for an empty
// path), the row's picture columns set, the row saved and copied to the points of sale.
static void PasoImagen(FrmArtAlta& f, DB_Dll& db, const QString& id, const QString& clave) {
    if (!TieneImagen(f.imglogo)) return;
    if (AbrirFila(f, db, clave)) {
        ado::Recordset& rs = *f.RsArticulo;
        const QString ruta = f.Campo(QStringLiteral("RutaImagen"))->text().trimmed();
        if (!ruta.isEmpty()) {
            QString carpeta = f.RutaImagenes;
            QString destino;
            if (GuardarImagenArticulo(carpeta, ruta, id.trimmed(), 0, destino, true)) {
                rs[QStringLiteral("Imagen")].SetValue(Variant::Null());
                rs[QStringLiteral("desdetrigger")].SetValue(Variant(1));
                rs[QStringLiteral("RutaImagen")].SetValue(Variant(destino));
            }
        } else {
            BorrarImagenesArticulo(f.RutaImagenes, id.trimmed(), 0);
        }
        rs.Update();
        Replicar(db, clave);
    }
    db.CierraRecordset(*f.RsArticulo);
}

bool FrmArtAlta::CajaVaciada(const QLineEdit* caja, const QString& clave) const {
    if (!caja || caja->isHidden() || !caja->text().trimmed().isEmpty()) return false;
    if (articuloMostrado_.trimmed().isEmpty() || articuloMostrado_.trimmed() != clave.trimmed()) return false;
    return !textosMostrados_.value(DataField(caja).trimmed().toLower()).trimmed().isEmpty();
}

QString FrmArtAlta::ClaveArticulo(const QString& id) const {
    if (!claveEntregada_.isEmpty() && claveEntregada_.trimmed() == id.trimmed()) return claveEntregada_;
    return Id25(id);
}

bool FrmArtAlta::ImportesFueraDeRango() {
    for (const ReglasArticulo::CajaImporte& c : ReglasArticulo::CajasImporte()) {
        QLineEdit* caja = Campo(QString::fromLatin1(c.campo));
        if (!caja) continue;
        if (const auto mensaje = ReglasArticulo::ValidarImporte(QString::fromLatin1(c.nombre), caja->text())) {
            MsgBox(*mensaje, vbCritical, QStringLiteral("Aviso al operador..."));
            caja->setFocus();
            return true;
        }
    }
    return false;
}

void FrmArtAlta::AltaArticulos() {
    DB_Dll& db = gDbPrincipal();
    // This save's outcome alone decides whether the entry is kept.
    HayError = false;
    bool fin = false;
    auto paso = [&](const std::function<void()>& f) {
        const bool sigue = PasoConErrores(f, [&](const ado::Error& e) {
            const int r = InformarError(e, 18, QStringLiteral("AltaArticulos"));
            if (r != 4 && r != 5) HayError = true;
            return r;
        });
        if (!sigue) fin = true;
        return !fin;
    };
    auto parar = [&] {
        HayError = true;
        fin = true;
    };

    claveEntregada_.clear();
    // An amount money cannot hold would be written as 0: refused before anything is written.
    if (ImportesFueraDeRango()) {
        HayError = true;
        return;
    }

    std::optional<GA::Clases> clases;
    if (!paso([&] {
            clases = ClasesOAviso(ModoRetail);
            if (!clases) parar();
        }))
        return;

    // An article that already has the barcode, or without one the description, is updated.
    bool entregado = false;
    if (!paso([&] {
            const QString codigo = Campo(QStringLiteral("Codigo"))->text().trimmed();
            const QString descripcion = Campo(QStringLiteral("Descripcion"))->text().trimmed();
            QString id;
            if (!codigo.isEmpty()) {
                if (!db.ExisteEnTabla(kArticulos, codigo, QStringLiteral("codigobarra"))) return;
                id = db.DatosTabla(kArticulos, codigo, QStringLiteral("IDARTICULO"), QStringLiteral("codigobarra"));
            } else if (!descripcion.isEmpty()) {
                ado::Recordset rs;
                if (db.ExisteEnTabla(kArticulos, descripcion, QStringLiteral("DESCRIPCION"), &rs)) {
                    id = gUtil().LeerCampo(rs[QStringLiteral("IdArticulo")]).toString();
                    db.CierraRecordset(rs);
                } else {
                    ArticuloNuevo = Variant(true);
                    ArticuloExistente = false;
                    return;
                }
            } else {
                return;
            }
            ArticuloNuevo = Variant(false);
            ArticuloExistente = true;
            Campo(QStringLiteral("IdArticulo"))->setText(id.trimmed());
            claveEntregada_ = id;
            entregado = true;
        }))
        return;
    if (entregado) {
        ActualizarDatos();
        return;
    }
    CodArtNuevo.clear();

    // The new id, checked against every code an article answers to.
    QString id25;
    if (!paso([&] {
            id25 = GA::NuevoIdArticulo(
                db, [this](const QString& p) { Campo(QStringLiteral("IdArticulo"))->setText(p); },
                [this](const QString& t) { LblProceso->setText(t); });
            Campo(QStringLiteral("IdArticulo"))->setText(id25.trimmed());
            if (GA::CodigoResuelto(id25)) {
                MsgBox(QStringLiteral("No se pudo dar de alta automaticamente\r\nError al obtener el nuevo codigo ") + id25,
                       vbCritical, QStringLiteral("Atención"));
                parar();
            }
        }))
        return;
    const QString id = id25.trimmed();

    // Lookup codes: a description without a code gets one; the unit defaults to "  UD". Every
    // code gets its row, a blank one or one typed without a description too.
    GA::DatosAlta d;
    struct Consulta {
        const GA::TablaCodigo& tabla;
        const char* campo;
        const char* desc;
        QString* codigo;
    };
    const Consulta consultas[] = {{GA::Rubros(), "IdRubro", "IdRubro", &d.rubro},
                                  {GA::Marcas(), "IdTipo", "idTipo", &d.marca},
                                  {GA::Unidades(), "IdUnidad", "IdUnidad", &d.unidad}};
    for (const Consulta& c : consultas) {
        if (!paso([&] {
                QString& codigo = *c.codigo;
                codigo = Cod4(Campo(QString::fromLatin1(c.campo))->text());
                QString desc = TextoDescripcion(Descripcion(QString::fromLatin1(c.desc)));
                if (codigo.isEmpty() && !desc.trimmed().isEmpty()) {
                    codigo = Cod4(ElCodigo(db, c.tabla.tabla, desc));
                    if (codigo.isEmpty()) {
                        parar();  // ElCodigo has told why
                        return;
                    }
                }
                QString alta = desc;
                if (&c.tabla == &GA::Unidades()) {
                    if (codigo.isEmpty()) codigo = Cod4(QStringLiteral("UD"));
                    if (alta.trimmed().isEmpty()) alta = QStringLiteral("UNIDAD");
                }
                for (const QString& s : GA::SentenciasCodigo(db, c.tabla, codigo, alta, desc)) EnviarConAviso(db, s);
            }))
            return;
    }

    // The article row and its price row, in one transaction.
    if (!paso([&] {
            d.id = id;
            d.codigoBarra = Campo(QStringLiteral("Codigo"))->text().trimmed();
            d.descripcion = Campo(QStringLiteral("Descripcion"))->text().trimmed();
            d.cuentaProveedor = Campo(QStringLiteral("CuentaProveedor"))->text().trimmed();
            d.codigoArtProveedor = Campo(QStringLiteral("CodigoArtProveedor"))->text().trimmed();
            d.costo = Campo(QStringLiteral("Costo"))->text().trimmed();
            d.precio = Campo(QStringLiteral("Precio"))->text().trimmed();
            d.utilidad = Campo(QStringLiteral("Utl_P1"))->text().trimmed();
            d.tasaIva = Campo(QStringLiteral("TasaIVA"))->text().trimmed();
            d.rutaImagen = Campo(QStringLiteral("RutaImagen"))->text().trimmed();
            d.exento = Marca(QStringLiteral("Exento"))->isChecked();
            d.pesable = Marca(QStringLiteral("PESABLE"))->isChecked();
            d.fecha = FechaServidor();
            pIdLista = ListaDeLaForma();
            d.lista = ListaPrecioVenta(pIdLista);
            d.nombreLista = NombreLista(db, d.lista);
            Sentencias = GA::SentenciasAlta(db, d, *clases);
            bool fallo = false;
            long nativo = 0;
            QString ejecutado, descripcion;
            GActualizarDatoScript(db, Sentencias, fallo, nativo, false, false, ejecutado, descripcion, true);
            if (fallo) parar();
        }))
        return;
    CodArtNuevo = id25;

    paso([&] { PasoImagen(*this, db, id, id25); });
    if (fin) return;

    // A weighed item without a barcode gets its id as one.
    paso([&] {
        QLineEdit* codigo = Campo(QStringLiteral("Codigo"));
        if (!Marca(QStringLiteral("PESABLE"))->isChecked() || !codigo->text().trimmed().isEmpty()) return;
        codigo->setText(GA::CodigoPesable(id, DigitosCodigo));
        if (AbrirFila(*this, db, id25)) {
            ado::Recordset& rs = *RsArticulo;
            rs[QStringLiteral("desdetrigger")].SetValue(Variant(1));
            rs[QStringLiteral("codigobarra")].SetValue(Variant(Id25(codigo->text())));
            rs.Update();
            Replicar(db, id25);
        }
        db.CierraRecordset(*RsArticulo);
    });
}

void FrmArtAlta::ActualizarDatos() {
    DB_Dll& db = gDbPrincipal();
    // The box an error message names: the id before the statements are built, the sale price after.
    int indiceCaja = 0;
    bool fin = false;
    auto paso = [&](const std::function<void()>& f) {
        const bool sigue = PasoConErrores(f, [&](const ado::Error& e) -> int {
            HayError = true;
            QLineEdit* caja = txtFields(indiceCaja);
            const int r = ErrorActualizarDatos(db, e, caja ? DataField(caja) : QString());
            if (r == 4 || r == 5 || r == 3) return r;
            if (caja) caja->setFocus();
            return 0;
        });
        if (!sigue) fin = true;
        return !fin;
    };
    auto parar = [&] {
        HayError = true;
        fin = true;
    };

    std::optional<GA::Clases> clases;
    if (!paso([&] {
            clases = ClasesOAviso(ModoRetail);
            if (clases)
                ClaseVenta = clases->venta;
            else
                parar();
        }))
        return;
    const QString id = Campo(QStringLiteral("IdArticulo"))->text().trimmed();
    const QString clave = ClaveArticulo(id);

    // An update that would touch no article row is refused before anything is written: it would
    // otherwise add a price row for an id no article has, and tell it as saved.
    if (!paso([&] {
            ado::Recordset rs;
            db.AbrirRecordset(QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO = ") +
                                  db.SQLValue(Variant(clave)),
                              rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            const bool hay = rs.State() != ado::adStateClosed && !rs.Eof();
            db.CierraRecordset(rs);
            if (!hay) {
                MsgBox(QStringLiteral("No se ha grabado: no existe el articulo ") + id, vbCritical,
                       QStringLiteral("Aviso al operador"));
                parar();
            }
        }))
        return;

    // Codes from the descriptions on the form. A blank description leaves the code as stored,
    // unless it was emptied on the article shown: its code is emptied too, the unit's is "UD".
    QSet<QString> codigosVaciados;
    const bool enPantalla = !articuloMostrado_.trimmed().isEmpty() && articuloMostrado_.trimmed() == clave.trimmed();
    struct Consulta {
        const GA::TablaCodigo& tabla;
        const char* campo;
        const char* desc;
    };
    const Consulta consultas[] = {{GA::Rubros(), "IdRubro", "idRubro"},
                                  {GA::Marcas(), "IdTipo", "idTipo"},
                                  {GA::Unidades(), "IdUnidad", "idunidad"}};
    for (const Consulta& c : consultas) {
        if (!paso([&] {
                const QLineEdit* cajaDesc = Descripcion(QString::fromLatin1(c.desc));
                const QString desc = TextoDescripcion(cajaDesc);
                const QLabel* etiqueta = EtiquetaDesc(QString::fromLatin1(c.desc));
                const QString mostrada = etiqueta ? etiqueta->text().trimmed() : QString();
                const bool vaciada = enPantalla && cajaDesc && cajaDesc->text().trimmed().isEmpty() &&
                                     !mostrada.isEmpty() && mostrada != u"...";
                QString codigo;
                if (!desc.trimmed().isEmpty()) {
                    for (int intento = 0; intento < 2 && codigo.isEmpty(); ++intento) {
                        QString valor = desc;
                        codigo = Cod4(ElCodigo(db, c.tabla.tabla, valor));
                    }
                    if (codigo.isEmpty()) {
                        parar();  // ElCodigo has told why
                        return;
                    }
                }
                QString alta = desc;
                if (&c.tabla == &GA::Unidades() && codigo.isEmpty() &&
                    (vaciada || db.DatosTabla(kArticulos, clave, QStringLiteral("IDUNIDAD"), QStringLiteral("IDARTICULO"))
                                    .trimmed()
                                    .isEmpty())) {
                    codigo = Cod4(QStringLiteral("UD"));
                    alta = QStringLiteral("UNIDAD");
                }
                Campo(QString::fromLatin1(c.campo))->setText(codigo);
                // A blank description leaves the article's code as it is: no row to add or rename.
                // An emptied one leaves the article on the blank code, whose row it gets as a new
                // article does.
                if (codigo.isEmpty() && !vaciada) return;
                if (codigo.isEmpty()) codigosVaciados.insert(QString::fromLatin1(c.campo).toLower());
                for (const QString& s : GA::SentenciasCodigo(db, c.tabla, codigo, alta, desc)) EnviarConAviso(db, s);
            }))
            return;
    }

    // A weighed item without a barcode gets its id as one.
    if (!paso([&] {
            QLineEdit* codigo = Campo(QStringLiteral("Codigo"));
            if (Marca(QStringLiteral("PESABLE"))->isChecked() && codigo->text().trimmed().isEmpty())
                codigo->setText(GA::CodigoPesable(id, DigitosCodigo));
        }))
        return;

    // The article row and its price row, in one transaction.
    if (!paso([&] {
            GA::DatosActualizacion d;
            d.id = id;
            d.clave = clave;
            const QList<int> indices = txtFields.Indices();
            for (int i : indices) {
                QLineEdit* caja = txtFields(i);
                const QString campo = DataField(caja).trimmed().toLower();
                // The code boxes were just written from the descriptions: emptied when those were.
                const bool deCodigo = campo == u"idrubro" || campo == u"idtipo" || campo == u"idunidad";
                d.cajas.push_back({DataField(caja), caja->text(),
                                   deCodigo ? codigosVaciados.contains(campo) : CajaVaciada(caja, clave)});
            }
            for (QCheckBox* m : ChkFields)
                if (m) d.marcas.emplace_back(DataField(m), m->isChecked());
            pIdLista = ListaDeLaForma();
            IdListaActual = pIdLista;
            d.lista = ListaPrecioVenta(IdListaActual);
            if (!d.lista.isEmpty()) {
                d.nombreLista = NombreLista(db, d.lista);
                ado::Recordset rs;
                db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_PRECIOS WHERE IDLISTA = ") +
                                      db.SQLValue(Variant(d.lista)) + QStringLiteral(" AND IDARTICULO = ") +
                                      db.SQLValue(Variant(clave)) + QStringLiteral(" AND TIPOLISTA = 'V'"),
                                  rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
                d.filaPrecio = rs.State() != ado::adStateClosed && !rs.Eof();
                db.CierraRecordset(rs);
            }
            Sentencias = GA::SentenciasActualizacion(db, d, *clases);
            indiceCaja = 2;
            bool fallo = false;
            long nativo = 0;
            QString ejecutado, descripcion;
            GActualizarDatoScript(db, Sentencias, fallo, nativo, false, false, ejecutado, descripcion, true);
            HayError = fallo;
            if (fallo) fin = true;
        }))
        return;
    if (fin) return;

    paso([&] { PasoImagen(*this, db, id, clave); });
    if (fin) return;

    // The automatic barcode: the row's internal Id.
    paso([&] {
        if (Cfg(QStringLiteral("CodigoBarraAutomatico")).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) != 0)
            return;
        if (AbrirFila(*this, db, clave)) {
            ado::Recordset& rs = *RsArticulo;
            rs[QStringLiteral("codigobarra")].SetValue(
                Variant(Id25(gUtil().LeerCampo(rs[QStringLiteral("Id")]).toString())));
            rs.Update();
        }
        db.CierraRecordset(*RsArticulo);
    });
}
