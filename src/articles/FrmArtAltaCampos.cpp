// The article form's field rules, its F5 lookup, the description labels and the price
// calculator: the form reads its boxes, runs the plain rules and writes back what changed.
#include "articles/FrmArtAlta.h"

#include "articles/CalculoPrecio.h"
#include "articles/ReglasArticulo.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "formkit/PictureBox.h"
#include "lookup/Def_QConsulta.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/SubConsultaLike.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Teclas.h"
#include "platform/ado/Ado.h"
#include "startup/Configuracion.h"
#include "support/Q2Util.h"
#include "vouchers/BusquedasGenericas.h"
#include "vouchers/Cuentas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <initializer_list>

using ReglasArticulo::Regla;

namespace {

// Case-insensitive comparison, used for table tags and DataField names throughout this file.
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A box the rule needs and the form lacks: the platform's missing control-array element.
template <class W>
W* Existe(W* w) {
    // A null widget throws error 340. The dialog in PasosCampoValida answers it with Ignore and
    // asks nothing, so the step that needed the box is simply passed over. For example, a missing
    // `TxtDesc(2)` ends that step early while later steps still run.
    if (!w) throw ErrVb(340, QStringLiteral("El elemento 0 de la matriz de controles no existe"));
    return w;
}

// The steps of a rule under the data layer's error box: a missing element is passed over, 4
// repeats the step, 5 goes on; false when the routine is left.
bool PasosCampoValida(std::initializer_list<std::function<void()>> pasos) {
    // Only number 340 bypasses the user. Any other data error goes to the main connection's error
    // box, with Abort/Retry/Ignore buttons and the routine name `CAMPO_VALIDA`.
    const auto dialogo = [](const ado::Error& e) {
        if (e.Number == 340) return int(vbIgnore);
        return int(gDbPrincipal().TratamientoErrores(e, vbAbortRetryIgnore + vbCritical, QStringLiteral("CAMPO_VALIDA")));
    };
    // Steps run in the listed order. The first one whose error handling reports false stops the
    // remaining steps and makes the routine return false.
    for (const auto& p : pasos)
        if (!PasoConErrores(p, dialogo)) return false;
    return true;
}

// Reads a column through `LeerCampo` and returns it as text, for descriptions and type codes.
QString ValorDe(ado::Recordset& rs, const QString& columna) {
    return gUtil().LeerCampo(rs.Fields().Item(columna)).toString();
}

}  // namespace

// ---- CampoValida

void FrmArtAlta::CampoValida(QLineEdit* Texto) {
    // Reset first so an earlier failure does not carry over. Callers read `HayError` after the
    // call to decide whether the value stands.
    HayError = false;
    // A null box checks nothing and leaves `HayError` false.
    if (!Texto) return;
    const QString texto = Texto->text();
    // The box's DataField selects which rule runs; a DataField with no rule reaches
    // `Regla::Ninguna` and does nothing.
    const Regla regla = ReglasArticulo::ReglaDe(DataField(Texto));
    const QString campo = DataField(Texto).trimmed();
    auto error = [this](const QString& mensaje) {
        HayError = true;
        MensajeError = mensaje;
    };
    DB_Dll& db = gDbPrincipal();
    bool sigue = true;

    switch (regla) {
    case Regla::CodigoBarra: {
        articuloMostrado_.clear();  // shown again below when the barcode finds one
        const QString codigo = texto.trimmed();
        // An empty barcode marks a new article and sets `hecho`. That skips the lookup, the
        // display and the master description, while the image step and the focus move still run.
        bool hecho = codigo.isEmpty();
        if (hecho) {
            ArticuloNuevo = Variant(true);
            ArticuloExistente = false;
        }
        bool existe = false;
        sigue = PasosCampoValida({
            [&] {
                // The barcode is padded to the 25-character code form before the `codigobarra`
                // lookup. A row found is left in `RsArticulo`, which AsignarDatos then reads.
                if (!hecho)
                    existe = db.ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), gUtil().FormatoCodigo(codigo, 25),
                                              QStringLiteral("codigobarra"), RsArticulo.get(), Variant(8), QString(),
                                              true);
            },
            [&] {
                if (hecho || !existe) return;
                AsignarDatos();
                VerRelacion();
                // Copies the first three description labels, just filled by VerRelacion, into the
                // description boxes. If a box is missing, the throw skips the lines below, so
                // `hecho` stays false and the master lookup step also runs.
                for (int i : {0, 1, 2}) Existe(TxtDesc(i))->setText(Existe(lblDesc[size_t(i)])->text());
                ArticuloNuevo = Variant(false);
                ArticuloExistente = true;
                hecho = true;
            },
            [&] {
                if (hecho) return;
                bool pError = false;
                QString mensaje;
                // An unknown barcode asks the master service for a description; the untrimmed text
                // is passed.
                const QString descripcion = ObtenerDescMaestra(texto, pError, mensaje);
                QLineEdit* desc = Existe(Campo(QStringLiteral("Descripcion")));
                // With ChkLimpiar off, the description is written even when blank. With it on, a
                // blank answer clears IdArticulo and asks the user to type the description.
                if (!ChkLimpiar->isChecked()) {
                    desc->setText(descripcion);
                } else if (!descripcion.trimmed().isEmpty()) {
                    desc->setText(descripcion);
                } else {
                    Existe(Campo(QStringLiteral("IdArticulo")))->clear();
                    MsgBox(QStringLiteral("El producto no existe, complete la descripcion para darlo de alta!"),
                           vbInformation, QStringLiteral("Atenciòn"));
                }
                ArticuloNuevo = Variant(true);
                ArticuloExistente = false;
            },
            [&] {
                // A picture is downloaded only when none is shown and ChkBuscarImagen is checked.
                if (PicLogo->pixmap().isNull() && ChkBuscarImagen->isChecked()) DescargarImagen();
            },
            [&] { Existe(Campo(QStringLiteral("Precio")))->setFocus(); },
        });
        break;
    }
    case Regla::Utilidad:
        sigue = PasosCampoValida({[&] {
            if (Grabando) return;
            QString nombre = campo;
            // A copy is passed because CalcularPrecio takes the field name by reference.
            CalcularPrecio(nombre, texto, true);
        }});
        break;
    case Regla::TasaIva:
        sigue = PasosCampoValida({[&] {
            // A returned message marks the error. The IVA rate is checked against the known rates
            // through `EsAlicuotaIVA`.
            if (const auto m = ReglasArticulo::ValidarTasaIva(texto, [](float t) { return EsAlicuotaIVA(t); })) error(*m);
        }});
        break;
    case Regla::Costo:
    case Regla::Precio: {
        const bool esCosto = regla == Regla::Costo;
        // Bound to the member, so the value stored below is remembered between validations.
        // Retyping Precio 100 as 100 does not recalculate; changing it to 120 does.
        Currency& anterior = esCosto ? CostoAnterior : PrecioAnterior;
        sigue = PasosCampoValida({
            [&] {
                if (const auto m = ReglasArticulo::ValidarLargo(regla, texto)) error(*m);
            },
            [&] {
                // During a save, this step neither recalculates nor updates the remembered amount.
                if (Grabando) return;
                const Currency v = gUtil().ValorNumero(Variant(texto));
                if (v != anterior) {
                    QString nombre = esCosto ? QStringLiteral("Costo") : QStringLiteral("Precio");
                    CalcularPrecio(nombre, texto, false);
                }
                anterior = v;
            },
        });
        break;
    }
    case Regla::Unidad:
    case Regla::Marca:
    case Regla::Rubro: {
        const ReglasArticulo::TablaCodigo t = *ReglasArticulo::TablaDe(regla);
        sigue = PasosCampoValida({
            [&] {
                // A code found writes its description both to the label and to the box beside the
                // code.
                if (db.ExisteEnTabla(t.Tabla, texto, t.Columna, RsAux.get(), Variant(8), QString(), true)) {
                    const QString descripcion = ValorDe(*RsAux, QStringLiteral("Descripcion"));
                    Existe(EtiquetaDesc(campo))->setText(descripcion);
                    Existe(Descripcion(campo))->setText(descripcion);
                } else {
                    // The user types the description of a new code there; the save creates it.
                    Existe(Descripcion(campo))->setFocus();
                }
            },
            [&] {
                // Only for Rubro: the category is read with its code padded to 4 characters, and
                // its `pesable` flag is copied to the article's pesable check box. A closed
                // recordset or no row leaves the box as it is.
                if (regla != Regla::Rubro || texto.trimmed().isEmpty()) return;
                ado::Recordset rs;
                db.AbrirRecordset(QStringLiteral("select * from v_ta_rubros where idrubro = ") +
                                      db.SQLValue(Variant(gUtil().FormatoCodigo(texto.trimmed(), 4))),
                                  rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
                if (rs.State() != ado::adStateOpen || rs.Eof()) return;
                Existe(Marca(QStringLiteral("pesable")))
                    ->setChecked(gUtil().LeerCampo(rs.Fields().Item(QStringLiteral("pesable"))).toBool());
            },
        });
        break;
    }
    case Regla::Proveedor: {
        // An empty provider account passes without checks; `HayError` stays false.
        if (texto.trimmed().isEmpty()) break;
        QString codigo = texto;
        bool hallada = false;
        ado::Recordset rs;
        sigue = PasosCampoValida({
            [&] {
                bool opcional = false;
                hallada = ExisteCuenta(codigo, &rs, true, opcional);
                if (!hallada) error(QStringLiteral("El Codigo Ingresado es inexistente!!!"));
            },
            [&] {
                if (!hallada) return;
                Texto->setText(codigo);
                // The account's `TipoVista` decides whether it is a provider. A non-provider sets
                // the error and skips the description refresh and the focus move.
                if (!ReglasArticulo::EsProveedor(ValorDe(rs, QStringLiteral("TipoVista")))) {
                    error(QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
                    return;
                }
                VerRelacion();
                Texto->setText(codigo);
                EnfocaProveedor();
            },
        });
        break;
    }
    case Regla::ArticuloProveedor: {
        // An empty provider article code is not checked.
        if (texto.trimmed().isEmpty()) break;
        sigue = PasosCampoValida({[&] {
            ado::Recordset rs;
            // Looks for an article with the same provider account and the same provider code,
            // padded to 25 characters. It warns only while the form is not showing an existing
            // article.
            db.AbrirRecordset(QStringLiteral("select idarticulo from v_ma_articulos where cuentaproveedor= ") +
                                  db.SQLValue(Variant(Existe(Campo(QStringLiteral("CuentaProveedor")))->text())) +
                                  QStringLiteral(" and codigoartproveedor=") +
                                  db.SQLValue(Variant(gUtil().FormatoCodigo(texto.trimmed(), 25))),
                              rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            // Only a warning: the article may still be saved.
            if (rs.State() == ado::adStateOpen && !rs.Eof() && !ArticuloExistente)
                MsgBox(QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede "
                                      "continuar"),
                       vbInformation, QStringLiteral("Atencion"));
        }});
        break;
    }
    case Regla::Ninguna:
        break;
    }
    // False means an error dialog ended the routine. No rule message is shown, and `MensajeError`
    // is kept.
    if (!sigue) return;
    // The message is shown once and blanked; `HayError` stays true for the caller.
    if (HayError) {
        MsgBox(MensajeError, vbCritical, QStringLiteral("Aviso al operador..."));
        MensajeError.clear();
    }
}

// ---- F5

void FrmArtAlta::Consultar() {
    // Works on the box that last had the focus. Its Tag names the table to look up; an empty Tag
    // means there is no lookup.
    QLineEdit* caja = txtFields(CampoActual);
    if (!caja) return;
    const auto dialogo = [](const ado::Error& e) { return int(InformarError(e, 18, QStringLiteral("Consultar"))); };
    const QString tabla = Tag(caja).trimmed();
    if (tabla.isEmpty()) return;
    QString valor;
    bool terminado = false;
    const auto paso = [&](const std::function<void()>& p) { return !terminado && PasoConErrores(p, dialogo); };

    // Article lookup: the like-search opens, and the chosen row's IdArticulo is read back from the
    // shared lookup results.
    if (Igual(tabla, QStringLiteral("V_MA_ARTICULOS"))) {
        bool existe = false;
        QString codigoBarra;
        if (!paso([&] {
                QString texto, resultado, r2, r3, r4;
                SubConsultaLike(QStringLiteral("V_MA_Articulos"), texto, resultado, 0, false, QString(), r2, r3, r4);
            }))
            return;
        if (!paso([&] {
                // The returned column must be set before `ValorDevuelto` is read.
                gConsultas().CampoDevuelto = QStringLiteral("IdArticulo");
                valor = gConsultas().ValorDevuelto.toString();
            }))
            return;
        // A cancelled lookup brings no article.
        if (!paso([&] {
                // The chosen id, padded to 25 characters, is looked up by IDARTICULO into
                // `RsArticulo`.
                existe = !valor.trimmed().isEmpty() &&
                         gDbPrincipal().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"),
                                                      gUtil().FormatoCodigo(valor.trimmed(), 25),
                                                      QStringLiteral("IDARTICULO"), RsArticulo.get(), Variant(8),
                                                      QString(), true);
            }))
            return;
        // When the article is found, its barcode goes into `txtFields(8)` and the article is
        // shown. The current box then also gets the barcode, and the routine returns without
        // simulating Enter.
        if (existe) {
            for (const auto& p : std::initializer_list<std::function<void()>>{
                     [&] {
                         codigoBarra = ValorDe(*RsArticulo, QStringLiteral("codigobarra"));
                         Existe(txtFields(8))->setText(codigoBarra);
                     },
                     [&] { AsignarDatos(); },
                     [&] { VerRelacion(); },
                     [&] {
                         for (int i : {0, 1, 2}) Existe(TxtDesc(i))->setText(Existe(lblDesc[size_t(i)])->text());
                     },
                     [&] {
                         ArticuloNuevo = Variant(false);
                         ArticuloExistente = true;
                     },
                     [&] { Existe(txtFields(CampoActual))->setText(codigoBarra.trimmed()); },
                 })
                if (!PasoConErrores(p, dialogo)) return;
            // When the id is not found, control falls through: the id itself goes into the box and
            // Enter is simulated.
            return;
        }
    } else if (Igual(tabla, QStringLiteral("FECHA"))) {
        // A FECHA tag brings today's date, which is written untrimmed below.
        valor = gUtil().Hoy();
    } else if (!paso([&] {
                   QString t = tabla, campos, clave, segundo, condicion;
                   // Any other tag opens the generic lookup on that table; the chosen key comes
                   // back in `clave`.
                   QConsulta(t, campos, clave, segundo, true, condicion);
                   valor = clave;
               })) {
        return;
    }

    if (valor.trimmed().isEmpty()) return;
    // A lookup on COMPROBANTES never writes to the box.
    if (Igual(tabla, QStringLiteral("COMPROBANTES"))) return;
    if (!PasoConErrores(
            [&] {
                Existe(txtFields(CampoActual))
                    ->setText(Igual(tabla, QStringLiteral("FECHA")) ? valor : valor.trimmed());
            },
            dialogo))
        return;
    // Confirmed as if the user had pressed Enter in the box.
    PasoConErrores([&] { txtFields_KeyDown(CampoActual, vbKeyReturn, 0); }, dialogo);
}

// ---- Description labels

void FrmArtAlta::VerRelacion() {
    DB_Dll& db = gDbPrincipal();
    // For each label, finds the boxes sharing its DataField whose Tag names a table other than
    // FECHA. An empty code shows "..."; otherwise the description is looked up.
    for (QLabel* etiqueta : lblDesc) {
        if (!etiqueta) continue;
        for (int i : txtFields.Indices()) {
            QLineEdit* caja = txtFields(i);
            const QString tag = Tag(caja).trimmed();
            const QString campo = DataField(caja).trimmed();
            if (campo.isEmpty() || tag.isEmpty() || Igual(tag, QStringLiteral("FECHA"))) continue;
            if (!Igual(DataField(etiqueta).trimmed(), campo)) continue;
            const QString codigo = caja->text().trimmed();
            if (codigo.isEmpty()) {
                etiqueta->setText(QStringLiteral("..."));
                continue;
            }
            // The key column comes from the label's DataField through `ColumnaClave`.
            const QString clave = ReglasArticulo::ColumnaClave(DataField(etiqueta));
            // Providers take DESCRIPCION from MA_CUENTAS. Other codes read the box's Tag table, at
            // the column named by the label's Tag.
            const QString descripcion =
                Igual(tag, QStringLiteral("VT_PROVEEDORES"))
                    ? db.DatosTabla(QStringLiteral("MA_CUENTAS"), codigo, QStringLiteral("DESCRIPCION"), clave)
                    : db.DatosTabla(tag, codigo, Tag(etiqueta).trimmed(), clave);
            etiqueta->setText(descripcion);
            // The tooltip repeats the description so that long text can still be read.
            etiqueta->setToolTip(descripcion);
        }
    }
}

// Moves the focus to the provider account box when the form has one, and always returns an empty
// Variant.
Variant FrmArtAlta::EnfocaProveedor() {
    if (QLineEdit* c = Campo(QStringLiteral("cuentaproveedor"))) c->setFocus();
    return Variant();
}

// ---- Price calculator

void FrmArtAlta::CalcularPrecio(QString& Campo, const QString& Texto, bool DesdeUtilidad) {
    // The values come from the boxes, not from this argument.
    Q_UNUSED(Texto);
    // A missing box reads as empty text.
    auto texto = [this](const char* c) {
        QLineEdit* caja = this->Campo(QString::fromLatin1(c));
        return caja ? caja->text() : QString();
    };
    // The calculator is given Costo, Utl_P1, Precio and TasaIVA, in that order.
    CalculoPrecio::Casillas casillas{texto("Costo"), texto("Utl_P1"), texto("Precio"), texto("TasaIVA")};
    CalculoPrecio::Ajustes ajustes;
    QCheckBox* exento = Marca(QStringLiteral("Exento"));
    // The article counts as exempt only when the Exento box exists and is checked.
    ajustes.Exento = exento && exento->isChecked();
    ajustes.PreciosConIva = PreciosConIva;
    ajustes.Clase2IncluyeIva = Clase2IncluyeIva;
    // The IVA percentage is read from the configuration on every call, not from `TasaIvaGeneral`.
    ajustes.Piva = Cfg(QStringLiteral("PIVA"));
    const CalculoPrecio::Resultado r = CalculoPrecio::Calcular(Campo, casillas, DesdeUtilidad, ajustes);
    // Only the values the calculator returns are written back. Updating `PrecioAnterior` lets the
    // next Precio validation see the written price as unchanged, so it does not recalculate it.
    if (r.Precio)
        if (QLineEdit* c = this->Campo(QStringLiteral("Precio"))) c->setText(*r.Precio);
    if (r.PrecioAnterior) PrecioAnterior = *r.PrecioAnterior;
    if (r.Utilidad)
        if (QLineEdit* c = this->Campo(QStringLiteral("Utl_P1"))) c->setText(*r.Utilidad);
}
