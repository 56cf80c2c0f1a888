#pragma once
// A statement built with its literals known. It keeps two texts side by side: the statement with
// each literal in place (what a server, the logs and the readers of a statement get) and its
// shape, the same text with each literal's place marked as the embedded engine marks it, the
// literals beside it as typed values. An engine that binds takes the shape and the values and
// never reads the literals back out of the text.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace ado {

// A literal as the engine binds it: a text, or a number without its sign (a minus stays in the
// statement, as the engine reads "-5" as minus and 5).
struct Literal {
    enum class Tipo { Texto, Entero, Real } tipo = Tipo::Texto;
    QString texto;
    qint64 entero = 0;
    double real = 0;
};

bool operator==(const Literal& a, const Literal& b);

class SentenciaLigada {
public:
    // Text that holds no literal: SQL words, names, punctuation, the keyword Null.
    void Sql(QStringView sql);
    // A literal already written as SQL, with its value: a text (`literal` quoted, quotes doubled)
    // or a number (`literal` the number's digits, a minus in front of a negative one).
    void Texto(QStringView literal, const QString& valor);
    void Entero(QStringView literal, qint64 valor);
    // A fixed-point amount of `escala` units per one (whole amounts bind as whole numbers, the
    // rest as reals, as the engine reads their literals).
    void Escalado(QStringView literal, qint64 unidades, qint64 escala);
    // A number literal as the engine's reader takes it ("12", "-3.5"); false, and nothing added,
    // for a text that is not such a number.
    bool Numero(QStringView literal);

    const QString& texto() const { return texto_; }
    const QString& forma() const { return forma_; }
    const std::vector<Literal>& valores() const { return valores_; }
    void Reserva(qsizetype largo, size_t valores);

private:
    void Signo(QStringView& literal);
    QString texto_;
    QString forma_;
    std::vector<Literal> valores_;
};

// A part of a batch's text that a SentenciaLigada describes, at its offset in the text. The
// engine checks the text at the offset before it trusts the values.
struct TramoLigado {
    qsizetype inicio = 0;
    const SentenciaLigada* sentencia = nullptr;
};
using LoteLigado = std::vector<TramoLigado>;

// The engine's reading of a number literal's digits: a whole number that fits in 64 bits, else
// a real (ASCII only, never the locale's decimal symbol).
bool LeeEnteroLiteral(QStringView t, qint64& v);
double LeeRealLiteral(QStringView t);

}  // namespace ado
