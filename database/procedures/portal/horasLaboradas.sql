-- Hours worked by the employees of the session's companies over a range
-- of periods of one payroll type and year.
--
-- Scheduled hours: the minutes of each working day of the employee's
-- schedule (detalle_horarios, 1 Monday .. 7 Sunday, rest days left out)
-- over the days from the start of the first period to the end of the
-- last, within his employment. Absence hours: the days of absences and
-- disabilities (deductions 108 to 111) of those periods times his
-- schedule's hours per working day. Overtime: the hours of the overtime
-- and rest-day perceptions of those periods. Worked = scheduled - absence
-- + overtime.
--
-- @orden2: 1 by employee number, 2 by name, 3 by job. @modo (1 detail, 2
-- totals), @detalle, @manoObra, @centros and @salto shape the printout,
-- not the rows: the templates group and total them.
CREATE PROCEDURE BrisendalGetHorasLaboradas
  @llave INT, @tiponom INT, @periodo1 INT, @periodo2 INT, @ayo INT, @modo INT, @orden2 INT,
  @detalle VARCHAR(1), @manoObra VARCHAR(1), @centros VARCHAR(200), @salto VARCHAR(1)
AS
BEGIN
  DECLARE @inicio DATETIME
  DECLARE @fin DATETIME
  DECLARE @dia DATETIME
  SELECT @inicio = MIN(p.inicio), @fin = MAX(p.cierre)
  FROM periodos p
  JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
  WHERE p.tiponom = @tiponom AND p.ayo_operacion = @ayo AND p.periodo BETWEEN @periodo1 AND @periodo2

  CREATE TABLE #dias (fecha DATETIME NULL, dia_semana INT NULL)
  SET @dia = @inicio
  WHILE @dia <= @fin
  BEGIN
    INSERT INTO #dias (fecha, dia_semana) VALUES (@dia, (DATEPART(dw, @dia) + @@DATEFIRST - 2) % 7 + 1)
    SET @dia = DATEADD(day, 1, @dia)
  END

  CREATE TABLE #horas (empresa INT NULL, codigo INT NULL, nombre VARCHAR(130) NULL, horario INT NULL, nombre_horario VARCHAR(60) NULL,
                       centro VARCHAR(15) NULL, nomdepto VARCHAR(60) NULL, ocupacion INT NULL, puesto VARCHAR(60) NULL,
                       programadas NUMERIC(12,2) NULL, por_dia NUMERIC(12,4) NULL, ausencia NUMERIC(12,2) NULL,
                       extra NUMERIC(12,2) NULL, laboradas NUMERIC(12,2) NULL, alta DATETIME NULL, baja DATETIME NULL)
  INSERT INTO #horas (empresa, codigo, nombre, horario, nombre_horario, centro, nomdepto, ocupacion, puesto, alta, baja)
  SELECT e.empresa, e.codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')),
         ISNULL(l.horario, 0), ISNULL(h.nombre, ''), ISNULL(l.centro, ''), ISNULL(c.nomdepto, ''),
         ISNULL(l.ocupacion, 0), ISNULL(t.actividad, ''), e.fecha_alta, e.fecha_baja
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo AND l.tiponom = @tiponom
  LEFT JOIN horarios_catalogo h ON h.empresa = l.empresa AND h.horario = l.horario
  LEFT JOIN centros c ON c.empresa = l.empresa AND c.centro = l.centro
  LEFT JOIN tabulador t ON t.empresa = l.empresa AND t.ocupacion = l.ocupacion
  WHERE e.fecha_alta <= @fin AND (e.fecha_baja IS NULL OR e.fecha_baja >= @inicio)

  -- Scheduled minutes of each schedule day by day, summed from the first
  -- day: an employee's scheduled minutes are the sum up to his last day
  -- less the sum before his first, two lookups instead of a walk over
  -- every day of the range.
  CREATE TABLE #acumulado (empresa INT NOT NULL, horario INT NOT NULL, fecha DATETIME NOT NULL, acumulado INT NOT NULL,
                           PRIMARY KEY (empresa, horario, fecha))
  INSERT INTO #acumulado (empresa, horario, fecha, acumulado)
  SELECT y.empresa, y.horario, y.fecha,
         SUM(y.minutos) OVER (PARTITION BY y.empresa, y.horario ORDER BY y.fecha)
  FROM (SELECT h.empresa, h.horario, x.fecha,
               ISNULL((SELECT SUM(d.minutos) FROM detalle_horarios d
                       WHERE d.empresa = h.empresa AND d.horario = h.horario AND d.dia_semana = x.dia_semana
                         AND ISNULL(d.descanso, 'F') NOT IN ('T', 'S')), 0) AS minutos
        FROM (SELECT DISTINCT empresa, horario FROM #horas) h
        CROSS JOIN #dias x) y

  UPDATE #horas SET
    programadas = CASE WHEN baja < alta THEN 0
                       ELSE ISNULL((SELECT TOP 1 k.acumulado FROM #acumulado k
                                    WHERE k.empresa = #horas.empresa AND k.horario = #horas.horario
                                      AND (#horas.baja IS NULL OR k.fecha <= #horas.baja)
                                    ORDER BY k.fecha DESC), 0)
                            - ISNULL((SELECT TOP 1 k.acumulado FROM #acumulado k
                                      WHERE k.empresa = #horas.empresa AND k.horario = #horas.horario
                                        AND k.fecha < #horas.alta
                                      ORDER BY k.fecha DESC), 0) END / 60.0,
    por_dia = ISNULL((SELECT SUM(d.minutos) / 60.0 / COUNT(*) FROM detalle_horarios d
                      WHERE d.empresa = #horas.empresa AND d.horario = #horas.horario
                        AND ISNULL(d.descanso, 'F') NOT IN ('T', 'S') AND d.minutos > 0), 0),
    extra = ISNULL((SELECT SUM(p.horas_ex) FROM percepciones p
                    WHERE p.empresa = #horas.empresa AND p.codigo = #horas.codigo AND p.tiponom = @tiponom
                      AND p.ayo_operacion = @ayo AND p.periodo BETWEEN @periodo1 AND @periodo2), 0)
  UPDATE #horas SET ausencia = ROUND(por_dia * ISNULL((SELECT SUM(d.dias) FROM deducciones d
                    WHERE d.empresa = #horas.empresa AND d.codigo = #horas.codigo AND d.tiponom = @tiponom
                      AND d.ayo_operacion = @ayo AND d.periodo BETWEEN @periodo1 AND @periodo2
                      AND d.num_conc BETWEEN 108 AND 111), 0), 2)
  UPDATE #horas SET laboradas = programadas - ausencia + extra

  SELECT empresa, codigo, nombre, horario, nombre_horario, centro, nomdepto, ocupacion, puesto,
         programadas, ausencia, extra, laboradas
  FROM #horas
  ORDER BY horario, centro, CASE @orden2 WHEN 3 THEN puesto ELSE '' END,
           CASE @orden2 WHEN 2 THEN nombre ELSE '' END, empresa, codigo
  DROP TABLE #acumulado
  DROP TABLE #horas
  DROP TABLE #dias
END
GO

-- The lists of the hours page (and of the receipts page): operating years
-- with periods, newest first; the payroll types of a year ("01 SEMANAL");
-- the periods of a type in a year, by number, two digits at least.
CREATE PROCEDURE BrisendalObtenListadoAñosRecibos @llave INT
AS
BEGIN
  SELECT DISTINCT p.ayo_operacion AS Ayo
  FROM periodos p
  JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
  ORDER BY p.ayo_operacion DESC
END
GO

CREATE PROCEDURE BrisendalObtenTiposnomRecibos @ayo INT, @llave INT
AS
EXEC Obten_BrisendalTiposnomReportes @llave, @ayo, 0
GO

CREATE PROCEDURE BrisendalObtenPeriodosRecibos @ayo INT, @tiponom INT, @llave INT
AS
BEGIN
  SELECT DISTINCT RIGHT('0' + CAST(p.periodo AS VARCHAR(5)), 2) AS Periodo, p.periodo
  FROM periodos p
  JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
  WHERE p.ayo_operacion = @ayo AND p.tiponom = @tiponom
  ORDER BY p.periodo
END
GO
