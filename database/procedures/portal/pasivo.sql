-- The labour liability of the session's companies at a date: what each
-- worker would be owed if dismissed that day.
--
-- Seniority premium (Ley Federal del Trabajo art. 162): 12 days per year
-- of service, the daily salary capped at twice the minimum wage of the
-- company's zone (art. 486). Twenty days per year (art. 50 II). Indemnity
-- (art. 50 III): three months of @dias days (30.4 or 30). Years of
-- service are the days from the hire date to @fecha over 365.
--
-- @tipoEmpleado: '0' all, '2' unionised, '1' non-unionised. @tipoSalario:
-- '1' daily salary, '2' integrated daily salary, '4' daily salary plus its
-- variable part. @prima, @veinte, @indemnizacion: 'S' to count the item.
-- @tiempo: 'A' for a past date (the workers employed on that day), 'F'
-- for today or later (the active workers hired by then). @orden: 1 by
-- company and employee, 2 by company, cost centre and employee.
CREATE PROCEDURE GetPasivoLaboralCorporate
  @llave VARCHAR(10), @fecha VARCHAR(8), @tipoEmpleado VARCHAR(1), @prima VARCHAR(1),
  @veinte VARCHAR(1), @indemnizacion VARCHAR(1), @dias VARCHAR(5), @tipoSalario VARCHAR(1),
  @orden INT, @tiempo VARCHAR(1)
AS
BEGIN
  DECLARE @dia DATETIME
  DECLARE @mes NUMERIC(8,2)
  SET @dia = CAST(@fecha AS DATETIME)
  SET @mes = CAST(@dias AS NUMERIC(8,2))

  CREATE TABLE #pasivo (
    empresa INT NULL, nombre_empresa VARCHAR(80) NULL, codigo INT NULL, nombre VARCHAR(130) NULL,
    centro VARCHAR(15) NULL, nomdepto VARCHAR(60) NULL, fecha_alta DATETIME NULL,
    antiguedad NUMERIC(12,4) NULL, salario NUMERIC(18,2) NULL, salario_minimo NUMERIC(18,2) NULL,
    prima_antiguedad NUMERIC(18,2) NULL, veinte_dias NUMERIC(18,2) NULL, indemnizacion NUMERIC(18,2) NULL,
    total NUMERIC(18,2) NULL)

  INSERT INTO #pasivo (empresa, nombre_empresa, codigo, nombre, centro, nomdepto, fecha_alta,
                       antiguedad, salario, salario_minimo)
  SELECT e.empresa, m.nombre_empresa, e.codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')),
         ISNULL(l.centro, ''), ISNULL(c.nomdepto, ''), e.fecha_alta,
         ROUND(DATEDIFF(day, e.fecha_alta, @dia) / 365.0, 4),
         CASE @tipoSalario WHEN '2' THEN ISNULL(e.saldiaint, 0)
                           WHEN '4' THEN ISNULL(e.sueldo, 0) + ISNULL(e.varia_imss, 0)
                           ELSE ISNULL(e.sueldo, 0) END,
         ISNULL((SELECT TOP 1 CASE m.zona_geografica WHEN 'C' THEN s.zona_c WHEN 'B' THEN s.zona_b ELSE s.zona_a END
                 FROM salarios_minimos s WHERE s.fecha_inicio <= @dia ORDER BY s.fecha_inicio DESC), 0)
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = CAST(@llave AS INT)
  JOIN empresas m ON m.empresa = e.empresa
  LEFT JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
  LEFT JOIN centros c ON c.empresa = l.empresa AND c.centro = l.centro
  WHERE e.fecha_alta <= @dia
    AND ((@tiempo = 'A' AND (e.fecha_baja IS NULL OR e.fecha_baja > @dia))
         OR (@tiempo <> 'A' AND e.activo = 'S'))
    AND (@tipoEmpleado = '0'
         OR (@tipoEmpleado = '2' AND e.sindicato = 'S')
         OR (@tipoEmpleado = '1' AND ISNULL(e.sindicato, 'N') <> 'S'))

  UPDATE #pasivo SET
    prima_antiguedad = CASE WHEN @prima = 'S' THEN
        ROUND(12 * antiguedad * CASE WHEN salario_minimo > 0 AND salario > 2 * salario_minimo
                                     THEN 2 * salario_minimo ELSE salario END, 2) ELSE 0 END,
    veinte_dias = CASE WHEN @veinte = 'S' THEN ROUND(20 * antiguedad * salario, 2) ELSE 0 END,
    indemnizacion = CASE WHEN @indemnizacion = 'S' THEN ROUND(3 * @mes * salario, 2) ELSE 0 END
  UPDATE #pasivo SET total = prima_antiguedad + veinte_dias + indemnizacion

  SELECT empresa, nombre_empresa, codigo, nombre, centro, nomdepto, fecha_alta, antiguedad,
         salario, prima_antiguedad, veinte_dias, indemnizacion, total
  FROM #pasivo
  ORDER BY empresa, CASE WHEN @orden = 2 THEN centro ELSE '' END, codigo

  DROP TABLE #pasivo
END
GO
