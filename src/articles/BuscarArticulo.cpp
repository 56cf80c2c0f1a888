/*
 * Resolves a typed or scanned code into a row of V_MA_ARTICULOS. BuscarArticulo first strips a
 * quantity prefix and a lot prefix and tries an exact id or barcode search. If that misses, it
 * decides whether the code can be a weighed-item label, and when the configured template matches a
 * row of kPlantillas, LeerEtiqueta cuts the code, quantity and amount out of it. Busqueda then
 * runs the look-ups in a fixed order on the caller's one recordset, so each query replaces the
 * previous one. The executable lists set by RegistrarProgramasBuscarArticulo switch the prefix
 * reading and the business-unit check.
 */
#include "articles/BuscarArticulo.h"

#include "data/DB_Dll.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Sistema.h"
#include "startup/ContextoUsuario.h"
#include "support/Q2Util.h"
#include "vouchers/Lectura.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

using Conv::Mid;
using Conv::Trim;

// Function-local static, empty until RegistrarProgramasBuscarArticulo fills it; while empty,
// EsEstePrograma is false for it.
QStringList& ProgramasMaestro() {
    static QStringList l;
    return l;
}
QStringList& ProgramasVentas() {
    static QStringList l;
    return l;
}
// Compares the executable's file name without its path or last suffix, in any case: "Fondero.exe"
// is compared as "Fondero".
bool EsEstePrograma(const QStringList& nombres) {
    return nombres.contains(QFileInfo(Sistema::NombreEjecutable()).completeBaseName(), Qt::CaseInsensitive);
}

// ---- Weighed-item labels ----

// Characters of the label: from a position counted from the label's start s, or from the
// code's first character.
struct Tramo {
    // Added to the label's start s unless absoluto. With s = 1, a tramo {6, 5} starts Mid at 7.
    int desde = 0;
    int largo = 0;
    bool absoluto = false;
};

// What a template reads from a label. Codes and amounts are cut from the code as it stood
// before the template rewrote it.
struct ReglaPlantilla {
    const char* plantilla;
    Tramo codigo;
    bool codigoSolo12o13;    // the code is rewritten only for labels of 12 or 13 characters
    bool codigoComoNumero;   // the code's digits are written back as a number (zeros dropped)
    enum class Cantidad { Igual, Signo, Peso, Unidades } cantidad;  // Peso: / 1000; Unidades: / D
    Tramo tramoCantidad;
    // PorD: the amount is the digits of importe12 or importe13 divided by the divisor D.
    enum class Importe { Igual, PorD } importe;
    Tramo importe12, importe13;  // for labels of 12 and of 13 characters
    // When set, labels of other lengths keep the Importe they came with.
    bool importeSolo12o13;
    // Multiplies Importe by the label's sign, whether or not it was read from the label.
    bool importePorSigno;
};

using C = ReglaPlantilla::Cantidad;
using I = ReglaPlantilla::Importe;
// The empty tramo of rules that read nothing there.
constexpr Tramo kNada{};

// One row a template: C article-code digits, T amount, P weight, Q quantity.
const ReglaPlantilla kPlantillas[] = {
    {"2CCCCCTTTTTT0", {0, 5}, true, false, C::Signo, kNada, I::PorD, {6, 6, true}, {7, 6, true}, true, true},
    {"0CCCCCPPPPPP", {0, 5}, false, false, C::Peso, {5, 6}, I::Igual, kNada, kNada, false, false},
    {"0CCCCCTTTTT", {1, 5}, true, false, C::Signo, kNada, I::PorD, {6, 5}, {6, 5}, true, true},
    {"CCCCCTTTTTT", {0, 5}, true, false, C::Signo, kNada, I::PorD, {5, 6}, {6, 5}, true, true},
    {"CCCC0TTTTTT", {0, 4}, false, false, C::Signo, kNada, I::Igual, kNada, kNada, false, false},
    {"CCCCCCTTTTT", {0, 6}, false, false, C::Signo, kNada, I::PorD, {6, 5}, {6, 5}, false, false},
    {"CCCCC0PPPPP", {0, 4}, false, false, C::Igual, kNada, I::Igual, kNada, kNada, false, false},
    {"CCCCC0QQQQQ", {0, 5}, false, false, C::Igual, kNada, I::Igual, kNada, kNada, false, false},
    {"CCCCCCPPPPP", {0, 6}, false, false, C::Peso, {6, 5}, I::Igual, kNada, kNada, false, false},
    {"CCCCCTTTTT", {1, 5}, false, false, C::Signo, kNada, I::PorD, {6, 5}, {6, 5}, false, false},
    {"CCCCTTTTT", {2, 4}, false, false, C::Signo, kNada, I::PorD, {6, 5}, {6, 5}, false, false},
    {"CCCCCCQQQQQ", {0, 6}, false, true, C::Unidades, {6, 5}, I::Igual, kNada, kNada, false, false},
    {"00CCCCPPPPP", {2, 4}, false, false, C::Peso, {6, 5}, I::Igual, kNada, kNada, false, false},
    {"00CCCCQQQQQ", {2, 4}, false, false, C::Unidades, {6, 5}, I::Igual, kNada, kNada, false, false},
    {"0CCCCCPPPPP", {1, 5}, false, false, C::Peso, {6, 5}, I::Igual, kNada, kNada, false, false},
    {"0CCCCCQQQQQ", {1, 5}, false, false, C::Unidades, {6, 5}, I::Igual, kNada, kNada, false, false},
    {"7CCCPPPPPP", {1, 3}, false, false, C::Peso, {6, 5}, I::Igual, kNada, kNada, false, false},
    {"CCCCCPPPPPP", {1, 5}, false, false, C::Peso, {6, 5}, I::Igual, kNada, kNada, false, false},
};

// The configured template is trimmed and compared with the whole template text, in any case.
bool EsPlantilla(const char* plantilla) {
    return Trim(gPlantillaBalanza).compare(QLatin1String(plantilla), Qt::CaseInsensitive) == 0;
}

// A blank or unknown template gives null: the code is then looked up as it stands, though still
// treated as a label at the end.
const ReglaPlantilla* PlantillaActual() {
    if (Trim(gPlantillaBalanza).isEmpty()) return nullptr;
    for (const ReglaPlantilla& r : kPlantillas)
        if (EsPlantilla(r.plantilla)) return &r;
    return nullptr;
}

// The divisor of weighed-item values: 10 to the decimals; any value outside 0 to 4 divides by 1.
Currency Divisor() {
    // For example, 2 decimals give 100, so the amount digits "01250" become 12.50.
    const Currency d = gUtil().ValorNumero(Variant(gDecimalesBalanza));
    static constexpr int kPotencias[] = {1, 10, 100, 1000, 10000};
    for (int i = 0; i < 5; ++i)
        if (d == Currency(i)) return Currency(kPotencias[i]);
    return Currency(1);
}

// Applies the template's rule to a qualifying label.
void LeerEtiqueta(const ReglaPlantilla& r, int s, int signo, Currency D, QString& Codigo, double& Cantidad,
                  Currency& Importe) {
    // Every tramo cuts from this copy, so rewriting Codigo first does not shift the quantity and
    // amount positions.
    const QString antes = Codigo;
    const int largo = int(antes.size());
    // The length after the caller removed any minus sign.
    const bool de12o13 = largo == 12 || largo == 13;
    const auto texto = [&](const Tramo& t) { return Mid(antes, t.absoluto ? t.desde : s + t.desde, t.largo); };
    const auto numero = [&](const Tramo& t) { return gUtil().ValorNumero(Variant(texto(t))); };
    const Currency conSigno(signo);

    if (!r.codigoSolo12o13 || de12o13) {
        Codigo = texto(r.codigo);
        // For example, "000123" becomes "123"; a code that is not numeric stays as cut.
        if (r.codigoComoNumero && Conv::IsNumeric(Codigo))
            Codigo = QString::number(Conv::CDbl(Variant(Codigo)), 'g', 15);
    }
    switch (r.cantidad) {
    case C::Igual: break;
    // Signo: the quantity is 1, or -1 for a minus label.
    case C::Signo: Cantidad = signo; break;
    // For example, "01250" gives 1.25, or -1.25 with a minus sign.
    case C::Peso: Cantidad = (numero(r.tramoCantidad) / Currency(1000) * conSigno).ToDouble(); break;
    case C::Unidades: Cantidad = (numero(r.tramoCantidad) / D * conSigno).ToDouble(); break;
    }
    if (r.importe == I::PorD) {
        // Only a length of exactly 12 uses importe12; any other length uses importe13.
        if (!r.importeSolo12o13 || de12o13) Importe = numero(largo == 12 ? r.importe12 : r.importe13) / D;
        if (r.importePorSigno) Importe = Importe * conSigno;
    }
}

// ---- Queries ----

const QString kColumnas = QStringLiteral("SELECT *, IDUNIDAD AS UDBASE");

// Produces "SELECT *, IDUNIDAD AS UDBASE<extra> FROM V_MA_ARTICULOS WHERE <column> = <quoted
// code>"; extra adds columns after the base ones.
QString PorColumna(const QString& columna, const QString& codigo, const QString& extra = QString()) {
    return kColumnas + extra + QStringLiteral(" FROM V_MA_ARTICULOS WHERE ") + columna + QStringLiteral(" = ") +
           gDbPrincipal().SQLValue(Variant(codigo));
}
// Codes are fitted to the width of 25 that article keys are compared at.
QString Ajustado(const QString& codigo) { return gUtil().FormatoCodigo(codigo, 25); }

// Wraps the caller's recordset and unit. Each Abrir reopens the same recordset, so after a miss it
// holds the empty result of the last query.
class Busqueda {
public:
    Busqueda(ado::Recordset& rs, bool soloLectura, QString& unidad) : rs_(rs), soloLectura_(soloLectura), unidad_(unidad) {}

    // Opens the query in the working recordset; true when it found a row, whose base unit is
    // then the unit handed back.
    bool Abrir(const QString& sql) {
        // Read-only callers get a forward-only cursor; the others get a dynamic one with
        // optimistic locks, so they can edit the row.
        if (soloLectura_) AbrirLectura(sql, rs_, ado::adOpenForwardOnly, ado::adLockReadOnly);
        else AbrirLectura(sql, rs_, ado::adOpenDynamic, ado::adLockOptimistic);
        if (!TieneFila(rs_)) return false;
        // Only a hit writes the unit; a miss leaves the unit of an earlier hit, or the empty unit
        // set at the start.
        unidad_ = gUtil().LeerCampo(rs_.Fields().Item(QStringLiteral("UdBase"))).toString();
        return true;
    }
    bool PorId(const QString& codigo) { return Abrir(PorColumna(QStringLiteral("IDARTICULO"), Ajustado(codigo))); }
    bool PorBarra(const QString& codigo) { return Abrir(PorColumna(QStringLiteral("CODIGOBARRA"), Ajustado(codigo))); }
    // The extra column repeats the name IDUNIDAD with UD_TTE when that is not null. UDBASE, which
    // the unit is read from, stays the row's own IDUNIDAD.
    bool PorDun(const QString& codigo) {
        return Abrir(PorColumna(QStringLiteral("CODIGOBARRADUN"), Ajustado(codigo),
                                QStringLiteral(", ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD")));
    }
    // n selects the pair CODIGOBARRA<n> and UMCB<n>; the caller passes 1 to 4.
    bool PorBarraAlterna(int n, const QString& codigo) {
        const QString k = QString::number(n);
        return Abrir(PorColumna(QStringLiteral("CODIGOBARRA") + k, Ajustado(codigo),
                                QStringLiteral(", ISNULL(UMCB") + k + QStringLiteral(",IDUNIDAD) AS IDUNIDAD")));
    }
    // Looks for the code as a supplier code in a purchase list ('C') whose id is fitted to 4
    // characters. The row only yields IDARTICULO, which the caller then looks up by id.
    bool PorListaCompra(const QString& codigo, const QString& lista) {
        const DB_Dll& db = gDbPrincipal();
        return Abrir(QStringLiteral("SELECT IDARTICULO, IDARTICULOPROVEEDOR, idunidad as UdBase FROM V_MA_PRECIOS "
                                    "WHERE IDARTICULOPROVEEDOR = ") +
                     db.SQLValue(Variant(Ajustado(codigo))) + QStringLiteral(" AND IDLISTA = ") +
                     db.SQLValue(Variant(gUtil().FormatoCodigo(Trim(lista), 4))) +
                     QStringLiteral(" AND TIPOLISTA = 'C'"));
    }
    // The supplier code goes in as the caller shaped it (fitted or trimmed); only the account is
    // trimmed here.
    bool PorProveedor(const QString& codigoProveedor, const QString& cuenta) {
        return Abrir(PorColumna(QStringLiteral("CodigoArtProveedor"), codigoProveedor) +
                     QStringLiteral(" AND CuentaProveedor = ") + gDbPrincipal().SQLValue(Variant(Trim(cuenta))));
    }
    QString Texto(const char* columna) const {
        const Variant& v = rs_.Fields().Item(QString::fromLatin1(columna)).Value();
        // A null column raises ErrVb::UsoDeNull rather than returning empty text.
        if (v.IsNull()) throw ErrVb::UsoDeNull();
        return v.toString();
    }
    const Variant& Valor(const char* columna) const { return rs_.Fields().Item(QString::fromLatin1(columna)).Value(); }
    // True only while the recordset is open and positioned on a row.
    bool HayFila() const { return rs_.State() == ado::adStateOpen && !rs_.Bof() && !rs_.Eof(); }

private:
    ado::Recordset& rs_;
    bool soloLectura_;
    QString& unidad_;
};

// Voucher types spared from the business-unit check, compared in any case.
bool Exento(const QString& tipoComprobante) {
    for (const char* tc : {"FP", "NCFP", "NP"})
        if (tipoComprobante.compare(QLatin1String(tc), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// Replaces both lists; empty lists turn both paths off.
void RegistrarProgramasBuscarArticulo(QStringList maestroArticulos, QStringList ventas) {
    ProgramasMaestro() = std::move(maestroArticulos);
    ProgramasVentas() = std::move(ventas);
}

bool BuscarArticulo(QString& Codigo, std::unique_ptr<ado::Recordset>& Registro, bool SoloLectura,
                    bool& BuscaExacto, QString& Descripcion, const QString& CuentaProveedor, QString& Unidad,
                    const QString& IdLista, double& Cantidad, Currency& Importe, QString& Lote,
                    const QString& TipoComprobante, int16_t& AvisoUnidad) {
    // Returns before any out-parameter is touched.
    if (Trim(Codigo).isEmpty()) return false;

    const Currency D = Divisor();
    bool pesable = true;  // the code may still be read as a weighed-item label
    Unidad.clear();
    // An existing recordset is reused and reopened by every query.
    if (!Registro) Registro = std::make_unique<ado::Recordset>();
    Busqueda q(*Registro, SoloLectura, Unidad);

    // Codes of 3 characters or fewer are never searched exactly.
    if (Codigo.size() <= 3) BuscaExacto = false;

    const bool leePrefijos = !EsEstePrograma(ProgramasMaestro());
    // Quantity prefix: "3*code". A prefix that is no number leaves the code whole.
    if (leePrefijos && Codigo.contains(u'*') && Codigo.size() >= 3) {
        const int estrella = int(Codigo.indexOf(u'*'));
        const Currency n = gUtil().ValorNumero(Variant(Codigo.left(estrella)));
        Cantidad = n.ToDouble();
        if (!n.IsZero()) {
            Codigo = Trim(Codigo.mid(estrella + 1));
            pesable = false;
        }
    }
    // Lot prefix: "25Acode" gives lot 25, "Acode" an empty lot.
    if (leePrefijos && (gLoteAutomaticoIng || gLoteAutomaticoIngOP)) {
        // The position of "A", counting from 1; 0 when there is none.
        const int p = Conv::InStr(Codigo, QStringLiteral("A"), 1, true);
        if (Codigo.size() >= 3 && p > 0) {
            const QString delante = Codigo.left(p - 1);
            const QString detras = Mid(Codigo, p + 1);
            // "25A779" gives lot "25" and code "779". If the part before the A is not numeric,
            // only an A in first place is taken, with an empty lot; any other code keeps its lot
            // and code.
            if (Conv::IsNumeric(delante) && Conv::IsNumeric(detras)) {
                Lote = Trim(delante);
                Codigo = Trim(detras);
            } else if (p == 1 && Conv::IsNumeric(detras)) {
                Lote.clear();
                Codigo = Trim(detras);
            }
        }
    }
    int signo = 1;

    bool encontrado = false;
    // Marks the hit and replaces Codigo with the row's IDARTICULO; a null id raises UsoDeNull.
    const auto acierto = [&] {
        encontrado = true;
        Codigo = q.Texto("IDARTICULO");
    };
    // The exact search tries the id, then the main barcode. A hit skips label reading and the main
    // look-up.
    if (BuscaExacto && (q.PorId(Codigo) || q.PorBarra(Codigo))) {
        acierto();
        pesable = false;
    }

    const ReglaPlantilla* plantilla = nullptr;
    if (!encontrado) {
        // What can never be a label: a long code of the country prefix 77, and codes with
        // separators or a minus sign inside.
        if (Codigo.size() > 12 && Codigo.startsWith(QStringLiteral("77"))) pesable = false;
        if (Codigo.contains(u'.') || Codigo.contains(u'/') || Codigo.contains(u'$') || Codigo.contains(u'*') ||
            Codigo.indexOf(u'-', 1) > 0)
            pesable = false;
        if (pesable) {
            const qsizetype recortado = Trim(Codigo).size();
            const qsizetype largo = Codigo.size();
            const bool numerico = Conv::IsNumeric(Codigo);
            // A label is 12 characters trimmed; or 13 trimmed, numeric and starting with 0, 7 or
            // "-0"; or 13 numeric starting with 2; or 14 numeric starting with "-2".
            // "2012345001500" qualifies by the third test.
            const bool etiqueta =
                recortado == 12 ||
                (recortado == 13 && numerico &&
                 (Codigo.startsWith(u'0') || Codigo.startsWith(u'7') || Codigo.startsWith(QStringLiteral("-0")))) ||
                (largo == 13 && numerico && Codigo.startsWith(u'2')) ||
                (largo == 14 && numerico && Codigo.startsWith(QStringLiteral("-2")));
            if (!etiqueta) pesable = false;
        }
        if (pesable) {
            // By default a label starts at its second character.
            int s = 2;
            // A 13-character code with a minus is a 12-character label with a sign:
            // "-012345001250" becomes "012345001250" with sign -1.
            if (Trim(Codigo).size() == 13 && Codigo.startsWith(u'-')) {
                Codigo.remove(0, 1);
                s = 1;
                signo = -1;
            }
            if (Trim(Codigo).size() == 13 && Codigo.startsWith(u'0')) {
                s = 2;
                signo = 1;
            }
            // A 14-character "-2" code loses its minus and keeps a start of 2.
            if (Trim(Codigo).size() == 14 && Codigo.startsWith(u'-')) {
                Codigo.remove(0, 1);
                s = 2;
                signo = -1;
            }
            // Any 12-character code, including one left by removing a minus, is read from its
            // first character.
            if (Codigo.size() == 12) s = 1;
            plantilla = PlantillaActual();
            if (plantilla) LeerEtiqueta(*plantilla, s, signo, D, Codigo, Cantidad, Importe);
        }

        // The main look-up, first hit ends it.
        if ((BuscaExacto ? q.PorBarra(Codigo) : q.PorId(Codigo)) || q.PorBarra(Codigo) || q.PorDun(Codigo) ||
            q.PorBarraAlterna(1, Codigo) || q.PorBarraAlterna(2, Codigo) || q.PorBarraAlterna(3, Codigo) ||
            q.PorBarraAlterna(4, Codigo) || q.PorId(Codigo)) {
            acierto();
        } else if (!Trim(CuentaProveedor).isEmpty()) {
            bool hallado;
            if (!Trim(IdLista).isEmpty() && q.PorListaCompra(Codigo, IdLista)) {
                Codigo = q.Texto("IDARTICULO");
                // A list hit whose article is missing leaves hallado false, so the dot retry below
                // still runs.
                hallado = q.PorId(Codigo);
            } else {
                hallado = q.PorProveedor(Ajustado(Codigo), CuentaProveedor);
            }
            // A supplier code with a dot may be stored as typed, not fitted to the width.
            if (!hallado && Codigo.contains(u'.')) hallado = q.PorProveedor(Trim(Codigo), CuentaProveedor);
            if (hallado) acierto();
        }
    }

    // Read from whatever row is current. After a miss the last query found nothing, so Descripcion
    // keeps its value; a row refused below still sets it.
    if (q.HayFila()) Descripcion = q.Texto("Descripcion");
    // Only for a registered sales program, with per-business-unit names on, for a voucher type
    // that is not exempt.
    if (encontrado && gRazonSocialPorUneg && EsEstePrograma(ProgramasVentas()) && !Exento(TipoComprobante)) {
        const Variant& unidadNegocio = q.Valor("idTipo");
        if (!unidadNegocio.IsNull() && unidadNegocio.toString() != gUnidadNegocio) {
            // 0: warns and refuses the article. 1: accepts it and records the mismatch as 2. Any
            // other value accepts it silently.
            if (AvisoUnidad == 0) {
                MsgBox(QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada"),
                       vbOKOnly, QCoreApplication::applicationName());
                encontrado = false;
            } else if (AvisoUnidad == 1) {
                AvisoUnidad = 2;
            }
        }
    }
    // The digits of a weight label count units for an article not sold by the kilogram.
    if (pesable) {
        const bool otraUnidad = Trim(Unidad).compare(Trim(gUnidadMedidaKG), Qt::CaseInsensitive) != 0;
        // For example, "01250" read as 1.25 kg becomes 1250 units; a quantity template makes the
        // quantity ±1.
        if (otraUnidad && (EsPlantilla("0CCCCCPPPPPP") || EsPlantilla("0CCCCCPPPPP"))) Cantidad *= 1000;
        else if (otraUnidad && EsPlantilla("0CCCCCQQQQQ")) Cantidad = signo;
    }
    return encontrado;
}
