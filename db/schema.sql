-- Schema of the suite's tables that the cash-and-bank program uses.
-- T-SQL; runs unchanged on a SQL Server and through the embedded engine.
-- Codes of business units, cash boxes, banks, currencies and voucher types are
-- right-justified to four characters ('   1'); MV_ASIENTOS.TC keeps the type trimmed.
-- Keys are constraints so that a duplicate always reports 2627.

------------------------------------------------------------------------------
-- Configuration, users, rights, logs
------------------------------------------------------------------------------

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

-- Several rows per control and property (grid column widths); restored in ID order.
CREATE TABLE TA_CONFIG_FORM (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_TA_CONFIG_FORM PRIMARY KEY,
    FORMULARIO varchar(100) NULL,
    USUARIO varchar(50) NULL,
    TIPOOBJETO varchar(50) NULL,
    NOMBRE varchar(50) NULL,
    PROPIEDAD varchar(50) NULL,
    DATAFIELD varchar(50) NULL,
    VALOR varchar(max) NULL
)
GO
CREATE INDEX IX_TA_CONFIG_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO)
GO

-- Administrador is a number: only the value 1 makes an administrator.
CREATE TABLE TA_USUARIOS (
    NOMBRE varchar(50) NOT NULL,
    SISTEMA varchar(20) NOT NULL,
    Password varchar(100) NULL,
    Administrador smallint NOT NULL CONSTRAINT DF_TA_USUARIOS_Administrador DEFAULT (0),
    GRUPO varchar(20) NULL,
    ADMINCENTRAL bit NULL,
    UNegocio char(4) NULL,
    IdCaja char(4) NULL,
    sucot char(4) NULL,
    letot char(1) NULL,
    IdVendedor char(4) NULL,
    verproforma bit NULL,
    CLASEPUSA varchar(100) NULL,
    CONSTRAINT PK_TA_USUARIOS PRIMARY KEY (NOMBRE, SISTEMA)
)
GO

CREATE TABLE TA_TAREAS (
    USUARIO varchar(50) NOT NULL,
    SISTEMA varchar(20) NOT NULL,
    TAREA varchar(50) NOT NULL,
    CONSTRAINT PK_TA_TAREAS PRIMARY KEY (USUARIO, SISTEMA, TAREA)
)
GO

CREATE TABLE TA_MENU (
    Menu varchar(50) NOT NULL,
    Clave varchar(50) NOT NULL,
    Proceso varchar(255) NULL,
    Nombre varchar(100) NULL,
    CONSTRAINT PK_TA_MENU PRIMARY KEY (Menu, Clave)
)
GO

CREATE TABLE MA_CUENTAS_USUARIOS (
    CUENTA varchar(15) NOT NULL,
    GRUPOUSER varchar(20) NOT NULL,
    CONSTRAINT PK_MA_CUENTAS_USUARIOS PRIMARY KEY (GRUPOUSER, CUENTA)
)
GO

-- Logs carry no key: a log row must never fail on a duplicate.
CREATE TABLE V_MV_CPTEACCIONES (
    TC char(4) NULL,
    IdComprobante varchar(13) NULL,
    IdComplemento int NULL,
    Tipo_accion varchar(2) NULL,
    FECHAHORA datetime NULL,
    Usuario varchar(50) NULL,
    PC varchar(64) NULL,
    SYSTEMUSER varchar(255) NULL,
    Proceso varchar(255) NULL,
    ProcesoLote varchar(25) NULL,
    Cuenta varchar(15) NULL
)
GO

CREATE TABLE AUX_ERR (
    Proceso varchar(255) NULL,
    fecha datetime NULL,
    Error int NULL,
    Descripcion varchar(250) NULL,
    sql varchar(max) NULL,
    PC varchar(64) NULL,
    Usuario varchar(50) NULL
)
GO

CREATE TABLE Control_Acceso (
    Maquina varchar(64) NULL,
    Usuario varchar(50) NULL,
    Formulario varchar(100) NULL,
    Tarea varchar(100) NULL,
    Ingreso datetime NULL,
    NombreUsuario varchar(50) NULL
)
GO

------------------------------------------------------------------------------
-- Organisation, cash boxes, periods
------------------------------------------------------------------------------

CREATE TABLE V_TA_UNIDADNEGOCIO (
    codigo char(4) NOT NULL,
    descripcion varchar(50) NULL,
    razon_social varchar(100) NULL,
    Cuit varchar(20) NULL,
    PDV varchar(5) NULL,
    CONSTRAINT PK_V_TA_UNIDADNEGOCIO PRIMARY KEY (codigo)
)
GO

-- UNIDADNEGOCIO null or empty: the box serves every business unit.
CREATE TABLE V_TA_CAJAS (
    IdCajas char(4) NOT NULL,
    Descripcion varchar(50) NULL,
    UNIDADNEGOCIO char(4) NULL,
    CONSTRAINT PK_V_TA_CAJAS PRIMARY KEY (IdCajas)
)
GO

CREATE TABLE V_MV_CIERRECAJA (
    idCaja char(4) NOT NULL,
    FechaOperativa datetime NOT NULL,
    fechacierre datetime NULL,
    CONSTRAINT PK_V_MV_CIERRECAJA PRIMARY KEY (idCaja, FechaOperativa)
)
GO

-- CERRADA is read as the text "1": a number, not a bit.
CREATE TABLE V_MV_COMANDACAB (
    COMANDA int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_COMANDACAB PRIMARY KEY,
    Fecha datetime NULL,
    CERRADA smallint NULL CONSTRAINT DF_V_MV_COMANDACAB_CERRADA DEFAULT (0)
)
GO
-- The cash-box status asks for the tickets of one date.
CREATE INDEX IX_V_MV_COMANDACAB_Fecha ON V_MV_COMANDACAB (Fecha)
GO

CREATE TABLE MV_EJERCICIOS (
    PERIODO smallint NOT NULL,
    [FECHA DESDE] datetime NULL,
    [FECHA HASTA] datetime NULL,
    DESCRIPCION varchar(50) NULL,
    CONSTRAINT PK_MV_EJERCICIOS PRIMARY KEY (PERIODO)
)
GO

------------------------------------------------------------------------------
-- Chart of accounts, banks, currencies, reconciliations
------------------------------------------------------------------------------

-- MedioDePago: EF cash, CH cheques, TJ cards, DC debit/credit, DB bank,
-- RI RG RB RO retentions. TipoVista: BC bank, PR supplier, CL client.
CREATE TABLE MA_CUENTAS (
    CODIGO varchar(15) NOT NULL,
    CodigoOpcional varchar(15) NULL,
    DESCRIPCION varchar(60) NULL,
    MedioDePago varchar(2) NULL,
    TipoVista varchar(2) NULL,
    TITULO bit NULL CONSTRAINT DF_MA_CUENTAS_TITULO DEFAULT (0),
    Tesofondo bit NULL CONSTRAINT DF_MA_CUENTAS_Tesofondo DEFAULT (0),
    Moneda char(4) NULL,
    CC_DIST char(4) NULL,
    USACCOSTOS smallint NULL,
    Dada_De_Baja bit NULL CONSTRAINT DF_MA_CUENTAS_Dada_De_Baja DEFAULT (0),
    CONTACTO varchar(60) NULL,
    NUMERO_DOCUMENTO varchar(20) NULL,
    TELEFONO varchar(50) NULL,
    IDVENDEDOR char(4) NULL,
    CONSTRAINT PK_MA_CUENTAS PRIMARY KEY (CODIGO)
)
GO
-- Short codes identify one account each; blank ones may repeat.
CREATE UNIQUE INDEX UQ_MA_CUENTAS_CodigoOpcional ON MA_CUENTAS (CodigoOpcional) WHERE CodigoOpcional <> ''
GO
-- A look-up by short code names no blank, so the filtered index above cannot serve it.
CREATE INDEX IX_MA_CUENTAS_CodigoOpcional ON MA_CUENTAS (CodigoOpcional)
GO

CREATE TABLE TA_CUENTASIVA (
    CFI_IVARI varchar(15) NOT NULL,
    CFI_RETPERC varchar(15) NULL,
    CFI_RETIGAN varchar(15) NULL,
    CFI_RETIBTOS varchar(15) NULL,
    CONSTRAINT PK_TA_CUENTASIVA PRIMARY KEY (CFI_IVARI)
)
GO

CREATE TABLE V_TA_BANCOS (
    IDBANCO char(4) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    CONSTRAINT PK_V_TA_BANCOS PRIMARY KEY (IDBANCO)
)
GO

CREATE TABLE V_TA_CTRL_CHEQUERAS (
    IdBanco char(4) NOT NULL,
    Serie varchar(8) NOT NULL,
    Talonario int NOT NULL,
    CuentaBanco varchar(15) NULL,
    CuentaBancoDiferido varchar(15) NULL,
    CONSTRAINT PK_V_TA_CTRL_CHEQUERAS PRIMARY KEY (IdBanco, Serie, Talonario)
)
GO

-- Codes run 1..n without gaps: the rate dialog maps them to Moneda1..Moneda5.
CREATE TABLE TA_MONEDAS (
    CODIGO char(4) NOT NULL,
    Descripcion varchar(30) NULL,
    CONSTRAINT PK_TA_MONEDAS PRIMARY KEY (CODIGO)
)
GO

CREATE TABLE ta_Cotizacion (
    fecha_hora datetime NOT NULL,
    Moneda1 money NULL,
    Moneda2 money NULL,
    moneda3 money NULL,
    moneda4 money NULL,
    moneda5 money NULL,
    CONSTRAINT PK_ta_Cotizacion PRIMARY KEY (fecha_hora)
)
GO

CREATE TABLE MV_CONCILIACIONES (
    IDCONCILIACION int NOT NULL,
    CUENTA varchar(15) NULL,
    FECHAD datetime NULL,
    FECHAH datetime NULL,
    FINALIZADA bit NULL CONSTRAINT DF_MV_CONCILIACIONES_FINALIZADA DEFAULT (0),
    CONSTRAINT PK_MV_CONCILIACIONES PRIMARY KEY (IDCONCILIACION)
)
GO
-- The reconciliation lock looks a period up by account and day.
CREATE INDEX IX_MV_CONCILIACIONES_CUENTA ON MV_CONCILIACIONES (CUENTA, FECHAD, FECHAH)
GO

------------------------------------------------------------------------------
-- Voucher types, books, numbering
------------------------------------------------------------------------------

CREATE TABLE TA_COMPROBANTES (
    CODIGO char(4) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    SISTEMA varchar(20) NOT NULL,
    TALONARIO smallint NULL,
    ModificaNumeracion bit NULL,
    A_SUC_DEFAULT int NULL, A_ULTIMO_NRO int NULL,
    B_SUC_DEFAULT int NULL, B_ULTIMO_NRO int NULL,
    C_SUC_DEFAULT int NULL, C_ULTIMO_NRO int NULL,
    E_SUC_DEFAULT int NULL, E_ULTIMO_NRO int NULL,
    R_SUC_DEFAULT int NULL, R_ULTIMO_NRO int NULL,
    X_SUC_DEFAULT int NULL, X_ULTIMO_NRO int NULL,
    M_SUC_DEFAULT int NULL, M_ULTIMO_NRO int NULL,
    CONSTRAINT PK_TA_COMPROBANTES PRIMARY KEY (CODIGO, SISTEMA)
)
GO

-- Voucher books. L_ULTIMO_NRO is the next number to issue; NULL: used up.
CREATE TABLE V_TA_CPTE (
    CODIGO char(4) NOT NULL,
    TALONARIO smallint NOT NULL,
    EXTERNO bit NULL,
    UNEGOCIO char(4) NULL,
    LETRAS varchar(20) NULL,
    Modificanumeracion bit NULL,
    Sistema varchar(20) NULL,
    A_SUC_DEFAULT int NULL, A_NRO_DESDE int NULL, A_NRO_HASTA int NULL, A_ULTIMO_NRO int NULL, VenceA datetime NULL,
    B_SUC_DEFAULT int NULL, B_NRO_DESDE int NULL, B_NRO_HASTA int NULL, B_ULTIMO_NRO int NULL, VenceB datetime NULL,
    C_SUC_DEFAULT int NULL, C_NRO_DESDE int NULL, C_NRO_HASTA int NULL, C_ULTIMO_NRO int NULL, VenceC datetime NULL,
    E_SUC_DEFAULT int NULL, E_NRO_DESDE int NULL, E_NRO_HASTA int NULL, E_ULTIMO_NRO int NULL, VenceE datetime NULL,
    R_SUC_DEFAULT int NULL, R_NRO_DESDE int NULL, R_NRO_HASTA int NULL, R_ULTIMO_NRO int NULL, VenceR datetime NULL,
    X_SUC_DEFAULT int NULL, X_NRO_DESDE int NULL, X_NRO_HASTA int NULL, X_ULTIMO_NRO int NULL, VenceX datetime NULL,
    M_SUC_DEFAULT int NULL, M_NRO_DESDE int NULL, M_NRO_HASTA int NULL, M_ULTIMO_NRO int NULL, VenceM datetime NULL,
    FechaHora_Modificacion datetime NULL,
    CONSTRAINT PK_V_TA_CPTE PRIMARY KEY (CODIGO, TALONARIO)
)
GO

-- One row per voucher number consumed: a second save of the same number fails here.
CREATE TABLE V_MV_CTROL_CPTE (
    TC char(4) NOT NULL,
    SUCURSAL char(4) NOT NULL,
    NUMERO char(8) NOT NULL,
    LETRA char(1) NOT NULL,
    CONSTRAINT PK_V_MV_CTROL_CPTE PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA)
)
GO

CREATE TABLE MA_SUBDIARIOS (
    CODIGO char(4) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    CONSTRAINT PK_MA_SUBDIARIOS PRIMARY KEY (CODIGO)
)
GO

CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
    TC char(4) NOT NULL,
    SUBDIARIO char(4) NOT NULL,
    CONSTRAINT PK_MA_SUBDIARIOSCOMPROBANTES PRIMARY KEY (SUBDIARIO, TC)
)
GO
-- The journal is looked up by voucher type.
CREATE INDEX IX_MA_SUBDIARIOSCOMPROBANTES_TC ON MA_SUBDIARIOSCOMPROBANTES (TC)
GO

-- Document families whose numbers are looked up beside the entries.
-- IDCOMPROBANTE: point of sale (1-4), number (5-12), letter (13).
CREATE TABLE MV_VIAJES (
    TC varchar(4) NULL,
    IDCOMPROBANTE char(13) NULL
)
GO
CREATE INDEX IX_MV_VIAJES ON MV_VIAJES (TC, IDCOMPROBANTE)
GO

CREATE TABLE V_MV_STOCK (
    TC varchar(4) NOT NULL,
    IDCOMPROBANTE char(13) NOT NULL,
    IDCOMPLEMENTO int NOT NULL,
    SECUENCIA int NOT NULL,
    IDARTICULO varchar(25) NOT NULL,
    CONSTRAINT PK_V_MV_STOCK PRIMARY KEY (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO)
)
GO

CREATE TABLE C_MV_CPTE (
    TC varchar(4) NOT NULL,
    IDCOMPROBANTE char(13) NOT NULL,
    SUCURSAL char(4) NULL,
    NUMERO char(8) NULL,
    LETRA char(1) NULL,
    CUENTA varchar(15) NOT NULL,
    CONSTRAINT PK_C_MV_CPTE PRIMARY KEY (TC, IDCOMPROBANTE, CUENTA)
)
GO

CREATE TABLE V_MV_CPTE (
    TC varchar(4) NOT NULL,
    IDCOMPROBANTE char(13) NOT NULL,
    IDCOMPLEMENTO int NOT NULL,
    CUENTA varchar(15) NULL,
    TELEFONO varchar(50) NULL,
    NOMBRE varchar(60) NULL,
    CONSTRAINT PK_V_MV_CPTE PRIMARY KEY (TC, IDCOMPROBANTE, IDCOMPLEMENTO)
)
GO

------------------------------------------------------------------------------
-- Accounting entries
------------------------------------------------------------------------------

-- Every key raises 2627 so that a save that lost a race is renumbered and posted again.
CREATE TABLE MV_ASIENTOS (
    Fecha datetime NULL,
    FechaSubDiario datetime NULL,
    UNegocio char(4) NULL,
    MES_OPERATIVO smallint NOT NULL,
    [NUMERO ASIENTO] int NOT NULL,
    Cuenta varchar(15) NOT NULL,
    Secuencia int NOT NULL,
    CabImporte money NULL,
    [DEBE-HABER] char(1) NULL,
    Importe money NULL,
    Periodo smallint NULL,
    TC varchar(4) NOT NULL,
    Sucursal char(4) NOT NULL,
    Numero char(8) NOT NULL,
    Letra char(1) NOT NULL,
    Tipo_Reg char(4) NULL,
    DETALLE varchar(100) NULL,
    Moneda char(4) NULL,
    Cotizacion money NULL,
    IdCajas char(4) NULL,
    IdBanco char(4) NULL,
    NroComprobanteBancario varchar(20) NULL,
    Clearing int NULL,
    ChPropio bit NULL,
    Vencimiento datetime NULL,
    CuentaOrigen varchar(15) NULL,
    CuentaDestino varchar(15) NULL,
    USUARIO_LOGEADO varchar(50) NULL,
    Fechahora_Grabacion datetime NULL,
    CONSTRAINT UQ_MV_ASIENTOS_LINEA UNIQUE (Cuenta, Secuencia, TC, Sucursal, Numero, Letra, [NUMERO ASIENTO], MES_OPERATIVO),
    CONSTRAINT UQ_MV_ASIENTOS_ASIENTO UNIQUE (Periodo, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO], Secuencia),
    CONSTRAINT UQ_MV_ASIENTOS_CPTE UNIQUE (Tipo_Reg, TC, Sucursal, Numero, Letra, Secuencia)
)
GO
CREATE INDEX IX_MV_ASIENTOS_CPTE ON MV_ASIENTOS (TC, Sucursal, Letra, Numero)
GO
-- A cheque's lines: the portfolio's triggers and its view find them by number.
CREATE INDEX IX_MV_ASIENTOS_CHEQUE ON MV_ASIENTOS (NroComprobanteBancario, IdBanco, Cuenta)
GO

-- The cheques in portfolio: the debit lines on cheque accounts that no credit line has paid
-- out yet (same account, bank, number and amount), kept by the triggers below so that the list
-- costs what the portfolio holds, not the account's history. Filled from the lines already there.
-- No char column: the values come padded from the lines, and the embedded engine pads a char
-- column with a trigger, which would make each row the triggers insert pass through a
-- temporary table.
CREATE TABLE MV_CHEQUESCARTERA (
    Cuenta varchar(15) NOT NULL,
    Secuencia int NOT NULL,
    TC varchar(4) NOT NULL,
    Sucursal varchar(4) NOT NULL,
    Numero varchar(8) NOT NULL,
    Letra varchar(1) NOT NULL,
    [NUMERO ASIENTO] int NOT NULL,
    MES_OPERATIVO smallint NOT NULL,
    NroComprobanteBancario varchar(20) NOT NULL,
    CONSTRAINT PK_MV_CHEQUESCARTERA PRIMARY KEY (Cuenta, Secuencia, TC, Sucursal, Numero, Letra, [NUMERO ASIENTO], MES_OPERATIVO)
)
INSERT INTO MV_CHEQUESCARTERA (Cuenta, Secuencia, TC, Sucursal, Numero, Letra, [NUMERO ASIENTO], MES_OPERATIVO, NroComprobanteBancario)
SELECT a.Cuenta, a.Secuencia, a.TC, a.Sucursal, a.Numero, a.Letra, a.[NUMERO ASIENTO], a.MES_OPERATIVO, a.NroComprobanteBancario
FROM MV_ASIENTOS a
INNER JOIN MA_CUENTAS c ON c.CODIGO = a.Cuenta
WHERE a.[DEBE-HABER] = 'D' AND c.MedioDePago = 'CH' AND a.NroComprobanteBancario <> ''
  AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS h
                  WHERE h.[DEBE-HABER] = 'H' AND h.Cuenta = a.Cuenta AND h.IdBanco = a.IdBanco
                    AND h.NroComprobanteBancario = a.NroComprobanteBancario AND h.Importe = a.Importe)
GO
CREATE INDEX IX_MV_CHEQUESCARTERA_NRO ON MV_CHEQUESCARTERA (NroComprobanteBancario)
GO
-- A written line's own kept row, found by its voucher number whatever the cheque's.
CREATE INDEX IX_MV_CHEQUESCARTERA_NUMERO ON MV_CHEQUESCARTERA (Numero)
GO

-- What a written line changes in the portfolio, worked out from the line alone: a credit line
-- removed puts back the cheques it paid, a line that leaves or changes takes its kept row with
-- it, a credit line takes out the cheques it pays, a received line that qualifies goes in. A
-- line with no cheque number ('' on a bank line, NULL on a cash line) touches nothing, so one
-- more line costs the same whatever the history. Each search is narrowed to an index by the
-- range of the written rows' values (one value when the engine runs the trigger once per row)
-- and made exact by EXISTS. No IN, UNION or DISTINCT, which the embedded engine would build a
-- temporary table for on every row written; the cheques put back come first, before any
-- statement reads the kept table, as an insert after one goes through a temporary table.
CREATE TRIGGER TR_MV_ASIENTOS_CARTERA ON MV_ASIENTOS AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON
    INSERT INTO MV_CHEQUESCARTERA (Cuenta, Secuencia, TC, Sucursal, Numero, Letra, [NUMERO ASIENTO], MES_OPERATIVO, NroComprobanteBancario)
    SELECT a.Cuenta, a.Secuencia, a.TC, a.Sucursal, a.Numero, a.Letra, a.[NUMERO ASIENTO], a.MES_OPERATIVO, a.NroComprobanteBancario
    FROM MV_ASIENTOS a
    INNER JOIN MA_CUENTAS c ON c.CODIGO = a.Cuenta
    WHERE a.NroComprobanteBancario BETWEEN (SELECT MIN(d.NroComprobanteBancario) FROM deleted d WHERE d.[DEBE-HABER] = 'H' AND d.NroComprobanteBancario <> '')
          AND (SELECT MAX(d.NroComprobanteBancario) FROM deleted d WHERE d.[DEBE-HABER] = 'H' AND d.NroComprobanteBancario <> '')
      AND EXISTS (SELECT 1 FROM deleted d
                  WHERE d.[DEBE-HABER] = 'H' AND d.Cuenta = a.Cuenta AND d.IdBanco = a.IdBanco
                    AND d.NroComprobanteBancario = a.NroComprobanteBancario AND d.Importe = a.Importe)
      AND NOT EXISTS (SELECT 1 FROM inserted i
                      WHERE i.Cuenta = a.Cuenta AND i.Secuencia = a.Secuencia AND i.TC = a.TC
                        AND i.Sucursal = a.Sucursal AND i.Numero = a.Numero AND i.Letra = a.Letra
                        AND i.[NUMERO ASIENTO] = a.[NUMERO ASIENTO] AND i.MES_OPERATIVO = a.MES_OPERATIVO)
      AND a.[DEBE-HABER] = 'D' AND c.MedioDePago = 'CH' AND a.NroComprobanteBancario <> ''
      AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS h
                      WHERE h.[DEBE-HABER] = 'H' AND h.Cuenta = a.Cuenta AND h.IdBanco = a.IdBanco
                        AND h.NroComprobanteBancario = a.NroComprobanteBancario AND h.Importe = a.Importe)
    DELETE FROM MV_CHEQUESCARTERA
    WHERE NroComprobanteBancario BETWEEN (SELECT MIN(d.NroComprobanteBancario) FROM deleted d WHERE d.NroComprobanteBancario <> '')
          AND (SELECT MAX(d.NroComprobanteBancario) FROM deleted d WHERE d.NroComprobanteBancario <> '')
      AND EXISTS (SELECT 1 FROM deleted d
                  WHERE d.Cuenta = MV_CHEQUESCARTERA.Cuenta AND d.Secuencia = MV_CHEQUESCARTERA.Secuencia AND d.TC = MV_CHEQUESCARTERA.TC
                    AND d.Sucursal = MV_CHEQUESCARTERA.Sucursal AND d.Numero = MV_CHEQUESCARTERA.Numero AND d.Letra = MV_CHEQUESCARTERA.Letra
                    AND d.[NUMERO ASIENTO] = MV_CHEQUESCARTERA.[NUMERO ASIENTO] AND d.MES_OPERATIVO = MV_CHEQUESCARTERA.MES_OPERATIVO)
    -- By each written line's key: also a row some write left there unseen (SQLite's INSERT OR
    -- REPLACE removes the row it replaces without a trigger), so that it cannot block the line.
    DELETE FROM MV_CHEQUESCARTERA
    WHERE Numero BETWEEN (SELECT MIN(i.Numero) FROM inserted i) AND (SELECT MAX(i.Numero) FROM inserted i)
      AND EXISTS (SELECT 1 FROM inserted i
                  WHERE i.Cuenta = MV_CHEQUESCARTERA.Cuenta AND i.Secuencia = MV_CHEQUESCARTERA.Secuencia AND i.TC = MV_CHEQUESCARTERA.TC
                    AND i.Sucursal = MV_CHEQUESCARTERA.Sucursal AND i.Numero = MV_CHEQUESCARTERA.Numero AND i.Letra = MV_CHEQUESCARTERA.Letra
                    AND i.[NUMERO ASIENTO] = MV_CHEQUESCARTERA.[NUMERO ASIENTO] AND i.MES_OPERATIVO = MV_CHEQUESCARTERA.MES_OPERATIVO)
    DELETE FROM MV_CHEQUESCARTERA
    WHERE NroComprobanteBancario BETWEEN (SELECT MIN(i.NroComprobanteBancario) FROM inserted i WHERE i.[DEBE-HABER] = 'H' AND i.NroComprobanteBancario <> '')
          AND (SELECT MAX(i.NroComprobanteBancario) FROM inserted i WHERE i.[DEBE-HABER] = 'H' AND i.NroComprobanteBancario <> '')
      AND EXISTS (SELECT 1 FROM inserted i
                  WHERE i.[DEBE-HABER] = 'H' AND i.Cuenta = MV_CHEQUESCARTERA.Cuenta AND i.NroComprobanteBancario = MV_CHEQUESCARTERA.NroComprobanteBancario
                    AND EXISTS (SELECT 1 FROM MV_ASIENTOS a
                                WHERE a.Cuenta = MV_CHEQUESCARTERA.Cuenta AND a.Secuencia = MV_CHEQUESCARTERA.Secuencia AND a.TC = MV_CHEQUESCARTERA.TC
                                  AND a.Sucursal = MV_CHEQUESCARTERA.Sucursal AND a.Numero = MV_CHEQUESCARTERA.Numero AND a.Letra = MV_CHEQUESCARTERA.Letra
                                  AND a.[NUMERO ASIENTO] = MV_CHEQUESCARTERA.[NUMERO ASIENTO] AND a.MES_OPERATIVO = MV_CHEQUESCARTERA.MES_OPERATIVO
                                  AND a.IdBanco = i.IdBanco AND a.Importe = i.Importe))
    INSERT INTO MV_CHEQUESCARTERA (Cuenta, Secuencia, TC, Sucursal, Numero, Letra, [NUMERO ASIENTO], MES_OPERATIVO, NroComprobanteBancario)
    SELECT a.Cuenta, a.Secuencia, a.TC, a.Sucursal, a.Numero, a.Letra, a.[NUMERO ASIENTO], a.MES_OPERATIVO, a.NroComprobanteBancario
    FROM inserted i
    CROSS JOIN MV_ASIENTOS a
    INNER JOIN MA_CUENTAS c ON c.CODIGO = a.Cuenta
    WHERE a.Cuenta = i.Cuenta AND a.Secuencia = i.Secuencia AND a.TC = i.TC
          AND a.Sucursal = i.Sucursal AND a.Numero = i.Numero AND a.Letra = i.Letra
          AND a.[NUMERO ASIENTO] = i.[NUMERO ASIENTO] AND a.MES_OPERATIVO = i.MES_OPERATIVO
      AND i.[DEBE-HABER] = 'D' AND i.NroComprobanteBancario <> ''
      AND a.[DEBE-HABER] = 'D' AND c.MedioDePago = 'CH' AND a.NroComprobanteBancario <> ''
      AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS h
                      WHERE h.[DEBE-HABER] = 'H' AND h.Cuenta = a.Cuenta AND h.IdBanco = a.IdBanco
                        AND h.NroComprobanteBancario = a.NroComprobanteBancario AND h.Importe = a.Importe)
END
GO

-- An account removed, renamed or whose payment means changed: the kept rows of its old code go,
-- the lines of its new code are worked out again. Other changes of an account cost nothing here.
CREATE TRIGGER TR_MA_CUENTAS_CARTERA ON MA_CUENTAS AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON
    DELETE FROM MV_CHEQUESCARTERA
    WHERE Cuenta BETWEEN (SELECT MIN(d.CODIGO) FROM deleted d) AND (SELECT MAX(d.CODIGO) FROM deleted d)
      AND EXISTS (SELECT 1 FROM deleted d
                  WHERE d.CODIGO = MV_CHEQUESCARTERA.Cuenta
                    AND NOT EXISTS (SELECT 1 FROM inserted i WHERE i.CODIGO = d.CODIGO
                                      AND ISNULL(i.MedioDePago, '') = ISNULL(d.MedioDePago, '')))
    DELETE FROM MV_CHEQUESCARTERA
    WHERE Cuenta BETWEEN (SELECT MIN(i.CODIGO) FROM inserted i) AND (SELECT MAX(i.CODIGO) FROM inserted i)
      AND EXISTS (SELECT 1 FROM inserted i
                  WHERE i.CODIGO = MV_CHEQUESCARTERA.Cuenta
                    AND NOT EXISTS (SELECT 1 FROM deleted d WHERE d.CODIGO = i.CODIGO
                                      AND ISNULL(d.MedioDePago, '') = ISNULL(i.MedioDePago, '')))
    INSERT INTO MV_CHEQUESCARTERA (Cuenta, Secuencia, TC, Sucursal, Numero, Letra, [NUMERO ASIENTO], MES_OPERATIVO, NroComprobanteBancario)
    SELECT a.Cuenta, a.Secuencia, a.TC, a.Sucursal, a.Numero, a.Letra, a.[NUMERO ASIENTO], a.MES_OPERATIVO, a.NroComprobanteBancario
    FROM inserted i
    INNER JOIN MV_ASIENTOS a ON a.Cuenta = i.CODIGO
    INNER JOIN MA_CUENTAS c ON c.CODIGO = a.Cuenta
    WHERE NOT EXISTS (SELECT 1 FROM deleted d WHERE d.CODIGO = i.CODIGO
                        AND ISNULL(d.MedioDePago, '') = ISNULL(i.MedioDePago, ''))
      AND a.[DEBE-HABER] = 'D' AND c.MedioDePago = 'CH' AND a.NroComprobanteBancario <> ''
      AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS h
                      WHERE h.[DEBE-HABER] = 'H' AND h.Cuenta = a.Cuenta AND h.IdBanco = a.IdBanco
                        AND h.NroComprobanteBancario = a.NroComprobanteBancario AND h.Importe = a.Importe)
END
GO

-- [DEBE-HABER] belongs to the key: both sides of one grid row share a SECUENCIA.
CREATE TABLE MV_ASIENTOSCCOSTO (
    PERIODO smallint NOT NULL,
    [NUMERO ASIENTO] int NOT NULL,
    [DEBE-HABER] char(1) NOT NULL,
    Tipo_Reg char(4) NOT NULL,
    Moneda char(4) NULL,
    Fecha datetime NULL,
    MES_OPERATIVO smallint NOT NULL,
    CUENTA varchar(15) NOT NULL,
    SECUENCIA int NOT NULL,
    CCosto char(4) NOT NULL,
    Porcentaje decimal(9,4) NULL,
    Importe money NULL,
    CONSTRAINT UQ_MV_ASIENTOSCCOSTO UNIQUE (PERIODO, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO], CUENTA, [DEBE-HABER], SECUENCIA, CCosto)
)
GO

------------------------------------------------------------------------------
-- Cost centres
------------------------------------------------------------------------------

CREATE TABLE TA_CCOSTO (
    CODIGO char(4) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    Titulo bit NULL CONSTRAINT DF_TA_CCOSTO_Titulo DEFAULT (0),
    CONSTRAINT PK_TA_CCOSTO PRIMARY KEY (CODIGO)
)
GO

CREATE TABLE MA_CUENTASCCOSTO (
    CODIGO varchar(15) NOT NULL,
    CCOSTO char(4) NOT NULL,
    PORCENTAJE decimal(9,4) NULL,
    VARIABLEPORUD bit NULL,
    Pideconfirmacion bit NULL,
    CONSTRAINT PK_MA_CUENTASCCOSTO PRIMARY KEY (CODIGO, CCOSTO)
)
GO

CREATE TABLE MA_CUENTASCCOSTO_UNEG (
    CODIGO varchar(15) NOT NULL,
    UNEGOCIO char(4) NOT NULL,
    CCOSTO char(4) NOT NULL,
    PORCENTAJE decimal(9,4) NULL,
    CONSTRAINT PK_MA_CUENTASCCOSTO_UNEG PRIMARY KEY (CODIGO, CCOSTO, UNEGOCIO)
)
GO

-- Distribution tables: NOMBRE, CONCEPTO and PIDECONFIRMACION repeat on every row of a table.
CREATE TABLE MA_CUENTAS_CCDIST (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_MA_CUENTAS_CCDIST PRIMARY KEY,
    CODIGO char(4) NOT NULL,
    NOMBRE varchar(50) NULL,
    CONCEPTO varchar(50) NULL,
    CCOSTO char(4) NOT NULL,
    PORCENTAJE decimal(9,4) NULL,
    PIDECONFIRMACION bit NULL,
    CONSTRAINT UQ_MA_CUENTAS_CCDIST UNIQUE (CODIGO, CCOSTO)
)
GO

------------------------------------------------------------------------------
-- Daily account tables (read only through their per-user views)
------------------------------------------------------------------------------

CREATE TABLE AC_CUENTASDIARIO (
    CUENTA varchar(15) NULL,
    FECHA datetime NULL,
    IMPORTE money NULL
)
GO

CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
    CUENTA varchar(15) NULL,
    FECHA datetime NULL,
    IMPORTE money NULL
)
GO

------------------------------------------------------------------------------
-- Customers, suppliers, contacts, recipients
------------------------------------------------------------------------------

CREATE TABLE MA_CONTACTOS (
    idContacto int NOT NULL,
    Nombre_y_Apellido varchar(60) NULL,
    Domicilio varchar(60) NULL,
    Localidad varchar(50) NULL,
    Telefono varchar(50) NULL,
    CONSTRAINT PK_MA_CONTACTOS PRIMARY KEY (idContacto)
)
GO

CREATE TABLE P_MA_Clientes (
    IDCLIENTE char(4) NOT NULL,
    RAZON_SOCIAL varchar(60) NULL,
    CONSTRAINT PK_P_MA_Clientes PRIMARY KEY (IDCLIENTE)
)
GO

-- Fixed widths: the lookup cuts Cliente + Codigo + Sucursal at 1-4, 5-20, 21-26.
CREATE TABLE MA_DESTINATARIOS (
    Cliente char(4) NOT NULL,
    Codigo char(16) NOT NULL,
    Sucursal char(6) NOT NULL,
    Nombre varchar(60) NULL,
    Domicilio varchar(60) NULL,
    CONSTRAINT PK_MA_DESTINATARIOS PRIMARY KEY (Cliente, Codigo, Sucursal)
)
GO

------------------------------------------------------------------------------
-- Code tables of the quick add and the lookups
------------------------------------------------------------------------------

CREATE TABLE TA_ESTADOS (CODIGO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_ESTADOS PRIMARY KEY (CODIGO))
GO
CREATE TABLE TA_CLASIFICACIONES (CODIGO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_CLASIFICACIONES PRIMARY KEY (CODIGO))
GO
CREATE TABLE TA_TIPOVEHICULO (CODIGO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_TIPOVEHICULO PRIMARY KEY (CODIGO))
GO
CREATE TABLE TA_MARCAVEHICULO (CODIGO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_MARCAVEHICULO PRIMARY KEY (CODIGO))
GO
CREATE TABLE TA_PAISES (CODIGO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_PAISES PRIMARY KEY (CODIGO))
GO
CREATE TABLE TA_TIPICOS (CODIGO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_TIPICOS PRIMARY KEY (CODIGO))
GO
CREATE TABLE TA_TIPODOCUMENTO (CODIGO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_TIPODOCUMENTO PRIMARY KEY (CODIGO))
GO
CREATE TABLE V_TA_Categoria (IDCategoria char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_Categoria PRIMARY KEY (IDCategoria))
GO
CREATE TABLE V_TA_Cpra_Vta (
    IDCOND_CPRA_VTA char(4) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    CantidadDias int NULL,
    HabilitadoPara varchar(2) NULL,
    DtoMaximo decimal(5,2) NULL,
    FechaHora_Grabacion datetime NULL,
    CONSTRAINT PK_V_TA_Cpra_Vta PRIMARY KEY (IDCOND_CPRA_VTA)
)
GO
CREATE TABLE V_TA_DEPOSITO (IDDEPOSITO char(4) NOT NULL, Descripcion varchar(50) NULL, Unidad char(4) NULL, CONSTRAINT PK_V_TA_DEPOSITO PRIMARY KEY (IDDEPOSITO))
GO
CREATE TABLE V_TA_DESTINO (IDDESTINO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_DESTINO PRIMARY KEY (IDDESTINO))
GO
CREATE TABLE V_TA_MotivoCpra (IDMotivoCpra char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_MotivoCpra PRIMARY KEY (IDMotivoCpra))
GO
CREATE TABLE V_TA_MotivoStock (IDMotivoStock char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_MotivoStock PRIMARY KEY (IDMotivoStock))
GO
CREATE TABLE V_TA_MotivoVta (IDMotivoVta char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_MotivoVta PRIMARY KEY (IDMotivoVta))
GO
CREATE TABLE V_TA_Origen (IDOrigen char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_Origen PRIMARY KEY (IDOrigen))
GO
CREATE TABLE V_TA_STATUS (CodigoEstado char(4) NOT NULL, Descripcion varchar(50) NULL, Tipo varchar(20) NULL, CONSTRAINT PK_V_TA_STATUS PRIMARY KEY (CodigoEstado))
GO
CREATE TABLE V_TA_Tecnicos (IDTecnico char(4) NOT NULL, NOMBRE varchar(50) NULL, CONSTRAINT PK_V_TA_Tecnicos PRIMARY KEY (IDTecnico))
GO
CREATE TABLE V_TA_TIPOACEITES (CODIGO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_TIPOACEITES PRIMARY KEY (CODIGO))
GO
CREATE TABLE V_MA_MANTENIMIENTOS (CODIGO char(25) NOT NULL, DESCRIPCION varchar(50) NULL, CUENTA varchar(15) NULL, CONSTRAINT PK_V_MA_MANTENIMIENTOS PRIMARY KEY (CODIGO))
GO
CREATE TABLE V_TA_VENDEDORES (idvendedor char(4) NOT NULL, NOMBRE varchar(50) NULL, CONSTRAINT PK_V_TA_VENDEDORES PRIMARY KEY (idvendedor))
GO

-- Account rows per reason and VAT condition. The quick add writes every value as
-- quoted text ('' for none), hence text columns.
CREATE TABLE V_TA_Input_Compras (
    IdMotivoCpra char(4) NOT NULL,
    CondIva char(4) NOT NULL,
    Repuestos varchar(20) NULL, Servicios varchar(20) NULL, Otros varchar(20) NULL,
    V_DFI_CTAVTA varchar(20) NULL, V_DFI_IMPINT varchar(20) NULL, V_DFI_PERCIB varchar(20) NULL,
    V_DFI_PERCIVA varchar(20) NULL, V_DFI_PERCGAN varchar(20) NULL, V_DFI_DESCUENTO varchar(20) NULL,
    C_CFI_CTACPRA varchar(20) NULL, C_CFI_IMPINT varchar(20) NULL, C_CFI_PERCIB varchar(20) NULL,
    C_CFI_PERCIVA varchar(20) NULL, C_CFI_PERCGAN varchar(20) NULL, C_CFI_DESCUENTO varchar(20) NULL,
    PG_DESCUENTO varchar(20) NULL, PG_RETGAN varchar(20) NULL, PG_RETIB varchar(20) NULL,
    PG_RETIVA varchar(20) NULL, PG_ANTICIPOS varchar(20) NULL,
    CB_DESCUENTO varchar(20) NULL, CB_RETGAN varchar(20) NULL, CB_RETIB varchar(20) NULL,
    CB_RETIVA varchar(20) NULL, CB_ANTICIPOS varchar(20) NULL,
    CFI_IVARI varchar(20) NULL, CFI_IVARNI varchar(20) NULL, C_CFI_IMPITC varchar(20) NULL,
    CFI_IVARI1 varchar(20) NULL, CFI_IVARI2 varchar(20) NULL,
    CONSTRAINT PK_V_TA_Input_Compras PRIMARY KEY (IdMotivoCpra, CondIva)
)
GO

CREATE TABLE V_TA_Input_Ventas (
    IdMotivoVta char(4) NOT NULL,
    CondIva char(4) NOT NULL,
    Repuestos varchar(20) NULL, Servicios varchar(20) NULL, Otros varchar(20) NULL,
    V_DFI_CTAVTA varchar(20) NULL, V_DFI_IMPINT varchar(20) NULL, V_DFI_PERCIB varchar(20) NULL,
    V_DFI_PERCIVA varchar(20) NULL, V_DFI_PERCGAN varchar(20) NULL, V_DFI_DESCUENTO varchar(20) NULL,
    C_CFI_CTACPRA varchar(20) NULL, C_CFI_IMPINT varchar(20) NULL, C_CFI_PERCIB varchar(20) NULL,
    C_CFI_PERCIVA varchar(20) NULL, C_CFI_PERCGAN varchar(20) NULL, C_CFI_DESCUENTO varchar(20) NULL,
    PG_DESCUENTO varchar(20) NULL, PG_RETGAN varchar(20) NULL, PG_RETIB varchar(20) NULL,
    PG_RETIVA varchar(20) NULL, PG_ANTICIPOS varchar(20) NULL,
    CB_DESCUENTO varchar(20) NULL, CB_RETGAN varchar(20) NULL, CB_RETIB varchar(20) NULL,
    CB_RETIVA varchar(20) NULL, CB_ANTICIPOS varchar(20) NULL,
    DFI_IVARI varchar(20) NULL, DFI_IVARNI varchar(20) NULL, COSTO_MERCADERIA varchar(20) NULL,
    V_DFI_IMPITC varchar(20) NULL,
    CONSTRAINT PK_V_TA_Input_Ventas PRIMARY KEY (IdMotivoVta, CondIva)
)
GO

CREATE TABLE V_TA_PERCEPCION (IDPERCEPCION char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_PERCEPCION PRIMARY KEY (IDPERCEPCION))
GO
CREATE TABLE V_TA_RETENCIONES (IDRETENCION char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_RETENCIONES PRIMARY KEY (IDRETENCION))
GO
CREATE TABLE V_TA_Tareas (IdTarea char(4) NOT NULL, Descripcion varchar(50) NULL, CONSTRAINT PK_V_TA_Tareas PRIMARY KEY (IdTarea))
GO
CREATE TABLE V_TA_CATEGORIAARTICULO (idcategoria char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_CATEGORIAARTICULO PRIMARY KEY (idcategoria))
GO
CREATE TABLE V_ta_PoliticaPrecios (codigo char(4) NOT NULL, Descripcion varchar(50) NULL, CONSTRAINT PK_V_ta_PoliticaPrecios PRIMARY KEY (codigo))
GO
CREATE TABLE TA_Categoria (IDCategoria char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_Categoria PRIMARY KEY (IDCategoria))
GO
CREATE TABLE TA_Deposito (IDDeposito char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_Deposito PRIMARY KEY (IDDeposito))
GO
CREATE TABLE TA_MotivoStock (IDMotivoStock char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_MotivoStock PRIMARY KEY (IDMotivoStock))
GO
CREATE TABLE TA_TipoArticulo (IDTIPO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_TipoArticulo PRIMARY KEY (IDTIPO))
GO
CREATE TABLE TA_Rubros (IDRubro char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_Rubros PRIMARY KEY (IDRubro))
GO
CREATE TABLE TA_CPRA_VTA (IDCOND_CPRA_VTA char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_CPRA_VTA PRIMARY KEY (IDCOND_CPRA_VTA))
GO
-- Not TA_COMPROBANTES: a table of its own that some lookups name.
CREATE TABLE TA_Cpte (CODIGO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_TA_Cpte PRIMARY KEY (CODIGO))
GO
CREATE TABLE ta_codigospostales (cp varchar(10) NOT NULL, LOCALIDAD varchar(50) NULL, CONSTRAINT PK_ta_codigospostales PRIMARY KEY (cp))
GO

-- Personnel code tables.
CREATE TABLE P_TA_EstadoCivil (IDEstadoCivil char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_EstadoCivil PRIMARY KEY (IDEstadoCivil))
GO
CREATE TABLE P_TA_Parentesco (IDParentesco char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_Parentesco PRIMARY KEY (IDParentesco))
GO
CREATE TABLE P_TA_ESTADOPOSTULANTE (IDESTADOPOSTULANTE char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_ESTADOPOSTULANTE PRIMARY KEY (IDESTADOPOSTULANTE))
GO
CREATE TABLE P_TA_TITULOs (IDTITULO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_TITULOs PRIMARY KEY (IDTITULO))
GO
CREATE TABLE P_TA_IDIOMAS (IDIDIOMA char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_IDIOMAS PRIMARY KEY (IDIDIOMA))
GO
CREATE TABLE P_TA_Areas (IDAreas char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_Areas PRIMARY KEY (IDAreas))
GO
CREATE TABLE P_TA_EstadoBusqueda (IDEstadoBusqueda char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_EstadoBusqueda PRIMARY KEY (IDEstadoBusqueda))
GO
CREATE TABLE P_TA_Grupos (IDGrupo char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_Grupos PRIMARY KEY (IDGrupo))
GO
CREATE TABLE P_TA_MotivoEgreso (IDMotivoEgreso char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_MotivoEgreso PRIMARY KEY (IDMotivoEgreso))
GO
CREATE TABLE P_TA_ObraSocial (IDObraSocial char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_ObraSocial PRIMARY KEY (IDObraSocial))
GO
CREATE TABLE P_TA_ZONARESIDENCIA (IDZONARESIDENCIA char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_ZONARESIDENCIA PRIMARY KEY (IDZONARESIDENCIA))
GO
CREATE TABLE P_MA_Empresas (IDEmpresa char(4) NOT NULL, NombreEmpresa varchar(60) NULL, CONSTRAINT PK_P_MA_Empresas PRIMARY KEY (IDEmpresa))
GO
CREATE TABLE P_TA_FormasDePago (IDFormasDePago char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_FormasDePago PRIMARY KEY (IDFormasDePago))
GO
CREATE TABLE P_TA_CentroMedico (IDCentroMedico char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_CentroMedico PRIMARY KEY (IDCentroMedico))
GO
CREATE TABLE P_TA_Categorizacion (IDCategorizacion char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_Categorizacion PRIMARY KEY (IDCategorizacion))
GO
CREATE TABLE P_TA_CONOCIMIENTOS (IDCONOCIMIENTO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_CONOCIMIENTOS PRIMARY KEY (IDCONOCIMIENTO))
GO
CREATE TABLE P_TA_NIVELESTUDIO (IDNIVELESTUDIO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_NIVELESTUDIO PRIMARY KEY (IDNIVELESTUDIO))
GO
CREATE TABLE P_SINDICATOS (IdSindicato char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_SINDICATOS PRIMARY KEY (IdSindicato))
GO
CREATE TABLE P_TA_Funciones (IDFunciones char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_P_TA_Funciones PRIMARY KEY (IDFunciones))
GO

-- Transport.
CREATE TABLE MA_MODELOS (
    TIPO_REG char(4) NOT NULL,
    NOMBRE varchar(50) NOT NULL,
    SECUENCIA int NOT NULL,
    CONSTRAINT PK_MA_MODELOS PRIMARY KEY (TIPO_REG, NOMBRE, SECUENCIA)
)
GO
CREATE TABLE MA_CHOFERES (CODIGO char(4) NOT NULL, APELLIDO varchar(50) NULL, NOMBRES varchar(50) NULL, CONSTRAINT PK_MA_CHOFERES PRIMARY KEY (CODIGO))
GO
CREATE TABLE MA_VEHICULOS (
    PATENTE varchar(10) NOT NULL,
    TIPO_VEHICULO char(4) NULL,
    MARCA char(4) NULL,
    MODELO varchar(50) NOT NULL,
    TIPO varchar(20) NULL,
    CONSTRAINT PK_MA_VEHICULOS PRIMARY KEY (PATENTE, MODELO)
)
GO

-- Other lookups.
CREATE TABLE MA_POSICIONES (IDPOSICION varchar(20) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_MA_POSICIONES PRIMARY KEY (IDPOSICION))
GO
CREATE TABLE MAPINFO_CALLES (STREET varchar(100) NOT NULL, CONSTRAINT PK_MAPINFO_CALLES PRIMARY KEY (STREET))
GO
CREATE TABLE MAPINFO_LOCALIDADES (
    LOCALIDAD varchar(50) NOT NULL,
    PARTIDO varchar(50) NOT NULL,
    Cod_postal varchar(10) NULL,
    CONSTRAINT PK_MAPINFO_LOCALIDADES PRIMARY KEY (LOCALIDAD, PARTIDO)
)
GO
CREATE TABLE V_MA_EMAIL (Evento varchar(50) NOT NULL, DESCRIPCION varchar(100) NULL, CONSTRAINT PK_V_MA_EMAIL PRIMARY KEY (Evento))
GO

-- Livestock.
CREATE TABLE V_MV_TROPA (
    id int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_TROPA PRIMARY KEY,
    FechaDte datetime NULL,
    Dte varchar(20) NULL,
    IdTropa varchar(20) NULL,
    Patente varchar(10) NULL,
    Chofer varchar(50) NULL,
    NroGuia varchar(20) NULL,
    CuitVendedor varchar(20) NULL
)
GO
CREATE TABLE V_MV_TROPA_STOCK (
    id int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_TROPA_STOCK PRIMARY KEY,
    idTropa varchar(20) NULL,
    categoria varchar(20) NULL,
    secuencia int NULL,
    lado varchar(10) NULL,
    kg decimal(18,4) NULL,
    comprador varchar(50) NULL,
    fecha datetime NULL,
    idPlanilla varchar(20) NULL
)
GO

CREATE TABLE v_mv_mutuales (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_v_mv_mutuales PRIMARY KEY,
    FECHAHORA_GRABACION datetime NULL,
    FECHAHORA_MODIFICACION datetime NULL,
    DESCRIPCION varchar(50) NULL
)
GO

------------------------------------------------------------------------------
-- Articles and prices
------------------------------------------------------------------------------

-- Numbered ids are right-justified to 25 (they begin with a blank).
CREATE TABLE V_MA_ARTICULOS (
    Id int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MA_ARTICULOS PRIMARY KEY,
    IDARTICULO varchar(25) NOT NULL,
    CODIGOBARRA varchar(25) NULL,
    CODIGOBARRADUN varchar(25) NULL,
    CODIGOBARRA1 varchar(25) NULL,
    CODIGOBARRA2 varchar(25) NULL,
    CODIGOBARRA3 varchar(25) NULL,
    CODIGOBARRA4 varchar(25) NULL,
    UD_TTE char(4) NULL,
    UMCB1 char(4) NULL,
    UMCB2 char(4) NULL,
    UMCB3 char(4) NULL,
    UMCB4 char(4) NULL,
    IDUNIDAD char(4) NULL,
    DESCRIPCION varchar(150) NOT NULL,
    idTipo char(4) NULL,
    idRubro char(4) NULL,
    IdFamilia varchar(20) NULL,
    CodigoArtProveedor varchar(25) NULL,
    CuentaProveedor varchar(15) NULL,
    Costo money NULL,
    PRECIO1 money NULL, PRECIO2 money NULL, PRECIO3 money NULL, PRECIO4 money NULL,
    PRECIO5 money NULL, PRECIO6 money NULL, PRECIO7 money NULL, PRECIO8 money NULL,
    TasaIVA decimal(7,4) NULL,
    Exento bit NULL CONSTRAINT DF_V_MA_ARTICULOS_Exento DEFAULT (0),
    Pesable bit NULL CONSTRAINT DF_V_MA_ARTICULOS_Pesable DEFAULT (0),
    UsaSerie bit NULL CONSTRAINT DF_V_MA_ARTICULOS_UsaSerie DEFAULT (0),
    UsaLote bit NULL CONSTRAINT DF_V_MA_ARTICULOS_UsaLote DEFAULT (0),
    SUSPENDIDO bit NULL CONSTRAINT DF_V_MA_ARTICULOS_SUSPENDIDO DEFAULT (0),
    DesdeTrigger bit NULL CONSTRAINT DF_V_MA_ARTICULOS_DesdeTrigger DEFAULT (0),
    PUNTOPEDIDO decimal(18,4) NULL,
    fhultimocosto datetime NULL,
    fhalta datetime NULL,
    RutaImagen varchar(255) NULL,
    Imagen image NULL,
    TRANSMISION datetime NULL,
    RECEPCION datetime NULL,
    OBSERVACIONES varchar(max) NULL,
    DescripcionAdicional varchar(max) NULL,
    DescFamilia varchar(50) NULL,
    DescRubro varchar(50) NULL,
    DescMarca varchar(50) NULL,
    DescProveedor varchar(50) NULL,
    CONSTRAINT UQ_V_MA_ARTICULOS_IDARTICULO UNIQUE (IDARTICULO)
)
GO
-- The article lookups list and search by description, and return the code with it: the code in
-- the index spares a search that walks it in description order a read of every row.
CREATE INDEX IX_V_MA_ARTICULOS_DESCRIPCION ON V_MA_ARTICULOS (DESCRIPCION, IDARTICULO)
GO

-- Stands for an indexed view of the suite.
CREATE TABLE Stk_Stock_UDKG (
    IDArticulo varchar(25) NOT NULL,
    IdDeposito char(4) NOT NULL,
    CantidadUD decimal(18,4) NULL,
    CONSTRAINT UQ_Stk_Stock_UDKG UNIQUE (IDArticulo, IdDeposito)
)
GO

-- No DESCRIPCION, SUSPENDIDO or RutaImagen here: the article joins name them unqualified.
CREATE TABLE V_MA_PRECIOS (
    IDLISTA char(4) NOT NULL,
    TIPOLISTA char(1) NOT NULL,
    IDARTICULO varchar(25) NOT NULL,
    IDARTICULOPROVEEDOR varchar(25) NULL,
    IDUNIDAD char(4) NULL,
    NOMBRE varchar(50) NULL,
    DESCRIPCIONARTICULO varchar(150) NULL,
    DESDETRIGGER bit NULL,
    CONIVA bit NULL,
    COSTO money NULL,
    UTILIDAD decimal(9,4) NULL,
    PRECIO money NULL,
    PRECIO1 money NULL, PRECIO2 money NULL, PRECIO3 money NULL, PRECIO4 money NULL,
    PRECIO5 money NULL, PRECIO6 money NULL, PRECIO7 money NULL, PRECIO8 money NULL,
    IDMONEDA char(4) NULL,
    RUBRO char(4) NULL,
    CONSTRAINT PK_V_MA_PRECIOS PRIMARY KEY (IDLISTA, TIPOLISTA, IDARTICULO)
)
GO

CREATE TABLE V_MA_PRECIOSCAB (
    IDLISTA char(4) NOT NULL,
    TIPOLISTA char(1) NOT NULL,
    NOMBRE varchar(50) NULL,
    CONSTRAINT PK_V_MA_PRECIOSCAB PRIMARY KEY (IDLISTA, TIPOLISTA)
)
GO

CREATE TABLE V_TA_RUBROS (IDRUBRO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, PESABLE bit NULL CONSTRAINT DF_V_TA_RUBROS_PESABLE DEFAULT (0), CONSTRAINT PK_V_TA_RUBROS PRIMARY KEY (IDRUBRO))
GO
CREATE TABLE V_TA_TIPOARTICULO (IDTIPO char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_TIPOARTICULO PRIMARY KEY (IDTIPO))
GO
CREATE TABLE V_TA_UNIDAD (IDUNIDAD char(4) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_UNIDAD PRIMARY KEY (IDUNIDAD))
GO
-- Two characters per level: '01' holds '0101'.
CREATE TABLE V_TA_FAMILIAS (IDFAMILIA varchar(20) NOT NULL, DESCRIPCION varchar(50) NULL, CONSTRAINT PK_V_TA_FAMILIAS PRIMARY KEY (IDFAMILIA))
GO

CREATE TABLE V_MV_FALTANTES (
    FechaHora datetime NULL,
    IdArticulo varchar(25) NULL,
    Descripcion varchar(150) NULL,
    Usuario varchar(50) NULL
)
GO

CREATE TABLE V_MV_COTIZAR (
    IDARTICULO varchar(25) NOT NULL,
    COT_OBSERVACIONES varchar(255) NULL,
    CONSTRAINT PK_V_MV_COTIZAR PRIMARY KEY (IDARTICULO)
)
GO

CREATE TABLE MA_ARTICULOS (
    IDARTICULO varchar(25) NOT NULL,
    DESCRIPCION varchar(150) NOT NULL,
    CONSTRAINT PK_MA_ARTICULOS PRIMARY KEY (IDARTICULO, DESCRIPCION)
)
GO

-- Points of sale that receive the master rows.
CREATE TABLE V_TA_TPV (
    CODIGO char(4) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    SERVER varchar(100) NULL,
    DBNAME varchar(50) NULL,
    USUARIO varchar(50) NULL,
    PASSWORD varchar(100) NULL,
    INTERNET bit NULL CONSTRAINT DF_V_TA_TPV_INTERNET DEFAULT (0),
    BAJA bit NULL CONSTRAINT DF_V_TA_TPV_BAJA DEFAULT (0),
    OL_EXCEPTOARTICULOS bit NULL,
    OL_EXCEPTOPRECIOS bit NULL,
    OL_EXCEPTOCUENTAS bit NULL,
    OL_EXCEPTOTABLAS bit NULL,
    CONECTADO bit NULL,
    ULTIMA_DETECCION datetime NULL,
    PEND_CLIENTES bit NULL,
    PEND_PROVEEDORES bit NULL,
    PEND_TABLAS bit NULL,
    PEND_ARTICULOS bit NULL,
    PEND_PRECIOS bit NULL,
    CONSTRAINT PK_V_TA_TPV PRIMARY KEY (CODIGO)
)
GO

------------------------------------------------------------------------------
-- Views
------------------------------------------------------------------------------

-- Cheques received (debit lines on a cheque account) that no credit line of the
-- same account, bank, number and amount has taken out of the box yet: read through the lines
-- MV_CHEQUESCARTERA keeps, the conditions checked again on each. "o.Cuenta + ''" and
-- "o.Numero + ''" keep an optimizer without statistics from reading the entry lines first (and
-- finding the kept rows through their indexes): the portfolio leads.
CREATE VIEW V_ChequesEnCartera AS
SELECT a.Vencimiento AS VENCIMIENTO, a.NroComprobanteBancario, a.Importe AS IMPORTE, a.IdBanco,
       b.DESCRIPCION AS BANCO_DESCRIPCION, a.Clearing, a.Cuenta AS CUENTA, a.CuentaOrigen, a.ChPropio,
       a.TC, a.Sucursal AS SUCURSAL, a.Numero AS NUMERO, a.Letra AS LETRA, a.[NUMERO ASIENTO],
       a.Secuencia AS SECUENCIA, a.MES_OPERATIVO
FROM MV_CHEQUESCARTERA o
INNER JOIN MV_ASIENTOS a ON a.Cuenta = o.Cuenta + '' AND a.Secuencia = o.Secuencia AND a.TC = o.TC
       AND a.Sucursal = o.Sucursal AND a.Numero = o.Numero + '' AND a.Letra = o.Letra
       AND a.[NUMERO ASIENTO] = o.[NUMERO ASIENTO] AND a.MES_OPERATIVO = o.MES_OPERATIVO
INNER JOIN MA_CUENTAS c ON c.CODIGO = a.Cuenta
LEFT OUTER JOIN V_TA_BANCOS b ON b.IDBANCO = a.IdBanco
WHERE a.[DEBE-HABER] = 'D' AND c.MedioDePago = 'CH' AND a.NroComprobanteBancario <> ''
  AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS h
                  WHERE h.[DEBE-HABER] = 'H' AND h.Cuenta = a.Cuenta AND h.IdBanco = a.IdBanco
                    AND h.NroComprobanteBancario = a.NroComprobanteBancario AND h.Importe = a.Importe)
GO

CREATE VIEW VT_CUENTAS_CONC AS
SELECT CUENTA, FECHAD, FECHAH, IDCONCILIACION FROM MV_CONCILIACIONES WHERE FINALIZADA = 1
GO

CREATE VIEW VT_MP_PAGOS AS
SELECT CODIGO AS Codigo, CodigoOpcional, DESCRIPCION AS Descripcion, MedioDePago
FROM MA_CUENTAS WHERE MedioDePago IN ('EF', 'CH', 'TJ', 'DC')
GO

CREATE VIEW VT_TA_Cpte AS
SELECT CODIGO AS Codigo, MAX(DESCRIPCION) AS Descripcion FROM TA_COMPROBANTES GROUP BY CODIGO
GO

CREATE VIEW VT_CLIENTES AS
SELECT CODIGO, DESCRIPCION AS RAZON_SOCIAL, CONTACTO, Dada_De_Baja, NUMERO_DOCUMENTO, TELEFONO, IDVENDEDOR
FROM MA_CUENTAS WHERE TipoVista = 'CL'
GO

CREATE VIEW VT_CLIENTESvs AS
SELECT CODIGO, DESCRIPCION AS RAZON_SOCIAL, CONTACTO, Dada_De_Baja, NUMERO_DOCUMENTO, TELEFONO, IDVENDEDOR
FROM MA_CUENTAS WHERE TipoVista = 'CL'
GO

CREATE VIEW VT_PROVEEDORES AS
SELECT CODIGO, DESCRIPCION AS RAZON_SOCIAL, Dada_De_Baja, IDVENDEDOR
FROM MA_CUENTAS WHERE TipoVista = 'PR'
GO

CREATE VIEW VT_MAPINFO_CALLES AS
SELECT STREET FROM MAPINFO_CALLES
GO

CREATE VIEW VT_MA_ARTICULOS AS
SELECT a.*, (SELECT SUM(s.CantidadUD) FROM Stk_Stock_UDKG s WHERE s.IDArticulo = a.IDARTICULO) AS Stock
FROM V_MA_ARTICULOS a
GO

-- One row per article and depot; no stock row reads as 0.
CREATE VIEW STK_MA_ARTICULOS AS
SELECT a.*, d.IDDEPOSITO AS Deposito, COALESCE(s.CantidadUD, 0) AS Stock
FROM V_MA_ARTICULOS a
CROSS JOIN V_TA_DEPOSITO d
LEFT OUTER JOIN Stk_Stock_UDKG s ON s.IDArticulo = a.IDARTICULO AND s.IdDeposito = d.IDDEPOSITO
GO

-- Per-user synonyms: what a user who is not an administrator reads.
CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS
GO
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO
GO
CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS
GO
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS
GO
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS
GO
CREATE VIEW SS_AC_CUENTASDIARIO AS SELECT * FROM AC_CUENTASDIARIO
GO
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT * FROM AC_CUENTASDIARIO_CCOSTO
GO
