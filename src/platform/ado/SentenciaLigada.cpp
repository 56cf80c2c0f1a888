/*
 * Builds a statement twice as its pieces arrive. texto_ keeps the SQL as written, forma_ keeps the
 * same text with a marker in place of each literal, and valores_ collects the literals' values in
 * order. Numeric literals pass through Signo, which leaves a leading minus in the shape so that
 * only the magnitude becomes the value.
 */
#include "platform/ado/SentenciaLigada.h"
#include "platform/ado/tsql/Tsql.h"

#include <charconv>
#include <limits>

namespace ado {

namespace {
// The engine's markers of a literal's place in a statement's shape (see tsql::Normaliza).
constexpr QStringView kMarcaTexto(u"'\x01'");
}  // namespace

bool operator==(const Literal& a, const Literal& b) {
    if (a.tipo != b.tipo) return false;
    switch (a.tipo) {
    case Literal::Tipo::Texto: return a.texto == b.texto;
    case Literal::Tipo::Entero: return a.entero == b.entero;
    case Literal::Tipo::Real: return a.real == b.real;
    }
    return false;
}

// Up to 18 characters, only digits are accepted and summed directly, which cannot overflow. A
// 19-character text goes to toLongLong, which fails past 9223372036854775807. An empty or longer
// text fails.
bool LeeEnteroLiteral(QStringView t, qint64& v) {
    if (t.isEmpty() || t.size() > 18) {
        bool ok = false;
        if (!t.isEmpty() && t.size() <= 19) v = t.toLongLong(&ok);
        return ok;
    }
    qint64 r = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') return false;
        r = r * 10 + (c.unicode() - u'0');
    }
    v = r;
    return true;
}

double LeeRealLiteral(QStringView t) {
    char b[64];
    if (t.size() < qsizetype(sizeof b)) {
        for (qsizetype i = 0; i < t.size(); ++i) b[i] = char(t[i].unicode() < 128 ? t[i].unicode() : '?');
        double d = 0;
        const auto r = std::from_chars(b, b + t.size(), d);
        if (r.ec == std::errc() && r.ptr == b + t.size()) return d;
    }
    return t.toDouble();
}

void SentenciaLigada::Reserva(qsizetype largo, size_t valores) {
    texto_.reserve(largo);
    forma_.reserve(largo);
    valores_.reserve(valores);
}

void SentenciaLigada::Sql(QStringView sql) {
    texto_ += sql;
    forma_ += sql;
}

void SentenciaLigada::Texto(QStringView literal, const QString& valor) {
    texto_ += literal;
    forma_ += kMarcaTexto;
    Literal l;
    l.texto = valor;
    valores_.push_back(std::move(l));
}

// The minus of a negative number stays in the shape, before the marker.
void SentenciaLigada::Signo(QStringView& literal) {
    texto_ += literal;
    if (literal.startsWith(u'-')) {
        forma_ += u'-';
        literal = literal.mid(1);
    }
    forma_ += tsql::MarcaDeNumero(literal);
}

void SentenciaLigada::Entero(QStringView literal, qint64 valor) {
    Signo(literal);
    Literal l;
    // The smallest qint64 cannot be negated, so its magnitude is read as a real from the unsigned
    // text that Signo left.
    if (valor < 0 && valor == std::numeric_limits<qint64>::min()) {
        l.tipo = Literal::Tipo::Real;
        l.real = LeeRealLiteral(literal);
    } else {
        l.tipo = Literal::Tipo::Entero;
        l.entero = valor < 0 ? -valor : valor;
    }
    valores_.push_back(std::move(l));
}

void SentenciaLigada::Escalado(QStringView literal, qint64 unidades, qint64 escala) {
    Signo(literal);
    // Written as -(unidades+1)+1 so that the smallest qint64 does not overflow. Example: unidades
    // -150 with escala 100 gives 150, which is not divisible, so the value is the real 1.5;
    // unidades 200 gives the integer 2.
    const quint64 magnitud = unidades < 0 ? quint64(-(unidades + 1)) + 1 : quint64(unidades);
    Literal l;
    if (magnitud % quint64(escala) == 0) {
        l.tipo = Literal::Tipo::Entero;
        l.entero = qint64(magnitud / quint64(escala));
    } else if (magnitud <= (quint64(1) << 53)) {
        // Both exact as doubles: the quotient is the real nearest the amount, the one the
        // engine's reader gives for the literal.
        l.tipo = Literal::Tipo::Real;
        l.real = double(magnitud) / double(escala);
    } else {
        l.tipo = Literal::Tipo::Real;
        l.real = LeeRealLiteral(literal);
    }
    valores_.push_back(std::move(l));
}

bool SentenciaLigada::Numero(QStringView literal) {
    QStringView digitos = literal.startsWith(u'-') ? literal.mid(1) : literal;
    // Rejects without writing anything a bare "-", a leading dot as in ".5", exponents, and more
    // than one dot.
    if (digitos.isEmpty() || !digitos.front().isDigit()) return false;
    int puntos = 0;
    for (const QChar c : digitos) {
        if (c == u'.') ++puntos;
        else if (c < u'0' || c > u'9') return false;
    }
    if (puntos > 1) return false;
    Signo(literal);
    Literal l;
    // A dot makes the integer reading fail, so "12" becomes Entero 12 and "3.5" becomes Real 3.5.
    if (LeeEnteroLiteral(digitos, l.entero)) {
        l.tipo = Literal::Tipo::Entero;
    } else {
        l.tipo = Literal::Tipo::Real;
        l.real = LeeRealLiteral(digitos);
    }
    valores_.push_back(std::move(l));
    return true;
}

}  // namespace ado
