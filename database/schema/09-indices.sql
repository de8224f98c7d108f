-- Indexes of the tables the programs read by company, employee, period or
-- date. Payroll movements and IMSS notices grow by millions of rows at a
-- large employer; without these every list of one company or employee
-- reads them whole. Keys already declared as PRIMARY KEY are not repeated.

-- Movements: by employee (history, absences of an employee) and by payroll
-- period (the period's calculation and reports); a period's are in employee
-- order with their kind, so a list of receipts is read a page of employees
-- at a time.
CREATE INDEX ix_percepciones_empleado ON percepciones (empresa, codigo, ayo_operacion, periodo)
GO
CREATE INDEX ix_percepciones_periodo ON percepciones (empresa, tiponom, ayo_operacion, periodo, codigo, tipo_nomina)
GO
CREATE INDEX ix_deducciones_empleado ON deducciones (empresa, codigo, fchinicio)
GO
CREATE INDEX ix_deducciones_periodo ON deducciones (empresa, tiponom, ayo_operacion, periodo, codigo)
GO
-- Movements of a company's operating month by concept (the dashboards'
-- monthly figures), and an employee's movements of one operating month with
-- their folios (whether the employee was paid in the month; the next folio
-- of a copied movement) read from the index alone.
CREATE INDEX ix_percepciones_mes ON percepciones (empresa, ayo_operacion, mes_operacion, num_conc)
GO
CREATE INDEX ix_deducciones_mes ON deducciones (empresa, ayo_operacion, mes_operacion, num_conc)
GO
CREATE INDEX ix_percepciones_folio ON percepciones (empresa, codigo, ayo_operacion, mes_operacion, folio)
GO
CREATE INDEX ix_deducciones_folio ON deducciones (empresa, codigo, ayo_operacion, mes_operacion, num_conc, folio)
GO
-- Incidences (absences, disabilities) of a company by type and start date.
CREATE INDEX ix_deducciones_incidencia ON deducciones (empresa, tipoinc, fchinicio, num_conc)
GO

-- IMSS notices: an employee's notices in date order, a company's by date.
CREATE INDEX ix_avisos_empleado ON Avisos_imss (empresa, codigo, fch_mov)
GO
CREATE INDEX ix_avisos_fecha ON Avisos_imss (empresa, fch_mov)
GO

CREATE INDEX ix_historico_sueldos_empleado ON historico_sueldos (empresa, codigo, fecha)
GO
CREATE INDEX ix_portal_accesos_empleado ON portal_accesos (empresa, codigo, fecha)
GO
CREATE INDEX ix_bitacora_sistemas_fecha ON bitacora_sistemas (sistema, empresa, fecha)
GO

-- The companies of a portal session: every payroll page joins its movements
-- to them. Without an index the planner takes the table for a large one and
-- indexes all the movements of every company and year on each call.
CREATE INDEX ix_tmpAccesoBrisendal_llave ON tmpAccesoBrisendal (llave, empresa)
GO

-- Rights: a user's profiles and a profile's functions and centres.
CREATE INDEX ix_perfil_usuarios_usuario ON perfil_usuarios (usuario, idperfil)
GO
CREATE INDEX ix_perfil_funcion_perfil ON perfil_funcion (idperfil, funcion, opcion)
GO
CREATE INDEX ix_perfil_centro_perfil ON perfil_centro (idperfil, empresa, centro)
GO
CREATE INDEX ix_hpwd_usuario ON hpwd (usuario, fch_modifico)
GO

-- Staffing templates of a company.
CREATE INDEX ix_plantillas_empresa ON plantillas (empresa)
GO
CREATE INDEX ix_plantillas_centros_empresa ON plantillas_centros (empresa, centro)
GO
CREATE INDEX ix_plantillas_puestos_plantilla ON plantillas_puestos (empresa, plantilla_id, ocupacion)
GO
CREATE INDEX ix_plantillas_caja_plantilla ON plantillas_caja (idempresa, plantilla_id)
GO
CREATE INDEX ix_plantilla_propuestos_plantilla ON plantilla_propuestos (empresa, idplantilla, ocupacion)
GO
