-- The HR indicators' twelve months as they were: the figures of one month
-- (BrisendalIndicadoresPeriodo) called once per month.

CREATE PROCEDURE BrisendalIndicadoresPeriodo @inicio DATETIME, @fin DATETIME, @llave INT,
  @centro VARCHAR(15) = NULL
AS
BEGIN
  DECLARE @mes INT, @ayo INT, @diasPeriodo INT
  SET @mes = MONTH(@inicio)
  SET @ayo = YEAR(@inicio)
  SET @diasPeriodo = DATEDIFF(day, @inicio, @fin) + 1

  CREATE TABLE #gente (empresa INT NULL, codigo INT NULL, alta DATETIME NULL, baja DATETIME NULL, tiposal INT NULL)
  INSERT INTO #gente (empresa, codigo, alta, baja, tiposal)
  SELECT e.empresa, e.codigo, e.fecha_alta, e.fecha_baja, ISNULL(e.tiposal, 1)
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  LEFT JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
  WHERE (@centro IS NULL OR l.centro = @centro)

  DECLARE @inicial INT, @actual INT, @altas INT, @bajas INT, @ms INT, @msVar INT,
          @faltas INT, @incap INT, @laborados INT,
          @te NUMERIC(18,2), @sueldos NUMERIC(18,2), @hte NUMERIC(18,2),
          @descanso NUMERIC(18,2), @hdescanso NUMERIC(18,2)
  SELECT @inicial = COUNT(*) FROM #gente WHERE alta < @inicio AND (baja IS NULL OR baja >= @inicio)
  SELECT @actual = COUNT(*) FROM #gente WHERE alta <= @fin AND (baja IS NULL OR baja > @fin)
  SELECT @altas = COUNT(*) FROM #gente WHERE alta >= @inicio AND alta <= @fin
  SELECT @bajas = COUNT(*) FROM #gente WHERE baja >= @inicio AND baja <= @fin
  SELECT @ms = COUNT(*), @msVar = ISNULL(SUM(CASE WHEN g.tiposal <> 1 THEN 1 ELSE 0 END), 0)
  FROM Avisos_imss v JOIN #gente g ON g.empresa = v.empresa AND g.codigo = v.codigo
  WHERE v.mov = 'MS' AND v.fch_mov >= @inicio AND v.fch_mov < DATEADD(day, 1, @fin)
  SELECT @faltas = ISNULL(SUM(CASE WHEN d.tipoinc = 'F' THEN d.dias ELSE 0 END), 0),
         @incap = ISNULL(SUM(CASE WHEN d.tipoinc IN ('E', 'M', 'T') THEN d.dias ELSE 0 END), 0)
  FROM deducciones d JOIN #gente g ON g.empresa = d.empresa AND g.codigo = d.codigo
  WHERE d.fchinicio >= @inicio AND d.fchinicio < DATEADD(day, 1, @fin)
  SELECT @laborados = ISNULL(SUM(DATEDIFF(day,
           CASE WHEN alta > @inicio THEN alta ELSE @inicio END,
           CASE WHEN baja IS NOT NULL AND baja < @fin THEN baja ELSE @fin END) + 1), 0)
  FROM #gente
  WHERE alta <= @fin AND (baja IS NULL OR baja >= @inicio)
  SELECT @te = ISNULL(SUM(CASE WHEN p.num_conc IN (11, 12, 13) THEN p.nomina ELSE 0 END), 0),
         @hte = ISNULL(SUM(CASE WHEN p.num_conc IN (11, 12, 13) THEN p.horas_ex ELSE 0 END), 0),
         @sueldos = ISNULL(SUM(CASE WHEN p.num_conc = 1 THEN p.nomina ELSE 0 END), 0),
         @descanso = ISNULL(SUM(CASE WHEN p.num_conc = 10 THEN p.nomina ELSE 0 END), 0),
         @hdescanso = ISNULL(SUM(CASE WHEN p.num_conc = 10 THEN p.horas_ex ELSE 0 END), 0)
  FROM percepciones p JOIN #gente g ON g.empresa = p.empresa AND g.codigo = p.codigo
  WHERE p.mes_operacion = @mes AND p.ayo_operacion = @ayo

  SELECT @inicial AS empleados_im,
         @actual AS empleados_actual,
         @inicial + @altas AS empleados_totales,
         @altas AS altas,
         @bajas AS bajas,
         CASE WHEN @inicial + @actual = 0 THEN 0
              ELSE ROUND(@bajas * 100.0 / ((@inicial + @actual) / 2.0), 4) END AS rotacion1,
         CASE WHEN @inicial + @altas = 0 THEN 0
              ELSE ROUND(@bajas * 100.0 / (@inicial + @altas), 4) END AS rotacion2,
         @ms AS mod_salario,
         @msVar AS mod_salario_var,
         @faltas AS faltas,
         @incap AS incapacidades,
         @faltas + @incap AS total_ausentismo,
         @laborados AS dias_laborados,
         CASE WHEN @laborados = 0 THEN 0
              ELSE ROUND((@faltas + @incap) * 100.0 / @laborados, 5) END AS indice_ausentismo,
         @te AS tiempo_extra,
         @sueldos AS sueldos,
         CASE WHEN @sueldos = 0 THEN 0 ELSE ROUND(@te * 100 / @sueldos, 3) END AS pct_tiempo_extra,
         @hte AS horas_tiempo_extra,
         CASE WHEN @diasPeriodo = 0 THEN 0 ELSE ROUND(@hte / (8.0 * @diasPeriodo), 2) END AS personal_equivalente,
         @descanso AS dia_descanso,
         CASE WHEN @sueldos = 0 THEN 0 ELSE ROUND(@descanso * 100 / @sueldos, 2) END AS pct_dia_descanso,
         @hdescanso AS horas_dia_descanso
  DROP TABLE #gente
END
GO

-- The twelve months of @ayo, a row each: "01 Enero" and the figures.
-- @columnaGraficar is the column the chart of the page draws; every row
-- carries all the columns.
CREATE PROCEDURE BrisendalGetTotalIndicatorsMensuales @ayo INT, @llave INT, @columnaGraficar INT = 1
AS
BEGIN
  CREATE TABLE #meses (empleados_im INT NULL, empleados_actual INT NULL, empleados_totales INT NULL, altas INT NULL,
    bajas INT NULL, rotacion1 NUMERIC(18,4) NULL, rotacion2 NUMERIC(18,4) NULL, mod_salario INT NULL,
    mod_salario_var INT NULL, faltas INT NULL, incapacidades INT NULL, total_ausentismo INT NULL, dias_laborados INT NULL,
    indice_ausentismo NUMERIC(18,5) NULL, tiempo_extra NUMERIC(18,2) NULL, sueldos NUMERIC(18,2) NULL,
    pct_tiempo_extra NUMERIC(18,3) NULL, horas_tiempo_extra NUMERIC(18,2) NULL,
    personal_equivalente NUMERIC(18,2) NULL, dia_descanso NUMERIC(18,2) NULL, pct_dia_descanso NUMERIC(18,2) NULL,
    horas_dia_descanso NUMERIC(18,2) NULL, mes INT NULL)
  DECLARE @mes INT, @inicio DATETIME, @fin DATETIME
  SET @mes = 1
  WHILE @mes <= 12
  BEGIN
    SET @inicio = DATEADD(month, @mes - 1, CAST(CAST(@ayo * 10000 + 101 AS VARCHAR(8)) AS DATETIME))
    SET @fin = DATEADD(day, -1, DATEADD(month, 1, @inicio))
    INSERT INTO #meses (empleados_im, empleados_actual, empleados_totales, altas, bajas, rotacion1,
      rotacion2, mod_salario, mod_salario_var, faltas, incapacidades, total_ausentismo,
      dias_laborados, indice_ausentismo, tiempo_extra, sueldos, pct_tiempo_extra,
      horas_tiempo_extra, personal_equivalente, dia_descanso, pct_dia_descanso, horas_dia_descanso)
    EXEC BrisendalIndicadoresPeriodo @inicio, @fin, @llave, NULL
    UPDATE #meses SET mes = @mes WHERE mes IS NULL
    SET @mes = @mes + 1
  END
  SELECT RIGHT('0' + CAST(mes AS VARCHAR(2)), 2) + ' ' +
           CASE mes WHEN 1 THEN 'Enero' WHEN 2 THEN 'Febrero' WHEN 3 THEN 'Marzo' WHEN 4 THEN 'Abril'
             WHEN 5 THEN 'Mayo' WHEN 6 THEN 'Junio' WHEN 7 THEN 'Julio' WHEN 8 THEN 'Agosto'
             WHEN 9 THEN 'Septiembre' WHEN 10 THEN 'Octubre' WHEN 11 THEN 'Noviembre'
             ELSE 'Diciembre' END AS descripcion,
         empleados_im, empleados_actual, empleados_totales, altas, bajas, rotacion1, rotacion2,
         mod_salario, mod_salario_var, faltas, incapacidades, total_ausentismo, dias_laborados,
         indice_ausentismo, tiempo_extra, sueldos, pct_tiempo_extra, horas_tiempo_extra,
         personal_equivalente, dia_descanso, pct_dia_descanso, horas_dia_descanso
  FROM #meses
  ORDER BY mes
  DROP TABLE #meses
END
GO
