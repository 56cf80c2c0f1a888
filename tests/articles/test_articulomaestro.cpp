// The master-article client: the request address, a closed port told apart, and how answers read.
#include "articles/ArticuloMaestro.h"

#include "platform/ado/Ado.h"
#include "support/ServidorHttpPrueba.h"

#include <gtest/gtest.h>

TEST(ArticuloMaestro, RequestAppendsTheTrimmedEncodedCode) {
    ServidorHttpPrueba s;
    s.respuestas.push_back({200, "[]", "application/json", 0, true});
    EXPECT_EQ(PedirArticuloMaestro(s.Base() + "/articulos?codigo=", "  77 9/1 "), "[]");
    ASSERT_EQ(s.pedidos.size(), 1u);
    EXPECT_EQ(s.pedidos[0].ruta, "/articulos?codigo=77%209%2F1");
}

// Only a whole answer of status 200 is the service's: another status, a cut body or one past the
// cap is a failed request, never "no data".
TEST(ArticuloMaestro, OnlyAWholeAnswerOf200IsRead) {
    ServidorHttpPrueba s;
    ServidorHttpPrueba::Respuesta cortada{200, "[{\"descr", "application/json"};
    cortada.largoDeclarado = 1000;
    struct Caso {
        ServidorHttpPrueba::Respuesta respuesta;
        const char* texto;
    };
    const Caso casos[] = {
        {{302, ""}, ""},
        {{404, "[]"}, "HTTP Status = 404"},
        {{500, "<html>Object required</html>", "text/html"}, "HTTP Status = 500"},
        {cortada, ""},
        {{200, QByteArray(Http::kMaximoTexto + 1, ' ')}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta.status);
        s.respuestas.push_back(c.respuesta);
        try {
            PedirArticuloMaestro(s.Base() + "/a/", "1");
            ADD_FAILURE() << "no error raised";
        } catch (const ado::AdoError& e) {
            EXPECT_EQ(e.Number(), kErrorRespuestaWeb);
            if (*c.texto) EXPECT_EQ(e.Description(), QString::fromLatin1(c.texto));
            else EXPECT_FALSE(e.Description().isEmpty());
        }
    }
}

TEST(ArticuloMaestro, AClosedPortIsTheConnectionError) {
    ServidorHttpPrueba s;
    s.Cerrar();
    try {
        PedirArticuloMaestro(s.Base() + "/a/", "1", {1000, 1000, 1000, 1000});
        ADD_FAILURE() << "no error raised";
    } catch (const ado::AdoError& e) {
        EXPECT_EQ(e.Number(), kErrorSinConexionWeb);
        EXPECT_EQ(e.Number(), long(0x80072EFD));
    }
    // A server that never answers is another failure.
    ServidorHttpPrueba mudo;
    mudo.respuestas.push_back({200, "", "text/plain", 0, false});
    try {
        PedirArticuloMaestro(mudo.Base() + "/a/", "1", {1000, 1000, 1000, 300});
        ADD_FAILURE() << "no error raised";
    } catch (const ado::AdoError& e) {
        EXPECT_EQ(e.Number(), kErrorTiempoWeb);
    }
}

TEST(ArticuloMaestro, AnswersRead) {
    for (const char* vacio : {"", "[]", " [ ] \r\n", "[[]]"}) EXPECT_FALSE(LeerArticuloMaestro(vacio)) << vacio;

    const auto a = LeerArticuloMaestro(
        R"([{"descripcion": "GASEOSA [6 x 2L]", "descRubro": "BEBIDAS", "descMarca": "COLA", "descUnidad": "PACK"}])");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->descripcion, "GASEOSA 6 x 2L");
    EXPECT_EQ(a->descRubro, "BEBIDAS");
    EXPECT_EQ(a->descMarca, "COLA");
    EXPECT_EQ(a->descFamilia, "");
    EXPECT_EQ(a->descUnidad, "PACK");

    // No description: blank, absent or null; the other members are then not read.
    for (const char* sinDesc : {R"([{"descripcion": "  ", "descRubro": null}])", R"([{"descRubro": "X"}])",
                                R"([{"descripcion": null}])"}) {
        const auto b = LeerArticuloMaestro(sinDesc);
        ASSERT_TRUE(b) << sinDesc;
        EXPECT_EQ(b->descripcion.trimmed(), "") << sinDesc;
    }

    // With a description, a null member fails; so does an answer that is no object.
    EXPECT_THROW(LeerArticuloMaestro(R"([{"descripcion": "A", "descMarca": null}])"), ado::AdoError);
    EXPECT_THROW(LeerArticuloMaestro("<html><body>502 Bad Gateway</body></html>"), ado::AdoError);
}
