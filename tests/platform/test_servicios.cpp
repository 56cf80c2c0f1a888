// The platform's services for other programs and HTTP.
#include "platform/Http.h"
#include "platform/Procesos.h"

#include "platform/Reloj.h"
#include "support/CarpetaTemporal.h"
#include "support/ServidorHttpPrueba.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <thread>

namespace {

TEST(Procesos, ElComandoSeParteEnProgramaYArgumentos) {
    struct Caso { const char* comando; QStringList partes; };
    const Caso casos[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"\"/opt/mi prog\" \"uno dos\" tres", {"/opt/mi prog", "uno dos", "tres"}},
        {"prog a;rm -rf x", {"prog", "a;rm", "-rf", "x"}},  // no shell reads the separators
        {"   ", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Procesos::PartirComando(c.comando), c.partes) << c.comando;
}

TEST(Procesos, ElIniciadorInstaladoRecibeProgramaYLista) {
    QStringList vistos;
    InstalarIniciadorProgramas([&](const QString& p, const QStringList& a) {
        vistos << p + "|" + a.join('|');
        return false;
    });
    EXPECT_FALSE(Procesos::Iniciar("/bin/prog", {"a b", "c"}, "/tmp"));
    InstalarIniciadorProgramas(nullptr);
    EXPECT_EQ(vistos, QStringList{"/bin/prog|a b|c"});
    EXPECT_FALSE(Procesos::Iniciar("/no/existe/programa", {}));
}

TEST(Procesos, EjecutarYEsperarSegunSusTiempos) {
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_TRUE(Procesos::EjecutarYEsperar("sleep", {"0.2"}, 5000));
    EXPECT_GE(reloj.elapsed(), 190);
    EXPECT_FALSE(Procesos::EjecutarYEsperar("/no/existe/programa", {}, 5000));
    // Past its limit the program is ended and the wait fails.
    reloj.restart();
    EXPECT_FALSE(Procesos::EjecutarYEsperar("sleep", {"10"}, 5000, 200));
    EXPECT_LT(reloj.elapsed(), 5000);
}

TEST(Http, PostDevuelveElEstadoYElCuerpo) {
    ServidorHttpPrueba s;
    s.Responder("/x", {404, "nada."});
    const Http::Respuesta r =
        Http::Post(s.Url("/x"), "text/plain; charset=utf-8", "hola", {{"Accept", "text/plain"}}, {});
    EXPECT_EQ(r.Status, 404);
    EXPECT_EQ(r.Cuerpo, "nada.");
    EXPECT_FALSE(r.Vencido);
    EXPECT_TRUE(r.Error.isEmpty());
    ASSERT_EQ(s.pedidos.size(), 1u);
    EXPECT_EQ(s.pedidos[0].linea, "POST /x HTTP/1.1");
    EXPECT_EQ(s.pedidos[0].cuerpo, "hola");
    EXPECT_TRUE(s.pedidos[0].cabeceras.toLower().contains("content-type: text/plain; charset=utf-8\r\n"));
    EXPECT_TRUE(s.pedidos[0].cabeceras.toLower().contains("accept: text/plain\r\n"));
}

TEST(Http, GetDevuelveEstadoYCuerpoComoBytes) {
    ServidorHttpPrueba s;
    const QByteArray bytes("\x89PNG\r\n\x00\xff\x01", 9);
    s.Responder("/UPC/1.png", {200, bytes, "image/png"});
    s.Responder("/no", {404, "no esta"});
    const Http::Respuesta r = Http::Get(s.Url("/UPC/1.png?v=2"));
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Cuerpo, bytes);
    EXPECT_TRUE(r.Error.isEmpty());
    const Http::Respuesta n = Http::Get(s.Url("/no"));
    EXPECT_EQ(n.Status, 404);
    EXPECT_EQ(n.Cuerpo, "no esta");
    EXPECT_FALSE(n.Vencido || n.SinConexion);
    ASSERT_EQ(s.pedidos.size(), 2u);
    EXPECT_EQ(s.pedidos[0].linea, "GET /UPC/1.png?v=2 HTTP/1.1");
    EXPECT_FALSE(s.pedidos[0].cabeceras.toLower().contains("content-type:"));
}

TEST(Http, DescargarEscribeSoloConEstado200) {
    CarpetaTemporal dir;
    const QString archivo = dir.Archivo("a.png");
    ServidorHttpPrueba s;
    s.Responder("/si", {200, QByteArray("\x00\x01z", 3)});
    s.Responder("/no", {404, "pagina de error"});
    Http::Respuesta r;
    EXPECT_FALSE(Http::Descargar(s.Url("/no"), archivo, {}, &r));
    EXPECT_EQ(r.Status, 404);
    EXPECT_FALSE(QFile::exists(archivo));
    ASSERT_TRUE(Http::Descargar(s.Url("/si"), archivo));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x00\x01z", 3));
    f.close();
    // A failed answer leaves the file as it was; nothing else is left in the folder.
    EXPECT_FALSE(Http::Descargar(s.Url("/no"), archivo));
    EXPECT_EQ(QFileInfo(archivo).size(), 3);
    EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"});
    // A folder that does not exist: no file, the reason told.
    EXPECT_FALSE(Http::Descargar(s.Url("/si"), dir.Archivo("falta/b.png"), {}, &r));
    EXPECT_EQ(r.Status, 200);
    EXPECT_FALSE(r.Error.isEmpty());
}

const char* const kVariableHijo = "FONDERO_PRUEBA_HTTP";

// Runs one of the DISABLED_ HttpHijo tests below in a new process, with `dato` in its environment.
int Hijo(const char* prueba, const QString& dato) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kVariableHijo, dato);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QString("--gtest_filter=HttpHijo.DISABLED_%1").arg(prueba), "--gtest_also_run_disabled_tests"});
    if (!p.waitForFinished(60000)) return -1;
    if (p.exitCode() != 0) ADD_FAILURE() << p.readAll().toStdString();
    return p.exitCode();
}

QString DatoDelHijo() { return QString::fromLocal8Bit(qgetenv(kVariableHijo)); }

// A disk that fills while the file is written: the old file stays whole, no temporary file is
// left, and the failure says what the system said, with the file.
TEST(Http, UnDiscoLlenoDejaElArchivoComoEstabaYLoDice) {
    CarpetaTemporal dir;
    const QString archivo = dir.Archivo("a.png");
    QFile viejo(archivo);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();
    EXPECT_EQ(Hijo("DescargarSinEspacio", archivo), 0);
    ASSERT_TRUE(viejo.open(QIODevice::ReadOnly));
    EXPECT_EQ(viejo.readAll(), "viejo");
    EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"});
}

TEST(HttpHijo, DISABLED_DescargarSinEspacio) {
    const QString archivo = DatoDelHijo();
    if (archivo.isEmpty()) GTEST_SKIP();
    // Files of this process cannot grow past 64 KB: a write past it fails as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    r.rlim_cur = r.rlim_max = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    ServidorHttpPrueba s;
    s.Responder("/grande", {200, QByteArray(200000, 'g')});
    Http::Respuesta d;
    EXPECT_FALSE(Http::Descargar(s.Url("/grande"), archivo, {}, &d));
    EXPECT_TRUE(d.Error.contains(QString::fromLocal8Bit(strerror(EFBIG)))) << d.Error.toStdString();
    EXPECT_TRUE(d.Error.contains(archivo)) << d.Error.toStdString();
}

TEST(Http, PuertoCerradoNoEsTiempoVencido) {
    ServidorHttpPrueba s;
    s.Cerrar();
    const Http::Respuesta c = Http::Get(s.Url("/x"), {1000, 1000, 1000, 1000});
    EXPECT_TRUE(c.SinConexion);
    EXPECT_FALSE(c.Vencido);
    EXPECT_EQ(c.Status, 0);
    EXPECT_FALSE(c.Error.isEmpty());

    // An answer slower than the receiving time-out ends the call, and so does no answer at all.
    ServidorHttpPrueba lento;
    lento.Responder("/lento", {200, "tarde", "text/plain", 5000});
    for (const char* ruta : {"/lento", "/mudo"}) {
        QElapsedTimer reloj;
        reloj.start();
        const Http::Respuesta v = Http::Get(lento.Url(ruta), {200, 200, 200, 300});
        EXPECT_TRUE(v.Vencido) << ruta;
        EXPECT_FALSE(v.SinConexion) << ruta;
        EXPECT_EQ(v.Status, 0) << ruta;
        EXPECT_FALSE(v.Error.isEmpty()) << ruta;
        EXPECT_LT(reloj.elapsed(), 3000) << ruta;
    }
    const Http::Respuesta p = Http::Post(lento.Url("/mudo"), "text/plain", "hola", {}, {200, 200, 200, 300});
    EXPECT_TRUE(p.Vencido);
}

// The receive time-out bounds the whole answer: one that trickles in without end is not waited
// for past it, whatever the other time-outs add up to.
// A chunk whose size line never ends fails by then at the latest (its extension is skipped, not
// kept).
TEST(Http, UnaRespuestaQueGoteaTerminaEnElPlazo) {
    ServidorHttpPrueba s;
    ServidorHttpPrueba::Respuesta goteo;
    goteo.crudo = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n";
    goteo.repetir = "x";
    goteo.repetirMs = 40;
    s.Responder("/goteo", goteo);
    ServidorHttpPrueba::Respuesta extension;
    extension.crudo = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n4;x=";
    extension.repetir = QByteArray(4096, 'a');
    s.Responder("/extension", extension);
    for (const char* ruta : {"/goteo", "/extension"}) {
        SCOPED_TRACE(ruta);
        QElapsedTimer reloj;
        reloj.start();
        // Restarted by each byte, the wait would last the sum, 30.6 s.
        const Http::Respuesta r = Http::Get(s.Url(ruta), {10000, 10000, 10000, 600});
        if (ruta == std::string_view("/goteo")) { EXPECT_TRUE(r.Vencido); }
        EXPECT_EQ(r.Status, 0);
        EXPECT_TRUE(r.Cuerpo.isEmpty());
        EXPECT_LT(reloj.elapsed(), 600 + 8000);
    }
}

// gzip of `datos`: Qt's zlib stream without its wrapper, in gzip's header and trailer.
QByteArray Gzip(const QByteArray& datos) {
    const QByteArray zlib = qCompress(datos, 9);  // its length in 4 bytes, header 2, check 4
    quint32 crc = 0xffffffff;
    for (const char c : datos) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    crc = ~crc;
    QByteArray g("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    g += zlib.mid(6, zlib.size() - 10);
    for (const quint32 n : {crc, quint32(datos.size())})
        for (int b = 0; b < 4; ++b) g += char((n >> (8 * b)) & 0xff);
    return g;
}

// The zlib stream of "deflate".
QByteArray Zlib(const QByteArray& datos) { return qCompress(datos, 9).mid(4); }

// An answer with a content coding, of the length declared (by default, the body's).
QByteArray Codificada(const QByteArray& codificacion, const QByteArray& cuerpo, qint64 largo = -1) {
    return "HTTP/1.1 200 OK\r\nContent-Encoding: " + codificacion + "\r\nContent-Length: " +
           QByteArray::number(largo < 0 ? cuerpo.size() : largo) + "\r\nConnection: close\r\n\r\n" + cuerpo;
}

// A deflate block of fixed codes, not the last one: the byte `primero` (if any), then 258 * 16006
// copies of the byte before it, as matches at distance 1; 13 bits each, so the block is 26 KB for
// 4 MB and ends on a whole byte. Repeated, a body that decodes without end.
QByteArray BloqueBomba(int primero) {
    QByteArray b;
    quint32 acumulado = 0;
    int usados = 0;
    const auto poner = [&](quint32 valor, int n) {  // least significant bit first
        acumulado |= valor << usados;
        for (usados += n; usados >= 8; usados -= 8, acumulado >>= 8) b += char(acumulado & 0xff);
    };
    const auto codigo = [&](quint32 c, int n) {  // Huffman codes go most significant bit first
        for (int i = n - 1; i >= 0; --i) poner((c >> i) & 1, 1);
    };
    poner(0, 1);  // not the last block
    poner(1, 2);  // fixed codes
    if (primero >= 0) codigo(0x30 + quint32(primero), 8);
    for (int i = 0; i < 16006; ++i) {
        codigo(0xc5, 8);  // length 258
        codigo(0, 5);     // distance 1
    }
    codigo(0, 7);  // end of block
    return b;
}

// Header lines "<nombre>: rrr..." of `bytes` bytes in all (at least 1 KB), each of 1 to 2 KB.
QByteArray Relleno(const QByteArray& nombre, qsizetype bytes) {
    QByteArray lineas;
    for (qsizetype resto = bytes; resto > 0;) {
        const qsizetype largo = resto >= 2000 ? 1000 : resto;
        lineas += nombre + ": " + QByteArray(largo - nombre.size() - 4, 'r') + "\r\n";
        resto -= largo;
    }
    return lineas;
}

// The bytes of an answer's head and trailers the client counts against its bound.
constexpr qsizetype kTopeCabeceras = 256 * 1024;

// A broken answer is a failed request within its time-outs, whatever its framing: no status, no
// body, no file, no more memory than the cap; and the next request to a sound server is answered.
TEST(Http, RespuestasMalFormadasFallanYElSiguientePedidoSigue) {
    CarpetaTemporal dir;
    const QString archivo = dir.Archivo("a.png");
    ServidorHttpPrueba malo, sano;
    sano.Responder("/ok", {200, "bien"});
    const QByteArray ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray gzip = Gzip("hola gzip");
    QByteArray texto;
    for (int i = 0; i < 2000; ++i) texto += QByteArray::number(i * 7919 % 10007) + ' ';
    const QByteArray gzipCortado = Gzip(texto).left(Gzip(texto).size() / 2);
    const QByteArray deflate = Zlib("hola").mid(2).chopped(4);  // without the zlib wrapper
    constexpr qint64 kTope = 1024 * 1024;
    const QByteArray mil(1000, 'c');
    struct Caso {
        const char* nombre;
        QByteArray crudo;
        QByteArray repetir = {};
        bool excedido = false;
        qint64 tope = kTope;
        bool reiniciar = false;
        const char* mensaje = nullptr;  // the error text, where the row is about what it says
    };
    const char* const kCabecerasExcedidas = "Las cabeceras de la respuesta exceden el tamaño admitido (262144 bytes)";
    const QByteArray trozos = chunked + "3e8\r\n" + mil + "\r\n0\r\n";
    const QByteArray linea96 = "X-Cola: " + QByteArray(86, 't') + "\r\n";
    const Caso casos[] = {
        {"largo de trozo que no es numero", chunked + "zz\r\nhola\r\n0\r\n\r\n"},
        {"largo de trozo malo tras uno bueno", chunked + "4\r\nhola\r\nzz\r\nmundo\r\n0\r\n\r\n"},
        {"largo de trozo de 17 cifras", chunked + "00000000000000004\r\nhola\r\n0\r\n\r\n"},
        {"trozos sin el ultimo", chunked + "4\r\nhola\r\n"},
        {"gzip que no se descomprime", Codificada("gzip", "esto no es gzip")},
        {"gzip cortado", Codificada("gzip", gzip.left(20), gzip.size())},
        {"gzip mas corto que lo declarado", Codificada("gzip", gzip, 100)},
        {"gzip que pasa el tope en su ultimo bloque", Codificada("gzip", Gzip(QByteArray(kTope + 1, 'j'))), {}, true},
        {"deflate que pasa el tope", Codificada("deflate", Zlib(QByteArray(kTope + 1, 'j'))), {}, true},
        {"gzip de 1001 bytes con tope de 1000", Codificada("gzip", Gzip(QByteArray(1001, 'k'))), {}, true, 1000},
        {"imagen en gzip de 16 MB y un byte", Codificada("gzip", Gzip(QByteArray(Http::kMaximoImagen + 1, 'i'))), {},
         true, Http::kMaximoImagen},
        {"gzip de dos miembros", Codificada("gzip", Gzip("hola") + Gzip(" mundo"))},
        {"bytes tras el fin del gzip", Codificada("gzip", gzip + "basura")},
        {"bytes tras el fin del zlib", Codificada("deflate", Zlib("hola") + "basura")},
        // Framed whole, the compressed stream itself cut or followed by a few bytes.
        {"gzip cortado con su largo justo", Codificada("gzip", gzipCortado)},
        {"gzip sin su cola", Codificada("gzip", gzip.chopped(8))},
        {"gzip sin su ultimo byte", Codificada("gzip", gzip.chopped(1))},
        {"zlib sin su ultimo byte", Codificada("deflate", Zlib("hola").chopped(1))},
        {"zlib sin su suma", Codificada("deflate", Zlib("hola").chopped(4))},
        {"deflate sin envoltura y tres bytes de mas", Codificada("deflate", deflate + "xyz")},
        {"gzip cortado en trozos enteros", ok + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                               QByteArray::number(gzipCortado.size(), 16) + "\r\n" + gzipCortado +
                                               "\r\n0\r\n\r\n"},
        {"cuerpo hasta el cierre cortado por un reinicio", ok + "\r\n" + QByteArray(100000, 'm'), {}, false, kTope, true},
        {"dos Transfer-Encoding", ok + "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n\r\n4\r\nhola\r\n0\r\n\r\n"},
        {"linea de cabecera sin dos puntos", ok + "Content-Length: 4\r\nsin dos puntos\r\n\r\nhola"},
        {"dos Content-Length distintos", ok + "Content-Length: 6\r\nContent-Length: 4\r\n\r\nholaXY"},
        {"dos codificaciones de transferencia en una linea", ok + "Transfer-Encoding: chunked, identity\r\n\r\n4\r\nhola\r\n0\r\n\r\n"},
        {"trozos con largo declarado", ok + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nhola\r\n0\r\n\r\n"},
        {"codificacion no pedida", Codificada("br", "hola")},
        // A length that is not plain digits, before a longer body: no part of it is taken.
        {"largo con signo", ok + "Content-Length: +500\r\n\r\n" + mil},
        {"largo seguido de letras", ok + "Content-Length: 500abc\r\n\r\n" + mil},
        {"largo en lista de dos valores", ok + "Content-Length: 500, 1000\r\n\r\n" + mil},
        {"largo con un espacio dentro", ok + "Content-Length: 5 00\r\n\r\n" + mil},
        {"largo en una linea plegada", ok + "Content-Length: 500\r\n 1000\r\n\r\n" + mil},
        {"largo en hexadecimal", ok + "Content-Length: 0x1f4\r\n\r\n" + mil},
        {"largo de 20 cifras", ok + "Content-Length: 99999999999999999999\r\n\r\n" + mil},
        {"largo uno mas que el mayor entero", ok + "Content-Length: 9223372036854775808\r\n\r\n" + mil},
        {"101 no pedido", "HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\nUpgrade: x\r\n\r\n" + mil},
        {"linea de estado HTTP/2", "HTTP/2 200\r\nContent-Length: 4\r\nConnection: close\r\n\r\nhola"},
        {"trozos en HTTP/1.0", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nhola\r\n0\r\n\r\n"},
        {"respuesta sin linea de estado", "hola que tal\r\n\r\n"},
        {"cabecera sin fin", "HTTP/1.1 200 OK\r\n", "X-Relleno: " + QByteArray(1000, 'a') + "\r\n"},
        {"trozos sin fin", chunked, "10000\r\n" + QByteArray(0x10000, 'b') + "\r\n", true},
        {"cola sin fin tras los trozos", trozos, linea96, false, kTope, false, kCabecerasExcedidas},
        // Status line, headers and blank line, or those and the trailer lines (the blank line after
        // them is not counted), one byte past the bound.
        {"cabeceras de 256 KB y un byte", ok + Relleno("X-Relleno", kTopeCabeceras + 1 - ok.size() - 2) + "\r\nhola", {},
         false, kTope, false, kCabecerasExcedidas},
        {"cola de 256 KB y un byte", trozos + Relleno("X-Cola", kTopeCabeceras + 1 - chunked.size()) + "\r\n", {}, false,
         kTope, false, kCabecerasExcedidas},
        {"linea de cabecera de 1 MB", ok + "X-Relleno: " + QByteArray(1024 * 1024, 'r') + "\r\n\r\nhola", {}, false, kTope,
         false, "Una linea de cabecera de la respuesta excede el largo admitido"},
        {"retorno de carro suelto al principio de una linea",
         "HTTP/1.1 200 OK\r\nX-A: 1\r\n\rContent-Length: 500\r\n\r\n" + mil, {}, false, kTope, false,
         "Cabecera de respuesta no valida: retorno de carro suelto en una linea"},
        {"retorno de carro suelto dentro de un valor", ok + "X-A: 1\r2\r\nContent-Length: 4\r\n\r\nhola"},
        {"retorno de carro suelto en la cola", trozos + "X-A: 1\r\r\n\r\n"},
        {"linea plegada tras la de estado", "HTTP/1.1 200 OK\r\n Content-Length: 4\r\nConnection: close\r\n\r\nhola", {},
         false, kTope, false, "Cabecera de respuesta no valida: linea plegada tras la linea de estado"},
        {"Content-Encoding plegado", ok + "Content-Encoding: gzip\r\n identity\r\nContent-Length: 29\r\n\r\n" + gzip},
        {"largo en lista que empieza en 0", ok + "Content-Length: 0, 5\r\n\r\n" + mil},
        {"estado interino HTTP/2", "HTTP/2 100 Continue\r\n\r\n" + ok + "Content-Length: 4\r\n\r\nhola", {}, false, kTope,
         false, "Linea de estado no valida: HTTP/2 100 Continue"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorHttpPrueba::Respuesta r;
        r.crudo = c.crudo;
        r.repetir = c.repetir;
        r.reiniciar = c.reiniciar;
        malo.Responder("/x", r);
        QElapsedTimer reloj;
        reloj.start();
        // A generous receive time-out: the cut, the bad frame and the cap end the call, not it.
        const Http::Respuesta g = Http::Get(malo.Url("/x"), {5000, 5000, 5000, 20000}, c.tope);
        EXPECT_EQ(g.Status, 0);
        EXPECT_TRUE(g.Cuerpo.isEmpty());
        EXPECT_FALSE(g.Error.isEmpty());
        EXPECT_FALSE(g.Vencido);
        EXPECT_EQ(g.Excedido, c.excedido);
        if (c.mensaje) {
            EXPECT_EQ(g.Error.toStdString(), c.mensaje);
        }
        Http::Respuesta d;
        EXPECT_FALSE(Http::Descargar(malo.Url("/x"), archivo, {5000, 5000, 5000, 20000}, &d, c.tope));
        EXPECT_FALSE(QFile::exists(archivo));
        QFile::remove(archivo);
        EXPECT_EQ(d.Status, 0);
        const Http::Respuesta sigue = Http::Get(sano.Url("/ok"), {5000, 5000, 5000, 5000});
        EXPECT_EQ(sigue.Status, 200) << sigue.Error.toStdString();
        EXPECT_EQ(sigue.Cuerpo, "bien");
        EXPECT_LT(reloj.elapsed(), 15000);
    }
    EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// Seconds of processor this process has used, all its threads.
double Procesador() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Sound answers in every framing read whole; a redirect is followed within its origin only.
TEST(Http, CodificacionesYRedireccionesSanas) {
    ServidorHttpPrueba s, otro;
    s.Responder("/ok", {200, "bien"});
    const QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\xc8\xcf\x49\x54\x48\xaf\xca\x2c\x00\x00\x81"
                          "\xd3\xab\x5d\x09\x00\x00\x00",
                          29);
    const QByteArray ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    const QByteArray deflate = Zlib("hola deflate").mid(2).chopped(4);  // without the zlib wrapper
    struct Caso {
        const char* nombre;
        QByteArray crudo;
        QByteArray cuerpo;
        qint64 tope = Http::kMaximoTexto;
        int status = 200;
    };
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    QByteArray diezMil;
    for (int i = 0; i < 10000; ++i) diezMil += "Content-Length: 1\r\n";
    const Caso casos[] = {
        {"trozos", ok + "Transfer-Encoding: chunked\r\n\r\n4;x=1\r\nhola\r\n6\r\n gzip!\r\n0\r\nX: y\r\n\r\n", "hola gzip!"},
        {"gzip", ok + "Content-Encoding: gzip\r\nContent-Length: 29\r\n\r\n" + gzip, "hola gzip"},
        {"gzip en trozos", ok + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + gzip.left(16) +
                               "\r\nd\r\n" + gzip.mid(16) + "\r\n0\r\n\r\n", "hola gzip"},
        {"hasta el cierre", ok + "\r\nsin largo", "sin largo"},
        {"gzip vacio", ok + "Content-Encoding: gzip\r\nContent-Length: 0\r\n\r\n", ""},
        {"deflate", Codificada("deflate", Zlib("hola deflate")), "hola deflate"},
        {"deflate sin envoltura", Codificada("deflate", deflate), "hola deflate"},
        {"deflate sin envoltura de a un byte al principio",
         ok + "Content-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n" + deflate.left(1) + "\r\n" +
             QByteArray::number(deflate.size() - 1, 16) + "\r\n" + deflate.mid(1) + "\r\n0\r\n\r\n",
         "hola deflate"},
        {"x-gzip", Codificada("x-gzip", Gzip("hola x-gzip")), "hola x-gzip"},
        {"gzip justo en el tope", Codificada("gzip", Gzip(QByteArray(1000, 'k'))), QByteArray(1000, 'k'), 1000},
        {"largo repetido en una lista", ok + "Content-Length: 4, 4\r\n\r\nhola", "hola"},
        {"HTTP/1.0 hasta el cierre", "HTTP/1.0 200 OK\r\n\r\nhola", "hola"},
        {"100 antes de la respuesta", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 4\r\n\r\nhola", "hola"},
        {"100 sin frase antes de un gzip",
         "HTTP/1.1 100\r\n\r\n" + ok + "Content-Encoding: gzip\r\nContent-Length: 29\r\n\r\n" + gzip, "hola gzip"},
        // A folded line that continues a header which neither frames nor codes the body, after
        // one that does.
        {"cabecera plegada que no enmarca", ok + "Content-Length: 4\r\nX-Nota: uno\r\n dos\r\n\r\nhola", "hola"},
        {"redireccion", "HTTP/1.1 302 X\r\nLocation: /ok\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", "bien"},
        {"estado sin frase", "HTTP/1.1 200\r\nContent-Length: 4\r\n\r\nhola", "hola"},
        {"409", "HTTP/1.1 409 Conflict\r\nContent-Length: 4\r\n\r\nhola", "hola", Http::kMaximoTexto, 409},
        {"429", "HTTP/1.1 429 Too Many Requests\r\nContent-Length: 4\r\n\r\nhola", "hola", Http::kMaximoTexto, 429},
        {"diez mil Content-Length repetidos", ok + diezMil + "\r\nx", "x"},
        // The same exactly at the bound.
        {"cabeceras de 256 KB", ok + Relleno("X-Relleno", kTopeCabeceras - ok.size() - 2) + "\r\nhola", "hola"},
        {"cola de 256 KB", chunked + "4\r\nhola\r\n0\r\n" + Relleno("X-Cola", kTopeCabeceras - chunked.size()) + "\r\n",
         "hola"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorHttpPrueba::Respuesta r;
        r.crudo = c.crudo;
        s.Responder("/x", r);
        // The work is bounded by the answer's size: a few seconds of processor at most, where a
        // check that grew with the square of the headers took tens on ten thousand of them.
        const double antes = Procesador();
        const Http::Respuesta g = Http::Get(s.Url("/x"), {}, c.tope);
        EXPECT_LT(Procesador() - antes, 3.0);
        EXPECT_EQ(g.Status, c.status) << g.Error.toStdString();
        EXPECT_EQ(g.Cuerpo, c.cuerpo);
    }
    ServidorHttpPrueba::Respuesta fuera;
    fuera.crudo = "HTTP/1.1 302 X\r\nLocation: " + otro.Url("/ok").toEncoded() + "\r\nContent-Length: 0\r\n\r\n";
    s.Responder("/fuera", fuera);
    otro.Responder("/ok", {200, "de otro"});
    const Http::Respuesta f = Http::Get(s.Url("/fuera"));
    EXPECT_EQ(f.Status, 0);
    EXPECT_FALSE(f.Error.isEmpty());
    EXPECT_TRUE(otro.pedidos.empty());
    // Another scheme on the same host and port is another origin too.
    fuera.crudo = "HTTP/1.1 302 X\r\nLocation: https://127.0.0.1:" + QByteArray::number(s.Puerto()) +
                  "/ok\r\nContent-Length: 0\r\n\r\n";
    s.Responder("/fuera", fuera);
    s.pedidos.clear();
    EXPECT_EQ(Http::Get(s.Url("/fuera")).Status, 0);
    EXPECT_EQ(s.pedidos.size(), 1u);
}

// Twenty redirects are followed; the twenty-first is refused, unrequested.
TEST(Http, HastaVeinteRedirecciones) {
    ServidorHttpPrueba s;
    for (int i = 0; i <= 20; ++i) {
        ServidorHttpPrueba::Respuesta r;
        r.crudo = "HTTP/1.1 302 X\r\nLocation: /r" + QByteArray::number(i + 1) + "\r\nContent-Length: 0\r\n\r\n";
        s.Responder("/r" + QByteArray::number(i), r);
    }
    s.Responder("/r21", {200, "fin"});
    const Http::Respuesta veinte = Http::Get(s.Url("/r1"));
    EXPECT_EQ(veinte.Status, 200) << veinte.Error.toStdString();
    EXPECT_EQ(veinte.Cuerpo, "fin");
    s.pedidos.clear();
    const Http::Respuesta veintiuna = Http::Get(s.Url("/r0"));
    EXPECT_EQ(veintiuna.Status, 0);
    EXPECT_FALSE(veintiuna.Error.isEmpty());
    ASSERT_EQ(s.pedidos.size(), 21u);
    EXPECT_EQ(s.pedidos.back().ruta, "/r20");
}

// A header the caller cannot send is refused, and nothing is sent: a line break in a value or a
// name would add lines of its own to the request, a control character goes raw to the server, and
// a length, a transfer coding or a host of the caller's beside the library's would let a server
// read the body otherwise. The message says which header.
TEST(Http, UnaCabeceraDelPedidoMalaNoSeEnvia) {
    ServidorHttpPrueba s;
    s.Responder("/x", {200, "ok"});
    const auto control = [](const char* nombre) { return std::string("Caracter de control en la cabecera de pedido: ") + nombre; };
    struct Caso {
        QByteArray nombre, valor;
        std::string mensaje;
    };
    const Caso malas[] = {
        {"X-Dato", "a\r\nX-Otra: 1", control("X-Dato")},
        {"X-Dato", "a\nX-Otra: 1", control("X-Dato")},
        {"X-Dato", "a\rb", control("X-Dato")},
        {"X-Dato", QByteArray("a\0b", 3), control("X-Dato")},
        {"X-Dato", "a\x01", control("X-Dato")},
        {"X-Dato", "a\x08", control("X-Dato")},   // beside the tab
        {"X-Dato", "a\x0b", control("X-Dato")},   // VT
        {"X-Dato", "a\x0c", control("X-Dato")},   // FF
        {"X-Dato", "a\x1b[2J", control("X-Dato")},  // ESC
        {"X-Dato", "a\x1f", control("X-Dato")},   // beside the space
        {"X-Dato", "a\x7f", control("X-Dato")},   // DEL
        {"Content-Length", "4", "Cabecera de pedido no admitida: Content-Length"},
        {"content-LENGTH", "4", "Cabecera de pedido no admitida: content-LENGTH"},
        {"Transfer-Encoding", "chunked", "Cabecera de pedido no admitida: Transfer-Encoding"},
        {"HOST", "otro.ejemplo", "Cabecera de pedido no admitida: HOST"},
        {"X-Otra: 1\r\nX-Dato", "a", "Nombre de cabecera de pedido no valido: \"X-Otra: 1\\x0d\\x0aX-Dato\""},
        {"X-Otra: 1\nX-Dato", "a", "Nombre de cabecera de pedido no valido: \"X-Otra: 1\\x0aX-Dato\""},
        {"X-Dato\r", "a", "Nombre de cabecera de pedido no valido: \"X-Dato\\x0d\""},
        {"X-Dato\t", "a", "Nombre de cabecera de pedido no valido: \"X-Dato\\x09\""},
        {"X Dato", "a", "Nombre de cabecera de pedido no valido: \"X Dato\""},
        {"", "a", "Nombre de cabecera de pedido no valido: \"\""},
    };
    for (const Caso& c : malas) {
        SCOPED_TRACE(c.nombre.toStdString() + ": " + c.valor.toStdString());
        const Http::Respuesta r = Http::Post(s.Url("/x"), "text/plain", "hola", {{"Accept", "*/*"}, {c.nombre, c.valor}}, {});
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Error.toStdString(), c.mensaje);
    }
    for (const QByteArray tipo : {"text/plain\r\nX-Otra: 1", "text/plain\x0b", "text/plain\x1b", "text/plain\x7f", "text/plain\x01"}) {
        const Http::Respuesta r = Http::Post(s.Url("/x"), tipo, "hola", {}, {});
        EXPECT_EQ(r.Error.toStdString(), control("Content-Type"));
    }
    EXPECT_TRUE(s.pedidos.empty());
    // Beside the refused: the tab, the space, '~' and bytes past ASCII go as they are.
    const QByteArray valor = "a\tb c~\x80\xff";
    EXPECT_EQ(Http::Post(s.Url("/x"), "text/plain; a=\"\t~\"", "hola", {{"X-Dato", valor}}, {}).Status, 200);
    ASSERT_EQ(s.pedidos.size(), 1u);
    EXPECT_TRUE(s.pedidos[0].cabeceras.contains("\r\nX-Dato: " + valor + "\r\n"));
    EXPECT_EQ(s.pedidos[0].cabeceras.count("Content-Length:"), 1);
}

// A URL the call does not take is refused with what it refused, before anything is sent; no
// message shows a URL's user name and password.
TEST(Http, UnaDireccionRechazadaLoDiceSinSuClave) {
    ServidorHttpPrueba s;
    s.Responder("/x", {200, "ok"});
    const QString base = s.Base() + "/x?";
    // The URL with its query as long as the client takes, and one byte longer.
    const qsizetype justo = 64 * 1024 - base.toUtf8().size();
    const Http::Respuesta tope = Http::Get(QUrl(base + QString(justo, 'q')));
    EXPECT_EQ(tope.Status, 200) << tope.Error.toStdString();
    // The same with a header and a content type, together exactly at the bound.
    const Http::Respuesta conCabeceras =
        Http::Post(QUrl(base + QString(justo - 27, 'q')), "text/plain", "hola", {{"X-Dato", "abcdefg"}}, {});
    EXPECT_EQ(conCabeceras.Status, 200) << conCabeceras.Error.toStdString();
    ASSERT_EQ(s.pedidos.size(), 2u);
    s.pedidos.clear();
    const std::string larga = "La direccion excede el largo admitido (65536 bytes)";
    struct Caso {
        QUrl url;
        std::string mensaje;
        Http::Cabeceras cabeceras = {};
    };
    const Caso casos[] = {
        {QUrl(base + QString(justo + 1, 'q')), larga},
        {QUrl(base + QString(7990000, 'q')), larga},
        {QUrl(base + QString(9 * 1024 * 1024, 'q')), larga},
        // The URL, the caller's headers ("X-Dato: abcdefg" and its line end, 17 bytes) and the
        // content type ("text/plain", 10) together, one byte past the same bound.
        {QUrl(base + QString(justo - 26, 'q')), "La direccion y las cabeceras del pedido exceden el tamaño admitido (65536 bytes)",
         {{"X-Dato", "abcdefg"}}},
        {QUrl("http://usuario:secreto@127.0.0.1\r\nX-Otra: 1/x"), "Direccion no valida"},
        {QUrl("http://usuario:secreto@/x"), "Direccion no valida: http:///x"},
        {QUrl("ftp://usuario:secreto@127.0.0.1/x"), "Protocol \"ftp\" is unknown"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        const Http::Respuesta r = Http::Post(c.url, "text/plain", "hola", c.cabeceras, {});
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Error.toStdString(), c.mensaje);
    }
    EXPECT_TRUE(s.pedidos.empty());
    // A redirect to another origin is told without the password that its Location holds.
    ServidorHttpPrueba::Respuesta fuera;
    fuera.crudo = "HTTP/1.1 302 X\r\nLocation: http://usuario:secreto@127.0.0.2:" + QByteArray::number(s.Puerto()) +
                  "/ok\r\nContent-Length: 0\r\n\r\n";
    s.Responder("/fuera", fuera);
    const Http::Respuesta r = Http::Get(QUrl("http://usuario:secreto@127.0.0.1:" + QString::number(s.Puerto()) + "/fuera"));
    EXPECT_EQ(r.Error, "Redireccion a otro origen no admitida: http://127.0.0.2:" + QString::number(s.Puerto()) + "/ok");
}

// A POST sent on by a 303 (or a 301 or 302) becomes a GET without body; a 307 or 308 keeps it.
TEST(Http, UnPostRedirigidoSegunElEstado) {
    struct Caso {
        int status;
        QByteArray metodo, cuerpo;
    };
    const Caso casos[] = {{303, "GET", ""}, {302, "GET", ""}, {301, "GET", ""}, {307, "POST", "hola"}, {308, "POST", "hola"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        ServidorHttpPrueba s;
        ServidorHttpPrueba::Respuesta r;
        r.crudo = "HTTP/1.1 " + QByteArray::number(c.status) + " X\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n";
        s.Responder("/a", r);
        s.Responder("/b", {200, "bien"});
        const Http::Respuesta p = Http::Post(s.Url("/a"), "text/plain", "hola", {}, {});
        EXPECT_EQ(p.Status, 200) << p.Error.toStdString();
        ASSERT_EQ(s.pedidos.size(), 2u);
        EXPECT_EQ(s.pedidos[1].linea, c.metodo + " /b HTTP/1.1");
        EXPECT_EQ(s.pedidos[1].cuerpo, c.cuerpo);
        EXPECT_EQ(s.pedidos[1].cabeceras.toLower().contains("content-type:"), !c.cuerpo.isEmpty());
        EXPECT_EQ(s.pedidos[1].cabeceras.toLower().contains("content-length:"), !c.cuerpo.isEmpty());
    }
}

// A body that decodes without end is dropped at the cap: memory grows by about the cap, not by
// what the body would decode to.
TEST(Http, UnaBombaGzipSeCortaEnElTope) {
    ServidorHttpPrueba s;
    ServidorHttpPrueba::Respuesta bomba;
    bomba.crudo = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n" +
                  Gzip({}).left(10) + BloqueBomba('z');
    bomba.repetir = BloqueBomba(-1);
    s.Responder("/bomba", bomba);
    rusage antes{}, despues{};
    getrusage(RUSAGE_SELF, &antes);
    const Http::Respuesta r = Http::Get(s.Url("/bomba"), {5000, 5000, 5000, 20000}, Http::kMaximoImagen);
    getrusage(RUSAGE_SELF, &despues);
    EXPECT_TRUE(r.Excedido);
    EXPECT_FALSE(r.Vencido);
    EXPECT_EQ(r.Status, 0);
    EXPECT_TRUE(r.Cuerpo.isEmpty());
    EXPECT_LT((despues.ru_maxrss - antes.ru_maxrss) * 1024, 4 * Http::kMaximoImagen);
}

// Trailer lines without end after a chunked body stop the call at the bound of an answer's head:
// memory grows by about that bound, not by what the server sends until the time-out. Measured in a
// process of its own, whose peak is this call's.
TEST(Http, UnaColaSinFinSeCortaEnElTope) { EXPECT_EQ(Hijo("ColaSinFin", "1"), 0); }

TEST(HttpHijo, DISABLED_ColaSinFin) {
    if (DatoDelHijo().isEmpty()) GTEST_SKIP();
    ServidorHttpPrueba s;
    ServidorHttpPrueba::Respuesta cola;
    cola.crudo = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + QByteArray(1000, 'c') + "\r\n0\r\n";
    for (int i = 0; i < 100; ++i) cola.repetir += "X-Cola: " + QByteArray(86, 't') + "\r\n";
    s.Responder("/cola", cola);
    rusage antes{}, despues{};
    getrusage(RUSAGE_SELF, &antes);
    const Http::Respuesta r = Http::Get(s.Url("/cola"), {5000, 5000, 5000, 5000});
    getrusage(RUSAGE_SELF, &despues);
    EXPECT_FALSE(r.Vencido);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Error.toStdString(), "Las cabeceras de la respuesta exceden el tamaño admitido (262144 bytes)");
    EXPECT_LT((despues.ru_maxrss - antes.ru_maxrss) * 1024, 16 * 1024 * 1024) << despues.ru_maxrss - antes.ru_maxrss << " KB";
}

// A body longer than the call takes, or shorter than the one declared, is no answer: no status,
// no body, no file.
TEST(Http, RespuestasExcedidasOCortadasFallan) {
    CarpetaTemporal dir;
    const QString archivo = dir.Archivo("a.png");
    ServidorHttpPrueba s;
    s.Responder("/grande", {200, QByteArray(5000, 'x')});
    ServidorHttpPrueba::Respuesta cortada{200, QByteArray(10, 'y'), "image/png"};
    cortada.largoDeclarado = 1000;
    s.Responder("/cortada", cortada);
    s.Responder("/justa", {200, QByteArray(1000, 'z')});

    const Http::Respuesta g = Http::Get(s.Url("/grande"), {}, 1000);
    EXPECT_TRUE(g.Excedido);
    EXPECT_EQ(g.Status, 0);
    EXPECT_TRUE(g.Cuerpo.isEmpty());
    EXPECT_FALSE(g.Error.isEmpty());
    Http::Respuesta d;
    EXPECT_FALSE(Http::Descargar(s.Url("/grande"), archivo, {}, &d, 1000));
    EXPECT_TRUE(d.Excedido);
    EXPECT_FALSE(QFile::exists(archivo));

    const Http::Respuesta c = Http::Get(s.Url("/cortada"));
    EXPECT_EQ(c.Status, 0);
    EXPECT_TRUE(c.Cuerpo.isEmpty());
    EXPECT_FALSE(c.Error.isEmpty());
    EXPECT_FALSE(Http::Descargar(s.Url("/cortada"), archivo));
    EXPECT_FALSE(QFile::exists(archivo));

    // Up to the cap, whole: taken.
    EXPECT_EQ(Http::Get(s.Url("/justa"), {}, 1000).Cuerpo.size(), 1000);
    EXPECT_TRUE(Http::Descargar(s.Url("/justa"), archivo, {}, nullptr, 1000));
}

TEST(Http, UnaTeclaDuranteLaEsperaNoLlegaANingunControl) {
    QLineEdit caja;
    caja.show();
    caja.activateWindow();
    caja.setFocus();
    ServidorHttpPrueba s;
    s.Responder("/x", {200, "ok", "text/plain", 300});
    s.Responder("/p", {200, "ok", "text/plain", 300});
    auto teclaEnLaEspera = [&] {
        QTimer::singleShot(50, [&] {
            QTest::keyClick(&caja, Qt::Key_A);
            QTest::keyClick(&caja, Qt::Key_Return);
        });
    };
    teclaEnLaEspera();
    EXPECT_EQ(Http::Get(s.Url("/x")).Status, 200);
    teclaEnLaEspera();
    EXPECT_EQ(Http::Post(s.Url("/p"), "text/plain", "", {}, {}).Status, 200);
    QApplication::processEvents();
    EXPECT_EQ(caja.text(), "");
    EXPECT_FALSE(RetenerEntrada::Activa());
    QTest::keyClick(&caja, Qt::Key_B);  // afterwards keys arrive again
    EXPECT_EQ(caja.text(), "b");
}

// The input guard stays on the application's thread whoever calls first: after a first call from
// another thread, a key that arrives during a call of the application's thread still waits.
TEST(Http, UnaPrimeraLlamadaDesdeOtroHiloNoRompeLaRetencion) {
    EXPECT_EQ(Hijo("PrimeraLlamadaDesdeOtroHilo", "1"), 0);
}

TEST(HttpHijo, DISABLED_PrimeraLlamadaDesdeOtroHilo) {
    if (DatoDelHijo().isEmpty()) GTEST_SKIP();
    ServidorHttpPrueba s, cerrado;
    s.Responder("/x", {200, "ok"});
    cerrado.Cerrar();
    Http::Respuesta enHilo;
    std::thread([&] { enHilo = Http::Get(cerrado.Url("/x"), {2000, 2000, 2000, 2000}); }).join();
    EXPECT_TRUE(enHilo.SinConexion);
    QLineEdit caja;
    caja.show();
    // Delivered within the call's wait, which runs before the server can answer.
    QCoreApplication::postEvent(&caja, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    EXPECT_EQ(Http::Get(s.Url("/x")).Status, 200);
    EXPECT_EQ(caja.text(), "");
    EXPECT_FALSE(RetenerEntrada::Activa());
    QTest::keyClick(&caja, Qt::Key_B);  // afterwards keys arrive again
    EXPECT_EQ(caja.text(), "b");
}

}  // namespace
