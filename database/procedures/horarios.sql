-- The work-schedule editor (Horarios): the catalogue of a company's weekly
-- schedules, one schedule with its seven days, the next free number, the
-- SAT jornada types, saving a day and deleting a schedule. The company
-- header comes from ObtenDetalleEmpresaHistoricos (historicos.sql).

CREATE PROCEDURE ObtenCatalogoHorarios @empresa INT
AS
SELECT horario, nombre
FROM horarios_catalogo
WHERE empresa = @empresa
ORDER BY horario
GO

-- Seventeen columns read by position: the schedule, the day and its
-- times, then the catalogue's average hours, reduced week and SAT type.
CREATE PROCEDURE ObtenDetalleHorario @empresa INT, @horario INT
AS
SELECT c.horario, c.nombre, d.dia_semana, d.entra1, d.sale1, d.entra2, d.sale2,
       d.descanso, d.minutos, d.pausa, d.factor, d.factor_aus, c.fac_aus_personal,
       c.hrsturno, d.sdoxhor, c.semana_red, c.JornadaSAT
FROM horarios_catalogo c
JOIN detalle_horarios d ON d.empresa = c.empresa AND d.horario = c.horario
WHERE c.empresa = @empresa AND c.horario = @horario
ORDER BY d.dia_semana
GO

CREATE PROCEDURE ObtenSiguienteHorario @empresa INT
AS
SELECT ISNULL(MAX(horario), 0) + 1 AS horario
FROM horarios_catalogo
WHERE empresa = @empresa
GO

CREATE PROCEDURE ObtenTipoJornadas
AS
SELECT clave, descripcion
FROM sat_tipojornada
ORDER BY clave
GO

-- The printed catalogue: one row per day of every schedule of the company.
CREATE PROCEDURE ObtenHorarioConDetalle @empresa INT
AS
SELECT c.horario, c.nombre, c.turno, c.hrsturno, c.semana_red, d.dia_semana, d.Nombre_dia,
       d.entra1, d.sale1, d.entra2, d.sale2, d.minutos, d.pausa, d.descanso, d.factor,
       d.sdoxhor
FROM horarios_catalogo c
JOIN detalle_horarios d ON d.empresa = c.empresa AND d.horario = c.horario
WHERE c.empresa = @empresa
ORDER BY c.horario, d.dia_semana
GO

-- Every argument arrives as quoted text; a day already stored is replaced.
CREATE PROCEDURE Horarios_AgregaModificaDetalle
  @empresa VARCHAR(10), @horario VARCHAR(10), @dia VARCHAR(2), @nombre_dia VARCHAR(3),
  @entra1 VARCHAR(4), @entra2 VARCHAR(4), @sale1 VARCHAR(4), @sale2 VARCHAR(4),
  @minutos VARCHAR(12), @pausa VARCHAR(12), @descanso VARCHAR(1), @factor VARCHAR(20),
  @factor_aus VARCHAR(20), @sdoxhor VARCHAR(20), @nocturno VARCHAR(1)
AS
DELETE FROM detalle_horarios
WHERE empresa = CAST(@empresa AS INT) AND horario = CAST(@horario AS INT)
  AND dia_semana = CAST(@dia AS INT)
INSERT INTO detalle_horarios (empresa, horario, dia_semana, Nombre_dia, entra1, sale1, entra2,
                              sale2, minutos, pausa, descanso, factor, factor_aus, sdoxhor,
                              nocturno)
VALUES (CAST(@empresa AS INT), CAST(@horario AS INT), CAST(@dia AS INT), @nombre_dia, @entra1,
        @sale1, @entra2, @sale2, CAST(@minutos AS INT), CAST(@pausa AS INT), @descanso,
        CAST(@factor AS NUMERIC(12,2)), CAST(@factor_aus AS NUMERIC(12,2)),
        CAST(@sdoxhor AS NUMERIC(6,2)), @nocturno)
GO

CREATE PROCEDURE EliminaHorario @empresa INT, @horario INT
AS
DELETE FROM detalle_horarios WHERE empresa = @empresa AND horario = @horario
DELETE FROM horarios_catalogo WHERE empresa = @empresa AND horario = @horario
GO
