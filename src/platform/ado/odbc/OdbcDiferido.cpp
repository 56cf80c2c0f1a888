// The names stand for the functions themselves here, to take their types.
#define FONDERO_ODBC_SIN_SUSTITUTOS
#include "platform/ado/odbc/Odbc.h"

#include "platform/Modulos.h"

namespace ado::odbc {
namespace {

// Stands for a function of a missing module: the call fails, and the engine reports it.
template <class F> struct Falla;
template <class... A> struct Falla<SQLRETURN (*)(A...)> {
    static SQLRETURN Llamada(A...) { return SQL_ERROR; }
};

}  // namespace

const Tabla& Funciones() {
#define FONDERO_ODBC_FALLA(f) &Falla<decltype(&::f)>::Llamada,
    static const Tabla sinModulo{FONDERO_FUNCIONES_ODBC(FONDERO_ODBC_FALLA)};
#undef FONDERO_ODBC_FALLA
    static const Tabla* tabla = [] {
        auto entrada = reinterpret_cast<Entrada>(Modulos::Funcion("fondero_odbc.so", "fondero_odbc"));
        const Tabla* t = entrada ? entrada() : nullptr;
        return t ? t : &sinModulo;
    }();
    return *tabla;
}

}  // namespace ado::odbc
