/*
 * Maps a form box's column name to its rule and holds the form-free checks that the article form
 * applies: VAT rate, text length, money range, supplier kind and the key column of a label. Column
 * and kind names are trimmed and compared with case ignored.
 */
#include "articles/ReglasArticulo.h"

#include "platform/Conversiones.h"
#include "platform/Variant.h"
#include "support/Q2Util.h"

namespace ReglasArticulo {

namespace {
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
}  // namespace

Regla ReglaDe(const QString& dataField) {
    const QString c = dataField.trimmed();
    // Because case is ignored, "codigo" and "CODIGO" both give CodigoBarra; a name missing from
    // the table falls through to Ninguna.
    const std::pair<const char*, Regla> tabla[] = {
        {"Codigo", Regla::CodigoBarra},   {"Utl_P1", Regla::Utilidad},          {"TasaIVA", Regla::TasaIva},
        {"Costo", Regla::Costo},          {"Precio", Regla::Precio},            {"IdUnidad", Regla::Unidad},
        {"idTipo", Regla::Marca},         {"idRubro", Regla::Rubro},            {"CuentaProveedor", Regla::Proveedor},
        {"CodigoArtProveedor", Regla::ArticuloProveedor},
    };
    for (const auto& [nombre, regla] : tabla)
        if (Igual(c, nombre)) return regla;
    return Regla::Ninguna;
}

// Only the three rules that are looked up in a code table have one; Proveedor, ArticuloProveedor
// and the rest give nothing.
std::optional<TablaCodigo> TablaDe(Regla regla) {
    switch (regla) {
    case Regla::Unidad: return TablaCodigo{QStringLiteral("v_ta_unidad"), QStringLiteral("idunidad")};
    case Regla::Marca: return TablaCodigo{QStringLiteral("v_ta_tipoarticulo"), QStringLiteral("idTipo")};
    case Regla::Rubro: return TablaCodigo{QStringLiteral("v_ta_rubros"), QStringLiteral("idRubro")};
    default: return std::nullopt;
    }
}

std::optional<QString> ValidarTasaIva(const QString& texto, const std::function<bool(float)>& configurada) {
    if (texto.trimmed().isEmpty()) return std::nullopt;
    const Currency v = gUtil().ValorNumero(Variant(texto));
    // A value of zero is let through, the same as a blank one.
    if (v.IsZero()) return std::nullopt;
    // The range is 0 to 100 with both ends included: 100 passes and 100.01 is refused.
    if (v > Currency(100) || v < Currency())
        return QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100");
    // The rate is handed over as a float, so the caller's list decides whether a value such as
    // 10.5 is enabled.
    if (!configurada(float(v.ToDouble()))) return QStringLiteral("Alicuota de IVA no habilitada en configuración");
    return std::nullopt;
}

std::optional<QString> ValidarLargo(Regla regla, const QString& texto) {
    // Characters of the untrimmed text are counted: 10 passes and 11 is checked, and only Costo
    // and Precio have a limit.
    if (texto.size() <= 10) return std::nullopt;
    if (regla == Regla::Costo) return QStringLiteral("Verifique el campo COSTO, limite 10 caracteres");
    if (regla == Regla::Precio) return QStringLiteral("Verifique el campo precio, limite 10 caracteres");
    return std::nullopt;
}

const std::vector<CajaImporte>& CajasImporte() {
    static const std::vector<CajaImporte> cajas = {
        {"TasaIVA", "Alicuota de IVA"}, {"Costo", "Costo"}, {"Utl_P1", "Utilidad"}, {"Precio", "Precio"}};
    return cajas;
}

std::optional<QString> ValidarImporte(const QString& nombre, const QString& texto) {
    const Variant v(texto.trimmed());
    // Only a number that CCur cannot hold is refused, because it raises ErrVb.
    if (!Conv::IsNumeric(v)) return std::nullopt;
    try {
        (void)Conv::CCur(v);
        return std::nullopt;
    } catch (const ErrVb&) {
        return QStringLiteral("Campo ") + nombre +
               QStringLiteral(": El importe excede el maximo admitido (922337203685477.5807)");
    }
}

bool EsProveedor(const QString& tipoVista) {
    const QString t = tipoVista.trimmed();
    // The kind is trimmed first, so " pr " also counts.
    return Igual(t, "PR") || Igual(t, "CL");
}

QString ColumnaClave(const QString& dataField) {
    const QString c = dataField.trimmed();
    // Unit fields resolve by IDUNIDAD and account fields by CODIGO; any other field resolves by
    // its own trimmed name.
    for (const char* u : {"UD_CPRA", "UD_STOCK", "UD_TTE", "UMCB1", "UMCB2", "UMCB3", "UMCB4"})
        if (Igual(c, u)) return QStringLiteral("IDUNIDAD");
    for (const char* k : {"CUENTAPROVEEDOR", "CUENTACONTABLE", "CUENTACONTABLEC", "politicaprecios"})
        if (Igual(c, k)) return QStringLiteral("CODIGO");
    return c;
}

}  // namespace ReglasArticulo
