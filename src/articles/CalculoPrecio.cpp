#include "articles/CalculoPrecio.h"

#include "platform/Variant.h"
#include "startup/Utilidades.h"
#include "support/Q2Util.h"

#include <cmath>
#include <functional>
#include <stdexcept>

namespace CalculoPrecio {

namespace {

// A double result back to currency, four decimals, halves to even; a value the type cannot
// hold (or a division by zero) fails the step.
Currency R4(double x) {
    if (!std::isfinite(x) || std::fabs(x) > 922337203685477.0) throw std::overflow_error("moneda");
    return Currency::FromDouble(x);
}

// A currency product; one the type cannot hold fails the step.
Currency Producto(Currency a, Currency b) {
    if (std::fabs(a.ToDouble() * b.ToDouble()) > 922337203685477.0) throw std::overflow_error("moneda");
    return a * b;
}

Currency Numero(const QString& texto) { return gUtil().ValorNumero(Variant(texto)); }

// Each step on its own: one that fails is skipped and the next runs with the values as they are.
void Paso(const std::function<void()>& paso) {
    try {
        paso();
    } catch (...) {
    }
}

}  // namespace

bool IncluyeIva(const Ajustes& a, const QString& campo) {
    if (a.Exento) return false;
    return a.PreciosConIva || (a.Clase2IncluyeIva && campo.mid(5, 1) == QLatin1String("2"));
}

std::optional<Currency> PrecioDeCosto(Currency costo, Currency utilidad, Currency tasa, bool iva) {
    if (utilidad <= Currency()) return std::nullopt;
    Currency p = costo + R4(Producto(costo, utilidad).ToDouble() / 100);
    if (iva) p = R4((tasa.ToDouble() / 100 + 1) * p.ToDouble());
    return p;
}

Currency UtilidadDePrecio(Currency costo, Currency precio, Currency tasa, bool iva, Currency& precioSinIva) {
    precioSinIva = precio;
    Paso([&] {
        if (iva) precioSinIva = R4(precioSinIva.ToDouble() / (tasa.ToDouble() / 100 + 1));
    });
    Currency u;
    Paso([&] {
        if (costo.IsZero()) throw std::domain_error("division por cero");
        u = R4(Producto(Currency(100), precioSinIva).ToDouble() / costo.ToDouble() - 100);
    });
    return u;
}

Resultado Calcular(QString& campo, const Casillas& c, bool desdeUtilidad, const Ajustes& a) {
    if (campo.compare(QLatin1String("UTL_P1"), Qt::CaseInsensitive) == 0) campo = QStringLiteral("Precio");
    Resultado r;
    Currency costo, precio, tasa;
    Paso([&] { costo = Numero(c.Costo); });
    Paso([&] { precio = Numero(c.Precio); });
    Paso([&] { tasa = Numero(c.Tasa); });
    Paso([&] {
        if (tasa.IsZero()) tasa = Numero(a.Piva);
    });
    const bool iva = IncluyeIva(a, campo);

    if (desdeUtilidad || campo.compare(QLatin1String("Costo"), Qt::CaseInsensitive) == 0) {
        Paso([&] {
            const auto p = PrecioDeCosto(costo, Numero(c.Utilidad), tasa, iva);
            if (!p) return;
            r.Precio = FmtMoneda(*p, Variant(kDecimalesConfigurados), false);
            r.PrecioAnterior = *p;
        });
        return r;
    }
    if (campo.compare(QLatin1String("Precio"), Qt::CaseInsensitive) != 0) return r;
    Currency sinIva;
    Currency u = UtilidadDePrecio(costo, precio, tasa, iva, sinIva);
    // The utility as shown with the configured decimals, read back.
    Paso([&] { u = Numero(FmtMoneda(u, Variant(kDecimalesConfigurados), false)); });
    r.Utilidad = costo < sinIva ? Variant(u).toString() : QStringLiteral("0");
    return r;
}

}  // namespace CalculoPrecio
