// Showing an article that exists: its row on the boxes, the price of the form's list, the VAT
// rate, the calculator once, its picture and the reference prices. Each step on its own.
#include "articles/FrmArtAlta.h"

#include "articles/ImagenFormaArticulo.h"
#include "articles/PreciosVenta.h"
#include "articles/Rt_ImgThumbs.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "formkit/PictureBox.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/ado/Ado.h"
#include "startup/Configuracion.h"
#include "support/Q2Util.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <optional>

namespace {

// A column's value that must not be Null, as the platform refuses Null for a text.
Variant NoNulo(const Variant& v) {
    if (v.IsNull()) throw ErrVb::UsoDeNull();
    return v;
}

}  // namespace

void FrmArtAlta::AsignarDatos() {
    ado::Recordset& rs = *RsArticulo;
    // The class as a column suffix, or none when the setting is no whole number: then no price
    // is read at all, so that no setting ever becomes part of a statement.
    std::optional<QString> clase;
    QCheckBox* exento = ChkFields[0];
    QCheckBox* pesable = ChkFields[1];
    const auto marca = [&rs](QCheckBox* c) {
        const Variant v = rs[DataField(c).trimmed()].Value();
        c->setChecked(!v.IsNull() && v.toBool());
    };
    const std::function<void()> pasos[] = {
        [&] {
            clase = ClasePrecio(Cfg(QStringLiteral("ClasePrecioVenta")));
            ClaseVenta = clase.value_or(QString());
        },
        [&] { ArticuloExistente = true; },
        [&] { gTextos().ClsAsignarDatos(txtFields, rs); },
        [&] { Campo(QStringLiteral("Descripcion"))->setText(NoNulo(rs[QStringLiteral("Descripcion")].Value()).toString()); },
        [&] { marca(exento); },
        [&] { marca(pesable); },
        [&] {
            LblProceso->setText(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
            LblProceso->repaint();
        },
        [&] { CodArtNuevo = Campo(QStringLiteral("IdArticulo"))->text(); },
        [&] { pIdLista = Cfg(QStringLiteral("Virn_ListaPR")); },
        [&] {
            if (!clase) return;
            QLineEdit* precio = Campo(QStringLiteral("Precio"));
            const QString lista = ListaPrecioVenta(pIdLista);
            if (lista.isEmpty()) {
                precio->setText(NoNulo(rs[QStringLiteral("Precio") + *clase].Value()).toString());
                return;
            }
            DB_Dll& db = gDbPrincipal();
            const QString sql = QStringLiteral("select precio") + *clase +
                                QStringLiteral(" from v_ma_precios where tipolista = 'V' and idlista = ") +
                                db.SQLValue(Variant(lista)) + QStringLiteral(" and idarticulo = ") +
                                db.SQLValue(Variant(gUtil().FormatoCodigo(CodArtNuevo, 25)));
            ado::Recordset r;
            db.AbrirRecordset(sql, r, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            if (!r.Eof()) precio->setText(NoNulo(r.Valor(0)).toString());
        },
        [&] {
            QLineEdit* iva = Campo(QStringLiteral("TasaIva"));
            const Currency tasa = gUtil().ValorNumero(Variant(iva->text()));
            TasaIvaGeneral = tasa.IsZero() ? gUtil().ValorNumero(Variant(Cfg(QStringLiteral("PIVA")))) : tasa;
            iva->setText(Variant(TasaIvaGeneral).toString());
        },
        [&] { PrecioAnterior = Conv::CCur(Variant(Campo(QStringLiteral("Precio"))->text())); },
        [&] { CostoAnterior = Conv::CCur(Variant(Campo(QStringLiteral("Costo"))->text())); },
        [&] {
            QString campo = QStringLiteral("Precio");
            CalcularPrecio(campo, Variant(PrecioAnterior).toString(), false);
        },
        [&] {
            QString carpeta = ResolverRutaImagen(RutaImagenes);
            if (carpeta.isEmpty()) carpeta = CarpetaImagenesForma(RutaImagenes);
            const QString id = Conv::Trim(gUtil().LeerCampo(rs[QStringLiteral("IdArticulo")]).toString());
            const bool conRuta = !gUtil().LeerCampo(rs[QStringLiteral("RutaImagen")]).toString().isEmpty();
            if (!conRuta) imglogo->clear();
            const ImagenArticulo imagen = UbicarImagenArticulo(carpeta, id, conRuta);
            if (imagen.archivo.isEmpty()) {
                imglogo->clear();
                PicLogo->clear();
                return;
            }
            AsignarFoto(imagen.archivo);
            if (imagen.principal) Campo(QStringLiteral("RutaImagen"))->setText(imagen.archivo);
        },
        [&] {
            bool error = false;
            QString mensaje;
            ObtenerDescMaestra2025(Conv::Trim(gUtil().LeerCampo(rs[QStringLiteral("codigobarra")]).toString()), error,
                                   mensaje, true);
        },
    };
    for (const auto& paso : pasos) PasoConErrores(paso, [](const ado::Error&) { return int(vbIgnore); });
    // What the boxes show now is this article's: a box emptied from here on is saved empty.
    textosMostrados_.clear();
    for (int i : txtFields.Indices()) textosMostrados_.insert(DataField(txtFields(i)).trimmed().toLower(), txtFields(i)->text());
    articuloMostrado_.clear();
    PasoConErrores([&] { articuloMostrado_ = gUtil().LeerCampo(rs[QStringLiteral("IdArticulo")]).toString(); },
                   [](const ado::Error&) { return int(vbIgnore); });
}
