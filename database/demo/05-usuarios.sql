-- Demo users, password policy and the rights of the three systems that sign
-- users in: "PL" (staffing), "BR" (employer portal) and "CC" (cost-centre
-- capture). Passwords are stored scrambled with the suite's scramble:
--   Administrador  admin2026   every option of the three systems, every company
--   supervisor     super2026   fewer options, companies 1 and 2, two centres in CC

INSERT INTO usuarios (usuario, password, expiracion, descripcion, email)
VALUES ('Administrador', '[]edh+(-0', '20991231', 'ADMINISTRADOR DEL SISTEMA', 'administrador@example.com')
INSERT INTO usuarios (usuario, password, expiracion, descripcion, email)
VALUES ('supervisor', 'mnh`l+(-0', '20991231', 'SUPERVISOR DE RECURSOS HUMANOS', 'supervisor@example.com')
GO

INSERT INTO ctrl_usuarios (longitud_password, requiere_numeros, rotacion_password, dias_Vigencia, dias_aviso)
VALUES (8, 2, '3', 90, 10)
GO

INSERT INTO sistema (sistema, Nombre) VALUES ('PL', 'PLANTILLAS DE PERSONAL')
INSERT INTO sistema (sistema, Nombre) VALUES ('BR', 'PORTAL DEL PATRON')
INSERT INTO sistema (sistema, Nombre) VALUES ('CC', 'PORTAL P/CAPTURA POR CENTRO DE COSTOS')
GO

INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('PL', 'A', 'Plantillas')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('PL', 'B', 'Boletin de vacantes')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('PL', 'C', 'Propuestas')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('PL', 'D', 'Autorizaciones')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('PL', 'E', 'Reportes')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('PL', 'K', 'Utilerias')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('A1', 'PL', 'A', 'Nueva plantilla')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('A2', 'PL', 'A', 'Borrar plantilla')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('A3', 'PL', 'A', 'Centros de costos de la plantilla')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('A4', 'PL', 'A', 'Puestos de la plantilla')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('A5', 'PL', 'A', 'Plazas de los puestos')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('A6', 'PL', 'A', 'Eliminar centros y puestos')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('A7', 'PL', 'A', 'Guardar plantilla')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('B1', 'PL', 'B', 'Enviar boletin de vacantes')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('C1', 'PL', 'C', 'Proponer empleados')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('C2', 'PL', 'C', 'Proponer de la bolsa de trabajo')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('C3', 'PL', 'C', 'Eliminar propuestas')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('C4', 'PL', 'C', 'Enviar aviso de propuestas')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('D1', 'PL', 'D', 'Autorizar propuestas')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('D2', 'PL', 'D', 'Quitar autorizacion')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('D3', 'PL', 'D', 'Enviar aviso de autorizacion')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('E1', 'PL', 'E', 'Centros de costos por plantilla')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('K1', 'PL', 'K', 'Utilerias del sistema')
GO

INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'A', 'Informe Ejecutivo Nomina')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'B', 'Informe Ejecutivo Otros')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'C', 'Pasivo Laboral')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'D', 'Reportes Varios')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'E', 'Indices y Estadisticas')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'F', 'Horas Laboradas')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'G', 'Utilerias de portales')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'H', 'Historico de Movimientos del IMSS')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'I', 'Historico de Incidencias')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'J', 'Auditoria de Sueldos')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'K', 'Recibos de Nomina')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'L', 'Kardex')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('BR', 'M', 'Excedentes IMSS')
INSERT INTO opciones (opcion, sistema, funcion, descripcion)
SELECT funcion + '1', sistema, funcion, descripcion FROM funciones WHERE sistema = 'BR'
GO

INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('CC', 'A', 'Captura de percepciones')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('CC', 'B', 'Captura de deducciones')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('CC', 'C', 'Generar reportes y disco de pago')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('CC', 'D', 'Incorporar incidencias en nómina')
INSERT INTO funciones (sistema, funcion, descripcion) VALUES ('CC', 'E', 'Configurar conceptos de captura')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('A1', 'CC', 'A', 'Registrar percepciones')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('A3', 'CC', 'A', 'Eliminar percepciones')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('B1', 'CC', 'B', 'Registrar deducciones')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('B3', 'CC', 'B', 'Eliminar deducciones')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('C1', 'CC', 'C', 'Imprimir pre-nómina para adelantos')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('C2', 'CC', 'C', 'Imprimir reporte de validación de pre-nómina')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('C3', 'CC', 'C', 'Generar disquete de enlace bancario')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('D1', 'CC', 'D', 'Importar incidencias a nómina')
INSERT INTO opciones (opcion, sistema, funcion, descripcion) VALUES ('E1', 'CC', 'E', 'Configurar conceptos de captura')
GO

-- One administrator profile per system with every option of that system.
INSERT INTO perfiles (descripcion, sistema, empresas, nomina, actualizar, sueldo)
VALUES ('Administrador de plantillas', 'PL', '{}', '{}', 'S', 'S')
INSERT INTO perfiles (descripcion, sistema, empresas, nomina, actualizar, sueldo)
VALUES ('Administrador del portal', 'BR', '{}', '{}', 'S', 'S')
INSERT INTO perfiles (descripcion, sistema, empresas, nomina, actualizar, sueldo)
VALUES ('Admon de portal captura/CC', 'CC', '{}', '{}', 'S', 'N')
GO
INSERT INTO perfil_usuarios (idperfil, usuario)
SELECT idperfil, 'Administrador' FROM perfiles
INSERT INTO perfil_funcion (funcion, opcion, idperfil)
SELECT o.funcion, o.opcion, p.idperfil FROM opciones o, perfiles p WHERE o.sistema = p.sistema
GO

-- The supervisor: companies 1 and 2, no deletions, no copy into payroll,
-- no utilities.
INSERT INTO perfiles (descripcion, sistema, empresas, nomina, actualizar, sueldo)
VALUES ('Supervisor de plantillas', 'PL', '{1,2}', '{}', 'N', 'N')
INSERT INTO perfiles (descripcion, sistema, empresas, nomina, actualizar, sueldo)
VALUES ('Supervisor del portal', 'BR', '{1,2}', '{}', 'N', 'N')
INSERT INTO perfiles (descripcion, sistema, empresas, nomina, actualizar, sueldo)
VALUES ('Captura de supervisores', 'CC', '{1,2}', '{}', 'N', 'N')
GO
INSERT INTO perfil_usuarios (idperfil, usuario)
SELECT idperfil, 'supervisor' FROM perfiles WHERE descripcion IN ('Supervisor de plantillas', 'Supervisor del portal', 'Captura de supervisores')
INSERT INTO perfil_funcion (funcion, opcion, idperfil)
SELECT o.funcion, o.opcion, p.idperfil FROM opciones o, perfiles p
WHERE o.sistema = p.sistema AND p.descripcion = 'Supervisor de plantillas' AND o.opcion IN ('A1', 'A3', 'A4', 'A5', 'B1', 'C1', 'C2', 'C4', 'E1')
INSERT INTO perfil_funcion (funcion, opcion, idperfil)
SELECT o.funcion, o.opcion, p.idperfil FROM opciones o, perfiles p
WHERE o.sistema = p.sistema AND p.descripcion = 'Supervisor del portal' AND o.opcion IN ('A1', 'D1', 'E1', 'H1', 'I1', 'K1', 'L1')
INSERT INTO perfil_funcion (funcion, opcion, idperfil)
SELECT o.funcion, o.opcion, p.idperfil FROM opciones o, perfiles p
WHERE o.sistema = p.sistema AND p.descripcion = 'Captura de supervisores' AND o.opcion IN ('A1', 'B1', 'C1', 'C2')
INSERT INTO perfil_centro (idperfil, centro, empresa)
SELECT idperfil, 'PRO1', 1 FROM perfiles WHERE descripcion = 'Captura de supervisores'
INSERT INTO perfil_centro (idperfil, centro, empresa)
SELECT idperfil, 'PRO2', 1 FROM perfiles WHERE descripcion = 'Captura de supervisores'
GO

INSERT INTO plantillas_VacanteVe (idempresa, usuario) VALUES (1, 'Administrador')
INSERT INTO plantillas_VacanteVe (idempresa, usuario) VALUES (1, 'supervisor')
INSERT INTO plantillas_VacanteContrata (idempresa, usuario) VALUES (1, 'Administrador')
GO
