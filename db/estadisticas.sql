-- Statistics database of the suite: its own configuration table.
-- T-SQL; runs unchanged on a SQL Server and through the embedded engine.

CREATE TABLE TA_CONFIGURACION (
    GRUPO varchar(50) NOT NULL,
    CLAVE varchar(100) NOT NULL,
    VALOR varchar(max) NULL,
    VALORAUX varchar(max) NULL,
    PoliticaNegocio bit NULL CONSTRAINT DF_TA_CONFIGURACION_PoliticaNegocio DEFAULT (0),
    Descripcion varchar(100) NULL,
    CONSTRAINT UQ_TA_CONFIGURACION UNIQUE (GRUPO, CLAVE)
)
GO

-- Command time-out of the main connection, in seconds; the statistics server's
-- two connection sets (the second is the fallback). Passwords are stored encoded.
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES
('BaseDeDatos', 'TimeOut', '30', NULL),
('DATOS', 'grdbname', 'DEMO_STATS', NULL),
('DATOS', 'grdbname1', 'DEMO_STATS', NULL),
('DATOS', 'grpass', '@@CLAVE(stats)@@', NULL),
('DATOS', 'grpass1', '@@CLAVE(stats)@@', NULL),
('DATOS', 'grServer', 'sqlite', NULL),
('DATOS', 'grServer1', 'sqlite', NULL),
('DATOS', 'gruser', 'stats', NULL),
('DATOS', 'gruser1', 'stats', NULL)
