-- Demo data of the cash-and-bank program, in key order.
-- Dates as 'YYYY-MM-DDTHH:MM:SS'. Passwords stand as '@@CLAVE(text)@@' and are
-- stored encoded by the program's own encoding when the database is made.

------------------------------------------------------------------------------
-- Configuration (group DATOS)
------------------------------------------------------------------------------

INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX, Descripcion) VALUES
('DATOS', 'AsignacionAutomaticaDeLoteING', 'NO', NULL, NULL),
('DATOS', 'AsignacionAutomaticaDeLoteINGOP', 'NO', NULL, NULL),
('DATOS', 'C_ModificaCPrecio', 'NO', NULL, NULL),
('DATOS', 'CALLE', 'AV. SIEMPRE VIVA', NULL, NULL),
('DATOS', 'CantidadDecimales', '2', NULL, NULL),
('DATOS', 'CFondo', '16774118', NULL, NULL),
('DATOS', 'chequesxunegocio', 'NO', NULL, NULL),
('DATOS', 'Clase2ConIva', 'NO', NULL, NULL),
('DATOS', 'ClasePrecioListaProv', '2', NULL, NULL),
('DATOS', 'ClasePrecioVenta', '1', NULL, NULL),
('DATOS', 'CLetra', '0', NULL, NULL),
('DATOS', 'CodigoBarraAutomatico', 'NO', NULL, NULL),
('DATOS', 'COLOR_ART_ROJO', 'ROJO', NULL, '                        1'),
('DATOS', 'CONDICIONIVA_UN_1', '1', NULL, NULL),
('DATOS', 'CONDIVAEMPRESA', '1', NULL, NULL),
('DATOS', 'ConsultaArticuloConImagen', 'NO', NULL, NULL),
('DATOS', 'cuenta_caja', '1101001', NULL, NULL),
('DATOS', 'cuenta_cheques3ros', '1101002', NULL, NULL),
('DATOS', 'CuentaCtroDist', '5101003', NULL, NULL),
('DATOS', 'cuit', '30-12345678-9', NULL, NULL),
('DATOS', 'Departamento', 'A', NULL, NULL),
('DATOS', 'DeshabilitaBusquedaCodigo', 'NO', NULL, NULL),
('DATOS', 'DeshabilitaBusquedaCodigoArt', 'NO', NULL, NULL),
('DATOS', 'Digitos_Capitulo', '1', NULL, NULL),
('DATOS', 'Digitos_Cuenta', '2', NULL, NULL),
('DATOS', 'Digitos_Rubro', '2', NULL, NULL),
('DATOS', 'Digitos_SubCapitulo', '1', NULL, NULL),
('DATOS', 'Digitos_SubCuenta', '2', NULL, NULL),
('DATOS', 'Digitos_SubRubro', '3', NULL, NULL),
('DATOS', 'DOMICILIO_UN_1', 'AV. SIEMPRE VIVA 742', NULL, NULL),
('DATOS', 'EQU_CB', 'CBC', NULL, NULL),
('DATOS', 'EQU_FC', 'FCC', NULL, NULL),
('DATOS', 'EQU_FDX_CreditoBanco', 'CBAN', NULL, NULL),
('DATOS', 'EQU_FDX_CreditoCaja', 'EC', NULL, NULL),
('DATOS', 'EQU_FDX_DebitoBanco', 'DBAN', NULL, NULL),
('DATOS', 'EQU_FDX_DebitoCaja', 'IC', NULL, NULL),
('DATOS', 'EQU_FDX_DepositoCheque', 'DEP', NULL, NULL),
('DATOS', 'EQU_FDX_EmisionCheque', 'CBFP', NULL, NULL),
('DATOS', 'EQU_FDX_EmisionDeCheques', 'CBFP', NULL, NULL),
('DATOS', 'EQU_FDX_Transferencias', 'TRF', NULL, NULL),
('DATOS', 'EQU_NC', 'NCC', NULL, NULL),
('DATOS', 'EQU_ND', 'NDC', NULL, NULL),
('DATOS', 'EXIGECLAVECONSULTALIKEARTICULOS', 'NO', NULL, NULL),
('DATOS', 'FECHAOPERHASTA', '2030-12-31', NULL, NULL),
('DATOS', 'GRP_Base', 'DEMO_GRUPO', NULL, NULL),
('DATOS', 'GRP_CHECKS', '111', NULL, NULL),
('DATOS', 'GRP_Deshabilitado', '1', NULL, NULL),
('DATOS', 'GRP_Password', '@@CLAVE(grupo)@@', NULL, NULL),
('DATOS', 'GRP_Server', 'sqlite', NULL, NULL),
('DATOS', 'GRP_Tablas', '', '|V_MA_ARTICULOS|V_MA_PRECIOS|', NULL),
('DATOS', 'GRP_Tipos', '110', NULL, NULL),
('DATOS', 'GRP_User', 'grupo', NULL, NULL),
('DATOS', 'INGRESOS_BRUTOS_UN_1', '901-123456-7', NULL, NULL),
('DATOS', 'INICIO_ACTIVIDADES_UN_1', '2001-01-01', NULL, NULL),
('DATOS', 'INICIOACTIVIDADES', '2001-01-01', NULL, NULL),
('DATOS', 'MAD_HOJAS', 'NO', NULL, NULL),
('DATOS', 'MAD_M2', 'NO', NULL, NULL),
('DATOS', 'MAD_M2_P2', 'NO', NULL, NULL),
('DATOS', 'MAD_ML', 'NO', NULL, NULL),
('DATOS', 'MAD_ML_M2', 'NO', NULL, NULL),
('DATOS', 'MAD_ML_P2', 'NO', NULL, NULL),
('DATOS', 'MAD_P2', 'NO', NULL, NULL),
('DATOS', 'MAD_TIRAS', 'NO', NULL, NULL),
('DATOS', 'MADERERA', 'NO', NULL, NULL),
('DATOS', 'MaestroArticuloConIva', 'SI', NULL, NULL),
('DATOS', 'MaxDto', '20', NULL, NULL),
('DATOS', 'MaxDtoProforma', '30', NULL, NULL),
('DATOS', 'Mensaje_Bienvenida', '', 'Bienvenido a DEMO S.A.', NULL),
('DATOS', 'Mensaje_ContactosIgnorados', 'Contactos ignorados', NULL, NULL),
('DATOS', 'Mensaje_FueraHorario', 'Fuera de horario', NULL, NULL),
('DATOS', 'Mensaje_Recibido', 'Mensaje recibido', NULL, NULL),
('DATOS', 'Mensaje_Respuesta', 'Gracias por su consulta', NULL, NULL),
('DATOS', 'ModuloOrdenDeTrabajo', 'NO', NULL, NULL),
('DATOS', 'MostrarStockenConsultas', 'NO', NULL, NULL),
('DATOS', 'NOM_PCLASE1', 'LISTA 1', NULL, NULL),
('DATOS', 'NOM_PCLASE2', 'LISTA 2', NULL, NULL),
('DATOS', 'NOM_PCLASE3', 'LISTA 3', NULL, NULL),
('DATOS', 'NOM_PCLASE4', 'LISTA 4', NULL, NULL),
('DATOS', 'NOM_PCLASE5', 'LISTA 5', NULL, NULL),
('DATOS', 'NOM_PCLASE6', 'LISTA 6', NULL, NULL),
('DATOS', 'NOM_PCLASE7', 'LISTA 7', NULL, NULL),
('DATOS', 'NOM_PCLASE8', 'LISTA 8', NULL, NULL),
('DATOS', 'NOMBRE', 'DEMO S.A.', NULL, NULL),
('DATOS', 'NROINGRESOSBRUTOS', '901-123456-7', NULL, NULL),
('DATOS', 'NUM_ECN', 'EC', NULL, NULL),
('DATOS', 'NUMERO', '742', NULL, NULL),
('DATOS', 'PERIODO', '4', NULL, NULL),
('DATOS', 'PideClave_LimiteCredito', 'NO', NULL, NULL),
('DATOS', 'PideClave_MarkUpBase', 'NO', NULL, NULL),
('DATOS', 'PideClave_StockNeg', 'NO', NULL, NULL),
('DATOS', 'PISO', '1', NULL, NULL),
('DATOS', 'PIVA', '21', NULL, NULL),
('DATOS', 'PIVADIF', '27', NULL, NULL),
('DATOS', 'PIVADIF1', '2.5', NULL, NULL),
('DATOS', 'PIVADIF2', '5', NULL, NULL),
('DATOS', 'PIVAREC', '10.5', NULL, NULL),
('DATOS', 'PRODUCTINFO_CACHE_IMAGE_DIRECTORY', '', NULL, NULL),
('DATOS', 'PRODUCTINFO_GOOGLE_URL', 'http://127.0.0.1:8089/google', NULL, NULL),
('DATOS', 'RazonSocialPorUneg', 'NO', NULL, NULL),
('DATOS', 'RETAIL', 'NO', NULL, NULL),
('DATOS', 'RutaImagenes', '', NULL, NULL),
('DATOS', 'ServidorImagenesUPC', 'http://127.0.0.1:8089/imagenes', NULL, NULL),
('DATOS', 'SS_BloqueoActivo', 'SI', NULL, NULL),
('DATOS', 'SS_CONFIDENCIALIDAD', 'NO', NULL, NULL),
('DATOS', 'STATS_BASE', 'DEMO_STATS', NULL, NULL),
('DATOS', 'STATS_CLAVE', '@@CLAVE(stats)@@', NULL, NULL),
('DATOS', 'STATS_USUARIO', 'stats', NULL, NULL),
('DATOS', 'Stk_Nivel1', '255', NULL, NULL),
('DATOS', 'Stk_Nivel2', '33023', NULL, NULL),
('DATOS', 'Stk_Nivel3', '65535', NULL, NULL),
('DATOS', 'Stk_Nivel4', '32768', NULL, NULL),
('DATOS', 'TALLE_ART_XL', 'XL', NULL, '                        1'),
('DATOS', 'TIPOEAN', 'CCCCC', NULL, NULL),
('DATOS', 'TituloAnticiposClientes', '2102', NULL, NULL),
('DATOS', 'TituloBancos', '1102', NULL, NULL),
('DATOS', 'TITULOBANCOSDIFERIDO', '1103', NULL, NULL),
('DATOS', 'TituloClientes', 'CLIENTES', NULL, NULL),
('DATOS', 'TituloProveedores', 'PROVEEDORES', NULL, NULL),
('DATOS', 'Top_Default', '1000', NULL, NULL),
('DATOS', 'TopConsArt', '1000', NULL, NULL),
('DATOS', 'UNIDADDEMEDIDA_BL', '  BL', NULL, NULL),
('DATOS', 'UNIDADDEMEDIDA_KG', '  KG', NULL, NULL),
('DATOS', 'UNIDADDEMEDIDA_M3', '  M3', NULL, NULL),
('DATOS', 'USA_STK_STOCK_UDKG', 'NO', NULL, NULL),
('DATOS', 'USACCOSTO', 'SI', NULL, NULL),
('DATOS', 'UsaConsultaLike', 'SI', NULL, NULL),
('DATOS', 'UsaFacturaProforma', 'NO', NULL, NULL),
('DATOS', 'UsaMultilesMonedas', 'SI', NULL, NULL),
('DATOS', 'UTILIZARFECHADIA', 'NO', NULL, NULL),
('DATOS', 'V_ModificaCPrecio', 'NO', NULL, NULL),
('DATOS', 'VALIDACODIGOBARRA', 'NO', NULL, NULL),
('DATOS', 'Virn_ListaPR', '   1', NULL, NULL),
('DATOS', 'WS_PRODUCTINFO_API_KEY', 'demo', NULL, NULL),
('DATOS', 'WS_PRODUCTINFO_URL', 'http://127.0.0.1:8089/productinfo', NULL, NULL),
('DATOS', 'WSArticulos', 'http://127.0.0.1:8089/articulos', NULL, NULL)
GO

------------------------------------------------------------------------------
-- Users, tasks, menu, account rights
------------------------------------------------------------------------------

INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador, GRUPO, ADMINCENTRAL, UNegocio, IdCaja, sucot, letot, IdVendedor, verproforma, CLASEPUSA) VALUES
('ADMIN', 'rt500mx', '@@CLAVE(admin)@@', 1, '', 1, '   1', '   1', '0000', NULL, NULL, 1, '1,2,3,4,5,6,7,8'),
('CAJERO', 'QUIM', '@@CLAVE(cajero)@@', 0, 'G1', 0, '   2', '   2', '0002', 'X', '   1', 0, '1'),
('O''BRIEN', 'rt500mx', '@@CLAVE(obrien)@@', 0, 'G1', 0, '   1', '   1', '0000', NULL, NULL, 0, '1'),
('OTRO', 'GESTION', '@@CLAVE(otro)@@', 1, '', 1, '   1', '   1', '0000', NULL, NULL, 0, NULL),
('SUPERVISOR', 'rt500mx', '@@CLAVE(super)@@', 0, 'G2', 1, '   1', '   1', '0000', NULL, NULL, 0, '1,2')
GO

INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES
('CAJERO', 'QUIM', 'D010301'),
('CAJERO', 'QUIM', 'D0205')
GO

INSERT INTO TA_MENU (Menu, Clave, Proceso, Nombre) VALUES
('QUIM', 'D010301', 'ALTA DIRECTA', 'ALTA DIRECTA DE TABLAS'),
('QUIM', 'D0205', 'SHELL:fondero', 'MOVIMIENTOS DE FONDOS')
GO

-- G1 may charge two imputation accounts; 5101005 is reserved to G2; the rest is open to all.
INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES
('4101001', 'G1'),
('5101001', 'G1'),
('5101005', 'G2')
GO

------------------------------------------------------------------------------
-- Business units, cash boxes, closings, order tickets, periods
------------------------------------------------------------------------------

INSERT INTO V_TA_UNIDADNEGOCIO (codigo, descripcion, razon_social, Cuit, PDV) VALUES
('   1', 'CASA CENTRAL', 'DEMO S.A.', '30-12345678-9', '0001'),
('   2', 'SUCURSAL NORTE', 'DEMO S.A.', NULL, '0002')
GO

INSERT INTO V_TA_CAJAS (IdCajas, Descripcion, UNIDADNEGOCIO) VALUES
('   1', 'CAJA PRINCIPAL', '   1'),
('   2', 'CAJA NORTE', '   2'),
('   3', 'CAJA COMUN', NULL)
GO

INSERT INTO V_MV_CIERRECAJA (idCaja, FechaOperativa, fechacierre) VALUES
('   1', '2024-03-14T00:00:00', '2024-03-14T20:00:00'),
('   1', '2024-03-15T00:00:00', NULL)
GO

INSERT INTO V_MV_COMANDACAB (Fecha, CERRADA) VALUES
('2024-03-15T00:00:00', 0),
('2024-03-16T00:00:00', 1)
GO

INSERT INTO MV_EJERCICIOS (PERIODO, [FECHA DESDE], [FECHA HASTA], DESCRIPCION) VALUES
(1, '2023-01-01T00:00:00', '2023-12-31T23:59:59', 'EJERCICIO 2023'),
(2, '2024-01-01T00:00:00', '2024-12-31T23:59:59', 'EJERCICIO 2024'),
(3, '2025-01-01T00:00:00', '2025-12-31T23:59:59', 'EJERCICIO 2025'),
(4, '2026-01-01T00:00:00', '2026-12-31T23:59:59', 'EJERCICIO 2026'),
(5, '2027-01-01T00:00:00', '2027-12-31T23:59:59', 'EJERCICIO 2027'),
(6, '2028-01-01T00:00:00', '2028-12-31T23:59:59', 'EJERCICIO 2028'),
(7, '2029-01-01T00:00:00', '2029-12-31T23:59:59', 'EJERCICIO 2029'),
(8, '2030-01-01T00:00:00', '2030-12-31T23:59:59', 'EJERCICIO 2030')
GO

------------------------------------------------------------------------------
-- Chart of accounts (levels 1,1,2,3,2,2 digits: chapter 1, rubro 1101, account 1101001)
------------------------------------------------------------------------------

INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago, TipoVista, TITULO, Tesofondo, Moneda, CC_DIST, USACCOSTOS, Dada_De_Baja, CONTACTO, NUMERO_DOCUMENTO, TELEFONO, IDVENDEDOR) VALUES
('1', '', 'ACTIVO', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('11', '', 'DISPONIBILIDADES', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1101', '', 'CAJA Y VALORES', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1101001', 'CAJA', 'CAJA EFECTIVO', 'EF', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1101002', 'CHEQ', 'VALORES A DEPOSITAR', 'CH', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1101003', 'TARJ', 'TARJETAS', 'TJ', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1101004', 'DC', 'DEBITO/CREDITO', 'DC', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1101010', 'USD', 'CAJA DOLARES', 'EF', '', 0, 1, '   2', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1102', '', 'BANCOS', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1102007', '', 'BANCO NACION CTA CTE', 'DB', 'BC', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1102011', '', 'BANCO PROVINCIA', 'DB', 'bc', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1102012', '', 'BANCO CIUDAD CHEQUES PROPIOS', 'CH', 'BC', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1103', '', 'BANCOS DIFERIDOS', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1103007', '', 'BANCO NACION DIFERIDO', 'DB', 'BC', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1103012', '', 'BANCO CIUDAD DIFERIDO', 'DB', 'BC', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1104', '', 'RETENCIONES', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1104001', 'RI', 'RETENCION IVA', 'RI', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1104002', 'RG', 'RETENCION GANANCIAS', 'RG', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1104003', 'RB', 'RETENCION INGRESOS BRUTOS', 'RB', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1104004', 'RO', 'OTRAS RETENCIONES', 'RO', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('12', '', 'CREDITOS', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1201', '', 'CLIENTES', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('1201001', '', 'CLIENTE DEMO', '', 'CL', 0, 1, '   1', NULL, 0, 0, 'JUAN PEREZ', '20-11111111-2', '11-4444-ABCD', '   1'),
('1201002', '', 'CLIENTE DADO DE BAJA', '', 'CL', 0, 1, '   1', NULL, 0, 1, 'ANA GOMEZ', '27-22222222-3', '4555-1234', '   1'),
('2', '', 'PASIVO', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('21', '', 'DEUDAS', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('2101', '', 'PROVEEDORES', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('2101001', '', 'PROVEEDOR DEMO', '', 'PR', 0, 1, '   1', NULL, 0, 0, NULL, '30-33333333-4', '4777-8888', NULL),
('2102', '', 'ANTICIPOS DE CLIENTES', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('4', '', 'INGRESOS', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('41', '', 'VENTAS', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('4101', '', 'VENTAS', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('4101001', '', 'VENTAS', '', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('5', '', 'EGRESOS', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('51', '', 'GASTOS', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('5101', '', 'GASTOS DE ADMINISTRACION', '', '', 1, 0, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('5101001', '', 'GASTOS GENERALES', '', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('5101002', '', 'GASTOS CON CENTRO DE COSTO', '', '', 0, 1, '   1', NULL, 1, 0, NULL, NULL, NULL, NULL),
('5101003', '', 'GASTOS DISTRIBUIDOS', '', '', 0, 1, '   1', '   1', 1, 0, NULL, NULL, NULL, NULL),
('5101004', '', 'USA CC SIN FILAS', '', '', 0, 1, '   1', NULL, 1, 0, NULL, NULL, NULL, NULL),
('5101005', '', 'RESERVADA', '', '', 0, 1, '   1', NULL, 0, 0, NULL, NULL, NULL, NULL),
('5101006', '', 'GASTOS CC CONFIRMADOS', '', '', 0, 1, '   1', NULL, 1, 0, NULL, NULL, NULL, NULL),
('5101007', '', 'GASTOS CC EN TERCIOS', '', '', 0, 1, '   1', NULL, 1, 0, NULL, NULL, NULL, NULL),
('5101008', '', 'GASTOS CC POR UNIDAD', '', '', 0, 1, '   1', NULL, 1, 0, NULL, NULL, NULL, NULL),
('5101009', '', 'GASTOS DISTRIBUIDOS A CONFIRMAR', '', '', 0, 1, '   1', '   2', 1, 0, NULL, NULL, NULL, NULL),
('5101010', '', 'GASTOS TABLA SIN FILAS', '', '', 0, 1, '   1', '   3', 1, 0, NULL, NULL, NULL, NULL),
('5101099', '', 'CUENTA DADA DE BAJA', '', '', 0, 1, '   1', NULL, 0, 1, NULL, NULL, NULL, NULL)
GO

INSERT INTO TA_CUENTASIVA (CFI_IVARI, CFI_RETPERC, CFI_RETIGAN, CFI_RETIBTOS) VALUES
('1104001', '1104004', '1104002', '1104003')
GO

------------------------------------------------------------------------------
-- Banks, chequebooks, currencies, rates, reconciliations
------------------------------------------------------------------------------

INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES
('   7', 'BANCO NACION'),
('  11', 'BANCO PROVINCIA'),
('  12', 'BANCO CIUDAD')
GO

-- Bank 11 has no chequebook: its account is the heading plus the bank number.
INSERT INTO V_TA_CTRL_CHEQUERAS (IdBanco, Serie, Talonario, CuentaBanco, CuentaBancoDiferido) VALUES
('   7', '0001', 1, '1102007', '1103007'),
('  12', '0001', 1, '1102012', '1103012')
GO

INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES
('   1', 'PESOS'),
('   2', 'DOLARES'),
('   3', 'EUROS')
GO

INSERT INTO ta_Cotizacion (fecha_hora, Moneda1, Moneda2, moneda3, moneda4, moneda5) VALUES
('2024-03-10T00:00:00', 1, NULL, 900, NULL, NULL),
('2024-03-14T10:30:00', 1, 845.25, 915.5, NULL, NULL),
('2024-03-15T00:00:00', 1, 850.5, 920, NULL, NULL)
GO

INSERT INTO MV_CONCILIACIONES (IDCONCILIACION, CUENTA, FECHAD, FECHAH, FINALIZADA) VALUES
(3, '1102007', '2024-02-01T00:00:00', '2024-02-29T00:00:00', 1),
(4, '1102007', '2024-03-01T00:00:00', '2024-03-31T00:00:00', 0)
GO

------------------------------------------------------------------------------
-- Voucher types, books, control rows, journals
------------------------------------------------------------------------------

INSERT INTO TA_COMPROBANTES (CODIGO, DESCRIPCION, SISTEMA, TALONARIO, ModificaNumeracion, X_SUC_DEFAULT, X_ULTIMO_NRO) VALUES
('  EC', 'EGRESO DE CAJA', 'CONTABLE', 1, 0, 1, 2),
('  FC', 'FACTURA', 'CONTABLE', 1, 0, 1, 1),
('  IC', 'INGRESO DE CAJA', 'CONTABLE', 1, 0, 1, 6),
('  NC', 'NOTA DE CREDITO', 'CONTABLE', 1, 0, 1, 1),
('  ND', 'NOTA DE DEBITO', 'CONTABLE', 1, 0, 1, 1),
('  OC', 'ORDEN DE COMPRA', 'CONTABLE', 1, 0, 1, 1),
('  OT', 'ORDEN DE TRABAJO', 'CONTABLE', 1, 0, 1, 1),
('  PR', 'PRESUPUESTO', 'CONTABLE', 1, 0, 1, 1),
('  SL', 'SIN TALONARIO', 'CONTABLE', 1, 0, 1, 1),
('  VJ', 'VIAJE', 'CONTABLE', 1, 0, 1, 1),
(' AGO', 'TALONARIO AGOTADO', 'CONTABLE', 1, 0, 1, 50),
(' DEP', 'DEPOSITO DE CHEQUES', 'CONTABLE', 1, 0, 1, 2),
(' ECN', 'EGRESO DE CAJA NORTE', 'CONTABLE', 1, 0, 1, 1),
(' EXT', 'NUMERACION EXTERNA', 'CONTABLE', 1, 0, 1, 1),
(' NCT', 'NO CONTABLE', 'CONTABLE', 1, 0, 1, 1),
(' TRF', 'TRANSFERENCIAS', 'CONTABLE', 1, 1, 1, 1),
(' VEN', 'TALONARIO VENCIDO', 'CONTABLE', 1, 0, 1, 1),
('CBAN', 'CREDITO BANCARIO', 'CONTABLE', 1, 0, 1, 1),
('CBFP', 'EMISION DE CHEQUES', 'CONTABLE', 1, 0, 1, 1),
('DBAN', 'DEBITO BANCARIO', 'CONTABLE', 1, 0, 1, 2)
GO

-- One book per movement type for letters A, B and X at point of sale 1 (counter = next
-- number), plus: a book of unit 2, an expired one, one used up, an external one, a free
-- numbering one and one outside the accounting system. SL has no book; ECN numbers with
-- the books of EC (NUM_ECN).
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, EXTERNO, UNEGOCIO, LETRAS, Modificanumeracion, Sistema,
    A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, A_ULTIMO_NRO,
    B_SUC_DEFAULT, B_NRO_DESDE, B_NRO_HASTA, B_ULTIMO_NRO,
    X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO, VenceX) VALUES
('  EC', 1, 0, NULL, 'A,B,X', 0, 'Contable', 1, 1, 99999999, 1, 1, 1, 99999999, 1, 1, 1, 99999999, 2, NULL),
('  IC', 1, 0, NULL, 'A,B,X', 0, 'Contable', 1, 1, 99999999, 1, 1, 1, 99999999, 1, 1, 1, 99999999, 6, NULL),
(' AGO', 1, 0, NULL, 'A,B,X', 0, 'Contable', 1, 1, 50, 50, 1, 1, 50, 50, 1, 1, 50, 50, NULL),
(' DEP', 1, 0, NULL, 'A,B,X', 0, 'Contable', 1, 1, 99999999, 1, 1, 1, 99999999, 1, 1, 1, 99999999, 2, NULL),
(' EXT', 1, 1, NULL, 'A,B,X', 0, 'Contable', 1, 1, 99999999, 1, 1, 1, 99999999, 1, 1, 1, 99999999, 1, NULL),
(' NCT', 1, 0, NULL, 'A,B,X', 0, 'Ventas', 1, 1, 99999999, 1, 1, 1, 99999999, 1, 1, 1, 99999999, 1, NULL),
(' TRF', 1, 0, NULL, 'A,B,X', 1, 'Contable', 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, NULL),
(' VEN', 1, 0, NULL, 'A,B,X', 0, 'Contable', 1, 1, 99999999, 1, 1, 1, 99999999, 1, 1, 1, 99999999, 1, '2024-03-14T00:00:00'),
('CBAN', 1, 0, NULL, 'A,B,X', 0, 'Contable', 1, 1, 99999999, 1, 1, 1, 99999999, 1, 1, 1, 99999999, 1, NULL),
('CBFP', 1, 0, NULL, 'A,B,X', 0, 'Contable', 1, 1, 99999999, 1, 1, 1, 99999999, 1, 1, 1, 99999999, 10, NULL),
('DBAN', 1, 0, '   1', 'A,B,X', 0, 'Contable', 1, 1, 99999999, 1, 1, 1, 99999999, 1, 1, 1, 99999999, 2, NULL),
('DBAN', 2, 0, '   2', 'A,B,X', 0, 'Contable', 2, 1, 99999999, 1, 2, 1, 99999999, 1, 2, 1, 99999999, 1, NULL)
GO

-- The next number of EC is already taken by a control row that stands for no entry: its first
-- save meets the duplicate key and renumbers, which deletes that row and assigns the same number
-- again (and tells it, as after any renumbering).
INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES
('  EC', '0001', '00000001', 'X'),
('  EC', '0001', '00000002', 'X'),
('  IC', '0001', '00000001', 'X'),
('  IC', '0001', '00000002', 'X'),
('  IC', '0001', '00000003', 'X'),
('  IC', '0001', '00000004', 'X'),
('  IC', '0001', '00000005', 'X'),
(' DEP', '0001', '00000001', 'X'),
('DBAN', '0001', '00000001', 'X')
GO

INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES
('CAJA', 'SUBDIARIO CAJA')
GO

-- NCT has no journal; VEN names a journal that does not exist.
INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES
(' VEN', 'BANC'),
('  EC', 'CAJA'),
('  IC', 'CAJA'),
(' AGO', 'CAJA'),
(' DEP', 'CAJA'),
(' ECN', 'CAJA'),
(' EXT', 'CAJA'),
(' TRF', 'CAJA'),
('CBAN', 'CAJA'),
('CBFP', 'CAJA'),
('DBAN', 'CAJA')
GO

-- Other document families.
INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES
('VJ', '000100000120X'),
('VJ', '000100000150X')
GO

INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO) VALUES
('AJP', '000100000003X', 0, 1, '                      101')
GO

INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA) VALUES
('OC', '000100000041X', '0001', '00000041', 'X', '2101001'),
('OC', '000199999999X', '0001', '99999999', 'X', '2101001')
GO

INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, TELEFONO, NOMBRE) VALUES
('CBFP', '000100000009X', 0, '2101001', NULL, 'PROVEEDOR DEMO'),
('FC', '000100000100A', 0, '1201001', '11-4444-ABCD', 'CLIENTE DEMO')
GO

------------------------------------------------------------------------------
-- Entries of March 2024 (period 2), journal CAJA, numbers 1 to 7
------------------------------------------------------------------------------

INSERT INTO MV_ASIENTOS (Fecha, FechaSubDiario, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, CabImporte, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, DETALLE, Moneda, Cotizacion, IdCajas, IdBanco, NroComprobanteBancario, Clearing, ChPropio, Vencimiento, CuentaOrigen, CuentaDestino, USUARIO_LOGEADO, Fechahora_Grabacion) VALUES
-- 1: cash income
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 1, '1101001', 1, 100, 'D', 100, 2, 'IC', '0001', '00000001', 'X', 'CAJA', 'COBRO EN EFECTIVO', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-03-15T00:00:00', NULL, NULL, 'CAJERO', '2024-03-15T10:00:00'),
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 1, '4101001', 2, 100, 'H', 100, 2, 'IC', '0001', '00000001', 'X', 'CAJA', 'COBRO EN EFECTIVO', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-03-15T00:00:00', NULL, NULL, 'CAJERO', '2024-03-15T10:00:00'),
-- 2: two cheques of one bank and number, different amounts
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 2, '1101002', 1, 350, 'D', 100, 2, 'IC', '0001', '00000002', 'X', 'CAJA', 'COBRO CON CHEQUES', '   1', 1, '   1', '   7', 'A-00012345', 48, 0, '2024-04-15T00:00:00', '1201001', NULL, 'CAJERO', '2024-03-15T10:05:00'),
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 2, '4101001', 2, 350, 'H', 100, 2, 'IC', '0001', '00000002', 'X', 'CAJA', 'COBRO CON CHEQUES', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-03-15T00:00:00', NULL, NULL, 'CAJERO', '2024-03-15T10:05:00'),
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 2, '1101002', 3, 350, 'D', 250, 2, 'IC', '0001', '00000002', 'X', 'CAJA', 'COBRO CON CHEQUES', '   1', 1, '   1', '   7', 'A-00012345', 48, 0, '2024-04-20T00:00:00', '1201001', NULL, 'CAJERO', '2024-03-15T10:05:00'),
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 2, '4101001', 4, 350, 'H', 250, 2, 'IC', '0001', '00000002', 'X', 'CAJA', 'COBRO CON CHEQUES', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-03-15T00:00:00', NULL, NULL, 'CAJERO', '2024-03-15T10:05:00'),
-- 3: cheque received, deposited by entry 4: not in portfolio
('2024-03-12T00:00:00', '2024-03-12T00:00:00', '   1', 3, 3, '1101002', 1, 500, 'D', 500, 2, 'IC', '0001', '00000003', 'X', 'CAJA', 'COBRO CON CHEQUE', '   1', 1, '   1', '  11', 'B-00000777', 24, 0, '2024-03-20T00:00:00', '1201001', NULL, 'CAJERO', '2024-03-12T11:00:00'),
('2024-03-12T00:00:00', '2024-03-12T00:00:00', '   1', 3, 3, '4101001', 2, 500, 'H', 500, 2, 'IC', '0001', '00000003', 'X', 'CAJA', 'COBRO CON CHEQUE', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-03-12T00:00:00', NULL, NULL, 'CAJERO', '2024-03-12T11:00:00'),
-- 4: deposit of that cheque
('2024-03-13T00:00:00', '2024-03-13T00:00:00', '   1', 3, 4, '1102011', 1, 500, 'D', 500, 2, 'DEP', '0001', '00000001', 'X', 'CAJA', 'DEPOSITO', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-03-13T00:00:00', NULL, NULL, 'CAJERO', '2024-03-13T09:00:00'),
('2024-03-13T00:00:00', '2024-03-13T00:00:00', '   1', 3, 4, '1101002', 2, 500, 'H', 500, 2, 'DEP', '0001', '00000001', 'X', 'CAJA', 'DEPOSITO', '   1', 1, '   1', '  11', 'B-00000777', 24, 0, '2024-03-20T00:00:00', NULL, '1102011', 'CAJERO', '2024-03-13T09:00:00'),
-- 5: cheque received by unit 2
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   2', 3, 5, '1101002', 1, 80, 'D', 80, 2, 'IC', '0001', '00000004', 'X', 'CAJA', 'COBRO SUCURSAL NORTE', '   1', 1, '   2', '  12', 'C-00000055', 48, 0, '2024-04-01T00:00:00', '1201001', NULL, 'CAJERO', '2024-03-15T12:00:00'),
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   2', 3, 5, '4101001', 2, 80, 'H', 80, 2, 'IC', '0001', '00000004', 'X', 'CAJA', 'COBRO SUCURSAL NORTE', '   1', 1, '   2', NULL, NULL, NULL, NULL, '2024-03-15T00:00:00', NULL, NULL, 'CAJERO', '2024-03-15T12:00:00'),
-- 6: cash payment
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 6, '5101001', 1, 40, 'D', 40, 2, 'EC', '0001', '00000001', 'X', 'CAJA', 'PAGO DE GASTOS', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-03-15T00:00:00', NULL, NULL, 'CAJERO', '2024-03-15T13:00:00'),
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 6, '1101001', 2, 40, 'H', 40, 2, 'EC', '0001', '00000001', 'X', 'CAJA', 'PAGO DE GASTOS', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-03-15T00:00:00', NULL, NULL, 'CAJERO', '2024-03-15T13:00:00'),
-- 7: dollars into the foreign-currency box
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 7, '1101010', 1, 85050, 'D', 85050, 2, 'IC', '0001', '00000005', 'X', 'CAJA', 'INGRESO DE DOLARES', '   2', 850.5, '   1', NULL, NULL, NULL, NULL, '2024-03-15T00:00:00', NULL, NULL, 'CAJERO', '2024-03-15T14:00:00'),
('2024-03-15T00:00:00', '2024-03-15T00:00:00', '   1', 3, 7, '4101001', 2, 85050, 'H', 85050, 2, 'IC', '0001', '00000005', 'X', 'CAJA', 'INGRESO DE DOLARES', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-03-15T00:00:00', NULL, NULL, 'CAJERO', '2024-03-15T14:00:00'),
-- February: a bank debit inside the finished reconciliation 3
('2024-02-20T00:00:00', '2024-02-20T00:00:00', '   1', 2, 1, '1102007', 1, 1000, 'D', 1000, 2, 'DBAN', '0001', '00000001', 'X', 'CAJA', 'DEBITO BANCARIO', '   1', 1, '   1', '   7', '', 0, 0, '2024-02-20T00:00:00', NULL, NULL, 'ADMIN', '2024-02-20T09:30:00'),
('2024-02-20T00:00:00', '2024-02-20T00:00:00', '   1', 2, 1, '4101001', 2, 1000, 'H', 1000, 2, 'DBAN', '0001', '00000001', 'X', 'CAJA', 'DEBITO BANCARIO', '   1', 1, '   1', NULL, NULL, NULL, NULL, '2024-02-20T00:00:00', NULL, NULL, 'ADMIN', '2024-02-20T09:30:00')
GO

-- Cost-centre lines numbered 8 and 12 ahead of the entries: the next entry number is 13.
INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, [NUMERO ASIENTO], [DEBE-HABER], Tipo_Reg, Moneda, Fecha, MES_OPERATIVO, CUENTA, SECUENCIA, CCosto, Porcentaje, Importe) VALUES
(2, 8, 'D', 'CAJA', '   1', '2024-03-15T00:00:00', 3, '5101002', 1, '1', 50, 30),
(2, 8, 'D', 'CAJA', '   1', '2024-03-15T00:00:00', 3, '5101002', 1, '2', 50, 30),
(2, 12, 'D', 'CAJA', '   1', '2024-03-15T00:00:00', 3, '5101002', 1, '1', 100, 20)
GO

------------------------------------------------------------------------------
-- Cost centres and distribution tables
------------------------------------------------------------------------------

INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION, Titulo) VALUES
('1', 'ADMINISTRACION', 0),
('2', 'VENTAS', 0),
('10', 'TOTAL EMPRESA', 1),
('12', 'LOGISTICA', 0)
GO

INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, Pideconfirmacion) VALUES
('5101002', '1', 50, NULL, NULL),
('5101002', '2', 50, NULL, NULL),
('5101006', '1', 60, NULL, 1),
('5101006', '2', 40, NULL, 1),
('5101007', '1', 33.3333, NULL, NULL),
('5101007', '2', 33.3333, NULL, NULL),
('5101007', '12', 33.3333, NULL, NULL),
('5101008', '1', 70, 1, NULL),
('5101008', '2', 30, 1, NULL)
GO

INSERT INTO MA_CUENTASCCOSTO_UNEG (CODIGO, UNEGOCIO, CCOSTO, PORCENTAJE) VALUES
('5101008', '   1', '1', 20),
('5101008', '   1', '12', 80)
GO

-- Table 1 skips the dialog, table 2 shows it; table 3 is named by an account but has no rows.
INSERT INTO MA_CUENTAS_CCDIST (CODIGO, NOMBRE, CONCEPTO, CCOSTO, PORCENTAJE, PIDECONFIRMACION) VALUES
('   1', 'DISTRIBUCION GENERAL', 'GASTOS COMUNES', '1', 60, 1),
('   1', 'DISTRIBUCION GENERAL', 'GASTOS COMUNES', '2', 40, 1),
('   2', 'DISTRIBUCION A CONFIRMAR', 'GASTOS VARIOS', '2', 50, 0),
('   2', 'DISTRIBUCION A CONFIRMAR', 'GASTOS VARIOS', '12', 50, 0)
GO

------------------------------------------------------------------------------
-- Customers, contacts, recipients
------------------------------------------------------------------------------

INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Domicilio, Localidad, Telefono) VALUES
(1, 'JUAN PEREZ', 'SAN MARTIN 100', 'CAPITAL', '4444-1111'),
(2, 'MARIA LOPEZ', 'BELGRANO 200', 'LA PLATA', '221-555-0000')
GO

-- Key of 26 characters: client (4), code (16), branch (6).
INSERT INTO MA_DESTINATARIOS (Cliente, Codigo, Sucursal, Nombre, Domicilio) VALUES
('0001', 'DEST000000000001', 'SUC001', 'DEPOSITO CLIENTE DEMO', 'RUTA 8 KM 50')
GO

------------------------------------------------------------------------------
-- Code tables
------------------------------------------------------------------------------

INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, Descripcion, Unidad) VALUES
('   1', 'DEPOSITO CENTRAL', '   1'),
('   2', 'DEPOSITO NORTE', '   2')
GO

INSERT INTO V_TA_VENDEDORES (idvendedor, NOMBRE) VALUES
('   1', 'VENDEDOR DEMO')
GO

INSERT INTO V_TA_MotivoCpra (IDMotivoCpra, DESCRIPCION) VALUES
('   1', 'COMPRA DE MERCADERIA')
GO

INSERT INTO V_TA_MotivoVta (IDMotivoVta, DESCRIPCION) VALUES
('   1', 'VENTA DE MERCADERIA')
GO

INSERT INTO V_TA_Input_Compras (IdMotivoCpra, CondIva, Repuestos, Servicios, Otros, C_CFI_CTACPRA, CFI_IVARI) VALUES
('   1', '   1', '5101001', '5101001', '5101001', '5101001', '1104001')
GO

INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos, Servicios, Otros, V_DFI_CTAVTA, DFI_IVARI) VALUES
('   1', '   1', '4101001', '4101001', '4101001', '4101001', '1104001')
GO

INSERT INTO V_TA_STATUS (CodigoEstado, Descripcion, Tipo) VALUES
('   1', 'PENDIENTE', 'GENERAL'),
('   2', 'CUMPLIDO', 'GENERAL')
GO

INSERT INTO V_TA_Tareas (IdTarea, Descripcion) VALUES
('   1', 'ENTREGA')
GO

INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES
('   1', 'ARGENTINA'),
('   2', 'URUGUAY')
GO

INSERT INTO TA_Cpte (CODIGO, DESCRIPCION) VALUES
('  FC', 'FACTURA')
GO

INSERT INTO MA_POSICIONES (IDPOSICION, DESCRIPCION) VALUES
('01', 'ADMINISTRACION'),
('0101', 'TESORERIA')
GO

------------------------------------------------------------------------------
-- Articles, families, prices, stock, points of sale
------------------------------------------------------------------------------

INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION, PESABLE) VALUES
('1000', 'ALMACEN', 0),
('2000', 'FIAMBRERIA', 1)
GO

INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES
('   1', 'MARCA DEMO'),
('   2', 'OTRA MARCA')
GO

INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES
('  KG', 'KILOGRAMO'),
('  UD', 'UNIDAD')
GO

INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES
('01', 'ALIMENTOS'),
('0101', 'SECOS'),
('02', 'LIMPIEZA'),
('0201', 'DETERGENTES')
GO

-- Numbered ids: 101, 102, 104 (103 free), 105 suspended, 106 weighed; one with an 'e'
-- and one lettered id are not numbers.
INSERT INTO V_MA_ARTICULOS (IDARTICULO, CODIGOBARRA, CODIGOBARRADUN, CODIGOBARRA1, UMCB1, IDUNIDAD, DESCRIPCION, idTipo, idRubro, IdFamilia, CodigoArtProveedor, CuentaProveedor, Costo, PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8, TasaIVA, Pesable, SUSPENDIDO, PUNTOPEDIDO, fhalta) VALUES
('                      101', '            7790001000011', '           17790001000018', '            7790001000028', '  UD', '  UD', 'ARROZ LARGO FINO 1KG', '   1', '1000', '0101', '                  PRV-101', '2101001', 500, 800, 780, 760, 740, 720, 700, 680, 660, 21, 0, 0, 10, '2024-01-10T00:00:00'),
('                      102', '            7790001000035', NULL, NULL, NULL, '  UD', 'FIDEOS TIRABUZON 500G', '   1', '1000', '0101', '                  PRV-102', '2101001', 300, 500, 490, 480, 470, 460, 450, 440, 430, 21, 0, 0, 50, '2024-01-10T00:00:00'),
('                      104', '            7790001000042', NULL, NULL, NULL, '  UD', 'DETERGENTE 750ML', '   2', '1000', '0201', NULL, NULL, 400, 650, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 21, 0, 0, 5, '2024-01-10T00:00:00'),
('                      105', '            7790001000059', NULL, NULL, NULL, '  UD', 'ARTICULO SUSPENDIDO', '   2', '1000', '02', NULL, NULL, 100, 150, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 21, 0, 1, 0, '2024-01-10T00:00:00'),
('                      106', '            2000106000000', NULL, NULL, NULL, '  KG', 'QUESO POR KILO', '   1', '2000', '01', NULL, NULL, 2000, 3500, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 10.5, 1, 0, 2, '2024-01-10T00:00:00'),
('                     1e05', NULL, NULL, NULL, NULL, '  UD', 'CODIGO CON E', '   1', '1000', '01', NULL, NULL, 10, 20, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 21, 0, 0, 0, '2024-01-10T00:00:00'),
('ABC-01', NULL, NULL, NULL, NULL, '  UD', 'ARTICULO CON LETRAS', '   1', '1000', '01', NULL, NULL, 10, 20, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 21, 0, 0, 0, '2024-01-10T00:00:00')
GO

-- Stock in depot 1: below, at, above the order point; 104 has none.
INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES
('                      101', '   1', 5),
('                      102', '   1', 50),
('                      105', '   1', 0),
('                      106', '   1', 12.5)
GO

INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES
('   1', 'V', 'LISTA GENERAL'),
('   2', 'C', 'COMPRAS')
GO

INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IDARTICULOPROVEEDOR, IDUNIDAD, NOMBRE, DESCRIPCIONARTICULO, DESDETRIGGER, CONIVA, COSTO, UTILIDAD, PRECIO, PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8, IDMONEDA, RUBRO) VALUES
('   1', 'V', '                      101', NULL, '  UD', 'LISTA GENERAL', 'ARROZ LARGO FINO 1KG', 0, 1, 500, 60, 800, 800, 780, 760, 740, 720, 700, 680, 660, '   1', '1000'),
('   1', 'V', '                      102', NULL, '  UD', 'LISTA GENERAL', 'FIDEOS TIRABUZON 500G', 0, 1, 300, 66.6667, 500, 500, 490, 480, 470, 460, 450, 440, 430, '   1', '1000'),
('   2', 'C', '                      101', '                  PRV-101', '  UD', 'COMPRAS', 'ARROZ LARGO FINO 1KG', 0, 0, 500, 0, 500, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '   1', '1000')
GO

INSERT INTO V_MV_COTIZAR (IDARTICULO, COT_OBSERVACIONES) VALUES
('                      101', 'COTIZAR CON PROVEEDOR DEMO')
GO

INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES
('                      101', 'ARROZ LARGO FINO 1KG')
GO

-- Points of sale: one reachable (its own file), one whose file is missing, one retired,
-- one on the internet, one that takes no articles, one with every flag unset.
INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, USUARIO, PASSWORD, INTERNET, BAJA, OL_EXCEPTOARTICULOS, OL_EXCEPTOPRECIOS, OL_EXCEPTOCUENTAS, OL_EXCEPTOTABLAS, CONECTADO, ULTIMA_DETECCION, PEND_CLIENTES, PEND_PROVEEDORES, PEND_TABLAS, PEND_ARTICULOS, PEND_PRECIOS) VALUES
('   1', 'LOCAL CENTRO', 'sqlite', 'DEMO_TPV1', 'tpv', 'tpv', 0, 0, 0, 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0),
('   2', 'LOCAL SIN CONEXION', 'sqlite', 'DEMO_TPV_AUSENTE', 'tpv', 'tpv', 0, 0, 0, 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0),
('   3', 'LOCAL CERRADO', 'sqlite', 'DEMO_TPV3', 'tpv', 'tpv', 0, 1, 0, 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0),
('   4', 'LOCAL POR INTERNET', 'sqlite', 'DEMO_TPV4', 'tpv', 'tpv', 1, 0, 0, 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0),
('   5', 'LOCAL SIN ARTICULOS', 'sqlite', 'DEMO_TPV1', 'tpv', 'tpv', 0, 0, 1, 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0),
('   6', 'LOCAL SIN MARCAS', 'sqlite', 'DEMO_TPV1', 'tpv', 'tpv', 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
GO
