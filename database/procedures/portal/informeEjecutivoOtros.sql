-- The executive dashboard of the other systems: system accesses, human
-- resources, training and the ten most used functions of each system.
-- Blocks take the year, the month, the session key and the report flag
-- ('S' for the year's listing, one row per month; 'N' for the month).

-- Uses of each system per company in the month (the year with 'S').
CREATE PROCEDURE getInformeEjecutivoAccesos @ayo INT, @mes INT, @llave INT, @reporte VARCHAR(1)
AS
BEGIN
  SELECT @ayo AS Ayo, b.empresa AS Empresa, b.sistema AS Sistema, COUNT(*) AS Accesos
  FROM bitacora_sistemas b
  JOIN tmpAccesoBrisendal a ON a.empresa = b.empresa AND a.llave = @llave
  WHERE YEAR(b.fecha) = @ayo AND (@reporte = 'S' OR MONTH(b.fecha) = @mes)
  GROUP BY b.empresa, b.sistema
  ORDER BY b.empresa, b.sistema
END
GO

CREATE PROCEDURE getInformeEjecutivoAccesosVacio
AS
SELECT 0 AS Ayo, 0 AS Empresa, '' AS Sistema, 0 AS Accesos
GO

-- Human resources of the month: the year, then applications registered,
-- interviews and medical examinations held, equipment lent (count and
-- amount), returned (count and amount) and still out (count and amount);
-- the month last.
CREATE PROCEDURE getInformeEjecutivoRH @ayo INT, @mes INT, @llave INT, @reporte VARCHAR(1)
AS
BEGIN
  SELECT @ayo AS Ayo,
    (SELECT COUNT(*) FROM rh_solicitudes s JOIN tmpAccesoBrisendal a ON a.empresa = s.empresa AND a.llave = @llave
      WHERE YEAR(s.fecha_solicitud) = @ayo AND MONTH(s.fecha_solicitud) = x.mes) AS Solicitudes,
    (SELECT COUNT(*) FROM rh_solicitudes s JOIN tmpAccesoBrisendal a ON a.empresa = s.empresa AND a.llave = @llave
      WHERE YEAR(s.fecha_entrevista) = @ayo AND MONTH(s.fecha_entrevista) = x.mes) AS Entrevistas,
    (SELECT COUNT(*) FROM rh_solicitudes s JOIN tmpAccesoBrisendal a ON a.empresa = s.empresa AND a.llave = @llave
      WHERE YEAR(s.fecha_examen) = @ayo AND MONTH(s.fecha_examen) = x.mes) AS Examenes,
    (SELECT COUNT(*) FROM rh_resguardos r JOIN tmpAccesoBrisendal a ON a.empresa = r.empresa AND a.llave = @llave
      WHERE YEAR(r.fecha_entrega) = @ayo AND MONTH(r.fecha_entrega) = x.mes) AS Resguardos,
    ISNULL((SELECT SUM(r.importe) FROM rh_resguardos r JOIN tmpAccesoBrisendal a ON a.empresa = r.empresa AND a.llave = @llave
      WHERE YEAR(r.fecha_entrega) = @ayo AND MONTH(r.fecha_entrega) = x.mes), 0) AS ImporteResguardos,
    (SELECT COUNT(*) FROM rh_resguardos r JOIN tmpAccesoBrisendal a ON a.empresa = r.empresa AND a.llave = @llave
      WHERE YEAR(r.fecha_entrega) = @ayo AND MONTH(r.fecha_entrega) = x.mes AND r.fecha_devolucion IS NOT NULL) AS Devueltos,
    ISNULL((SELECT SUM(r.importe) FROM rh_resguardos r JOIN tmpAccesoBrisendal a ON a.empresa = r.empresa AND a.llave = @llave
      WHERE YEAR(r.fecha_entrega) = @ayo AND MONTH(r.fecha_entrega) = x.mes AND r.fecha_devolucion IS NOT NULL), 0) AS ImporteDevueltos,
    (SELECT COUNT(*) FROM rh_resguardos r JOIN tmpAccesoBrisendal a ON a.empresa = r.empresa AND a.llave = @llave
      WHERE YEAR(r.fecha_entrega) = @ayo AND MONTH(r.fecha_entrega) = x.mes AND r.fecha_devolucion IS NULL) AS NoDevueltos,
    ISNULL((SELECT SUM(r.importe) FROM rh_resguardos r JOIN tmpAccesoBrisendal a ON a.empresa = r.empresa AND a.llave = @llave
      WHERE YEAR(r.fecha_entrega) = @ayo AND MONTH(r.fecha_entrega) = x.mes AND r.fecha_devolucion IS NULL), 0) AS ImporteNoDevueltos,
    x.mes AS Mes
  FROM portal_meses x
  WHERE @reporte = 'S' OR x.mes = @mes
  ORDER BY x.mes
END
GO

CREATE PROCEDURE getInformeEjecutivoRHVacio
AS
SELECT 0 AS Ayo, 0 AS Solicitudes, 0 AS Entrevistas, 0 AS Examenes, 0 AS Resguardos,
       0.0 AS ImporteResguardos, 0 AS Devueltos, 0.0 AS ImporteDevueltos, 0 AS NoDevueltos,
       0.0 AS ImporteNoDevueltos, 0 AS Mes
GO

-- Training: institutions, instructors and courses registered; courses
-- given in the month, employees enrolled in them and those who attended,
-- man-hours (hours of each course given times the attendants) and cost.
CREATE PROCEDURE getInformeEjecutivoCapa @ayo INT, @mes INT, @llave INT, @reporte VARCHAR(1)
AS
BEGIN
  SELECT @ayo AS Ayo, x.mes AS Mes,
    (SELECT COUNT(*) FROM capa_instituciones i JOIN tmpAccesoBrisendal a ON a.empresa = i.empresa AND a.llave = @llave) AS Instituciones,
    (SELECT COUNT(*) FROM capa_instructores i JOIN tmpAccesoBrisendal a ON a.empresa = i.empresa AND a.llave = @llave) AS Instructores,
    (SELECT COUNT(*) FROM capa_cursos c JOIN tmpAccesoBrisendal a ON a.empresa = c.empresa AND a.llave = @llave) AS Cursos,
    (SELECT COUNT(*) FROM capa_eventos v JOIN tmpAccesoBrisendal a ON a.empresa = v.empresa AND a.llave = @llave
      WHERE YEAR(v.fecha) = @ayo AND MONTH(v.fecha) = x.mes) AS CursosRealizados,
    (SELECT COUNT(*) FROM capa_inscritos n JOIN capa_eventos v ON v.empresa = n.empresa AND v.evento = n.evento
       JOIN tmpAccesoBrisendal a ON a.empresa = v.empresa AND a.llave = @llave
      WHERE YEAR(v.fecha) = @ayo AND MONTH(v.fecha) = x.mes) AS Inscritos,
    (SELECT COUNT(*) FROM capa_inscritos n JOIN capa_eventos v ON v.empresa = n.empresa AND v.evento = n.evento
       JOIN tmpAccesoBrisendal a ON a.empresa = v.empresa AND a.llave = @llave
      WHERE YEAR(v.fecha) = @ayo AND MONTH(v.fecha) = x.mes AND n.asistio = 'S') AS Asistieron,
    ISNULL((SELECT SUM(v.horas) FROM capa_inscritos n JOIN capa_eventos v ON v.empresa = n.empresa AND v.evento = n.evento
       JOIN tmpAccesoBrisendal a ON a.empresa = v.empresa AND a.llave = @llave
      WHERE YEAR(v.fecha) = @ayo AND MONTH(v.fecha) = x.mes AND n.asistio = 'S'), 0) AS HorasHombre,
    ISNULL((SELECT SUM(v.costo) FROM capa_eventos v JOIN tmpAccesoBrisendal a ON a.empresa = v.empresa AND a.llave = @llave
      WHERE YEAR(v.fecha) = @ayo AND MONTH(v.fecha) = x.mes), 0) AS Costo
  FROM portal_meses x
  WHERE @reporte = 'S' OR x.mes = @mes
  ORDER BY x.mes
END
GO

CREATE PROCEDURE getInformeEjecutivoCapaVacio
AS
SELECT 0 AS Ayo, 0 AS Mes, 0 AS Instituciones, 0 AS Instructores, 0 AS Cursos,
       0 AS CursosRealizados, 0 AS Inscritos, 0 AS Asistieron, 0.0 AS HorasHombre, 0.0 AS Costo
GO

-- The ten functions of a system used most in the month (the year with
-- 'S'), per company: company, option number, function, uses.
CREATE PROCEDURE getInformeEjecutivoTop10 @ayo INT, @mes INT, @sistema VARCHAR(2), @llave INT,
                                          @reporte VARCHAR(1)
AS
BEGIN
  SELECT TOP 10 b.empresa AS Empresa, b.lugar AS Lugar, MAX(ISNULL(b.funcion, '')) AS Funcion,
         COUNT(*) AS Accesos
  FROM bitacora_sistemas b
  JOIN tmpAccesoBrisendal a ON a.empresa = b.empresa AND a.llave = @llave
  WHERE b.sistema = @sistema AND YEAR(b.fecha) = @ayo AND (@reporte = 'S' OR MONTH(b.fecha) = @mes)
  GROUP BY b.empresa, b.lugar
  ORDER BY COUNT(*) DESC, b.empresa, b.lugar
END
GO

CREATE PROCEDURE getInformeEjecutivoTop10Vacio
AS
SELECT 0 AS Empresa, 0 AS Lugar, '' AS Funcion, 0 AS Accesos
GO
