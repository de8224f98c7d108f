-- The incident history page: absences and disabilities captured in the
-- payroll deductions (incident types F, E, M and T), with the lists it
-- filters them by.

-- The incident concepts of the catalogue: absences (108) and the three
-- disabilities (109 to 111), number and name, once each.
CREATE PROCEDURE BrisendalGetConceptosDeIncidencias
AS
BEGIN
  SELECT c.num_conc, MAX(ISNULL(c.concepto, '')) AS concepto
  FROM conceptos c
  WHERE c.num_conc BETWEEN 108 AND 111
  GROUP BY c.num_conc
  ORDER BY c.num_conc
END
GO

-- The operation years that hold incidents, newest first.
CREATE PROCEDURE BrisendalGetOperationYears
AS
BEGIN
  SELECT DISTINCT d.ayo_operacion
  FROM deducciones d
  WHERE d.tipoinc IN ('F', 'E', 'M', 'T') AND d.ayo_operacion IS NOT NULL
  ORDER BY d.ayo_operacion DESC
END
GO

-- The incidents of the session's companies; @concepto 0 is every incident
-- concept, @ayo 0 every operation year.
CREATE PROCEDURE BrisendalGetHistoricoIncidencias @concepto INT, @ayo INT, @llave INT
AS
BEGIN
  SELECT d.empresa,
         e.nombre_empresa,
         d.codigo,
         RTRIM(ISNULL(t.nombre, '')) + ' ' + RTRIM(ISNULL(t.ap_paterno, '')) + ' ' +
           RTRIM(ISNULL(t.ap_materno, '')) AS nombre,
         CASE d.mes_operacion WHEN 1 THEN 'ENERO' WHEN 2 THEN 'FEBRERO' WHEN 3 THEN 'MARZO'
           WHEN 4 THEN 'ABRIL' WHEN 5 THEN 'MAYO' WHEN 6 THEN 'JUNIO' WHEN 7 THEN 'JULIO'
           WHEN 8 THEN 'AGOSTO' WHEN 9 THEN 'SEPTIEMBRE' WHEN 10 THEN 'OCTUBRE'
           WHEN 11 THEN 'NOVIEMBRE' WHEN 12 THEN 'DICIEMBRE' ELSE '' END AS mes,
         d.periodo,
         d.ayo_operacion,
         CAST(d.fchinicio AS DATE) AS fecha_inicio,
         d.num_conc,
         ISNULL((SELECT MAX(c.concepto) FROM conceptos c
                 WHERE c.empresa = d.empresa AND c.num_conc = d.num_conc), '') AS concepto,
         ISNULL(d.justificar, '') AS justificar
  FROM deducciones d
  JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
  JOIN empresas e ON e.empresa = d.empresa
  JOIN empleados t ON t.empresa = d.empresa AND t.codigo = d.codigo
  WHERE d.tipoinc IN ('F', 'E', 'M', 'T')
    AND (@concepto = 0 OR d.num_conc = @concepto)
    AND (@ayo = 0 OR d.ayo_operacion = @ayo)
  ORDER BY d.empresa, d.fchinicio, d.codigo, d.num_conc
END
GO
