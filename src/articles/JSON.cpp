/*
 * Reads JSON text leniently and holds what it reads. JsonParse resets the shared error text
 * JsonParseErrors and its cut mark, then hands the text to a Lector. The Lector's readers call
 * each other through ReadValue and share a 1-based position and a nesting depth. Problems inside
 * objects and arrays are appended to JsonParseErrors and never thrown to the caller: a value that
 * cannot be read throws FalloValor, and the enclosing reader catches it, logs it and stops there.
 * JsonValor keeps dictionaries and collections behind shared pointers, and its Como conversions
 * raise ado::AdoError with a numbered description on a wrong kind, on Null or on overflow.
 */
#include "articles/JSON.h"

#include "articles/cStringBuilder.h"
#include "platform/Conversiones.h"
#include "platform/Regional.h"
#include "platform/Variant.h"
#include "platform/ado/Ado.h"

#include <QHash>
#include <QList>
#include <limits>
#include <optional>

// Cleared by each JsonParse; each logged message ends in "\r\n".
QString JsonParseErrors;

// Add appends to all three together, so indice[k] is k's position in both claves and valores, and
// claves keeps insertion order.
struct JsonValor::Miembros {
    QStringList claves;
    QList<JsonValor> valores;
    QHash<QString, qsizetype> indice;
};

struct JsonValor::Items {
    QList<JsonValor> valores;
};

namespace {
// Every access or conversion failure goes through here as an ado::AdoError that carries only the
// number and the description.
[[noreturn]] void ErrorVb(long numero, const char* descripcion) {
    throw ado::AdoError(ado::Error{numero, 0, {}, QString::fromLatin1(descripcion), {}});
}
[[noreturn]] void NoCoincide() { ErrorVb(13, "Type mismatch"); }
[[noreturn]] void UsoDeNull() { ErrorVb(94, "Invalid use of Null"); }
[[noreturn]] void Desborde() { ErrorVb(6, "Overflow"); }
}  // namespace

JsonValor::JsonValor(const QString& texto) : tipo_(Tipo::Texto), texto_(texto) {}
JsonValor::JsonValor(const Decimal& numero) : tipo_(Tipo::Numero), numero_(numero) {}

JsonValor JsonValor::Nada() {
    JsonValor v;
    v.tipo_ = Tipo::Nada;
    return v;
}

JsonValor JsonValor::Nulo() {
    JsonValor v;
    v.tipo_ = Tipo::Nulo;
    return v;
}

JsonValor JsonValor::NuevoDiccionario() {
    JsonValor v;
    v.tipo_ = Tipo::Diccionario;
    v.miembros_ = std::make_shared<Miembros>();
    return v;
}

JsonValor JsonValor::NuevaColeccion() {
    JsonValor v;
    v.tipo_ = Tipo::Coleccion;
    v.items_ = std::make_shared<Items>();
    return v;
}

// A missing key gives a default-constructed JsonValor, not an error; only a value that is not a
// dictionary raises 424.
JsonValor JsonValor::operator[](const QString& clave) const {
    if (!miembros_) ErrorVb(424, "Object required");
    auto it = miembros_->indice.constFind(clave);
    return it == miembros_->indice.cend() ? JsonValor() : miembros_->valores.at(*it);
}

bool JsonValor::Exists(const QString& clave) const {
    if (!miembros_) ErrorVb(424, "Object required");
    return miembros_->indice.contains(clave);
}

QStringList JsonValor::Claves() const {
    if (!miembros_) ErrorVb(424, "Object required");
    return miembros_->claves;
}

// The dictionary is checked first; a value with neither a dictionary nor a collection raises 424.
int32_t JsonValor::Count() const {
    if (miembros_) return int32_t(miembros_->valores.size());
    if (items_) return int32_t(items_->valores.size());
    ErrorVb(424, "Object required");
}

// The index is 1-based: Item(1) is the first element, and both 0 and Count()+1 raise 9.
JsonValor JsonValor::Item(int32_t indice) const {
    if (!items_) ErrorVb(424, "Object required");
    if (indice < 1 || indice > items_->valores.size()) ErrorVb(9, "Subscript out of range");
    return items_->valores.at(indice - 1);
}

// A duplicate key returns false and changes nothing; ReadObject turns that into a logged failure.
bool JsonValor::Add(const QString& clave, const JsonValor& valor) {
    if (!miembros_) ErrorVb(424, "Object required");
    if (miembros_->indice.contains(clave)) return false;
    miembros_->indice.insert(clave, miembros_->valores.size());
    miembros_->claves.append(clave);
    miembros_->valores.append(valor);
    return true;
}

void JsonValor::Add(const JsonValor& valor) {
    if (!items_) ErrorVb(424, "Object required");
    items_->valores.append(valor);
}

// Cases that call the no-return helpers need no return. A number uses the current regional decimal
// separator, so 1.5 can come out as "1,5".
QString JsonValor::ComoTexto() const {
    switch (tipo_) {
    case Tipo::Vacio: return QString();
    case Tipo::Nulo: UsoDeNull();
    case Tipo::Texto: return texto_;
    case Tipo::Numero: return numero_.ToString(Regional::Actual().decimal);
    case Tipo::Booleano: return booleano_ ? QStringLiteral("True") : QStringLiteral("False");
    default: NoCoincide();
    }
}

// Text is matched against True or False ignoring case and surrounding blanks. Numeric text is then
// true when it is not 0: "0" gives false and "2.5" gives true. Anything else is a type mismatch.
bool JsonValor::ComoBooleano() const {
    switch (tipo_) {
    case Tipo::Vacio: return false;
    case Tipo::Nulo: UsoDeNull();
    case Tipo::Booleano: return booleano_;
    case Tipo::Numero: return !numero_.IsZero();
    case Tipo::Texto: {
        const QString t = texto_.trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
        if (Conv::IsNumeric(texto_)) return Variant(texto_).toDouble() != 0;
        NoCoincide();
    }
    default: NoCoincide();
    }
}

Currency JsonValor::ComoMoneda() const {
    switch (tipo_) {
    case Tipo::Vacio: return Currency();
    case Tipo::Nulo: UsoDeNull();
    // True converts to -1, as it does in the other numeric conversions.
    case Tipo::Booleano: return booleano_ ? Currency(-1) : Currency(0);
    case Tipo::Numero: {
        auto c = numero_.ToCurrency();
        if (!c) Desborde();
        return *c;
    }
    case Tipo::Texto:
        if (!Conv::IsNumeric(texto_)) NoCoincide();
        return Variant(texto_).toCurrency();
    default: NoCoincide();
    }
}

// The range check covers both the number path and the text path: 3000000000 fits in int64 but is
// above 2147483647, so it raises Overflow.
int32_t JsonValor::ComoEntero() const {
    int64_t v = 0;
    switch (tipo_) {
    case Tipo::Vacio: return 0;
    case Tipo::Nulo: UsoDeNull();
    case Tipo::Booleano: return booleano_ ? -1 : 0;
    case Tipo::Numero: {
        auto e = numero_.ToInt64();
        if (!e) Desborde();
        v = *e;
        break;
    }
    case Tipo::Texto:
        if (!Conv::IsNumeric(texto_)) NoCoincide();
        v = Variant(texto_).toInt64();
        break;
    default: NoCoincide();
    }
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) Desborde();
    return int32_t(v);
}

double JsonValor::ComoDoble() const {
    switch (tipo_) {
    case Tipo::Vacio: return 0;
    case Tipo::Nulo: UsoDeNull();
    case Tipo::Booleano: return booleano_ ? -1 : 0;
    case Tipo::Numero: return numero_.ToDouble();
    case Tipo::Texto:
        if (!Conv::IsNumeric(texto_)) NoCoincide();
        return Variant(texto_).toDouble();
    default: NoCoincide();
    }
}

namespace {
// A value that cannot be read: the enclosing object or array logs the description and ends.
struct FalloValor {
    // Thrown by a value reader and caught by the nearest ReadObject or ReadArray, which logs it
    // and returns what it has read so far.
    QString descripcion;
    std::optional<QString> extracto;  // what an array's message quotes, when not what follows
};

const QString kFinLinea = QStringLiteral("\r\n");
// Caps the whole error text at 64 KiB, each message at kMaxMensaje characters and each quoted
// excerpt at kExtracto characters.
const qsizetype kMaxErrores = 64 * 1024;
const qsizetype kMaxMensaje = 1024;
const qsizetype kExtracto = 40;

// The readers share the text, the 1-based position (which may run past the end: that is the
// end of the text) and the depth of the object or array being read.
class Lector {
public:
    explicit Lector(const QString& texto) : t_(texto) {}

    // Public so that JsonParse and the readers share one cursor; it starts at the first character.
    qsizetype pos = 1;

    bool Dentro() const { return pos >= 1 && pos <= t_.size(); }
    // Past the end this gives a null QChar, so every bracket and quote comparison fails there.
    QChar Actual() const { return Dentro() ? t_[pos - 1] : QChar(); }
    QString Siguientes(qsizetype n) const { return Dentro() ? t_.mid(pos - 1, n) : QString(); }
    QString Ultimos(qsizetype n) const { return t_.right(n); }
    bool Sigue(QStringView palabra) const {
        return Dentro() && QStringView(t_).mid(pos - 1).startsWith(palabra);
    }
    // A long answer full of bad members must not grow the text without end: each message quotes
    // only a short excerpt of what follows, a message quoting a long key is cut, and once the
    // text nears the cap only the latest message is kept after the first ones.
    static void Anotar(const QString& mensaje) {
        // Once the current size plus a full message and a line break would pass the cap, the cut
        // mark is fixed at the current size. For example, 64600 + 1024 + 2 > 65536 fixes the mark
        // at 64600. Every later message first truncates back to the mark, so only the latest one
        // follows the first messages.
        if (corteErrores_ < 0 && JsonParseErrors.size() + kMaxMensaje + kFinLinea.size() > kMaxErrores)
            corteErrores_ = JsonParseErrors.size();
        if (corteErrores_ >= 0) JsonParseErrors.truncate(corteErrores_);
        JsonParseErrors += QStringView(mensaje).left(kMaxMensaje);
        JsonParseErrors += kFinLinea;
    }
    // -1 means no cut yet; JsonParse resets it, because the static would otherwise carry over from
    // the previous parse.
    static inline qsizetype corteErrores_ = -1;
    QString Extracto() const { return Siguientes(kExtracto); }

    // Blanks, tabs, line breaks, "(" and ")" and comments; a lone "/" or "*" too.
    void SkipBlanks() {
        bool pendiente = false, comentario = false, largo = false;
        for (; Dentro(); ++pos) {
            const QChar c = t_[pos - 1];
            if (c == u'\r' || c == u'\n') {
                if (!largo) pendiente = comentario = false;
            } else if (c == u'\t' || c == u' ' || c == u'(' || c == u')') {
            } else if (c == u'/') {
                if (!largo && !pendiente) {
                    pendiente = true;
                    comentario = false;
                } else if (!largo) {
                    pendiente = false;
                    comentario = true;
                } else if (pendiente) {
                    largo = pendiente = comentario = false;
                }
            } else if (c == u'*') {
                if (pendiente) {
                    pendiente = false;
                    comentario = largo = true;
                } else {
                    pendiente = true;
                }
            } else if (!comentario) {
                return;
            }
        }
    }

    // `palabraInvalida` tells an array reader that a word beginning with t, f or n was none
    // of true, false, null: its position did not move.
    JsonValor ReadValue(bool* palabraInvalida = nullptr) {
        // The first character chooses the reader; anything that is not a bracket, quote, t, f or n
        // goes to ReadNumber.
        SkipBlanks();
        const QChar c = Actual();
        if (c == u'{' || c == u'[') {
            // profundidad_ counts the objects and arrays open around this point, so the check is
            // made before another one is opened.
            if (profundidad_ >= kJsonProfundidadMaxima) {
                // Too deep to read: the whole value is passed over, so that the readers around it
                // go on after it instead of meeting its brackets one by one.
                const QString extracto = Siguientes(20);
                SaltarValor();
                throw FalloValor{QStringLiteral("Out of stack space"), extracto};
            }
            return c == u'{' ? ReadObject() : ReadArray();
        }
        if (c == u'"' || c == u'\'') return JsonValor(ReadString());
        if (c == u't' || c == u'f') return JsonValor(ReadBoolean(palabraInvalida));
        if (c == u'n') return ReadNull(palabraInvalida);
        return ReadNumber();
    }

    JsonValor ReadObject() {
        // Held for the whole call, so the depth drops back even when a FalloValor passes through.
        Nivel nivel(profundidad_);
        JsonValor dic = JsonValor::NuevoDiccionario();
        SkipBlanks();
        if (Actual() != u'{') {
            Anotar(QStringLiteral("Invalid Object at position %1 : %2").arg(pos).arg(Extracto()));
            return dic;
        }
        ++pos;
        for (;;) {
            SkipBlanks();
            if (!Dentro()) {
                // Quotes the last 20 characters of the whole text, not of the object.
                Anotar(QStringLiteral("Missing '}': ") + Ultimos(20));
                return dic;
            }
            if (Actual() == u'}') {
                ++pos;
                return dic;
            }
            // At most one comma is skipped, and none is required, so {"a":1 "b":2} reads both
            // members.
            if (Actual() == u',') {
                ++pos;
                SkipBlanks();
            }
            // Read outside the try: ReadKey logs its own problems, and the key is still needed in
            // the failure message.
            const QString clave = ReadKey();
            try {
                JsonValor valor = ReadValue();
                // A duplicate is thrown and caught just below, so the object ends at the first
                // repeated key and keeps the members read before it.
                if (!dic.Add(clave, valor))
                    throw FalloValor{QStringLiteral("This key is already associated with an element of this collection"), std::nullopt};
            } catch (const FalloValor& f) {
                Anotar(f.descripcion + QStringLiteral(": ") + clave);
                return dic;
            }
        }
    }

    JsonValor ReadArray() {
        Nivel nivel(profundidad_);
        JsonValor col = JsonValor::NuevaColeccion();
        SkipBlanks();
        if (Actual() != u'[') {
            Anotar(QStringLiteral("Invalid Array at position %1 : %2").arg(pos).arg(Siguientes(20)));
            return col;
        }
        ++pos;
        for (;;) {
            SkipBlanks();
            if (!Dentro()) {
                Anotar(QStringLiteral("Missing ']': ") + Ultimos(20));
                return col;
            }
            if (Actual() == u']') {
                ++pos;
                return col;
            }
            if (Actual() == u',') {
                ++pos;
                SkipBlanks();
            }
            try {
                bool palabraInvalida = false;
                col.Add(ReadValue(&palabraInvalida));
                // Read again, the word would fail again where it stands: the array ends here.
                if (palabraInvalida) return col;
            } catch (const FalloValor& f) {
                // Without an excerpt from the failure, the message quotes the 20 characters at the
                // position where reading stopped.
                Anotar(f.descripcion + QStringLiteral(": ") + f.extracto.value_or(Siguientes(20)));
                return col;
            }
        }
    }

    // Each quote kind toggles its own flag, and a ":" ends the key only outside quotes. Blanks are
    // dropped even between quotes, so "a b" gives the key ab. For "id" : 5, the closing quote is
    // followed by the blank skip, the ":" is found, and the key id is returned with pos after the
    // colon.
    QString ReadKey() {
        SkipBlanks();
        bool dobles = false, simples = false;
        QString clave;
        while (Dentro()) {
            const QChar c = Actual();
            if (c == u'"' || c == u'\'') {
                ++pos;
                bool& marca = c == u'"' ? dobles : simples;
                marca = !marca;
                if (!marca) {
                    SkipBlanks();
                    // Anything but ":" after a closing quote logs the error and returns the key
                    // with pos on that character; the end of the text is not logged here.
                    if (Dentro() && Actual() != u':') {
                        Anotar(QStringLiteral("Invalid Key at position %1 : %2").arg(pos).arg(clave));
                        return clave;
                    }
                }
            } else if (c == u':') {
                ++pos;
                if (!dobles && !simples) return clave;
                clave += c;
            } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                ++pos;
            } else {
                clave += c;
                ++pos;
            }
        }
        return clave;
    }

    QString ReadString() {
        SkipBlanks();
        // The opening quote, single or double, is also the only closing one; an unclosed string
        // runs to the end of the text.
        const QChar cierre = Actual();
        ++pos;
        cStringBuilder sb;
        while (Dentro()) {
            const QChar c = Actual();
            if (c == u'\\') {
                ++pos;
                if (!Dentro()) break;
                const QChar e = Actual();
                switch (e.unicode()) {
                case u'"': case u'\\': case u'/': case u'\'': sb.Append(QString(e)); ++pos; break;
                case u'b': sb.Append(QString(QChar(8))); ++pos; break;
                case u'f': sb.Append(QString(QChar(12))); ++pos; break;
                case u'n': sb.Append(QString(QChar(10))); ++pos; break;
                case u'r': sb.Append(QString(QChar(13))); ++pos; break;
                case u't': sb.Append(QString(QChar(9))); ++pos; break;
                case u'u': {
                    ++pos;
                    // Up to four hexadecimal digits; none gives 0. Four characters are passed over.
                    char16_t unidad = 0;
                    for (qsizetype k = 0; k < 4 && pos + k <= t_.size(); ++k) {
                        const int d = Hex(t_[pos + k - 1]);
                        if (d < 0) break;
                        unidad = char16_t(unidad * 16 + d);
                    }
                    sb.Append(QString(QChar(unidad)));
                    pos += 4;
                    break;
                }
                default: break;  // nothing for the backslash; the character is read as it is
                }
            } else if (c == cierre) {
                ++pos;
                break;
            } else {
                sb.Append(QString(c));
                ++pos;
            }
        }
        return sb.toString();
    }

    JsonValor ReadNumber() {
        SkipBlanks();
        const qsizetype inicio = pos;
        static const QString kCaracteres = QStringLiteral("+-0123456789.eE");
        while (Dentro() && kCaracteres.contains(Actual())) ++pos;
        // A number that reaches the end of the text gives a default value with no message; the
        // enclosing reader then logs its missing bracket.
        if (!Dentro()) return JsonValor();  // runs to the end of the text
        Decimal::Fallo fallo;
        auto n = Decimal::Parse(QStringView(t_).mid(inicio - 1, pos - inicio), &fallo);
        if (!n) throw FalloValor{fallo == Decimal::Fallo::Desborde ? QStringLiteral("Overflow") : QStringLiteral("Type mismatch"), std::nullopt};
        return JsonValor(*n);
    }

    bool ReadBoolean(bool* palabraInvalida) {
        SkipBlanks();
        // The whole word must match, so "tru" fails, while "trueish" reads true and leaves "ish"
        // for the enclosing reader.
        if (Sigue(u"true")) {
            pos += 4;
            return true;
        }
        if (Sigue(u"false")) {
            pos += 5;
            return false;
        }
        Anotar(QStringLiteral("Invalid Boolean at position %1 : %2").arg(pos).arg(Extracto()));
        // pos has not moved, so the caller must stop instead of reading the same word again.
        if (palabraInvalida) *palabraInvalida = true;
        return false;
    }

    JsonValor ReadNull(bool* palabraInvalida) {
        SkipBlanks();
        if (Sigue(u"null")) {
            pos += 4;
            return JsonValor::Nulo();
        }
        Anotar(QStringLiteral("Invalid null value at position %1 : %2").arg(pos).arg(Extracto()));
        if (palabraInvalida) *palabraInvalida = true;
        return JsonValor();
    }

private:
    // From an opening bracket to the one that closes it (or the end of the text), strings passed
    // over whole.
    void SaltarValor() {
        // One counter covers both bracket kinds, and closing kinds are not matched. Inside quotes,
        // a backslash skips the next character. For [[1],"]"] the scan returns just past the last
        // "]".
        int nivel = 0;
        QChar comilla;
        for (; Dentro(); ++pos) {
            const QChar c = t_[pos - 1];
            if (!comilla.isNull()) {
                if (c == u'\\') ++pos;
                else if (c == comilla) comilla = QChar();
            } else if (c == u'"' || c == u'\'') {
                comilla = c;
            } else if (c == u'{' || c == u'[') {
                ++nivel;
            } else if ((c == u'}' || c == u']') && --nivel == 0) {
                ++pos;
                return;
            }
        }
    }

    // One more object or array being read, for as long as its reader runs.
    struct Nivel {
        explicit Nivel(int& p) : p_(p) { ++p_; }
        ~Nivel() { --p_; }
        int& p_;
    };

    static int Hex(QChar c) {
        if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
        if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
        return -1;
    }

    // A reference: the text must outlive the Lector, which it does within JsonParse.
    const QString& t_;
    int profundidad_ = 0;
};
}  // namespace

JsonValor JsonParse(const QString& texto) {
    // Both the error text and the cut mark are shared statics, so both are reset before each
    // parse.
    JsonParseErrors.clear();
    Lector::corteErrores_ = -1;
    Lector lector(texto);
    lector.SkipBlanks();
    if (lector.Actual() == u'{') return lector.ReadObject();
    if (lector.Actual() == u'[') return lector.ReadArray();
    // Any text that does not start with "{" or "[" after blanks, the empty text included, replaces
    // the whole error text and gives Nada.
    JsonParseErrors = QStringLiteral("Invalid JSON");
    return JsonValor::Nada();
}
