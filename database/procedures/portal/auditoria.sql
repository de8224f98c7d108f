-- Salary audit: the changes of the daily salary (@sueldo 'S') or of the
-- integrated daily salary ('I') made between two dates in the session's
-- companies, for one payroll type and operating year. @activo: 'S' active
-- workers, 'N' terminated, 'T' all; @sindicato: 'S' unionised, 'C'
-- non-unionised, 'T' all. A change that left the audited value as it was
-- is not listed. Columns as the page shows them: company, its name,
-- employee, name, movement, value before, date, value after.
CREATE PROCEDURE BrisendalGetAuditoriaDeSueldos
  @sueldo VARCHAR(1), @fechaDe VARCHAR(8), @fechaA VARCHAR(8), @activo VARCHAR(1),
  @sindicato VARCHAR(1), @ayo VARCHAR(4), @tiponom VARCHAR(2), @llave INT
AS
BEGIN
  SELECT h.empresa AS Empresa, m.nombre_empresa AS NombreEmpresa, h.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         CASE WHEN @sueldo = 'I' THEN 'MODIFICACION DE SDI' ELSE 'MODIFICACION DE SUELDO' END AS Movimiento,
         CASE WHEN @sueldo = 'I' THEN h.sdi_anterior ELSE h.sueldo_anterior END AS Anterior,
         h.fecha AS Fecha,
         CASE WHEN @sueldo = 'I' THEN h.sdi_nuevo ELSE h.sueldo_nuevo END AS Actual
  FROM historico_sueldos h
  JOIN tmpAccesoBrisendal a ON a.empresa = h.empresa AND a.llave = @llave
  JOIN empresas m ON m.empresa = h.empresa
  JOIN empleados e ON e.empresa = h.empresa AND e.codigo = h.codigo
  WHERE h.fecha >= CAST(@fechaDe AS DATETIME) AND h.fecha < DATEADD(day, 1, CAST(@fechaA AS DATETIME))
    AND h.ayo_operacion = CAST(@ayo AS INT) AND h.tiponom = CAST(@tiponom AS INT)
    AND ((@sueldo = 'I' AND ISNULL(h.sdi_anterior, 0) <> ISNULL(h.sdi_nuevo, 0))
         OR (@sueldo <> 'I' AND ISNULL(h.sueldo_anterior, 0) <> ISNULL(h.sueldo_nuevo, 0)))
    AND (@activo = 'T' OR (@activo = 'S' AND e.activo = 'S') OR (@activo = 'N' AND ISNULL(e.activo, 'N') <> 'S'))
    AND (@sindicato = 'T' OR (@sindicato = 'S' AND e.sindicato = 'S')
         OR (@sindicato = 'C' AND ISNULL(e.sindicato, 'N') <> 'S'))
  ORDER BY h.empresa, h.codigo, h.fecha
END
GO
