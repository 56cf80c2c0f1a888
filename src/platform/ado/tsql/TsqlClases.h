#pragma once
// The class (text, number, datetime) of an operand, from declared types, calls, CASE and literals.
#include "platform/ado/tsql/TsqlEstado.h"

namespace ado::tsql {

class ClasesDeOperando : public virtual EstadoReescritura {
protected:
    explicit ClasesDeOperando(const Contexto& ctx) : EstadoReescritura(ctx) {}

    static Clase ClaseDe(const QString& decl);

    static Clase ClaseTipo(const QString& tipo);

    Clase claseFuncion(int f) const;

    // The class of the expression [a, b): its first operand, else any text literal in it.
    Clase claseRango(int a, int b) const;

    // CASE ... END: the class of its first THEN branch.
    int finCase(int c) const;

    int inicioCase(int e) const;

    Clase claseCase(int c, int e) const;

    Clase operandoDerecho(int j, int& fin) const;

    Clase operandoIzquierdo(int i) const;
};

}  // namespace ado::tsql
